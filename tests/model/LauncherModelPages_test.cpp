#include "LauncherModelFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace fixtures;
using Access = LauncherModelTestAccess;

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// A model whose catalogue holds every application the layout names, with an explicit
// page map; `missing` applications vanished from disk, `hidden` ones are hidden.
struct Layout
{
    int columns = 6;
    int rows = 5;
    QList<std::pair<LayoutItem, int>> placed; // item and its page
    QStringList missing;
    QStringList hidden;
};

std::unique_ptr<LauncherModel> build(const Layout &layout)
{
    SavedState state = grid(layout.columns, layout.rows);
    QMap<QString, int> pages;
    QStringList present;
    for (const auto &[item, page] : layout.placed) {
        state.items.append(item);
        pages.insert(item.id, page);
        const QStringList members = item.isFolder() ? item.apps : QStringList {item.id};
        for (const QString &id : members) {
            const QString name = id.section(u'/', -1).chopped(4);
            if (!layout.missing.contains(name))
                present.append(name);
        }
    }
    for (const QString &name : layout.hidden)
        state.hidden.append(appID(name));
    state.itemPages = pages;
    auto model = makeModel(state);
    model->setRecords(catalogue(present));
    return model;
}

QList<std::pair<LayoutItem, int>> onPage(const QList<LayoutItem> &items, int page)
{
    QList<std::pair<LayoutItem, int>> placed;
    for (const LayoutItem &item : items)
        placed.append({item, page});
    return placed;
}

QMap<QString, int> pagesOf(const LauncherModel &model)
{
    QMap<QString, int> pages;
    for (const LayoutItem &item : model.items())
        pages.insert(
            item.isFolder() ? item.id : item.id.section(u'/', -1).chopped(4), model.pageForItem(item.id));
    return pages;
}

// --- Page arithmetic ------------------------------------------------------------------

TEST(LauncherModelPages, AnEmptyLayoutHasOnePageWithNothingOnIt)
{
    auto model = makeModel();
    EXPECT_EQ(model->layoutPageCount(), 1);
    EXPECT_EQ(model->pageCount(), 1);
    EXPECT_TRUE(model->itemsOnPage(0).isEmpty());
    EXPECT_TRUE(model->pageItems().isEmpty());
}

TEST(LauncherModelPages, AnItemWithoutPageEntryIsPlacedByItsPosition)
{
    SavedState state = grid(2, 1);
    state.items = appItems("App", 5);
    state.itemPages = QMap<QString, int> {{appID("App0"), 3}};
    auto model = makeModel(state);
    EXPECT_EQ(model->pageForItem(appID("App0")), 3);
    EXPECT_EQ(model->pageForItem(appID("App1")), 0);
    EXPECT_EQ(model->pageForItem(appID("App4")), 2);
    EXPECT_EQ(model->pageForItem(QStringLiteral("not laid out")), 0);
}

TEST(LauncherModelPages, ManualPagesFollowThePageMapAndCountEveryItem)
{
    Layout layout;
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 2}, {appItem("Gone"), 4}, {appItem("C"), 0}};
    layout.missing = {"Gone"};
    auto model = build(layout);

    EXPECT_TRUE(Access::usesManualPages(*model));
    // Invisible items still count for the layout's pages.
    EXPECT_EQ(model->layoutPageCount(), 5);
    EXPECT_EQ(model->pageCount(), 5);
    EXPECT_EQ(names(model->itemsOnPage(0)), (QStringList {"A", "C"}));
    EXPECT_EQ(names(model->itemsOnPage(2)), QStringList {"B"});
    EXPECT_TRUE(model->itemsOnPage(4).isEmpty());

    model->setDraftPages({7});
    EXPECT_EQ(model->layoutPageCount(), 8);
}

TEST(LauncherModelPages, ANegativePageShowsNowhereUntilTheRepair)
{
    Layout layout;
    layout.placed = {{appItem("A"), -2}, {appItem("B"), 1}};
    auto model = build(layout);
    EXPECT_EQ(model->layoutPageCount(), 2);
    EXPECT_TRUE(model->itemsOnPage(0).isEmpty());
    EXPECT_EQ(names(model->itemsOnPage(-2)), QStringList {"A"});

    EXPECT_TRUE(Access::removeEmptyPages(*model));
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"B", 1}}));
    EXPECT_EQ(names(model->itemsOnPage(0)), QStringList {"A"});
}

TEST(LauncherModelPages, OnlyAManualLayoutWithoutSearchHasManualPages)
{
    struct Row
    {
        SortMode sortMode;
        const char *query;
        bool editing;
        bool folderOpen;
        bool manual;
        bool canManage;
    };
    const Row rows[] = {
        {SortMode::Manual, "", true, false, true, true},
        {SortMode::Manual, "", false, false, true, false},
        {SortMode::Manual, "", true, true, true, false},
        {SortMode::Manual, " ", true, false, false, false},
        {SortMode::Name, "", true, false, false, false},
        {SortMode::Unrecognized, "", true, false, false, false},
    };
    for (const Row &row : rows) {
        auto model = makeModel();
        model->mutatePreferences([&](Preferences &p) { p.sortMode = row.sortMode; });
        model->setQuery(QString::fromLatin1(row.query));
        model->setIsEditing(row.editing);
        if (row.folderOpen)
            model->setOpenFolderID(QStringLiteral("F"));
        SCOPED_TRACE(SortModes::toString(row.sortMode).toStdString() + "/" + row.query);
        EXPECT_EQ(Access::usesManualPages(*model), row.manual);
        EXPECT_EQ(model->canManagePages(), row.canManage);
    }
}

TEST(LauncherModelPages, WithoutManualPagesThePagesAreSlicesOfTheVisibleList)
{
    Layout layout;
    layout.columns = 2;
    layout.rows = 1;
    // Pages in the map are ignored for display: five visible items make three slices.
    layout.placed = onPage(appItems("App", 5), 0);
    layout.placed.append({appItem("Hidden"), 0});
    layout.hidden = {"Hidden"};
    auto model = build(layout);
    model->setQuery(QStringLiteral("   ")); // spaces only: no search, but no manual pages

    EXPECT_EQ(model->visibleItems().size(), 5);
    EXPECT_EQ(model->pageCount(), 3);
    EXPECT_EQ(names(model->itemsOnPage(0)), (QStringList {"App0", "App1"}));
    EXPECT_EQ(names(model->itemsOnPage(2)), QStringList {"App4"});
    EXPECT_TRUE(model->itemsOnPage(3).isEmpty());
    EXPECT_TRUE(model->itemsOnPage(-1).isEmpty());
    EXPECT_FALSE(model->canManagePages());

    model->setPage(9);
    EXPECT_EQ(names(model->pageItems()), QStringList {"App4"});
    model->setPage(-4);
    EXPECT_EQ(names(model->pageItems()), (QStringList {"App0", "App1"}));
}

TEST(LauncherModelPages, ADraggedTopLevelItemAddsOneTrailingPage)
{
    Layout layout;
    layout.placed = {{appItem("A"), 0}, {folderItem("F", "Tools", {"B"}), 1}};
    auto model = build(layout);
    ASSERT_EQ(model->pageCount(), 2);

    model->setDraggingID(appID("A"));
    EXPECT_EQ(model->pageCount(), 3);
    model->setDraggingID(appID("B")); // a folder member
    EXPECT_EQ(model->pageCount(), 2);
    model->setDraggingID(std::nullopt);
    EXPECT_EQ(model->pageCount(), 2);
}

// Stored grids and pages are not checked until the first preference commit; none of them
// may overflow or divide by zero.
TEST(LauncherModelPages, AbsurdStoredGridsAndPagesStayInRange)
{
    Layout huge;
    huge.columns = kMaxInt;
    huge.rows = kMaxInt;
    huge.placed = onPage(appItems("App", 3), 0);
    auto model = build(huge);
    EXPECT_EQ(model->pageSize(), kMaxInt);
    model->setQuery(QStringLiteral(" "));
    EXPECT_EQ(model->pageCount(), 1);
    EXPECT_EQ(model->itemsOnPage(0).size(), 3);
    EXPECT_TRUE(model->itemsOnPage(kMaxInt).isEmpty());
    EXPECT_TRUE(model->itemsOnPage(1).isEmpty());

    Layout empty;
    empty.columns = 0;
    empty.rows = 5;
    empty.placed = onPage(appItems("App", 3), 0);
    model = build(empty);
    EXPECT_EQ(model->pageSize(), 1);
    model->setQuery(QStringLiteral(" "));
    EXPECT_EQ(model->pageCount(), 3);

    Layout far;
    far.placed = {{appItem("A"), kMaxInt}, {appItem("B"), 0}};
    model = build(far);
    EXPECT_EQ(model->layoutPageCount(), kMaxInt);
    model->setDraggingID(appID("A"));
    EXPECT_EQ(model->pageCount(), kMaxInt);
    model->setDraggingID(std::nullopt);
    // A full last page at the end of the range is not pushed past it.
    model->mutatePreferences([](Preferences &p) {
        p.columns = 1;
        p.rows = 1;
    });
    Access::appendToLastLayoutPage(*model, {appItem("B")});
    EXPECT_EQ(model->itemPages().value(appID("B")), kMaxInt);
}

// --- removeEmptyPages -----------------------------------------------------------------

TEST(LauncherModelPages, RemovingEmptyPagesRenumbersDenselyAndFollowsTheCurrentPage)
{
    Layout layout;
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 3}, {appItem("C"), 7}};
    auto model = build(layout);
    model->setPage(3);
    model->setSelectedIndex(2);

    EXPECT_TRUE(Access::removeEmptyPages(*model));
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"B", 1}, {"C", 2}}));
    EXPECT_EQ(model->page(), 1);
    EXPECT_EQ(model->selectedIndex(), std::nullopt);

    // Already dense: nothing changes and nothing is written.
    const qint64 revision = model->contentRevision();
    EXPECT_FALSE(Access::removeEmptyPages(*model));
    EXPECT_EQ(model->contentRevision(), revision);
}

TEST(LauncherModelPages, InvisibleItemsMoveWithTheNextUsedPage)
{
    Layout layout;
    layout.placed = {{appItem("A"), 0}, {appItem("Gone"), 2}, {appItem("B"), 4}, {appItem("Hidden"), 5},
        {appItem("Low"), -3}, {folderItem("Empty", "Empty", {}), 1}};
    layout.missing = {"Gone"};
    layout.hidden = {"Hidden", "Low"};
    auto model = build(layout);

    EXPECT_TRUE(Access::removeEmptyPages(*model));
    EXPECT_EQ(pagesOf(*model),
        (QMap<QString, int> {{"A", 0}, {"Gone", 1}, {"B", 1}, {"Hidden", 1}, {"Low", 0}, {"Empty", 1}}));
}

TEST(LauncherModelPages, DraftPagesSurviveOnlyInEditMode)
{
    for (bool editing : {true, false}) {
        Layout layout;
        layout.placed = {{appItem("A"), 0}, {appItem("B"), 1}};
        auto model = build(layout);
        model->setIsEditing(editing);
        model->setDraftPages({2, 5});
        model->setPage(5);

        EXPECT_TRUE(Access::removeEmptyPages(*model));
        EXPECT_EQ(model->draftPages(), editing ? QSet<int>({2, 3}) : QSet<int>()) << editing;
        EXPECT_EQ(model->page(), editing ? 3 : 1) << editing;
    }
}

TEST(LauncherModelPages, RemovingEmptyPagesWaitsForADragAndForTheCatalogue)
{
    Layout layout;
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 3}};
    auto model = build(layout);
    model->setDraggingID(appID("A"));
    EXPECT_FALSE(Access::removeEmptyPages(*model));
    EXPECT_EQ(model->pageForItem(appID("B")), 3);

    model->setDraggingID(std::nullopt);
    model->setRecords({});
    EXPECT_FALSE(Access::removeEmptyPages(*model));
    EXPECT_FALSE(Access::movePageOverflowToEnd(*model));
    EXPECT_EQ(model->pageForItem(appID("B")), 3);

    // After the first scan an empty catalogue is taken at its word: nothing is visible.
    Access::setInitialAppScanCompleted(*model);
    EXPECT_TRUE(Access::removeEmptyPages(*model));
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"B", 0}}));
}

TEST(LauncherModelPages, WithoutManualPagesTheCurrentPageIsOnlyClamped)
{
    Layout layout;
    layout.columns = 1;
    layout.rows = 1;
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 6}};
    auto model = build(layout);
    model->mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
    model->setPage(1);
    EXPECT_TRUE(Access::removeEmptyPages(*model));
    EXPECT_EQ(model->page(), 1);
    model->setPage(5);
    model->setSelectedIndex(0);
    Access::removeEmptyPages(*model);
    EXPECT_EQ(model->page(), 1);
    EXPECT_EQ(model->selectedIndex(), std::nullopt);
}

// --- movePageOverflowToEnd and appendToLastLayoutPage ---------------------------------

TEST(LauncherModelPages, OverflowMovesToTheEndOfTheLayoutAndTheLastPage)
{
    Layout layout;
    layout.placed = onPage(appItems("App", 32), 0);
    auto model = build(layout);

    EXPECT_TRUE(Access::movePageOverflowToEnd(*model));
    EXPECT_EQ(model->itemsOnPage(0).size(), 30);
    EXPECT_EQ(names(model->itemsOnPage(1)), (QStringList {"App30", "App31"}));
    EXPECT_EQ(names(model->items().mid(30)), (QStringList {"App30", "App31"}));
}

TEST(LauncherModelPages, OverflowKeepsTheFirstItemsOfEachPageInLayoutOrder)
{
    Layout layout;
    layout.columns = 2;
    layout.rows = 1;
    // Page 1 is listed first in the layout but page 0 is walked first; hidden and vanished
    // items take no cell and never overflow.
    layout.placed = {{appItem("P1a"), 1}, {appItem("P0a"), 0}, {appItem("Gone"), 0}, {appItem("P0b"), 0},
        {appItem("Hidden"), 0}, {appItem("P0c"), 0}, {appItem("P1b"), 1}, {appItem("P1c"), 1}};
    layout.missing = {"Gone"};
    layout.hidden = {"Hidden"};
    auto model = build(layout);

    EXPECT_TRUE(Access::movePageOverflowToEnd(*model));
    EXPECT_EQ(
        names(model->items()), (QStringList {"P1a", "P0a", "Gone", "P0b", "Hidden", "P1b", "P0c", "P1c"}));
    // The last page (1) is full, so both overflow items open page 2.
    EXPECT_EQ(pagesOf(*model),
        (QMap<QString, int> {{"P1a", 1}, {"P0a", 0}, {"Gone", 0}, {"P0b", 0}, {"Hidden", 0}, {"P1b", 1},
            {"P0c", 2}, {"P1c", 2}}));
}

TEST(LauncherModelPages, AppendingFillsAnEmptyDraftPageAndOpensNewPagesWhenFull)
{
    Layout layout;
    layout.columns = 2;
    layout.rows = 1;
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 1}};
    auto model = build(layout);
    model->setDraftPages({3});
    model->setRecords(catalogue({"A", "B", "N1", "N2", "N3"}));

    Access::appendToLastLayoutPage(
        *model, {appItem("N1"), appItem("Vanished"), appItem("N2"), appItem("N3")});
    EXPECT_EQ(pagesOf(*model),
        (QMap<QString, int> {{"A", 0}, {"B", 1}, {"N1", 3}, {"Vanished", 3}, {"N2", 3}, {"N3", 4}}));
    EXPECT_EQ(names(model->items()), (QStringList {"A", "B", "N1", "Vanished", "N2", "N3"}));

    const qint64 revision = model->contentRevision();
    Access::appendToLastLayoutPage(*model, {});
    EXPECT_EQ(model->contentRevision(), revision);
}

TEST(LauncherModelPages, AppendingToALayoutWithoutVisibleItemsStartsAtPageZero)
{
    Layout layout;
    layout.placed = {{appItem("Gone"), 6}, {appItem("Low"), -2}};
    layout.missing = {"Gone"};
    auto model = build(layout);
    model->setHidden({appID("Low")});
    model->setRecords(catalogue({"Low", "New"}));
    Access::appendToLastLayoutPage(*model, {appItem("New")});
    EXPECT_EQ(model->pageForItem(appID("New")), 0);
}

// --- rebalanceFullPages ---------------------------------------------------------------

TEST(LauncherModelPages, FullPagesCascadeInLayoutOrder)
{
    Layout layout;
    layout.placed = onPage(appItems("First", 31), 0) + onPage(appItems("Second", 30), 1);
    auto model = build(layout);

    Access::rebalanceFullPages(*model);
    EXPECT_EQ(model->pageForItem(appID("First29")), 0);
    EXPECT_EQ(model->pageForItem(appID("First30")), 1);
    EXPECT_EQ(model->pageForItem(appID("Second0")), 1);
    EXPECT_EQ(model->pageForItem(appID("Second28")), 1);
    EXPECT_EQ(model->pageForItem(appID("Second29")), 2);
    EXPECT_EQ(model->layoutPageCount(), 3);
}

TEST(LauncherModelPages, RebalancingSkipsInvisibleItemsOnceTheCatalogueIsReady)
{
    Layout layout;
    layout.columns = 1;
    layout.rows = 1;
    layout.placed = {{appItem("A"), 0}, {appItem("Hidden"), 0}, {appItem("B"), -1}};
    layout.hidden = {"Hidden"};
    auto model = build(layout);
    Access::rebalanceFullPages(*model);
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"Hidden", 0}, {"B", 1}}));

    // Before the first scan every item counts, hidden or not.
    model = build(layout);
    model->setRecords({});
    Access::rebalanceFullPages(*model);
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"Hidden", 1}, {"B", 2}}));
}

TEST(LauncherModelPages, VisibilityOfItemsFollowsCatalogueAndHiddenSet)
{
    Layout layout;
    layout.placed = {{appItem("A"), 0}};
    layout.hidden = {"A"};
    auto model = build(layout);
    model->setRecords(catalogue({"A", "B"}));
    EXPECT_FALSE(Access::containsVisibleApp(*model, appItem("A")));
    EXPECT_TRUE(Access::containsVisibleApp(*model, appItem("B")));
    EXPECT_FALSE(Access::containsVisibleApp(*model, appItem("Gone")));
    EXPECT_TRUE(Access::containsVisibleApp(*model, folderItem("F", "F", {"A", "Gone", "B"})));
    EXPECT_FALSE(Access::containsVisibleApp(*model, folderItem("F", "F", {"A", "Gone"})));
    EXPECT_FALSE(Access::containsVisibleApp(*model, folderItem("F", "F", {})));
}

} // namespace
