/*
 * Checks the open folder's panel at two levels. Plain tests feed tables of sizes, page numbers and
 * drag data to FolderPanelMetrics and FolderOutsideDrop and compare the results. The fixture tests
 * build a whole launcher view on a LauncherModel, open one folder, and act through input to the
 * window or changes of the model. Model changes reach the widgets through ModelSync on a later
 * turn, so a test acts, calls settle and then reads the panel, the model and `saves`. The panel
 * exists only while the folder is open, and its title row shows either a button or an editor.
 */
#include "PanelTestSupport.h"
#include "motion/FrameClock.h"
#include "pages/FolderGridSurface.h"
#include "pages/PagingSurface.h"
#include "support/Waiting.h"
#include "views/FolderNameEditor.h"
#include "views/FolderOutsideDrop.h"
#include "views/FolderPanel.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"
#include "views/OverlayLayer.h"
#include "views/PageDotControl.h"
#include "views/PanelLayers.h"
#include "views/RenamePanel.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixtures::appID;

const QString kFolderID = QStringLiteral("0B6A3E1F-7C2D-4E59-8A41-2F9D5C3B7E10");

TEST(FolderPanelMetrics, FitTheLaunchersSize)
{
    // The expected side is the height less 40, held between 1 and 900, and the inset is 6% of it,
    // at most 36. For 1440 × 900 with one page: side 860, inset 36, rowLimit (860 − 248) / 3 =
    // 204, cellLimit (860 − 72 − 48) / 3 − 24 = 222.67. The icon is the smallest of 116 and both
    // limits, here 116, and the panel is 3 × 116 + 248 = 596 wide. With a second page, 284 takes
    // the place of 248.
    const struct
    {
        const char *name;
        QSizeF available;
        int shown;
        qreal side, inset, rowLimit, cellLimit, icon, panelWidth, radius;
    } rows[] = {
        {"1440 × 900, one page", {1440, 900}, 9, 860, 36, 204, 222.0 + 2 / 3.0, 116, 596, 40},
        {"1440 × 900, two pages", {1440, 900}, 10, 860, 36, 192, 222.0 + 2 / 3.0, 116, 632, 40},
        {"800 × 600, one page", {800, 600}, 1, 560, 33.6, 104, (560 - 67.2 - 48) / 3 - 24, 104, 560, 40},
        {"800 × 600, two pages", {800, 600}, 18, 560, 33.6, 92, (560 - 67.2 - 48) / 3 - 24, 92, 560, 40},
        {"400 × 300", {400, 300}, 3, 260, 15.6, 4, (260 - 31.2 - 48) / 3 - 24, 4, 260, 32.5},
        {"300 × 260: too small for the chrome", {300, 260}, 3, 220, 13.2, -28 / 3.0,
            (220 - 26.4 - 48) / 3 - 24, 1, 220, 27.5},
        {"2000 × 1200, one page", {2000, 1200}, 0, 900, 36, 652 / 3.0, 236, 116, 596, 40},
        {"2000 × 1200, two pages", {2000, 1200}, 12, 900, 36, 616 / 3.0, 236, 116, 632, 40},
        {"wider than 932 and taller than 940", {933, 941}, 5, 900, 36, 652 / 3.0, 236, 116, 596, 40},
        {"no size at all", {0, 0}, 0, 1, 0.06, -247 / 3.0, -23, 1, 1, 0.125},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Limits may go below zero in a small window, but the icon stays at 1 or more: at 300 ×
        // 260 rowLimit is (220 − 248) / 3 = −28 / 3 and the icon is 1. The width 3 + 248 = 251 is
        // then cut to the side, 220, and the radius is an eighth of that, 27.5; larger panels stop
        // at 40.
        const auto m = FolderPanelMetrics::of(row.available, row.shown);
        EXPECT_NEAR(m.side, row.side, 1e-9);
        EXPECT_NEAR(m.inset, row.inset, 1e-9);
        EXPECT_NEAR(m.rowLimit, row.rowLimit, 1e-9);
        EXPECT_NEAR(m.cellLimit, row.cellLimit, 1e-9);
        EXPECT_NEAR(m.iconSize, row.icon, 1e-9);
        EXPECT_NEAR(m.panelWidth, row.panelWidth, 1e-9);
        EXPECT_NEAR(m.cornerRadius, row.radius, 1e-9);
        EXPECT_NEAR(m.gridHeight, 3 * m.iconSize + 158, 1e-9);
    }
    EXPECT_NEAR(FolderPanelMetrics::of({1440, 900}, 9).gridHeight, 506, 1e-9);
}

TEST(FolderPanelMetrics, CountPagesOfShownMembersOnly)
{
    // Nine members fill a page, and an empty folder still has one. The chrome grows by 36 with the
    // second page, the gap of 12 above the dots plus their height of 24, but not with the third,
    // since more dots share the same row.
    const struct
    {
        int shown;
        int pages;
        qreal chrome;
    } rows[] = {{0, 1, 248}, {1, 1, 248}, {9, 1, 248}, {10, 2, 284}, {18, 2, 284}, {19, 3, 284}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown);
        const auto m = FolderPanelMetrics::of({1440, 900}, row.shown);
        EXPECT_EQ(m.pageCount, row.pages);
        EXPECT_EQ(m.chrome, row.chrome);
    }

    auto model = fixtures::makeModel();
    model->setRecords(
        fixtures::catalogue(QStringList {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    model->setHidden({appID(QStringLiteral("B"))});
    // B is hidden and Gone has no record, so both drop out, and the rest keep the folder's order.
    const LayoutItem folder = fixtures::folderItem(kFolderID, QStringLiteral("工作"),
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Gone"), QStringLiteral("C")});
    EXPECT_EQ(FolderPanelMetrics::shownMembers(*model, folder),
        (QStringList {appID(QStringLiteral("A")), appID(QStringLiteral("C"))}));
}

TEST(FolderPanelMetrics, PlaceTheGridsCellsLikeTheFolderGrid)
{
    // 596 wide with 116-point icons: inset 35.76, cells (596 − 71.52 − 48) / 3.
    const qreal cell = (596 - 71.52 - 48) / 3;
    EXPECT_NEAR(FolderPanelMetrics::cellWidth(596), cell, 1e-9);
    EXPECT_NEAR(FolderPanelMetrics::cellCentre(0, 596, 116).x(), 35.76 + cell / 2, 1e-9);
    EXPECT_NEAR(FolderPanelMetrics::cellCentre(0, 596, 116).y(), 24 + 75, 1e-9);
    // Index 5 is the third column of the second row: x = 35.76 + 2 × 182.83 + 79.41 = 480.83 and y
    // = 24 + 166 + 75 = 265.
    EXPECT_NEAR(FolderPanelMetrics::cellCentre(5, 596, 116).x(), 35.76 + 2 * (24 + cell) + cell / 2, 1e-9);
    EXPECT_NEAR(FolderPanelMetrics::cellCentre(5, 596, 116).y(), 24 + 166 + 75, 1e-9);
    // At a width of 10 the insets and gaps exceed the space, (10 − 1.2 − 48) / 3 being negative,
    // so the result is held at 1.
    EXPECT_EQ(FolderPanelMetrics::cellWidth(10), 1);
}

TEST(FolderPanelMetrics, TheStoredPageIsClampedToTheFoldersPages)
{
    // With no pages the last index would be −1; the lower bound wins and the result is 0.
    const struct
    {
        const char *name;
        int stored, pages, expected;
    } rows[] = {
        {"never paged", 0, 3, 0},
        {"the third of three", 2, 3, 2},
        {"the third, the folder shrunk to two pages", 2, 2, 1},
        {"the third, the folder shrunk to one page", 2, 1, 0},
        {"below the first", -4, 3, 0},
        {"a folder without pages", 5, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FolderPanelMetrics::clampedPage(row.stored, row.pages), row.expected);
    }
}

TEST(FolderOutsideDrop, TakesOnlyMembersDraggedWithinTheProgram)
{
    auto model = fixtures::makeModel();
    model->setItems(
        {fixtures::folderItem(kFolderID, QStringLiteral("工作"), {QStringLiteral("A"), QStringLiteral("B")}),
            fixtures::appItem(QStringLiteral("C"))});
    const auto text = [](const QString &value) {
        auto data = std::make_unique<QMimeData>();
        data->setText(value);
        return data;
    };
    const auto member = text(appID(QStringLiteral("B")));
    const auto outsider = text(appID(QStringLiteral("C")));
    QMimeData empty;
    // The rows keep plain pointers, so the mime data above has to outlive the loop. Each row after
    // the first breaks one condition: the source, the membership, the text, the data or the
    // folder.
    const struct
    {
        const char *name;
        const QMimeData *data;
        bool fromThisProgram;
        QString folder;
        std::optional<QString> expected;
    } rows[] = {
        {"a member from this program", member.get(), true, kFolderID, appID(QStringLiteral("B"))},
        {"a member's id from another program", member.get(), false, kFolderID, std::nullopt},
        {"a non-member from this program", outsider.get(), true, kFolderID, std::nullopt},
        {"no text", &empty, true, kFolderID, std::nullopt},
        {"no data", nullptr, true, kFolderID, std::nullopt},
        {"a folder id that is an application", member.get(), true, appID(QStringLiteral("C")), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FolderOutsideDrop::memberToRemove(row.data, row.fromThisProgram, *model, row.folder),
            row.expected);
    }
}

TEST(FolderOutsideDrop, TheDimsHandlerTakesTheMemberOutOnALaterTurn)
{
    auto model = fixtures::makeModel();
    model->setRecords(
        fixtures::catalogue(QStringList {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    model->setItems({fixtures::folderItem(kFolderID, QStringLiteral("工作"),
                         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
        fixtures::appItem(QStringLiteral("D"))});
    const LauncherView::FolderDimDrop drop = FolderOutsideDrop::handler(*model);
    QMimeData data;
    data.setText(appID(QStringLiteral("B")));
    // The third argument says whether the drag began in this program. The same text is refused
    // without it and taken with it, and the answer comes back before the model changes.
    EXPECT_FALSE(drop(data, kFolderID, false));
    EXPECT_TRUE(drop(data, kFolderID, true));
    EXPECT_EQ(model->items().first().apps.size(), 3) << "not while the drag is still being delivered";
    // The list starts with the folder and D. Taking B out makes it an item of its own, so the size
    // goes from 2 to 3, with B between them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->items().size() == 3; }, TestWait::kDeadlineMs));
    EXPECT_EQ(model->items()[1].id, appID(QStringLiteral("B"))) << "right after the folder";

    // A handler that outlives its model takes nothing.
    model.reset();
    EXPECT_FALSE(drop(data, kFolderID, true));
}

// A 1440 × 900 launcher view with the panels installed, showing the folder "工作" with
// `memberCount` catalogued members (M0, M1, …) beside the application Solo. Saves are
// counted, with whether the folder was still open at the time.
class FolderLayerTest : public ::testing::Test
{
public:
    // Can be called again within a test, which gives each table row a fresh launcher. `editing`
    // turns edit mode on before the folder opens.
    void open(int memberCount, bool editing = false)
    {
        // The view was built on the sync and the sync on the model, so they go in that order
        // before the model is replaced.
        view.reset();
        sync.reset();
        QStringList names;
        for (int i = 0; i < memberCount; ++i)
            names << QStringLiteral("M%1").arg(i);
        SavedState state;
        state.items = {fixtures::folderItem(kFolderID, QStringLiteral("工作"), names),
            fixtures::appItem(QStringLiteral("Solo"))};
        // The entry records the state at the time of the save: "open 项目" means the rename was
        // stored while the folder was still open, "closed 项目" that it came after the closing.
        model = std::make_unique<LauncherModel>(state, false, [this](const SavedState &saved) {
            saves << (model->openFolderID() ? QStringLiteral("open ") : QStringLiteral("closed "))
                    + saved.items.first().title;
        });
        model->setRecords(fixtures::catalogue(names + QStringList {QStringLiteral("Solo")}));
        model->setScreenSize(QSizeF(1440, 900));
        sync = std::make_unique<ModelSync>(*model);
        view = std::make_unique<LauncherView>(*model, *sync, nullptr, &frames);
        view->resize(1440, 900);
        PanelLayers::install(*view, &frames);
        model->setIsEditing(editing);
        model->setOpenFolderID(kFolderID);
        // Drops whatever the set-up saved, so that `saves` holds the test's own changes.
        saves.clear();
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ASSERT_TRUE(settle());
        ASSERT_NE(layer()->content(), nullptr);
    }

    OverlayLayer *layer() const
    {
        return qobject_cast<OverlayLayer *>(view->layer(LauncherLayer::OpenFolder));
    }
    // Valid only while the folder is open; once it closes, the layer's content is null and there
    // is no panel to refer to.
    FolderPanel &panel() const { return *qobject_cast<FolderPanel *>(layer()->content()); }

    bool settle()
    {
        if (!QTest::qWaitFor([&] { return !sync->isPending(); }, TestWait::kDeadlineMs))
            return false;
        // Handling events can run work put off to a later turn, which may change the model and
        // start a new sync. Hence the second wait.
        QCoreApplication::processEvents();
        return QTest::qWaitFor([&] { return !sync->isPending(); }, TestWait::kDeadlineMs);
    }

    QPoint inWindow(const QWidget *widget, QPointF point) const
    {
        return widget->mapTo(view.get(), point.toPoint());
    }
    void click(QPoint point) { QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, point); }

    // Clicks the title and waits until its field edits with the title selected.
    FolderNameEditor &startEditing()
    {
        QAbstractButton *title = panel().titleButton();
        EXPECT_NE(title, nullptr);
        click(inWindow(title, QRectF(title->rect()).center()));
        // The editor may not exist yet and takes the focus later still, so the wait tests for the
        // pointer before asking whether it edits.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return panel().titleEditor() && panel().titleEditor()->isEditing(); },
                TestWait::kDeadlineMs));
        return *panel().titleEditor();
    }

    QString title() const { return model->items().first().title; }

    // Destruction runs upwards through these members: the view goes before the sync and the model
    // it was built on, and the clocks go after them. `time` stands before `frames`, which is built
    // on it.
    ManualClock time;
    FrameClock frames {time, 60};
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;
    std::unique_ptr<LauncherView> view;
    QStringList saves;
};

TEST_F(FolderLayerTest, ThePanelIsASquareCentredOnTheDimWithItsTitleGridAndDots)
{
    open(10);
    const FolderPanelMetrics &m = panel().metrics();
    EXPECT_EQ(m.pageCount, 2);
    EXPECT_EQ(panel().size(), QSize(632, 632));
    EXPECT_EQ(panel().geometry().center(), QRect(0, 0, 1440, 900).center());
    EXPECT_EQ(panel().radius(), 40);
    ASSERT_NE(panel().titleButton(), nullptr);
    EXPECT_EQ(panel().titleButton()->text(), QStringLiteral("工作"));
    EXPECT_EQ(panel().titleButton()->height(), 34);
    EXPECT_EQ(panel().titleButton()->y(), 24);
    EXPECT_EQ(panel().grid()->geometry(), QRect(0, 24 + 34 + 8, 632, 506));
    EXPECT_EQ(panel().pageGrid()->ids().size(), 9);
    PageDotControl *dots = panel().pageDots();
    ASSERT_NE(dots, nullptr);
    // The rows above add up to 584, where the dots begin; their 24 and a margin of 24 below end at
    // 632, the panel's height.
    EXPECT_EQ(dots->geometry().top(), 24 + 34 + 8 + 506 + 12);
    EXPECT_EQ(dots->height(), 24);
    EXPECT_EQ(dots->count(), 2);
    EXPECT_EQ(dots->labelPrefix(), QStringLiteral("工作 "));

    // A click on the second dot shows the second page, remembered for the folder.
    click(inWindow(dots->dot(1), QRectF(dots->dot(1)->rect()).center()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(panel().page(), 1);
    EXPECT_EQ(dots->selection(), 1);
    EXPECT_EQ(panel().pageGrid()->ids(), QStringList {appID(QStringLiteral("M9"))});
    EXPECT_EQ(view->folderPage(kFolderID), 1);
}

TEST_F(FolderLayerTest, AFolderOfOnePageHasNoDotsAndAShrunkFolderShowsItsLastPage)
{
    open(20);
    view->setFolderPage(kFolderID, 2);
    model->setPage(model->page()); // any change of the model brings the panel up to date
    ASSERT_TRUE(settle());
    EXPECT_EQ(panel().page(), 2);
    EXPECT_EQ(panel().pageGrid()->ids().size(), 2);

    const QStringList members = model->items().first().apps;
    // Cuts from the full list taken at the start, not from the folder's present members, so a
    // later call can bring members back.
    const auto keepMembers = [&](int count) {
        model->mutateItems([&](QList<LayoutItem> &items) { items.first().apps = members.mid(0, count); });
    };
    // The stored page stays 2 throughout: 15 members give two pages and show index 1, 4 members
    // give one page and show index 0.
    keepMembers(15);
    ASSERT_TRUE(settle());
    EXPECT_EQ(panel().page(), 1);
    keepMembers(4);
    ASSERT_TRUE(settle());
    EXPECT_EQ(panel().page(), 0);
    EXPECT_EQ(panel().pageDots(), nullptr);
    EXPECT_EQ(panel().metrics().chrome, 248);
    EXPECT_EQ(panel().size(), QSize(596, 596));
    EXPECT_EQ(panel().geometry().center(), QRect(0, 0, 1440, 900).center())
        << "centred again at its new size";

    // Hidden members and members without a record do not count toward the pages.
    keepMembers(20);
    model->setHidden({appID(QStringLiteral("M12")), appID(QStringLiteral("M13"))});
    model->mutateRecords(
        [](QHash<QString, AppRecord> &records) { records.remove(appID(QStringLiteral("M0"))); });
    ASSERT_TRUE(settle());
    // Of 20 members, M12 and M13 are hidden and M0 has no record, which leaves 17.
    EXPECT_EQ(panel().metrics().shownCount, 17);
    EXPECT_EQ(panel().metrics().pageCount, 2);
    EXPECT_EQ(view->folderPage(kFolderID), 2) << "the stored page is kept";
}

TEST_F(FolderLayerTest, FollowsTheWindowsSize)
{
    open(3);
    view->resize(800, 600);
    ASSERT_TRUE(settle());
    // The side is 600 − 40 = 560, and icons of (560 − 248) / 3 = 104 make the panel take all of
    // it: 312 + 248.
    EXPECT_EQ(panel().size(), QSize(560, 560));
    EXPECT_EQ(panel().geometry().center(), QRect(0, 0, 800, 600).center());
}

TEST_F(FolderLayerTest, AClickOnTheTitleEditsItWithTheWholeTitleSelected)
{
    open(3);
    // The search field holds the focus first, so the last check shows that the title edit took it
    // away.
    view->setSearchFocused(true);
    ASSERT_TRUE(view->isSearchFocused());
    FolderNameEditor &editor = startEditing();
    EXPECT_EQ(editor.selectedText(), QStringLiteral("工作"));
    EXPECT_EQ(panel().titleButton(), nullptr);
    EXPECT_EQ(editor.size(), QSize(280, 34));
    EXPECT_EQ(view->folderTitleEdit().folderID, kFolderID);
    EXPECT_EQ(model->inlineRenamingFolderID(), kFolderID);
    EXPECT_TRUE(view->folderTitleEdit().focused);
    EXPECT_FALSE(view->isSearchFocused());
}

TEST_F(FolderLayerTest, TheWaysAnInlineEditEnds)
{
    const struct
    {
        const char *name;
        QString typed;
        // Takes the fixture as an argument because the table is built once, while open() replaces
        // the model, view and panel for each row.
        std::function<void(FolderLayerTest &)> end;
        QString expectedTitle;
        QStringList expectedSaves;
    } rows[] = {
        {"Return stores the trimmed text", QStringLiteral("  项目 "),
            [](FolderLayerTest &t) { QTest::keyClick(t.view->windowHandle(), Qt::Key_Return); },
            QStringLiteral("项目"), {QStringLiteral("open 项目")}},
        {"Escape keeps the old title", QStringLiteral("项目"),
            [](FolderLayerTest &t) { QTest::keyClick(t.view->windowHandle(), Qt::Key_Escape); },
            QStringLiteral("工作"), {}},
        {"Return with a blank field keeps the old title", QStringLiteral(" \t"),
            [](FolderLayerTest &t) { QTest::keyClick(t.view->windowHandle(), Qt::Key_Return); },
            QStringLiteral("工作"), {}},
        {"Return, then the focus goes elsewhere: one rename", QStringLiteral("项目"),
            [](FolderLayerTest &t) {
                // Turns null when the editor is deleted, so it can still be tested after Return,
                // when a plain pointer might dangle.
                const QPointer<FolderNameEditor> editor = t.panel().titleEditor();
                QTest::keyClick(t.view->windowHandle(), Qt::Key_Return);
                // The field loses the focus as the title row turns back, if it has not yet.
                if (editor)
                    editor->clearFocus();
                // Waits until the field is gone, so that a second rename caused by its loss of
                // focus would already be in `saves`.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }, TestWait::kDeadlineMs));
            },
            QStringLiteral("项目"), {QStringLiteral("open 项目")}},
        {"the focus goes elsewhere", QStringLiteral("项目"),
            [](FolderLayerTest &t) { t.view->setSearchFocused(true); }, QStringLiteral("项目"),
            {QStringLiteral("open 项目")}},
        {"a click on the dim commits, then closes the folder", QStringLiteral("项目"),
            [](FolderLayerTest &t) { t.click(QPoint(20, 450)); }, QStringLiteral("项目"),
            {QStringLiteral("open 项目")}},
        {"the folder closes by other means: no rename", QStringLiteral("项目"),
            [](FolderLayerTest &t) { t.model->setOpenFolderID(std::nullopt); }, QStringLiteral("工作"), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open(3);
        FolderNameEditor &editor = startEditing();
        editor.selectAll();
        // The text goes in without key events, so the tab of the blank row cannot move the focus
        // away.
        editor.insert(row.typed);
        row.end(*this);
        ASSERT_TRUE(settle());
        EXPECT_EQ(title(), row.expectedTitle);
        // One entry means one rename, and its "open" means it was stored before the folder closed,
        // which is what the click on the dim has to show.
        EXPECT_EQ(saves, row.expectedSaves);
        EXPECT_FALSE(view->folderTitleEdit().folderID.has_value());
        EXPECT_FALSE(model->inlineRenamingFolderID().has_value());
        EXPECT_FALSE(view->folderTitleEdit().focused);
        // Two of the rows close the folder, and then there is no panel to look at.
        if (model->openFolderID()) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return panel().titleEditor() == nullptr; }, TestWait::kDeadlineMs));
            ASSERT_NE(panel().titleButton(), nullptr);
            EXPECT_EQ(panel().titleButton()->text(), row.expectedTitle);
        }
    }
}

TEST_F(FolderLayerTest, AClickInsideThePanelWhileEditingCommitsBeforeItEndsEditMode)
{
    // Three members take the first row of the grid. The later click at (300, 250) falls in the
    // empty middle cell of the second row, centred near (298, 265).
    open(3, true);
    FolderNameEditor &editor = startEditing();
    editor.selectAll();
    editor.insert(QStringLiteral("项目"));
    QStringList order;
    // The signal comes before a change, so an entry shows the title and edit mode as they were
    // until then. The rename leaves "工作/1" and the end of edit mode "项目/1"; had edit mode ended
    // first, the rename would have left "工作/0".
    QObject::connect(model.get(), &LauncherModel::objectWillChange, view.get(),
        [&] { order << QStringLiteral("%1/%2").arg(model->items().first().title).arg(model->isEditing()); });
    // On the grid where no icon is (the folder fills its first row only).
    click(inWindow(panel().grid(), QPointF(300, 250)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(title(), QStringLiteral("项目"));
    EXPECT_FALSE(model->isEditing());
    EXPECT_TRUE(model->openFolderID().has_value()) << "a tap inside never closes the folder";
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.first(), QStringLiteral("工作/1")) << "the rename comes before edit mode ends";
    EXPECT_TRUE(order.contains(QStringLiteral("项目/1")));
}

TEST_F(FolderLayerTest, ATapInsideThePanelOnlyEndsEditMode)
{
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "edit mode on" : "edit mode off");
        open(3, editing);
        // In a panel 596 high the point is at y = 556, level with the third row, which three
        // members leave empty.
        click(inWindow(&panel(), QPointF(panel().width() / 2.0, panel().height() - 40)));
        ASSERT_TRUE(settle());
        EXPECT_FALSE(model->isEditing());
        EXPECT_EQ(model->openFolderID(), kFolderID);
    }
}

TEST_F(FolderLayerTest, ATapOnTheDimClosesTheFolderAndEndsEditMode)
{
    open(3, true);
    // The panel is 596 wide and starts at x = (1440 − 596) / 2 = 422, so x = 30 is on the dim.
    click(QPoint(30, 450));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(model->openFolderID().has_value());
    EXPECT_FALSE(model->isEditing());
    EXPECT_EQ(layer()->content(), nullptr);
}

TEST_F(FolderLayerTest, PlainTextDroppedFromOtherProgramsIsIgnored)
{
    open(3);
    QMimeData data;
    data.setText(appID(QStringLiteral("M1")));
    // M1 is a real member, so its id alone would qualify. An event made by hand has no source in
    // this program, and that marks the drop as foreign.
    QDropEvent drop(QPointF(30, 450), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(layer(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    // A removal would come on a later turn, so checking the members at once could miss it.
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->items().first().apps.size(), 3);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(FolderLayerTest, ARenameOfTheOpenFolderIsInlineAndOfAnotherItemAnAlert)
{
    open(3);
    // The target is the folder that is open, so the request is used up and becomes an edit of the
    // panel's title.
    model->setRenameTarget(kFolderID);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(model->renameTarget().has_value());
    EXPECT_FALSE(view->isLayerPresent(LauncherLayer::RenameAlert));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel().titleEditor() && panel().titleEditor()->isEditing(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(panel().titleEditor()->selectedText(), QStringLiteral("工作"));
    QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(settle());

    model->setRenameTarget(appID(QStringLiteral("Solo")));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(view->isLayerPresent(LauncherLayer::RenameAlert));
    auto *alert = qobject_cast<RenamePanel *>(
        qobject_cast<OverlayLayer *>(view->layer(LauncherLayer::RenameAlert))->content());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->name(), QStringLiteral("Solo"));
    EXPECT_EQ(alert->geometry(), QRect(0, 0, 1440, 900)) << "the alert is modal for the whole window";
    // Saving without typing still stores the shown name as an alias under the application's id.
    alert->save();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(view->isLayerPresent(LauncherLayer::RenameAlert));
    EXPECT_EQ(model->aliases().value(appID(QStringLiteral("Solo"))), QStringLiteral("Solo"));
    EXPECT_TRUE(model->openFolderID().has_value());
}

} // namespace
