/*
 * Checks which page an item is on, how many pages there are, and how save() repairs page numbers.
 * With manual sorting and an empty query, pages come from the stored page map; otherwise they are
 * slices of pageSize() items cut from the visible list. build() turns a Layout into a model, and
 * the tests then write through its setters and read the result back. The later tests depend on
 * save() repairing first: it closes gaps between used pages and brings the current page into
 * range. That renumbering is held back during a drag and while the catalogue is empty.
 */
#include "LauncherModelFixtures.h"
#include "LauncherModelTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

using namespace fixtures;
using Access = LauncherModelTestAccess;

namespace {

// As a page index or a grid side, this overflows with any unguarded "+ 1" or multiplication.
constexpr int kMaxInt = std::numeric_limits<int>::max();

// A model whose catalogue holds every application the layout names, with an explicit
// page map; `missing` applications vanished from disk, `hidden` ones are hidden.
struct Layout
{
    // Six by five makes 30 places per page, so with the default grid these short layouts would fit
    // on page 0 if the page map were ignored.
    int columns = 6;
    int rows = 5;
    QList<std::pair<LayoutItem, int>> placed; // item and its page
    // Bare names, as given to appID(), not full ids; the same holds for hidden.
    QStringList missing;
    QStringList hidden;
};

// Builds the saved state first and sets the catalogue afterwards. Each placed item gets an entry
// in the page map, so position decides its page only after a test removes or replaces entries.
std::unique_ptr<LauncherModel> build(const Layout &layout)
{
    SavedState state = grid(layout.columns, layout.rows);
    QMap<QString, int> pages;
    QStringList present;
    for (const auto &[item, page] : layout.placed) {
        state.items.append(item);
        pages.insert(item.id, page);
        // The catalogue holds applications, so a folder contributes its members and not its own
        // id.
        const QStringList members = item.isFolder() ? item.apps : QStringList {item.id};
        for (const QString &id : members) {
            // Recovers the name from the id: the part after the last slash without its final four
            // characters. It works for ids made by appID(), and folder members have to be of that
            // form too.
            const QString name = id.section(u'/', -1).chopped(4);
            // A missing name is left out of the catalogue alone. Its item and page entry stay in
            // the layout, which is how a vanished application looks to the model.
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

// Puts the given items on one page. When a test then sees several pages, they cannot have come
// from the page map.
QList<std::pair<LayoutItem, int>> onPage(const QList<LayoutItem> &items, int page)
{
    QList<std::pair<LayoutItem, int>> placed;
    for (const LayoutItem &item : items)
        placed.append({item, page});
    return placed;
}

// Asks pageForItem() and not the raw map, so an item without an entry is reported too. Folders
// keep their full id as key, because it has no path or ending to cut off.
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
    // The page count never falls to 0 here, so page 0 exists even without items.
    EXPECT_EQ(model->layoutPageCount(), 1);
    EXPECT_EQ(model->pageCount(), 1);
    EXPECT_TRUE(model->itemsOnPage(0).isEmpty());
    EXPECT_TRUE(model->pageItems().isEmpty());
}

TEST(LauncherModelPages, AnItemWithoutPageEntryIsPlacedByItsPosition)
{
    // Two places per page. App0 has an entry, and its 3 wins over position 0. The others go by
    // position divided by 2: App1 gives 1 / 2 = 0 and App4 gives 4 / 2 = 2. An id outside the
    // layout yields 0.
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
    // The highest page, 4, holds just the vanished application. Both counts are still 4 + 1 = 5,
    // although that page shows nothing.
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

    // Draft pages count as well: the highest index is now 7, which makes 8 pages.
    model->setDraftPages({7});
    EXPECT_EQ(model->layoutPageCount(), 8);
}

TEST(LauncherModelPages, ANegativePageShowsNowhereUntilTheRepair)
{
    Layout layout;
    // The count comes from the highest page, 1, and is therefore 2; the negative page adds
    // nothing. The item can be read under its own number, -2, but not on page 0.
    layout.placed = {{appItem("A"), -2}, {appItem("B"), 1}};
    auto model = build(layout);
    EXPECT_EQ(model->layoutPageCount(), 2);
    EXPECT_TRUE(model->itemsOnPage(0).isEmpty());
    EXPECT_EQ(names(model->itemsOnPage(-2)), QStringList {"A"});

    model->save(); // repairs the pages first
    // Pages are renumbered in ascending order, so -2 becomes 0 and 1 stays 1.
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"B", 1}}));
    EXPECT_EQ(names(model->itemsOnPage(0)), QStringList {"A"});
}

TEST(LauncherModelPages, OnlyAManualLayoutWithoutSearchHasManualPages)
{
    // manual is the expected usesManualPages(), which depends on sort mode and query. canManage
    // also needs edit mode and no open folder.
    struct Row
    {
        SortMode sortMode;
        const char *query;
        bool editing;
        bool folderOpen;
        bool manual;
        bool canManage;
    };
    // The first row meets every condition. The next two lose edit mode or have a folder open and
    // keep manual pages; the last three lose manual pages and with them the right to manage.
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
    // Laid out but not visible, so it must not take a place: five visible items at two per page
    // make three slices, the last with one item.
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

    // A current page outside the slices is read as the nearest valid one: 9 shows the last slice
    // and -4 the first. itemsOnPage() does not do this and returns nothing for 3 or -1.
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

    // A is an item of the layout itself, so dragging it raises the count from 2 to 3. B exists
    // only inside the folder and adds no page.
    model->setDraggingID(appID("A"));
    EXPECT_EQ(model->pageCount(), 3);
    model->setDraggingID(appID("B")); // a folder member
    EXPECT_EQ(model->pageCount(), 2);
    model->setDraggingID(std::nullopt);
    EXPECT_EQ(model->pageCount(), 2);
}

// What the grid reads is kept between writes; after every sequence of writes that can
// change it, it equals what the items, the page map, the catalogue and the hidden set say.
TEST(LauncherModelPages, WhatTheGridReadsFollowsEveryWrite)
{
    using Model = LauncherModel;
    // One sequence of writes, run on a model of its own so that rows cannot affect each other.
    struct Row
    {
        const char *name;
        std::function<void(Model &)> writes;
    };
    const auto hide = [](Model &model, const QString &name) {
        model.mutateHidden([&](QSet<QString> &hidden) { hidden.insert(appID(name)); });
    };
    // The rows work on this layout, three places per page: A, F, B on page 0, C, D, Gone on page 1
    // and E on page 2. Because y starts hidden, F is shown through x alone, and hiding x makes the
    // folder disappear.
    const QList<Row> rows {
        {"nothing", [](Model &) {}},
        {"hideAnApp", [&](Model &model) { hide(model, "B"); }},
        {"hideTheLastShownMemberOfAFolder", [&](Model &model) { hide(model, "x"); }},
        {"showEverything", [](Model &model) { model.setHidden({}); }},
        {"removeARecord",
            [](Model &model) {
                model.mutateRecords([](QHash<QString, AppRecord> &records) { records.remove(appID("C")); });
            }},
        {"replaceTheCatalogue",
            [](Model &model) {
                model.setRecords(catalogue({"A", "B", "E", "Gone"}));
            }},
        {"dragPreviews",
            [](Model &model) {
                model.beginDragging(appID("A"));
                model.previewNativeReorder(appID("E"));
                model.previewMoveDragged(1, 0);
            }},
        {"dragThenHide",
            [&](Model &model) {
                // Hides an application between two previews of the same drag, so the second
                // preview has to work with a changed set of visible items.
                model.beginDragging(appID("A"));
                model.previewNativeReorder(appID("D"));
                hide(model, "D");
                model.previewNativeReorder(appID("E"));
            }},
        {"dragThenCancel",
            [](Model &model) {
                model.beginDragging(appID("E"));
                model.previewNativeReorder(appID("A"));
                model.finishDragging(false);
            }},
        {"aFolderLosesAMember",
            [](Model &model) {
                // items[1] is the folder. Without x it holds just the hidden y, so it is no longer
                // shown.
                model.mutateItems([](QList<LayoutItem> &items) { items[1].apps.removeFirst(); });
            }},
        {"aPageEntryDropped",
            [](Model &model) {
                // D is at position 4, and 4 / 3 gives page 1, the page its entry named: the
                // fallback has to agree with the old answer.
                model.mutateItemPages([](QMap<QString, int> &pages) { pages.remove(appID("D")); });
            }},
        {"aPageEntryDroppedThenANarrowerGrid",
            [](Model &model) {
                // E, at position 6, now depends on pageSize(). Changing the columns can therefore
                // move it without another write to the page map.
                model.mutateItemPages([](QMap<QString, int> &pages) { pages.remove(appID("E")); });
                model.mutatePreferences([](Preferences &preferences) { preferences.columns = 1; });
            }},
        {"newPages",
            [](Model &model) {
                // The new map names two items, so the pages of the others have to come from their
                // positions.
                model.setItemPages({{appID("E"), 0}, {appID("A"), 2}});
            }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Layout layout;
        layout.columns = 3;
        layout.rows = 1;
        layout.placed = {{appItem("A"), 0}, {folderItem("F", "Tools", {"x", "y"}), 0}, {appItem("B"), 0},
            {appItem("C"), 1}, {appItem("D"), 1}, {appItem("Gone"), 1}, {appItem("E"), 2}};
        layout.missing = {"Gone"};
        layout.hidden = {"y"};
        auto model = build(layout);
        // Everything is read once before the writes.
        for (int page = 0; page < model->pageCount(); ++page)
            model->itemsOnPage(page);
        model->visibleItems();

        // The model may have kept what was read above. If a write failed to renew it, the old
        // answer would show up in the comparisons below.
        row.writes(*model);

        const QList<LayoutItem> &items = model->items();
        // An application is shown when it is in the catalogue and not hidden. The expected values
        // are worked out from the raw data, without the paging methods under test.
        const auto shows = [&](const QString &id) {
            return model->records().contains(id) && !model->hidden().contains(id);
        };
        QMap<int, QList<LayoutItem>> pages; // the visible items of each page, in layout order
        int lastPage = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const LayoutItem &item = items[i];
            // The position of the first equal item, so a repeated item would count from its first
            // place.
            const qsizetype first = std::find(items.cbegin(), items.cend(), item) - items.cbegin();
            const int page = model->itemPages().value(item.id, int(first / model->pageSize()));
            // Raised before visibility is tested, so Gone and hidden items still hold their page
            // open. Starting from 0 gives an empty layout one page.
            lastPage = std::max(lastPage, page);
            const QStringList members = item.isFolder() ? item.apps : QStringList {item.id};
            // A folder is shown as long as one of its members is.
            if (std::any_of(members.cbegin(), members.cend(), shows))
                pages[page].append(item);
        }
        QList<LayoutItem> visible;
        // QMap iterates in ascending key order, so the visible list runs page by page, and layout
        // order matters only within a page.
        for (const QList<LayoutItem> &onPage : std::as_const(pages))
            visible += onPage;
        const bool draggingTopLevel = model->draggingID()
            && std::any_of(items.cbegin(), items.cend(),
                [&](const LayoutItem &item) { return item.id == *model->draggingID(); });
        EXPECT_EQ(names(model->visibleItems()), names(visible));
        EXPECT_EQ(model->pageCount(), lastPage + 1 + (draggingTopLevel ? 1 : 0));
        // Goes one page beyond the range on both sides, where pages.value() gives an empty list
        // and the model has to return nothing.
        for (int page = -1; page <= model->pageCount(); ++page)
            EXPECT_EQ(names(model->itemsOnPage(page)), names(pages.value(page))) << "page " << page;
    }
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
    // The product of the two sides does not fit an int; the size stops at the largest int and does
    // not wrap.
    EXPECT_EQ(model->pageSize(), kMaxInt);
    // A blank query switches to slices, which makes pageSize() a divisor for the count and a
    // factor for the start of a page. For page kMaxInt that start lies far beyond the range of
    // int.
    model->setQuery(QStringLiteral(" "));
    EXPECT_EQ(model->pageCount(), 1);
    EXPECT_EQ(model->itemsOnPage(0).size(), 3);
    EXPECT_TRUE(model->itemsOnPage(kMaxInt).isEmpty());
    EXPECT_TRUE(model->itemsOnPage(1).isEmpty());

    Layout empty;
    // 0 * 5 would give a page size of 0 and a division by zero. The size is at least 1, so three
    // items make three pages.
    empty.columns = 0;
    empty.rows = 5;
    empty.placed = onPage(appItems("App", 3), 0);
    model = build(empty);
    EXPECT_EQ(model->pageSize(), 1);
    model->setQuery(QStringLiteral(" "));
    EXPECT_EQ(model->pageCount(), 3);

    Layout far;
    // Here the page itself is the largest int. The count would be that plus one, and one more
    // during a drag, but it stays at kMaxInt in both cases.
    far.placed = {{appItem("A"), kMaxInt}, {appItem("B"), 0}};
    model = build(far);
    EXPECT_EQ(model->layoutPageCount(), kMaxInt);
    model->setDraggingID(appID("A"));
    EXPECT_EQ(model->pageCount(), kMaxInt);
    model->setDraggingID(std::nullopt);
}

// --- Renumbering before a save keeps the current page in range ----------------------------

TEST(LauncherModelPages, RemovingEmptyPagesRenumbersDenselyAndFollowsTheCurrentPage)
{
    Layout layout;
    // The used pages 0, 3 and 7 become 0, 1 and 2. The current page was B's, 3, so it follows B to
    // 1, and the selection is dropped.
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 3}, {appItem("C"), 7}};
    auto model = build(layout);
    model->setPage(3);
    model->setSelectedIndex(2);

    model->save();
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"B", 1}, {"C", 2}}));
    EXPECT_EQ(model->page(), 1);
    EXPECT_EQ(model->selectedIndex(), std::nullopt);

    // Already dense: nothing changes and nothing is written.
    const qint64 revision = model->contentRevision();
    model->save();
    EXPECT_EQ(model->contentRevision(), revision);
}

TEST(LauncherModelPages, DraftPagesSurviveOnlyInEditMode)
{
    for (bool editing : {true, false}) {
        Layout layout;
        layout.placed = {{appItem("A"), 0}, {appItem("B"), 1}};
        auto model = build(layout);
        model->setIsEditing(editing);
        // In edit mode the pages 0, 1, 2 and 5 are kept and become 0 to 3: the drafts turn into 2
        // and 3, and the current page 5 into 3. Outside edit mode both drafts go, leaving 0 and 1,
        // and the current page falls back to 1.
        model->setDraftPages({2, 5});
        model->setPage(5);

        model->save();
        EXPECT_EQ(model->draftPages(), editing ? QSet<int>({2, 3}) : QSet<int>()) << editing;
        EXPECT_EQ(model->page(), editing ? 3 : 1) << editing;
    }
}

TEST(LauncherModelPages, RemovingEmptyPagesWaitsForADragAndForTheCatalogue)
{
    Layout layout;
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 3}};
    auto model = build(layout);
    // While an item is being dragged, save() must leave the gap alone, so B stays on 3.
    model->setDraggingID(appID("A"));
    model->save();
    EXPECT_EQ(model->pageForItem(appID("B")), 3);

    model->setDraggingID(std::nullopt);
    // With an empty catalogue no item is visible, yet the layout must not be renumbered: B keeps 3
    // until the records are back, and then moves to 1.
    model->setRecords({});
    model->save();
    EXPECT_EQ(model->pageForItem(appID("B")), 3);

    model->setRecords(catalogue({"A", "B"}));
    model->save();
    EXPECT_EQ(pagesOf(*model), (QMap<QString, int> {{"A", 0}, {"B", 1}}));
}

TEST(LauncherModelPages, WithoutManualPagesTheCurrentPageIsOnlyClamped)
{
    Layout layout;
    layout.columns = 1;
    layout.rows = 1;
    // One place per page. Sorted by name, the two items fill slices 0 and 1, whatever the page map
    // says.
    layout.placed = {{appItem("A"), 0}, {appItem("B"), 6}};
    auto model = build(layout);
    model->mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
    model->setPage(1);
    model->save();
    // The stored map is still made dense, B going from 6 to 1. The current page does not take part
    // in that renumbering: it is 1 before and after, since slice 1 exists.
    EXPECT_EQ(model->pageForItem(appID("B")), 1);
    EXPECT_EQ(model->page(), 1);
    // Slice 5 does not exist, so the current page drops to the last one, 1, and the selection goes
    // with it.
    model->setPage(5);
    model->setSelectedIndex(0);
    model->save();
    EXPECT_EQ(model->page(), 1);
    EXPECT_EQ(model->selectedIndex(), std::nullopt);
}

// Once the repairs found the pages dense, turning to another page (within them or past
// them) and repairing again must end where repairing a model fresh at that page ends: on the
// same page, with the selection kept or dropped alike.
TEST(LauncherModelPages, RepairsAfterPagingEndAsFreshRepairsDo)
{
    // A way of paging to compare under; hidden lists bare names for the Layout.
    struct Row
    {
        const char *name;
        SortMode sort;
        QStringList hidden;
    };
    const Row rows[] = {
        {"manual pages", SortMode::Manual, {}},
        {"manual pages, a hidden application on the last page", SortMode::Manual, {"C"}},
        {"pages sliced from the list", SortMode::Name, {}},
    };
    for (const Row &row : rows) {
        Layout layout;
        layout.columns = 1;
        layout.rows = 2;
        // Pages 0 and 1 are both in use, so there is no gap to close and the repairs are left with
        // the current page and the selection.
        layout.placed = {{appItem("A"), 0}, {appItem("B"), 1}, {appItem("C"), 1}};
        layout.hidden = row.hidden;
        // Makes a model at the given page with a selection, not yet repaired. It serves as the
        // start of the reused model and, in each round, as the fresh one to compare with.
        const auto prepared = [&](int page) {
            auto model = build(layout);
            model->mutatePreferences([&row](Preferences &p) { p.sortMode = row.sort; });
            model->setPage(page);
            model->setSelectedIndex(0);
            return model;
        };
        auto paged = prepared(0);
        // This first save brings the reused model to the state in which its pages were already
        // found dense.
        paged->save();
        // With pages 0 and 1 in use, 2 and 5 lie past the end and -1 before the start. The last 1
        // checks that a valid page is still handled properly after those.
        for (const int page : {1, 0, 2, 5, -1, 1}) {
            SCOPED_TRACE(
                QStringLiteral("%1, page %2").arg(QString::fromLatin1(row.name)).arg(page).toStdString());
            paged->setPage(page);
            // Set again in each round, because the repair of an earlier round may have dropped it.
            paged->setSelectedIndex(0);
            paged->save();
            // The fresh model has seen just this one page, while the reused one carries what
            // earlier rounds left behind. A difference below means that a repair depended on that
            // history.
            auto fresh = prepared(page);
            fresh->save();
            EXPECT_EQ(paged->page(), fresh->page());
            EXPECT_EQ(paged->selectedIndex(), fresh->selectedIndex());
            EXPECT_EQ(pagesOf(*paged), pagesOf(*fresh));
        }
    }
}

} // namespace
