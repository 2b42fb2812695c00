/*
 * Checks which of the things stacked over the launcher holds the keyboard, and that the focus
 * follows. The holder is worked out from two sources: the model says which panels are up, while
 * alerts and sheets are found as widgets in the view. The first test only asks KeyHolders for the
 * answer. The others write to the fixture's model, wait with settle() where the view has to
 * follow, and call takeKeys(), which moves the focus and returns the holder.
 */
#include "LauncherViewFixture.h"
#include "uninstall/RemovalReport.h"
#include "views/DestructiveAlert.h"
#include "views/KeyHolder.h"
#include "views/OverlayLayer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

const QString kFolderID = QStringLiteral("F0LDER-ID");

// A panel layer's content that can hold the focus.
class Panel : public QWidget
{
public:
    explicit Panel(QWidget *parent)
        : QWidget(parent)
    {
        // A plain QWidget starts with Qt::NoFocus; this lets Tab and clicks give the panel the
        // focus.
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return {200, 100}; }
};

class KeyHolderTest : public LauncherViewFixture
{
protected:
    // The apps come first because the folder is built from their ids, and the layers get their
    // content before the window is shown. A widget has the focus only in an active window, hence
    // showActive().
    void SetUp() override
    {
        setApps({QStringLiteral("Notes"), QStringLiteral("Maps")});
        model->setItems({LayoutItem {kFolderID, LayoutItem::Kind::Folder, QStringLiteral("工具"),
            {appID(QStringLiteral("Notes")), appID(QStringLiteral("Maps"))}}});
        for (const LauncherLayer layer : {LauncherLayer::PageOverview, LauncherLayer::OpenFolder,
                 LauncherLayer::Settings, LauncherLayer::PermissionCenter, LauncherLayer::IconCrop,
                 LauncherLayer::RenameAlert, LauncherLayer::UninstallPanel, LauncherLayer::UninstallResult})
            view->setLayerContent(layer, [](QWidget *parent) { return new Panel(parent); });
        showActive();
        settle();
    }

    QWidget *content(LauncherLayer layer) const
    {
        // The cast is unchecked: only ask for a layer whose widget is an OverlayLayer.
        return static_cast<OverlayLayer *>(view->layer(layer))->content();
    }
};

TEST_F(KeyHolderTest, TheTopMostThingUpHoldsTheKeys)
{
    // Raises all eight panels at once. Together with the narrower rows this fixes the order from
    // the bottom: page overview, folder, settings, crop, rename alert, confirmation, result. The
    // permission centre lies above the settings and below the result.
    const auto everything = [](LauncherModel &m) {
        m.setShowPageOverview(true);
        m.setOpenFolderID(kFolderID);
        m.setShowSettings(true);
        m.setShowPermissionCenter(true);
        m.setIconCropRequest(IconCropRequest());
        m.setRenameTarget(QStringLiteral("/Applications/Maps.app"));
        m.setPendingUninstallID(QStringLiteral("/Applications/Maps.app"));
        m.setUninstallReport(RemovalReport());
    };
    const struct
    {
        const char *name;
        std::function<void(LauncherModel &)> setUp;
        // An alert is a widget and has no state in the model, so the rows ask for it separately.
        bool alert;
        KeyHolder holder;
    } rows[] = {
        {"nothing up", [](LauncherModel &) {}, false, KeyHolder::Launcher},
        {"edit mode is the launcher's", [](LauncherModel &m) { m.setIsEditing(true); }, false,
            KeyHolder::Launcher},
        {"everything up", everything, false, KeyHolder::UninstallResult},
        {"an alert over everything", everything, true, KeyHolder::Alert},
        {"the confirmation over the rename alert",
            [](LauncherModel &m) {
                m.setRenameTarget(QStringLiteral("/Applications/Maps.app"));
                m.setPendingUninstallID(QStringLiteral("/Applications/Maps.app"));
            },
            false, KeyHolder::UninstallPanel},
        {"the rename alert over the crop and the settings",
            [](LauncherModel &m) {
                m.setShowSettings(true);
                m.setIconCropRequest(IconCropRequest());
                m.setRenameTarget(QStringLiteral("/Applications/Maps.app"));
            },
            false, KeyHolder::RenameAlert},
        {"the crop over the settings",
            [](LauncherModel &m) {
                m.setShowSettings(true);
                m.setIconCropRequest(IconCropRequest());
            },
            false, KeyHolder::IconCrop},
        {"the permission centre over the settings",
            [](LauncherModel &m) {
                m.setShowSettings(true);
                m.setShowPermissionCenter(true);
            },
            false, KeyHolder::PermissionCenter},
        {"the settings over the folder",
            [](LauncherModel &m) {
                m.setOpenFolderID(kFolderID);
                m.setShowSettings(true);
            },
            false, KeyHolder::Settings},
        {"a rename of the open folder is its title's, the folder's",
            [](LauncherModel &m) {
                m.setOpenFolderID(kFolderID);
                // The target is the open folder's own id, so no rename alert counts as up; the
                // application path in the rows above does raise one.
                m.setRenameTarget(kFolderID);
            },
            false, KeyHolder::OpenFolder},
        {"the folder over the page overview",
            [](LauncherModel &m) {
                m.setShowPageOverview(true);
                m.setOpenFolderID(kFolderID);
            },
            false, KeyHolder::OpenFolder},
        {"the page overview", [](LauncherModel &m) { m.setShowPageOverview(true); }, false,
            KeyHolder::PageOverview},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new model for each row keeps the panels of one row out of the next. The view still
        // follows the fixture's model, so the panels in the answer can only come from the model
        // passed in.
        auto fresh = viewtest::quietModel();
        fresh->setRecords(model->records());
        fresh->setItems(model->items());
        row.setUp(*fresh);
        // Destroyed at the end of the row, which takes the alert out of the view before the next
        // one.
        std::unique_ptr<DestructiveAlert> alert;
        if (row.alert)
            alert = std::make_unique<DestructiveAlert>(
                QStringLiteral("永久删除所选项目？"), QString(), QStringLiteral("永久删除"), view.get());
        EXPECT_EQ(KeyHolders::of(*fresh, *view), row.holder);
        EXPECT_EQ(KeyHolders::actsAsSheet(row.holder),
            row.holder == KeyHolder::Alert || row.holder == KeyHolder::IconCrop);

        // A sheet over the window holds the keys over all of it; hidden, it holds none.
        auto sheet = std::make_unique<QWidget>(view.get());
        KeyHolders::markAsSheet(*sheet);
        sheet->show();
        // A visible sheet wins over whatever the row raised, the alert included.
        EXPECT_EQ(KeyHolders::of(*fresh, *view), KeyHolder::Sheet);
        EXPECT_TRUE(KeyHolders::actsAsSheet(KeyHolder::Sheet));
        sheet->hide();
        EXPECT_EQ(KeyHolders::of(*fresh, *view), row.holder);
    }
}

TEST_F(KeyHolderTest, ASheetTakesTheKeysFromThePanelItWasOpenedFrom)
{
    model->setShowSettings(true);
    settle();
    // The focus starts in the panel, so takeKeys() has to move it.
    content(LauncherLayer::Settings)->setFocus();
    // A sheet with a text field, which takes its keys.
    auto *sheet = new QWidget(view.get());
    auto *field = new QLineEdit(sheet);
    // Focus given to the sheet lands in the field, which is why the field is checked below.
    sheet->setFocusProxy(field);
    KeyHolders::markAsSheet(*sheet);
    sheet->show();
    EXPECT_EQ(KeyHolders::takeKeys(*model, *view), KeyHolder::Sheet);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(KeyHolders::widget(KeyHolder::Sheet, *view), sheet);

    // Gone, it leaves the keys to the settings again.
    sheet->hide();
    EXPECT_EQ(KeyHolders::takeKeys(*model, *view), KeyHolder::Settings);
    EXPECT_TRUE(content(LauncherLayer::Settings)->hasFocus());
    delete sheet;
}

TEST_F(KeyHolderTest, TheFocusMovesIntoTheHolderAndNeverStaysInTheSearchFieldBeneath)
{
    view->setSearchFocused(true);
    ASSERT_TRUE(view->searchField()->hasFocus());
    EXPECT_EQ(KeyHolders::takeKeys(*model, *view), KeyHolder::Launcher);
    EXPECT_TRUE(view->searchField()->hasFocus()) << "with nothing up the field keeps its keys";

    // The model says a panel is up before the view shows it: the field gives up the keys.
    model->setShowSettings(true);
    // There is no settle() before this call, so no shown panel can take the focus yet. The field
    // has to lose it all the same, both as a widget and in the model's flag.
    EXPECT_EQ(KeyHolders::takeKeys(*model, *view), KeyHolder::Settings);
    EXPECT_FALSE(view->searchField()->hasFocus());
    EXPECT_FALSE(model->searchInputFocused());

    // Shown, it takes them.
    settle();
    // Puts the focus back under the open panel, so the next call has to fetch it.
    view->setSearchFocused(true);
    EXPECT_EQ(KeyHolders::takeKeys(*model, *view), KeyHolder::Settings);
    EXPECT_TRUE(content(LauncherLayer::Settings)->hasFocus());

    // An alert over it takes them from the panel, and gives them back when it closes.
    auto *alert = new DestructiveAlert(
        QStringLiteral("永久删除所选项目？"), QString(), QStringLiteral("永久删除"), view.get());
    content(LauncherLayer::Settings)->setFocus();
    EXPECT_EQ(KeyHolders::takeKeys(*model, *view), KeyHolder::Alert);
    EXPECT_TRUE(alert->isAncestorOf(QApplication::focusWidget()) || alert->hasFocus());
    // The focus is back as soon as click() returns, with no settle(). The alert pointer is not
    // used again.
    alert->cancelButton()->click();
    EXPECT_TRUE(content(LauncherLayer::Settings)->hasFocus());

    // The panel going takes the focus to the view, not to the search field.
    model->setShowSettings(false);
    settle();
    // True for the view itself, not for a child such as the search field.
    EXPECT_TRUE(view->hasFocus());
    EXPECT_FALSE(model->searchInputFocused());
}

} // namespace
