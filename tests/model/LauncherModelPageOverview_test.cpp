/*
 * Drives a LauncherModel through the calls of the page overview and reads back its layout text,
 * current page, draft pages, cards and save count. A card is a QUuid whose place in
 * overviewPageIDs() is the index of its page, so moving or deleting a page has to change the card
 * list, the page map, the draft set and the current page together. Moves made directly save at
 * once, while moves between beginPageReorder and finishPageReorder are saved once at the end or
 * undone. The parameterised suites run one body over rows of data.
 */
#include "model/LauncherModelDragFixture.h"

#include <gtest/gtest.h>

// Replays what the page overview sends: opening, moving cards (by their actions and by a
// card drag), adding draft pages and deleting them.

namespace {

// One string per page. In the layout text, pages are joined by " | ", items on one page by a
// space, and an empty page before a filled one reads "-".
const QStringList fourPages {
    QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

// One state in which pages cannot be managed, reached by running setUp on a model that is already
// in edit mode.
struct RefusalRow
{
    const char *name;
    std::function<void(LauncherModel &)> setUp;
};

class OverviewOpening : public ::testing::TestWithParam<RefusalRow>
{
};

TEST_P(OverviewOpening, IsRefusedUnlessPagesCanBeManaged)
{
    DragFixture f(fourPages);
    f.model->setIsEditing(true);
    // Runs after edit mode is switched on, so the first row can switch it off again and the others
    // spoil a different condition while editing stays on.
    GetParam().setUp(*f.model);
    f.model->openPageOverview();
    EXPECT_FALSE(f.model->showPageOverview());
    EXPECT_TRUE(f.model->overviewPageIDs().isEmpty());
}

// The search row uses a single space: blank text still counts as a query and keeps the overview
// shut.
INSTANTIATE_TEST_SUITE_P(Rows, OverviewOpening,
    ::testing::Values(RefusalRow {"outsideEditMode", [](LauncherModel &m) { m.setIsEditing(false); }},
        RefusalRow {"sortedByName",
            [](LauncherModel &m) {
                m.mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
            }},
        RefusalRow {"withSearchText", [](LauncherModel &m) { m.setQuery(QStringLiteral(" ")); }},
        RefusalRow {"withAnOpenFolder", [](LauncherModel &m) { m.setOpenFolderID(QStringLiteral("F")); }},
        RefusalRow {"duringAnIconDrag", [](LauncherModel &m) { m.beginDragging(QStringLiteral("A")); }}),
    rowName);

TEST(PageOverview, OpensWithOneFreshCardPerPage)
{
    DragFixture f(fourPages);
    int resets = 0;
    f.model->onPagingReset = [&] { ++resets; };
    // Without a selection here, the check that opening drops it would pass for nothing.
    f.model->setSelectedIndex(2);
    f.openOverview();

    EXPECT_TRUE(f.model->showPageOverview());
    const QList<QUuid> first = f.model->overviewPageIDs();
    EXPECT_EQ(first.size(), 4);
    // A set drops duplicates, so a size of 4 proves that the four identities differ.
    EXPECT_EQ(QSet<QUuid>(first.cbegin(), first.cend()).size(), 4);
    EXPECT_FALSE(f.model->selectedIndex().has_value());
    EXPECT_EQ(resets, 1);

    // The overview is still open here; opening it again also replaces the cards, and neither
    // opening saves.
    f.model->openPageOverview();
    for (const QUuid &id : f.model->overviewPageIDs())
        EXPECT_FALSE(first.contains(id)) << "each opening makes new identities";
    EXPECT_EQ(f.saves, 0);
}

// One move of a card. The target is the index the page has afterwards: moving A from 0 to 2 gives
// B | C | A | D, with A at index 2.
struct MoveRow
{
    const char *name;
    int from;
    int to;
    int current;
    QString expected;
    int expectedCurrent;
    QList<int> cardOrder; // old card index now at each position
};

class OverviewMove : public ::testing::TestWithParam<MoveRow>
{
};

TEST_P(OverviewMove, RenumbersPagesCurrentPageAndCards)
{
    const MoveRow &row = GetParam();
    DragFixture f(fourPages);
    f.openOverview();
    f.model->setPage(row.current);
    // Taken before the move, because cardOrder refers to the old positions.
    const QList<QUuid> cards = f.model->overviewPageIDs();

    f.model->moveOverviewPage(cards[row.from], row.to);

    EXPECT_EQ(f.layout(), row.expected);
    EXPECT_EQ(f.model->page(), row.expectedCurrent);
    QList<QUuid> expectedCards;
    // For the order {1, 2, 0, 3} this expects the old cards 1, 2, 0 and 3: moving keeps identities
    // and changes places.
    for (int old : row.cardOrder)
        expectedCards.append(cards[old]);
    EXPECT_EQ(f.model->overviewPageIDs(), expectedCards);
    // An unchanged order means the move was ignored, and an ignored move must not save.
    const bool moved = row.cardOrder != QList<int> {0, 1, 2, 3};
    EXPECT_EQ(f.saves, moved ? 1 : 0);
}

// With four pages the valid targets are 0 to 3. Targets 4 and -1 are ignored, not clamped:
// clamping 4 to 3 would turn the layout into A | C | D | B.
INSTANTIATE_TEST_SUITE_P(Rows, OverviewMove,
    ::testing::Values(MoveRow {"firstToThird", 0, 2, 0, QStringLiteral("B | C | A | D"), 2, {1, 2, 0, 3}},
        MoveRow {"lastToFirst", 3, 0, 3, QStringLiteral("D | A | B | C"), 0, {3, 0, 1, 2}},
        MoveRow {"forwardsKeepsOtherCurrent", 1, 2, 3, QStringLiteral("A | C | B | D"), 3, {0, 2, 1, 3}},
        MoveRow {"ontoItself", 1, 1, 1, QStringLiteral("A | B | C | D"), 1, {0, 1, 2, 3}},
        MoveRow {"pastTheEnd", 1, 4, 1, QStringLiteral("A | B | C | D"), 1, {0, 1, 2, 3}},
        MoveRow {"beforeTheStart", 1, -1, 1, QStringLiteral("A | B | C | D"), 1, {0, 1, 2, 3}}),
    rowName);

TEST(PageOverview, MovingOntoAnotherCardUsesThatCardsIndexAndCarriesDraftPages)
{
    DragFixture f(fourPages);
    f.openOverview();
    // The draft is appended after A to D, so it gets index 4.
    f.model->addPage();
    ASSERT_EQ(f.model->draftPages(), QSet<int> {4});

    // The target card stands for its index, 1. The empty page lands there, B, C and D shift up by
    // one, and the draft entry has to change from 4 to 1 or it would point at D.
    f.model->moveOverviewPage(f.card(4), f.card(1));
    EXPECT_EQ(f.layout(), QStringLiteral("A | - | B | C | D"));
    EXPECT_EQ(f.model->draftPages(), QSet<int> {1});

    f.model->moveOverviewPage(f.card(1), QUuid::createUuid()); // unknown target card
    EXPECT_EQ(f.model->draftPages(), QSet<int> {1});
}

TEST(PageOverview, MovesAreRefusedWhilePagesCannotBeManaged)
{
    DragFixture f(fourPages);
    f.openOverview();
    // An open folder and an icon drag are tried in turn, with the overview already open: moves are
    // checked again at the time of the call, not just on opening.
    f.model->setOpenFolderID(QStringLiteral("F"));
    f.model->moveOverviewPage(f.card(0), 2);
    f.model->setOpenFolderID(std::nullopt);
    f.model->beginDragging(QStringLiteral("B"));
    f.model->moveOverviewPage(f.card(0), 2);
    f.model->finishDragging(false);
    EXPECT_EQ(f.layout(), QStringLiteral("A | B | C | D"));
    EXPECT_EQ(f.saves, 0);
}

TEST(PageOverview, CancelledPageDragRestoresEverythingAndSavesNothing)
{
    DragFixture f(fourPages);
    f.openOverview();
    f.model->addPage();
    f.model->setPage(3);
    // addPage saves by itself, so the drag is measured against the count after it.
    const int savesBefore = f.saves;
    const QMap<QString, int> pages = f.model->itemPages();
    const QList<QUuid> cards = f.model->overviewPageIDs();

    f.model->beginPageReorder(f.card(0));
    EXPECT_EQ(f.model->page(), 0) << "the dragged page becomes current";
    EXPECT_EQ(f.model->overviewDraggingID(), cards[0]);
    f.model->moveOverviewPage(cards[0], 2);
    // Moves the empty draft page, not the dragged one. The first move gave B | C | A | D with A on
    // 2; putting the draft in front pushes A to 3, and the current page goes with it.
    f.model->moveOverviewPage(cards[4], 0);
    EXPECT_EQ(f.layout(), QStringLiteral("- | B | C | A | D"));
    EXPECT_EQ(f.model->page(), 3) << "the current page follows the dragged page";
    EXPECT_EQ(f.saves, savesBefore);

    // Cancelling brings back the state from before beginPageReorder. Page 3 is D's page again,
    // whereas a moment ago the same number meant A's page.
    f.model->finishPageReorder(false);
    EXPECT_EQ(f.model->itemPages(), pages);
    EXPECT_EQ(f.model->draftPages(), QSet<int> {4});
    EXPECT_EQ(f.model->overviewPageIDs(), cards);
    EXPECT_EQ(f.model->page(), 3);
    EXPECT_FALSE(f.model->overviewDraggingID().has_value());
    EXPECT_EQ(f.saves, savesBefore);
}

TEST(PageOverview, CommittedPageDragKeepsTheMovesAndSavesOnce)
{
    DragFixture f(fourPages);
    f.openOverview();
    // The drag is left running, so the single save counted below comes from finishPageReorder.
    f.dragPageCard(3, 0);
    f.model->finishPageReorder(true);
    EXPECT_EQ(f.layout(), QStringLiteral("D | A | B | C"));
    EXPECT_EQ(f.model->page(), 0);
    EXPECT_EQ(f.saves, 1);

    f.model->finishPageReorder(true);
    EXPECT_EQ(f.saves, 1) << "no page drag is running";
}

TEST(PageOverview, StartingAPageDragCommitsTheUnfinishedOne)
{
    DragFixture f(fourPages);
    f.openOverview();
    f.dragPageCard(0, 1);
    // The first drag is saved as B | A | C | D before D's card is taken up, so the cancel further
    // down cannot undo it.
    f.model->beginPageReorder(f.card(3));
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(f.model->page(), 3);

    f.model->moveOverviewPage(f.card(3), 2);
    f.model->finishPageReorder(false); // back to the state of the second start only
    EXPECT_EQ(f.layout(), QStringLiteral("B | A | C | D"));
}

TEST(PageOverview, ClosingCommitsThePageDragAndForgetsTheCards)
{
    DragFixture f(fourPages);
    f.openOverview();
    f.dragPageCard(0, 3);
    // Closing in the middle of a drag acts like a commit: A stays at index 3.
    f.model->closePageOverview();
    EXPECT_EQ(f.layout(), QStringLiteral("B | C | D | A"));
    EXPECT_EQ(f.saves, 1);
    EXPECT_FALSE(f.model->showPageOverview());
    EXPECT_TRUE(f.model->overviewPageIDs().isEmpty());
    EXPECT_FALSE(f.model->overviewDraggingID().has_value());
}

TEST(PageOverview, AddedPageIsADraftThatCanBeDeletedWhileEmpty)
{
    DragFixture f({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    f.openOverview();
    f.model->addPage();
    EXPECT_EQ(f.model->draftPages(), QSet<int> {3});
    EXPECT_EQ(f.model->overviewPageIDs().size(), 4);
    // Adding and deleting a page save once each, hence 1 here and 2 at the end.
    EXPECT_EQ(f.saves, 1);
    EXPECT_TRUE(f.model->canDeleteOverviewPage(f.card(3)));

    f.model->deleteEmptyOverviewPage(f.card(3));
    EXPECT_TRUE(f.model->draftPages().isEmpty());
    EXPECT_EQ(f.model->overviewPageIDs().size(), 3);
    EXPECT_EQ(f.saves, 2);
}

// One attempt to delete the page at index card. An empty string in pages makes a page without
// items, and drafts holds the page indices marked as drafts.
struct DeleteRow
{
    const char *name;
    QStringList pages;
    QSet<int> drafts;
    int card;
    std::function<void(LauncherModel &)> setUp;
    bool allowed;
};

class OverviewDeletion : public ::testing::TestWithParam<DeleteRow>
{
};

TEST_P(OverviewDeletion, OnlyEmptyDraftPagesOtherThanTheLastOneGo)
{
    const DeleteRow &row = GetParam();
    DragFixture f(row.pages);
    f.model->setDraftPages(row.drafts);
    f.openOverview();
    // Rows written with {} hold an empty std::function, and calling that would throw.
    if (row.setUp)
        row.setUp(*f.model);
    EXPECT_EQ(f.model->canDeleteOverviewPage(f.card(row.card)), row.allowed);

    const int cards = int(f.model->overviewPageIDs().size());
    // Called for refused rows too, so the action is shown to agree with canDeleteOverviewPage.
    f.model->deleteEmptyOverviewPage(f.card(row.card));
    EXPECT_EQ(f.model->overviewPageIDs().size(), row.allowed ? cards - 1 : cards);
    EXPECT_EQ(f.saves, row.allowed ? 1 : 0);
}

// Deletion needs an empty draft page, a second page and no drag. The refused rows break these in
// turn, and unknownCard asks for index 7 where two cards exist.
INSTANTIATE_TEST_SUITE_P(Rows, OverviewDeletion,
    ::testing::Values(DeleteRow {"emptyDraft", {QStringLiteral("A"), QString()}, {1}, 1, {}, true},
        DeleteRow {"draftShowingAnItem", {QStringLiteral("A"), QStringLiteral("B")}, {1}, 1, {}, false},
        DeleteRow {
            "notAddedInTheOverview", {QStringLiteral("A"), QString(), QStringLiteral("C")}, {}, 1, {}, false},
        DeleteRow {"theOnlyPage", {QString()}, {0}, 0, {}, false},
        DeleteRow {"unknownCard", {QStringLiteral("A"), QString()}, {1}, 7, {}, false},
        DeleteRow {"duringAPageDrag", {QStringLiteral("A"), QString()}, {1}, 1,
            [](LauncherModel &m) { m.beginPageReorder(m.overviewPageIDs().first()); }, false},
        DeleteRow {"duringAnIconDrag", {QStringLiteral("A"), QString()}, {1}, 1,
            [](LauncherModel &m) { m.beginDragging(QStringLiteral("A")); }, false}),
    rowName);

TEST(PageOverview, HiddenApplicationsOfADeletedDraftMoveToThePageTakingItsIndex)
{
    DragFixture f({QStringLiteral("A"), QStringLiteral("H"), QStringLiteral("B")});
    // With H hidden, page 1 shows nothing and may be deleted, though H is still laid out there. B
    // then moves from 2 to 1 while H keeps index 1, so they share a page.
    f.model->setHidden({QStringLiteral("H")});
    f.model->setDraftPages({1});
    f.openOverview();
    ASSERT_TRUE(f.model->canDeleteOverviewPage(f.card(1)));
    f.model->deleteEmptyOverviewPage(f.card(1));
    EXPECT_EQ(f.layout(), QStringLiteral("A | H B"));
}

TEST(PageOverview, DeletingADraftPageRenumbersTheFollowingPages)
{
    DragFixture f({QStringLiteral("A"), QString(), QStringLiteral("C"), QString()});
    f.model->setDraftPages({1, 3});
    f.openOverview();
    // Deleting page 1 moves what follows down by one: C from 2 to 1, the second draft from 3 to 2
    // and the current page from 3 to 2. The trailing draft does not appear in the layout text, so
    // it is checked through draftPages().
    f.model->setPage(3);
    f.model->setSelectedIndex(0);
    const QList<QUuid> cards = f.model->overviewPageIDs();

    f.model->deleteEmptyOverviewPage(cards[1]);

    EXPECT_EQ(f.layout(), QStringLiteral("A | C"));
    EXPECT_EQ(f.model->draftPages(), QSet<int> {2});
    EXPECT_EQ(f.model->page(), 2);
    EXPECT_EQ(f.model->overviewPageIDs(), (QList<QUuid> {cards[0], cards[2], cards[3]}));
    EXPECT_FALSE(f.model->selectedIndex().has_value());
}

TEST(PageOverview, DeletingTheCurrentLastPageMakesThePreviousOneCurrent)
{
    DragFixture f({QStringLiteral("A"), QString()});
    f.model->setDraftPages({1});
    f.openOverview();
    // Page 1 is the last one and goes away, so the current page has to step back to 0 to stay in
    // range.
    f.model->setPage(1);
    f.model->deleteEmptyOverviewPage(f.card(1));
    EXPECT_EQ(f.model->page(), 0);
    EXPECT_TRUE(f.model->draftPages().isEmpty());
}

} // namespace
