/*
 * Checks how a page layout assigns items to pages and repairs those assignments when pages are
 * empty, overfull or built for another grid. The fixture sets items, pages, catalogue and hidden
 * set together, then resets the write counters so that a test counts just its own writes.
 * Visibility decides which items occupy cells, and many expectations turn on items that are hidden
 * or lack a catalogue record. Later tests compare answers the layout keeps between calls with ones
 * worked out afresh, after single writes, sequences of writes and an adopted snapshot.
 */
#include "CountingChanges.h"
#include "PlacedLayout.h"
#include "model/PageLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

using namespace fixtures;
using placed::onPage;

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// A page layout with explicit pages and a catalogue of every application it names, except
// the `missing` ones; `hidden` ones are hidden.
class PageLayoutTest : public ::testing::Test
{
protected:
    // Sets up a complete state, but only adds to `hidden` and leaves `catalogueReady` alone, so a
    // test that calls it repeatedly must reset those itself. The default grid of 6 by 5 gives 30
    // cells per page.
    void place(const QList<std::pair<LayoutItem, int>> &placed, const QStringList &missing = {},
        const QStringList &hiddenNames = {}, int columns = 6, int rows = 5)
    {
        QList<LayoutItem> items;
        QMap<QString, int> pages;
        QStringList present;
        for (const auto &[item, page] : placed) {
            items.append(item);
            pages.insert(item.id, page);
            // A folder contributes its members to the catalogue and not itself, because its
            // visibility depends on the applications inside it.
            for (const QString &id : item.isFolder() ? item.apps : QStringList {item.id}) {
                // Takes the last path section and drops four characters, so an id ending in
                // "/B.app" gives "B".
                const QString name = id.section(u'/', -1).chopped(4);
                if (!missing.contains(name))
                    present.append(name);
            }
        }
        for (const QString &name : hiddenNames)
            hidden.insert(appID(name));
        // Hidden applications keep their catalogue record unless they are also listed as missing,
        // so the two reasons for being invisible stay separate.
        records = catalogue(present);
        layout.setCapacity(PageLayout::capacityOf(columns, rows));
        layout.setItems(items);
        layout.setItemPages(pages);
        // Resetting comes last, since the setters above are writes too. The object is assigned in
        // place because the layout was constructed with it and goes on reporting to it.
        changes = {};
    }

    // The revision keeps its default here; the test of kept answers supplies its own.
    PageLayout::Visibility visibility() const { return {records, hidden, catalogueReady}; }

    // Each item's name (a folder's id) with its page.
    QMap<QString, int> pagesByName() const
    {
        QMap<QString, int> pages;
        for (const LayoutItem &item : layout.items())
            pages.insert(item.isFolder() ? item.id : item.id.section(u'/', -1).chopped(4),
                layout.pageForItem(item.id));
        return pages;
    }

    // Must stay declared before `layout`: members are initialized in declaration order, and the
    // layout is constructed with this object.
    CountingChanges changes;
    PageLayout layout {changes};
    QHash<QString, AppRecord> records;
    QSet<QString> hidden;
    bool catalogueReady = true;
};

// --- removeEmptyPages -----------------------------------------------------------------------

TEST_F(PageLayoutTest, RemovingEmptyPagesRenumbersDenselyAndTheFollowedPageWithThem)
{
    // The used pages 0, 3 and 7 become 0, 1 and 2, so the followed page 3 turns into 1.
    place({{appItem("A"), 0}, {appItem("B"), 3}, {appItem("C"), 7}});
    const auto renumbering = layout.removeEmptyPages(visibility(), false, 3, true);
    ASSERT_TRUE(renumbering);
    EXPECT_TRUE(renumbering->changed);
    EXPECT_EQ(renumbering->currentPage, 1);
    EXPECT_EQ(pagesByName(), (QMap<QString, int> {{"A", 0}, {"B", 1}, {"C", 2}}));

    // Already dense: nothing changes and nothing is written.
    changes = {};
    const auto again = layout.removeEmptyPages(visibility(), false, 5, false);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->changed);
    EXPECT_EQ(again->currentPage, 5); // not followed: handed back as it is
    EXPECT_EQ(changes.announced, 0);
}

TEST_F(PageLayoutTest, InvisibleItemsMoveWithTheNextUsedPage)
{
    // Only A on page 0 and B on page 4 are visible, so these two pages become 0 and 1. Gone on
    // page 2 and the empty folder on page 1 move with the next used page, 4. Hidden on page 5 has
    // no used page after it and joins the last one, while Low on -3 goes to page 0.
    place({{appItem("A"), 0}, {appItem("Gone"), 2}, {appItem("B"), 4}, {appItem("Hidden"), 5},
              {appItem("Low"), -3}, {folderItem("Empty", "Empty", {}), 1}},
        {"Gone"}, {"Hidden", "Low"});
    ASSERT_TRUE(layout.removeEmptyPages(visibility(), false, 0, true)->changed);
    EXPECT_EQ(pagesByName(),
        (QMap<QString, int> {{"A", 0}, {"Gone", 1}, {"B", 1}, {"Hidden", 1}, {"Low", 0}, {"Empty", 1}}));
}

TEST_F(PageLayoutTest, DraftPagesSurviveOnlyInEditMode)
{
    // While editing, drafts 2 and 5 count as used and become 2 and 3, taking the current page from
    // 5 to 3. Otherwise both drafts are dropped and the current page falls back to the last one
    // left, 1.
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing" : "not editing");
        place({{appItem("A"), 0}, {appItem("B"), 1}});
        layout.setDraftPages({2, 5});
        const auto renumbering = layout.removeEmptyPages(visibility(), editing, 5, true);
        ASSERT_TRUE(renumbering);
        EXPECT_TRUE(renumbering->changed);
        EXPECT_EQ(layout.draftPages(), editing ? QSet<int>({2, 3}) : QSet<int>());
        EXPECT_EQ(renumbering->currentPage, editing ? 3 : 1);
    }
}

TEST_F(PageLayoutTest, RepairsWaitForTheCatalogue)
{
    place({{appItem("A"), 0}, {appItem("B"), 3}});
    // With no records yet, every application would look invisible, and a repair at this point
    // would collapse the user's pages.
    records.clear();
    catalogueReady = false;
    // The refusal is an empty optional, unlike a layout that is already dense, which returns a
    // value with `changed` false.
    EXPECT_FALSE(layout.removeEmptyPages(visibility(), false, 0, true));
    EXPECT_FALSE(layout.movePageOverflowToEnd(visibility()));
    EXPECT_EQ(changes.announced, 0);

    // After the first scan an empty catalogue is taken at its word: nothing is visible.
    catalogueReady = true;
    EXPECT_TRUE(layout.removeEmptyPages(visibility(), false, 0, true)->changed);
    // Without a visible item there is no used page to follow, so both entries end on page 0.
    EXPECT_EQ(pagesByName(), (QMap<QString, int> {{"A", 0}, {"B", 0}}));
}

// --- movePageOverflowToEnd and appendToLastLayoutPage -----------------------------------------

TEST_F(PageLayoutTest, OverflowMovesToTheEndOfTheLayoutAndTheLastPage)
{
    // With 30 cells on a page, App0 to App29 stay and the last two overflow.
    place(onPage(appItems("App", 32), 0));
    EXPECT_TRUE(layout.movePageOverflowToEnd(visibility()));
    EXPECT_EQ(layout.pageForItem(appID("App29")), 0);
    EXPECT_EQ(layout.pageForItem(appID("App30")), 1);
    EXPECT_EQ(layout.pageForItem(appID("App31")), 1);
    EXPECT_EQ(names(layout.items().mid(30)), (QStringList {"App30", "App31"}));
}

TEST_F(PageLayoutTest, OverflowKeepsTheFirstItemsOfEachPageInLayoutOrder)
{
    // Page 1 is listed first in the layout but page 0 is walked first; hidden and vanished
    // items take no cell and never overflow.
    place({{appItem("P1a"), 1}, {appItem("P0a"), 0}, {appItem("Gone"), 0}, {appItem("P0b"), 0},
              {appItem("Hidden"), 0}, {appItem("P0c"), 0}, {appItem("P1b"), 1}, {appItem("P1c"), 1}},
        {"Gone"}, {"Hidden"}, 2, 1);
    // Each page has two cells. Page 0 shows P0a, P0b and P0c, so P0c overflows; page 1 shows P1a,
    // P1b and P1c, so P1c does. They are appended in the order the pages are walked, which puts
    // P0c before P1c although P1a leads the list.
    EXPECT_TRUE(layout.movePageOverflowToEnd(visibility()));
    EXPECT_EQ(
        names(layout.items()), (QStringList {"P1a", "P0a", "Gone", "P0b", "Hidden", "P1b", "P0c", "P1c"}));
    // The last page (1) is full, so both overflow items open page 2.
    EXPECT_EQ(pagesByName(),
        (QMap<QString, int> {{"P1a", 1}, {"P0a", 0}, {"Gone", 0}, {"P0b", 0}, {"Hidden", 0}, {"P1b", 1},
            {"P0c", 2}, {"P1c", 2}}));
}

TEST_F(PageLayoutTest, AppendingFillsAnEmptyDraftPageAndOpensNewPagesWhenFull)
{
    place({{appItem("A"), 0}, {appItem("B"), 1}}, {}, {}, 2, 1);
    // The draft page lies beyond the last item's page and is empty, so it is the last page and
    // gets filled first.
    layout.setDraftPages({3});
    // Vanished is left out of the catalogue on purpose: it is appended in its place but takes no
    // cell.
    records = catalogue({"A", "B", "N1", "N2", "N3"});

    // N1 and N2 fill the two cells of page 3, with Vanished between them at no cost, and N3 has to
    // open page 4.
    layout.appendToLastLayoutPage(
        {appItem("N1"), appItem("Vanished"), appItem("N2"), appItem("N3")}, visibility());
    EXPECT_EQ(pagesByName(),
        (QMap<QString, int> {{"A", 0}, {"B", 1}, {"N1", 3}, {"Vanished", 3}, {"N2", 3}, {"N3", 4}}));
    EXPECT_EQ(names(layout.items()), (QStringList {"A", "B", "N1", "Vanished", "N2", "N3"}));

    changes = {};
    // An empty list must not count as a write, or observers would be told of a change that did not
    // happen.
    layout.appendToLastLayoutPage({}, visibility());
    EXPECT_EQ(changes.announced, 0);
}

TEST_F(PageLayoutTest, AppendingStartsAtPageZeroWithoutVisibleItemsAndNeverPassesTheLastPage)
{
    // Neither item is visible, one for want of a record and the other because it is hidden, so
    // their pages 6 and -2 have no say in where the new item goes.
    place({{appItem("Gone"), 6}, {appItem("Low"), -2}}, {"Gone"}, {"Low"});
    records = catalogue({"Low", "New"});
    layout.appendToLastLayoutPage({appItem("New")}, visibility());
    EXPECT_EQ(layout.pageForItem(appID("New")), 0);

    // A full last page at the end of the range is not pushed past it.
    place({{appItem("A"), kMaxInt}}, {}, {}, 1, 1);
    records = catalogue({"A", "B"});
    // The single cell of the page is taken, but the next page number would overflow int, so B
    // shares the page instead.
    layout.appendToLastLayoutPage({appItem("B")}, visibility());
    EXPECT_EQ(layout.itemPages().value(appID("B")), kMaxInt);
}

// --- rebalanceFullPages -----------------------------------------------------------------------

TEST_F(PageLayoutTest, FullPagesCascadeInLayoutOrder)
{
    // Page 0 holds one item too many. First30 moves to page 1 ahead of the Second items because it
    // comes earlier in the layout; with it, Second0 to Second28 make 30, and Second29 is pushed on
    // to page 2.
    place(onPage(appItems("First", 31), 0) + onPage(appItems("Second", 30), 1));
    layout.rebalanceFullPages(visibility());
    EXPECT_EQ(layout.pageForItem(appID("First29")), 0);
    EXPECT_EQ(layout.pageForItem(appID("First30")), 1);
    EXPECT_EQ(layout.pageForItem(appID("Second0")), 1);
    EXPECT_EQ(layout.pageForItem(appID("Second28")), 1);
    EXPECT_EQ(layout.pageForItem(appID("Second29")), 2);
    EXPECT_EQ(layout.layoutPageCount(), 3);
}

TEST_F(PageLayoutTest, RebalancingSkipsInvisibleItemsOnceTheCatalogueIsReady)
{
    // The hidden item sits between the two others, so it shows whether an invisible item uses up
    // the single cell of a page. B's negative page tests that an entry below the range is brought
    // back into it.
    const QList<std::pair<LayoutItem, int>> placed {
        {appItem("A"), 0}, {appItem("Hidden"), 0}, {appItem("B"), -1}};
    place(placed, {}, {"Hidden"}, 1, 1);
    layout.rebalanceFullPages(visibility());
    // A fills page 0, Hidden stays there without taking a cell, and B goes to the next page with
    // room, 1.
    EXPECT_EQ(pagesByName(), (QMap<QString, int> {{"A", 0}, {"Hidden", 0}, {"B", 1}}));

    // Before the first scan every item counts, hidden or not.
    place(placed, {}, {"Hidden"}, 1, 1);
    // The records are cleared after place(), which fills them again on each call.
    records.clear();
    catalogueReady = false;
    layout.rebalanceFullPages(visibility());
    // Each of the three now takes a cell, so they spread over pages 0, 1 and 2.
    EXPECT_EQ(pagesByName(), (QMap<QString, int> {{"A", 0}, {"Hidden", 1}, {"B", 2}}));
}

TEST_F(PageLayoutTest, MultiStepRepairsCountEachWrite)
{
    // Page 0 has two cells for A, B and C, while page 1 has one of its two free, which is where C
    // goes.
    place({{appItem("A"), 0}, {appItem("B"), 0}, {appItem("C"), 0}, {appItem("D"), 1}}, {}, {}, 2, 1);

    // C overflows page 0: items without it, then the page map, then the items again.
    EXPECT_TRUE(layout.movePageOverflowToEnd(visibility()));
    EXPECT_EQ(changes.announced, 3);
    EXPECT_EQ(changes.contentChanges, 3);
    EXPECT_EQ(names(layout.items()), (QStringList {"A", "B", "D", "C"}));
    EXPECT_EQ(layout.pageForItem(appID("C")), 1);

    // Every page entry the rebalance sets is a write of its own.
    layout.setItemPages({{appID("A"), 0}, {appID("B"), 0}, {appID("D"), 0}, {appID("C"), 0}});
    changes = {};
    // Unlike the overflow repair, this one leaves the order of the items alone and only sets
    // pages.
    layout.rebalanceFullPages(visibility());
    EXPECT_EQ(changes.contentChanges, 2);
    EXPECT_EQ(layout.pageForItem(appID("D")), 1);
    EXPECT_EQ(layout.pageForItem(appID("C")), 1);

    // Nothing to repair: no write at all.
    changes = {};
    layout.rebalanceFullPages(visibility());
    EXPECT_FALSE(layout.movePageOverflowToEnd(visibility()));
    EXPECT_EQ(changes.announced, 0);
}

TEST_F(PageLayoutTest, DraftPagesAreAnnouncedButAreNoContent)
{
    // No items are placed, so the page count comes from the drafts alone: the highest is 4, which
    // gives 5 pages.
    layout.setDraftPages({1});
    layout.mutateDraftPages([](QSet<int> &drafts) { drafts.insert(4); });
    EXPECT_EQ(changes.announced, 2);
    EXPECT_EQ(changes.contentChanges, 0);
    EXPECT_EQ(layout.layoutPageCount(), 5);
}

// --- The re-flow for a grid change ------------------------------------------------------------

TEST_F(PageLayoutTest, AReflowPacksThePagesInTheirOldOrderAndFollowsTheCurrentPage)
{
    // 3 × 1 pages: old page 1 holds C, D; old page 0 holds A, B; a hidden item sits on page 1.
    place(
        {{appItem("C"), 1}, {appItem("A"), 0}, {appItem("Hidden"), 1}, {appItem("D"), 1}, {appItem("B"), 0}},
        {}, {"Hidden"}, 3, 1);
    // The applied capacity is the one the pages were last flowed for. Setting it to 3 before the
    // grid shrinks to 2 gives the re-flow a difference to act on.
    layout.setAppliedCapacity(3);
    layout.setDraftPages({4});
    layout.setCapacity(PageLayout::capacityOf(2, 1));

    // Old page 0 comes first with A and B, then old page 1 with C, Hidden and D in their layout
    // order. Two visible items fit on a page, so A and B fill page 0 and C and D page 1.
    const std::optional<int> anchor = layout.reflowForGridChange(visibility(), 1);
    EXPECT_EQ(names(layout.items()), (QStringList {"A", "B", "C", "Hidden", "D"}));
    // Invisible items take no cell: C and D share page 1 with the hidden item.
    EXPECT_EQ(pagesByName(), (QMap<QString, int> {{"A", 0}, {"B", 0}, {"C", 1}, {"Hidden", 1}, {"D", 1}}));
    EXPECT_EQ(anchor, 1); // C, the first item shown on old page 1
    EXPECT_TRUE(layout.draftPages().isEmpty());
    EXPECT_EQ(layout.appliedCapacity(), 2);
    // The applied capacity now equals the current one, so a second call has nothing to do and
    // returns no anchor, whatever page it is given.
    EXPECT_EQ(layout.reflowForGridChange(visibility(), 9), std::nullopt);
}

TEST_F(PageLayoutTest, VisibilityFollowsCatalogueAndHiddenSet)
{
    records = catalogue({"A", "B"});
    // A has a record but is hidden, B has a record and is shown, and Gone has no record, which
    // covers each way an application can stand.
    hidden = {appID("A")};
    const PageLayout::Visibility shows = visibility();
    EXPECT_FALSE(shows.containsVisibleApp(appItem("A")));
    EXPECT_TRUE(shows.containsVisibleApp(appItem("B")));
    EXPECT_FALSE(shows.containsVisibleApp(appItem("Gone")));
    // One visible member is enough for a folder to show, even when the others are hidden or
    // missing; without one, or with no members at all, it does not.
    EXPECT_TRUE(shows.containsVisibleApp(folderItem("F", "F", {"A", "Gone", "B"})));
    EXPECT_FALSE(shows.containsVisibleApp(folderItem("F", "F", {"A", "Gone"})));
    EXPECT_FALSE(shows.containsVisibleApp(folderItem("F", "F", {})));
}

// --- snapshots --------------------------------------------------------------------------------

// A layout worked out elsewhere is taken over with what was derived from it: every answer
// the adopting layout gives afterwards is the one it would work out itself, the ordered page
// map callers hold follows, and the takeover is one announced content write.
TEST_F(PageLayoutTest, AnAdoptedSnapshotAnswersAsTheLayoutWouldItself)
{
    place({{appItem("A"), 0}, {appItem("B"), 0}, {folderItem("F", "Work", {"C"}), 1}}, {}, {}, 2, 1);
    // A reference and not a copy: callers may hold on to the map, so adopting must update it in
    // place rather than put another object behind it.
    const QMap<QString, int> &held = layout.itemPages();
    const QList<LayoutItem> before = layout.items();

    // Built from content alone, without the change counter, so the edits to it are not counted as
    // writes of `layout`.
    PageLayout elsewhere(layout.content());
    elsewhere.appendToLastLayoutPage({appItem("D"), appItem("E")}, visibility());
    elsewhere.setPage(appItem("A").id, 3); // an entry the items do not cover exactly any more
    // This entry belongs to no item, so the pages no longer cover exactly the items, and that
    // derived answer has to be taken over too.
    elsewhere.setPage(QStringLiteral("stray"), 0);
    // The call returns the state it replaced, which is checked against the items copied
    // beforehand.
    const PageLayout::Snapshot previous = layout.adopt(elsewhere.snapshot());

    EXPECT_EQ(changes.announced, 1);
    EXPECT_EQ(changes.contentChanges, 1);
    EXPECT_EQ(previous.content.items, before);
    // Starts from the same content but has to derive its answers anew, which makes it the
    // reference for what was adopted.
    PageLayout fresh(layout.content());
    EXPECT_EQ(layout.items(), elsewhere.items());
    EXPECT_EQ(held, fresh.itemPages());
    EXPECT_EQ(layout.layoutPageCount(), fresh.layoutPageCount());
    EXPECT_EQ(layout.pagesCoverExactlyTheItems(), fresh.pagesCoverExactlyTheItems());
    EXPECT_FALSE(layout.pagesCoverExactlyTheItems());
    // Walks the current items and compares lookup by id, page by id and page by position, since
    // each could go stale separately.
    const auto expectAnswersOf = [this](const PageLayout &fresh) {
        for (qsizetype position = 0; position < layout.items().size(); ++position) {
            const QString &id = layout.items().at(position).id;
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(layout.indexOf(id), fresh.indexOf(id));
            EXPECT_EQ(layout.pageForItem(id), fresh.pageForItem(id));
            EXPECT_EQ(layout.pageAt(position), fresh.pageAt(position));
        }
    };
    expectAnswersOf(fresh);

    // What was derived follows the next writes as before.
    EXPECT_TRUE(layout.moveItem(0, 3));
    expectAnswersOf(PageLayout(layout.content()));
    layout.setPage(appItem("A").id, 7);
    // The address is compared as well as the value: the held reference must still be the layout's
    // own map.
    EXPECT_EQ(&layout.itemPages(), &held);
    EXPECT_EQ(held.value(appItem("A").id), 7);
    // Page 7 is now the highest, and pages count from 0.
    EXPECT_EQ(layout.layoutPageCount(), 8);
}

// --- Moves and what the layout keeps per item -------------------------------------------------

TEST_F(PageLayoutTest, AMoveIsOneWriteOnlyWhenTheOrderChanges)
{
    struct Row
    {
        const char *name;
        QStringList order;
        qsizetype from;
        // The index the item has after the move: taking A from 0 to 2 in A, B, C, D gives B, C, A,
        // D. A larger index than the last is clamped to it.
        qsizetype to;
        QStringList moved;
        // Moving an item over an equal twin leaves the list as it was, so it counts as no write
        // and moveItem returns false.
        int writes;
    };
    const QList<Row> rows {
        {"forward", {"A", "B", "C", "D"}, 0, 2, {"B", "C", "A", "D"}, 1},
        {"backward", {"A", "B", "C", "D"}, 3, 1, {"A", "D", "B", "C"}, 1},
        {"pastTheEndIsClamped", {"A", "B", "C", "D"}, 0, 10, {"B", "C", "D", "A"}, 1},
        {"ontoItsOwnPlace", {"A", "B", "C", "D"}, 2, 2, {"A", "B", "C", "D"}, 0},
        {"overAnEqualTwin", {"A", "A", "B"}, 0, 1, {"A", "A", "B"}, 0},
        {"pastATwinOfAnother", {"B", "A", "A", "C"}, 0, 2, {"A", "A", "B", "C"}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<std::pair<LayoutItem, int>> placed;
        for (const QString &name : row.order)
            placed.append({appItem(name), 0});
        place(placed);
        // Read first, so that the kept answers have to follow the move.
        for (const QString &name : row.order)
            layout.indexOf(appID(name));
        layout.layoutPageCount();

        EXPECT_EQ(layout.moveItem(row.from, row.to), row.writes > 0);
        EXPECT_EQ(names(layout.items()), row.moved);
        EXPECT_EQ(changes.announced, row.writes);
        EXPECT_EQ(changes.contentChanges, row.writes);
        // With twins, both the layout and the expectation answer with the first position.
        for (const QString &name : row.moved)
            EXPECT_EQ(layout.indexOf(appID(name)), row.moved.indexOf(name)) << name.toStdString();
    }
}

TEST_F(PageLayoutTest, SettingSeveralPagesIsOneWrite)
{
    place({{appItem("A"), 0}, {appItem("B"), 0}, {appItem("C"), 0}});
    // "Unlaid" names no item in the layout. Its entry is stored all the same, though the listing
    // by item does not show it.
    layout.setPages({{appID("A"), 2}, {appID("C"), 1}, {appID("Unlaid"), 4}});
    EXPECT_EQ(changes.announced, 1);
    EXPECT_EQ(changes.contentChanges, 1);
    EXPECT_EQ(pagesByName(), (QMap<QString, int> {{"A", 2}, {"B", 0}, {"C", 1}}));
    EXPECT_EQ(layout.pageMap().value(appID("Unlaid")), 4);
}

// Every write of the layout, the catalogue or the hidden set that can change an answer the
// layout keeps per item; after each sequence the kept answers equal a fresh reading.
TEST_F(PageLayoutTest, KeptAnswersEqualAFreshReadingAfterEveryWrite)
{
    // Stands for changes to the records or the hidden set. It has to grow with each of them,
    // because the layout can keep visibility answers for as long as the revision stays the same.
    quint64 shownRevision = 0;
    const auto kept = [&] {
        PageLayout::Visibility visibility = this->visibility();
        visibility.revision = shownRevision;
        return visibility;
    };
    // Changes the set and the revision together; with the old revision, an answer kept from before
    // could still be given.
    const auto hide = [&](const QString &name) {
        hidden.insert(appID(name));
        ++shownRevision;
    };
    // Dereferences the result directly, so the name must belong to an item in the layout.
    const auto positionOf = [&](const QString &name) { return *layout.indexOf(appID(name)); };
    // A write of the whole list of items, edited from the current one.
    const auto writeItemsWith = [&](const std::function<void(QList<LayoutItem> &)> &edit) {
        // Hands over a complete edited copy, so the layout is not told which item moved and has to
        // keep its answers right from the list alone.
        QList<LayoutItem> items = layout.items();
        edit(items);
        layout.setItems(items);
    };
    // An item without an entry falls back to its first position divided by the capacity, so from
    // then on its page depends on later moves and capacity changes.
    const auto dropEntry = [&](const QString &name) {
        layout.mutateItemPages([&](QMap<QString, int> &pages) { pages.remove(appID(name)); });
    };

    struct Row
    {
        const char *name;
        std::function<void()> writes;
    };
    const QList<Row> rows {
        {"nothing", [] {}},
        {"hideAnApp", [&] { hide("B"); }},
        {"hideTheLastShownMemberOfAFolder", [&] { hide("x"); }},
        {"removeARecord",
            [&] {
                records.remove(appID("C"));
                ++shownRevision;
            }},
        {"catalogueAMissingApp",
            [&] {
                // The item was in the layout all along and becomes visible merely because its
                // record appears.
                records.insert(appID("Gone"), record("Gone"));
                ++shownRevision;
            }},
        {"moveForward", [&] { layout.moveItem(0, 6); }},
        {"moveBackThenHide",
            [&] {
                layout.moveItem(6, 1);
                hide("D");
            }},
        {"setAPage", [&] { layout.setPage(appID("A"), 3); }},
        {"moveThenSetPages",
            [&] {
                layout.moveItem(2, 4);
                layout.setPages({{appID("B"), 2}, {appID("C"), 0}});
            }},
        {"replaceTheItems",
            [&] {
                QList<LayoutItem> reversed(layout.items().crbegin(), layout.items().crend());
                layout.setItems(reversed);
            }},
        {"writeTheItemsWithOneMovedOn", [&] { writeItemsWith([](auto &items) { items.move(1, 5); }); }},
        {"writeTheItemsWithOneMovedBackThenHide",
            [&] {
                writeItemsWith([](auto &items) { items.move(6, 0); });
                hide("E");
            }},
        {"writeTheSameItems", [&] { writeItemsWith([](auto &) {}); }},
        {"writeTheItemsWithTwoSwapped",
            [&] { writeItemsWith([](auto &items) { items.swapItemsAt(0, 6); }); }},
        {"changeAFolder",
            [&] { layout.mutateItems([](QList<LayoutItem> &items) { items[1].apps.removeFirst(); }); }},
        {"replaceThePageMap",
            [&] {
                // Items left out of the new map fall back to their position: B at index 2 with two
                // cells per page goes to page 1.
                layout.setPageMap({{appID("A"), 1}, {appID("E"), 0}});
            }},
        {"dropAnEntryThenMoveIt",
            [&] {
                // Without an entry, E at index 6 is on page 6 / 2 = 3; moved to the front, it has
                // to answer 0.
                dropEntry("E");
                layout.moveItem(positionOf("E"), 0);
            }},
        {"dropAnEntryThenShrinkThePages",
            [&] {
                // D at index 4 goes to page 4 / 2 = 2, and once the capacity is 1, to page 4.
                dropEntry("D");
                layout.setCapacity(1);
            }},
        {"twinIdsThenMove",
            [&] {
                // Both A items share one id and now have no entry. After the move the first of
                // them is at index 5, so both answer page 5 / 2 = 2.
                layout.mutateItems([](QList<LayoutItem> &items) { items.append(appItem("A")); });
                dropEntry("A");
                layout.moveItem(0, 5);
            }},
        {"rebalance", [&] { layout.rebalanceFullPages(kept()); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // place() only adds hidden names, so those of the row before would otherwise carry over.
        hidden.clear();
        // With y hidden, the folder is visible through x alone, so hiding x or removing it from
        // the folder must flip the folder's answer.
        place({{appItem("A"), 0}, {folderItem("F", "F", {"x", "y"}), 0}, {appItem("B"), 0}, {appItem("C"), 1},
                  {appItem("D"), 1}, {appItem("Gone"), 1}, {appItem("E"), 2}},
            {"Gone"}, {"y"}, 2, 1);
        // place() has replaced the records and the hidden set, so answers kept from the previous
        // row must not be reused.
        ++shownRevision;
        // Everything is read once before the writes.
        for (qsizetype i = 0; i < layout.items().size(); ++i) {
            // Without these reads there might be no kept answers to go stale, and the row would
            // prove nothing.
            layout.pageAt(i);
            layout.containsVisibleAppAt(i, kept());
        }
        layout.layoutPageCount();

        row.writes();

        const QList<LayoutItem> &items = layout.items();
        qsizetype lastPage = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(names({items[i]}).join(QString()).toStdString());
            // The expected position is found by a plain search, independent of the layout's index;
            // for equal twins it is the first one.
            const qsizetype first = std::find(items.cbegin(), items.cend(), items[i]) - items.cbegin();
            const auto entry = layout.pageMap().constFind(items[i].id);
            // An entry in the map wins; otherwise the page follows from the first position, so
            // twins agree with each other.
            const int page = entry != layout.pageMap().cend() ? *entry : int(first / layout.capacity());
            EXPECT_EQ(layout.pageAt(i), page);
            EXPECT_EQ(layout.pageForItem(items[i].id), page);
            // The right side judges the item directly, without the kept per-position answer that
            // the left side may use.
            EXPECT_EQ(layout.containsVisibleAppAt(i, kept()), visibility().containsVisibleApp(items[i]));
            EXPECT_EQ(layout.indexOf(items[i].id), first);
            lastPage = std::max<qsizetype>(lastPage, page);
        }
        // The page count is derived from the highest page found by the loop, so it too is checked
        // independently.
        EXPECT_EQ(layout.layoutPageCount(), lastPage + 1);
    }
}

TEST_F(PageLayoutTest, ThePageEntryLogNamesWhatWasSetSinceItStarted)
{
    using IDs = QSet<QString>;
    struct Row
    {
        const char *name;
        std::function<void()> writes;
        // An empty set means the log is running and nothing was set; no value means that no log is
        // running.
        std::optional<IDs> logged;
    };
    const QList<Row> rows {
        {"nothing", [] {}, IDs {}},
        {"pagesSetOneByOne",
            [&] {
                layout.setPage(appID("A"), 1);
                layout.setPages({{appID("B"), 0}, {appID("Unlaid"), 2}});
            },
            IDs {appID("A"), appID("B"), appID("Unlaid")}},
        {"writesOfTheItemsKeepIt",
            [&] {
                // The order becomes B, C, A. Moves and item writes set no page entry, so the log
                // stays empty until the rebalance sends A, now third on a page of two cells, to
                // page 1.
                layout.moveItem(0, 2);
                layout.setItems(layout.items());
                layout.mutateItems([](QList<LayoutItem> &) {});
                layout.rebalanceFullPages(visibility()); // A overflows page 0
            },
            IDs {appID("A")}},
        {"aWholePageMapEndsIt",
            [&] {
                layout.setPage(appID("A"), 1);
                // Writing back the very same map still ends the log, and the entry set for B
                // afterwards does not revive it.
                layout.setPageMap(layout.pageMap());
                layout.setPage(appID("B"), 1);
            },
            std::nullopt},
        {"aChangedPageMapEndsIt", [&] { layout.mutateItemPages([](QMap<QString, int> &) {}); }, std::nullopt},
        {"draftPagesEndIt", [&] { layout.setDraftPages({3}); }, std::nullopt},
        {"aNewCapacityEndsIt", [&] { layout.setCapacity(1); }, std::nullopt},
        {"stopped", [&] { layout.stopPageEntryLog(); }, std::nullopt},
        {"startedAgain",
            [&] {
                // Replacing the pages ends the first log; the one started next knows only what
                // follows it, which is C.
                layout.setItemPages({});
                layout.startPageEntryLog();
                layout.setPage(appID("C"), 0);
            },
            IDs {appID("C")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Comes before the log is started, because setting the capacity or a whole page map would
        // end it.
        place({{appItem("A"), 0}, {appItem("B"), 0}, {appItem("C"), 0}}, {}, {}, 2, 1);
        layout.startPageEntryLog();
        row.writes();
        EXPECT_EQ(layout.loggedPageEntries(), row.logged);
    }
}

TEST_F(PageLayoutTest, CapacityNeverOverflowsOrReachesZero)
{
    EXPECT_EQ(PageLayout::capacityOf(6, 5), 30);
    // A factor below 1 makes the whole capacity 1: the result here is not 5, and for -5 and -6 it
    // is not their positive product 30. Since positions are divided by the capacity, it must not
    // become zero.
    EXPECT_EQ(PageLayout::capacityOf(0, 5), 1);
    EXPECT_EQ(PageLayout::capacityOf(-5, -6), 1);
    // The product does not fit into an int and is held at the largest value instead of wrapping
    // round.
    EXPECT_EQ(PageLayout::capacityOf(kMaxInt, kMaxInt), kMaxInt);
}

} // namespace
