/*
 * Drives the rename alert the way a user does, with clicks sent to the window and keys sent to the
 * text field, and reads the outcome from the model. Opening sets the model's rename target and
 * then builds the alert for the same identifier; closing is recognised by the target being empty
 * again. Three things are watched together: the folder's title or the application's alias, the
 * number of saves the model asked for, and the presses that reached a button lying behind the
 * alert. The last test looks at pixels instead, in each colour scheme.
 */
#include "PanelTestSupport.h"
#include "ViewTestSupport.h"
#include "support/SchemeTesting.h"
#include "views/RenamePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixtures::appID;

const QString kFolderID = QStringLiteral("6F1C3C8E-2B7A-4B8F-9C51-3A0E6D2F4B11");

// A launcher window holding a folder "工作" (Mail, Notes) and the application Safari, with
// the alert over a widget that counts the clicks reaching it.
class RenamePanelTest : public ::testing::Test
{
protected:
    // The folder is the first item, and the tests read and reset its title as items()[0]. The
    // model's persist operation only counts, so a test can tell a rename that was saved from one
    // that was dropped. The button behind the alert reports on pressed rather than clicked, so a
    // press that leaks through counts even without its release.
    RenamePanelTest()
    {
        SavedState state;
        state.items = {fixtures::folderItem(kFolderID, QStringLiteral("工作"),
                           {QStringLiteral("Mail"), QStringLiteral("Notes")}),
            fixtures::appItem(QStringLiteral("Safari"))};
        model = std::make_unique<LauncherModel>(state, false, [this](const SavedState &) { ++saves; });
        model->setRecords(fixtures::catalogue(
            QStringList {QStringLiteral("Mail"), QStringLiteral("Notes"), QStringLiteral("Safari")}));
        window.resize(800, 600);
        QObject::connect(&below, &QPushButton::pressed, [this] { ++clicksBelow; });
        below.setParent(&window);
        below.setGeometry(window.rect());
    }

    // May be called repeatedly: the new alert is built first, and the assignment then deletes the
    // previous one. The alert is shown explicitly because a child added to a window that is
    // already visible stays hidden otherwise.
    RenamePanel &open(const QString &id)
    {
        model->setRenameTarget(id);
        panel = std::make_unique<RenamePanel>(*model, id, &window);
        panel->setGeometry(window.rect());
        panel->show();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return *panel;
    }

    // Needs an open alert, and refers to that alert's field only until the next open().
    QLineEdit &field() { return *panel->findChild<QLineEdit *>(); }
    // For an unknown text the failure is recorded and the button behind the alert is returned, so
    // that callers still get a valid reference.
    QPushButton &button(const QString &text)
    {
        for (QPushButton *candidate : panel->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return *candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return below;
    }
    // The click goes to the native window and not to the button itself, so Qt decides which widget
    // receives it. A button that is covered or lies elsewhere would miss the click, which a click
    // sent directly to the widget would hide.
    void press(const QString &text)
    {
        QPushButton &target = button(text);
        QTest::mouseClick(
            window.windowHandle(), Qt::LeftButton, {}, target.mapTo(&window, target.rect().center()));
    }

    std::unique_ptr<LauncherModel> model;
    int saves = 0;
    // The button behind is a plain member and also a child of the window. It is declared after the
    // window so that it is destroyed first and removes itself from its parent; in the opposite
    // order the window would try to delete it. The alert comes last for the same reason.
    QWidget window;
    QPushButton below;
    int clicksBelow = 0;
    std::unique_ptr<RenamePanel> panel;
};

TEST_F(RenamePanelTest, ShowsTheFolderTextsAndTheCurrentNameForFoldersAndApplicationsAlike)
{
    // Only Notes has an alias, and "Gone" is absent from the catalogue, so the rows pass through
    // each source of a name: title, catalogue, alias and file name.
    model->setAliases({{appID(QStringLiteral("Notes")), QStringLiteral("便笺")}});
    const struct
    {
        const char *name;
        QString id;
        QString expected;
    } rows[] = {
        {"folder: its title", kFolderID, QStringLiteral("工作")},
        {"application without alias: its catalogue name", appID(QStringLiteral("Safari")),
            QStringLiteral("Safari")},
        {"application with alias: the alias", appID(QStringLiteral("Notes")), QStringLiteral("便笺")},
        {"application without record: its file name", appID(QStringLiteral("Gone")), QStringLiteral("Gone")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open(row.id);
        EXPECT_EQ(panel->name(), row.expected);
        // The whole name must be selected on opening, so that typing replaces it.
        EXPECT_EQ(field().selectedText(), row.expected);
        QStringList texts;
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            texts << label->text();
        }
        EXPECT_EQ(
            texts, (QStringList {QStringLiteral("重命名文件夹"), QStringLiteral("输入新的文件夹名称。")}));
        const QList<QPushButton *> buttons = panel->findChildren<QPushButton *>();
        // A fatal check, because the lines below index the list.
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("取消"));
        EXPECT_EQ(buttons[1]->text(), QStringLiteral("保存"));
        EXPECT_LT(buttons[0]->x(), buttons[1]->x()) << "取消 comes first";
    }
}

TEST_F(RenamePanelTest, SaveRenamesTrimmedThenWithdrawsTheRequest)
{
    // A null text means that the field is left as the alert filled it: in the fourth row "Safari"
    // is saved untouched and still becomes an alias, with one save. Text made only of blanks
    // changes nothing and saves nothing, yet the request is withdrawn all the same.
    const struct
    {
        const char *name;
        QString id;
        QString typed;
        QString expectedTitle; // of the folder
        std::optional<QString> expectedAlias; // of Safari
        int expectedSaves;
    } rows[] = {
        {"folder, spaces around", kFolderID, QStringLiteral("  项目 \n"), QStringLiteral("项目"),
            std::nullopt, 1},
        {"folder, blank", kFolderID, QStringLiteral(" \t "), QStringLiteral("工作"), std::nullopt, 0},
        {"application, new name", appID(QStringLiteral("Safari")), QStringLiteral(" 浏览器 "),
            QStringLiteral("工作"), QStringLiteral("浏览器"), 1},
        {"application, unchanged name becomes an alias", appID(QStringLiteral("Safari")), QString(),
            QStringLiteral("工作"), QStringLiteral("Safari"), 1},
        {"application, empty", appID(QStringLiteral("Safari")), QStringLiteral(""), QStringLiteral("工作"),
            std::nullopt, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Aliases and title are put back before the counter is cleared, so a save caused by the
        // reset is not counted. What follows, opening included, must produce exactly the expected
        // number.
        model->setAliases({});
        model->mutateItems([](QList<LayoutItem> &items) { items[0].title = QStringLiteral("工作"); });
        saves = 0;
        open(row.id);
        if (!row.typed.isNull())
            field().setText(row.typed);
        press(QStringLiteral("保存"));
        EXPECT_EQ(model->items()[0].title, row.expectedTitle);
        // The lookup keeps "no alias" apart from an alias with an empty text, which reading the
        // map by key would merge into one.
        const auto alias = model->aliases().constFind(appID(QStringLiteral("Safari")));
        EXPECT_EQ(alias == model->aliases().cend() ? std::nullopt : std::optional<QString>(*alias),
            row.expectedAlias);
        EXPECT_EQ(saves, row.expectedSaves);
        EXPECT_FALSE(model->renameTarget().has_value());
    }
}

TEST_F(RenamePanelTest, CancelAndEscapeWithdrawTheRequestAndRenameNothing)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "取消");
        open(kFolderID);
        // The opened field has its text selected, so the insertion replaces the old name and there
        // is a real change to throw away. The counter is not reset between the two passes, hence
        // neither may save.
        field().insert(QStringLiteral("新名字"));
        if (byKey)
            QTest::keyClick(&field(), Qt::Key_Escape);
        else
            press(QStringLiteral("取消"));
        EXPECT_FALSE(model->renameTarget().has_value());
        EXPECT_EQ(model->items()[0].title, QStringLiteral("工作"));
        EXPECT_EQ(saves, 0);
    }
}

TEST_F(RenamePanelTest, ReturnSaves)
{
    open(kFolderID);
    field().setText(QStringLiteral("项目"));
    // The key goes to the field, where the user is typing, so confirming must work without the
    // focus moving to the save button.
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_EQ(model->items()[0].title, QStringLiteral("项目"));
    EXPECT_FALSE(model->renameTarget().has_value());
}

TEST_F(RenamePanelTest, ClicksBesideTheBoxNeverReachTheLauncherBehind)
{
    open(kFolderID);
    const QRect box = panel->boxGeometry();
    EXPECT_EQ(box.width(), RenamePanel::kBoxWidth);
    // Both centres are rounded as QRect does it: a window 800 wide spans 0 to 799 and has its
    // centre at 399. The box is given in the alert's coordinates, which match the window's because
    // the alert fills it.
    EXPECT_EQ(box.center().x(), window.rect().center().x());
    // The points lie near two opposite corners of the window and two pixels left of the box at
    // half its height, so the cover is tested far from the box and right next to it. The button
    // behind fills the window and would notice a press at any of them.
    for (const QPoint point : {QPoint(10, 10), QPoint(790, 590), QPoint(box.left() - 2, box.center().y())})
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicksBelow, 0);
    EXPECT_EQ(model->renameTarget(), kFolderID) << "a click beside the alert does not dismiss it";
}

// The alert covers what lies beneath it: nothing of the page (here a test pattern) shows
// through its plate, its texts or its controls, and it is light in the light scheme and
// dark in the dark one, as the desktop's alerts are.
TEST_F(RenamePanelTest, CoversThePageBeneathInTheSchemeOfTheDesktop)
{
    for (const auto &scheme : schemetest::kSchemes) {
        SCOPED_TRACE(scheme.name);
        const schemetest::ScopedScheme scoped(scheme.dark);
        // The pattern joins the window before the alert does, and later children lie on top, so
        // the alert is stacked above it.
        schemetest::TestPattern pattern(&window);
        pattern.setGeometry(window.rect());
        open(kFolderID);
        const QRect box = panel->boxGeometry();
        EXPECT_EQ(schemetest::patternShowingThroughPlate(window, pattern, box, 15), 0);
        const QImage picture = window.grab().toImage();
        // Four pixels below the upper edge, in the middle of the width, the bare plate is sampled.
        // Comparing "darker than 128" with the scheme's flag checks both directions at once: dark
        // in the dark scheme and light in the light one.
        const QColor plate = picture.pixelColor(box.center().x(), box.top() + 4);
        EXPECT_EQ(plate.lightness() < 128, scheme.dark) << viewtest::describe(plate);
        // Its texts keep their contrast on the plate.
        const QLabel *title = panel->findChild<QLabel *>();
        ASSERT_NE(title, nullptr);
        EXPECT_GE(schemetest::contrast(title->palette().color(QPalette::WindowText), plate), 7);
        // The alert goes while its scheme and the pattern still exist, as both end with this pass
        // of the loop.
        panel.reset();
    }
}

} // namespace
