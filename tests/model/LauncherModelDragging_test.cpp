/*
 * Drives a launcher model through icon drags and checks the layout as text, pages parted by " | ".
 * A test begins a drag, sends one or more previews that rewrite the live layout, and may end the
 * drag by committing or cancelling. The layout at the start of the drag stays in play throughout:
 * folder previews are rebuilt from it and a cancel puts it back. Merge highlights either show at
 * once or wait for a delayed call, which most tests collect in a list and run by hand, so no real
 * time passes. Table tests cover start conditions, zone edges, interruptions and slots.
 */
#include "model/LauncherModelDragFixture.h"
#include "support/Waiting.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Replays what the tiles, the pager's own icon drag and the open-folder grid send while an
// icon is dragged, and checks the live layout the pages would draw from.

namespace {

// The fixture's default grid is 2 by 2, so both pages are full at four cells. An item dragged onto
// the second page therefore pushes its last item onward, which makes the overflow visible in the
// text.
const QStringList twoFullPages {QStringLiteral("A B C D"), QStringLiteral("E F G H")};
// F takes one cell however many members it has, so this second page is full as well. The layout
// text leaves out folder ids, so F appears as {x,y} in the expected strings.
const QStringList withFolder {QStringLiteral("A B C D"), QStringLiteral("E F{x,y} G H")};

// A combination of sort mode, search text and removal permission, with whether a drag may begin
// under it.
struct StartRow
{
    const char *name;
    SortMode sortMode;
    QString query;
    bool allowExternalRemoval;
    bool starts;
};

class DragStart : public ::testing::TestWithParam<StartRow>
{
};

TEST_P(DragStart, StartsOnlyUnderManualOrderUnlessExternalRemovalIsAllowed)
{
    const StartRow &row = GetParam();
    DragFixture f(twoFullPages);
    f.model->mutatePreferences([&](Preferences &p) { p.sortMode = row.sortMode; });
    f.model->setQuery(row.query);
    // A highlight is planted before the drag so that a successful start can be seen to clear it.
    // Without this the check at the end would pass on a model that had no highlight to begin with.
    f.model->setDragMergeTarget(QStringLiteral("B"));

    f.model->beginDragging(QStringLiteral("A"), row.allowExternalRemoval);

    EXPECT_EQ(f.model->draggingID().has_value(), row.starts);
    // Starting a drag also switches edit mode on, while a refused start leaves it off. The fixture
    // does not enter edit mode itself, so both outcomes come from the call above.
    EXPECT_EQ(f.model->isEditing(), row.starts);
    if (row.starts) {
        EXPECT_FALSE(f.model->dragMergeTarget().has_value());
    }
}

// A query of one space blocks a drag just as "sa" does, so the text is not trimmed before the test
// for emptiness. With external removal allowed, neither the name order nor the query stands in the
// way.
INSTANTIATE_TEST_SUITE_P(Rows, DragStart,
    ::testing::Values(StartRow {"manual", SortMode::Manual, QString(), false, true},
        StartRow {"byName", SortMode::Name, QString(), false, false},
        StartRow {"byDate", SortMode::Added, QString(), false, false},
        StartRow {"blankQuery", SortMode::Manual, QStringLiteral(" "), false, false},
        StartRow {"query", SortMode::Manual, QStringLiteral("sa"), false, false},
        StartRow {"folderGridByName", SortMode::Name, QString(), true, true},
        StartRow {"folderGridWithQuery", SortMode::Manual, QStringLiteral(" "), true, true}),
    rowName);

TEST(DragPreview, ReorderAcrossPagesTakesTheTargetsPageAndPushesOverflowOn)
{
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));
    EXPECT_EQ(f.model->pageCount(), 3); // one empty page follows while a top-level item is dragged

    // From before the target it lands after it; page 1 now holds five, so H moves on.
    f.model->previewReorder(QStringLiteral("F"), 0.9);
    EXPECT_EQ(f.layout(), QStringLiteral("B C D | E F A G | H"));

    // From after the target it lands before it; H gets its drag-start page back.
    f.model->previewReorder(QStringLiteral("B"), 0.1);
    EXPECT_EQ(f.layout(), QStringLiteral("A B C D | E F G H"));
}

// A tile sends its preview again and again while the pointer rests on it. If a repeat acted, A
// would flip from one side of C to the other each time, because the landing side depends on where
// A stands now.
TEST(DragPreview, RepeatedReorderOverOneTargetMovesOnceButTheSurfaceReorderAlwaysMoves)
{
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("C"), 0.9);
    EXPECT_EQ(f.layout(), QStringLiteral("B C A D | E F G H"));

    const qint64 revision = f.model->contentRevision();
    // The fraction differs from the first call, 0.1 against 0.9, yet this still counts as a
    // repeat: outside the merge zone only the target is compared. The unchanged revision shows
    // that nothing was written, not merely that the result looks the same.
    f.model->previewReorder(QStringLiteral("C"), 0.1);
    EXPECT_EQ(f.layout(), QStringLiteral("B C A D | E F G H"));
    EXPECT_EQ(f.model->contentRevision(), revision);

    // This form has no repeat check. A now stands after C, so it lands before it, turning B C A D
    // into B A C D.
    f.model->previewNativeReorder(QStringLiteral("C"));
    EXPECT_EQ(f.layout(), QStringLiteral("B A C D | E F G H"));
}

// A pointer position across the target tile, given as a fraction of the tile, and whether it arms
// a merge highlight instead of reordering.
struct ZoneRow
{
    const char *name;
    double fraction;
    bool arms;
};

class PreviewMergeZone : public ::testing::TestWithParam<ZoneRow>
{
};

TEST_P(PreviewMergeZone, ArmsADelayedHighlightOnlyStrictlyInsideTheZone)
{
    const ZoneRow &row = GetParam();
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));

    f.model->previewReorder(QStringLiteral("B"), row.fraction);

    // Holds for both outcomes: a reorder shows no highlight, and an armed merge onto an
    // application does not show one until its delay has run.
    EXPECT_FALSE(f.model->dragMergeTarget().has_value());
    if (row.arms) {
        EXPECT_EQ(f.layout(), QStringLiteral("A B C D | E F G H"));
        ASSERT_EQ(f.pending.size(), 1);
        EXPECT_EQ(f.pending.first().milliseconds, 300);
        f.runDelayedCalls();
        EXPECT_EQ(f.model->dragMergeTarget(), QStringLiteral("B"));
    } else {
        // Both edges give the same order, A after B, so the landing side comes from the drag
        // direction and not from which half of the tile the pointer is over.
        EXPECT_EQ(f.layout(), QStringLiteral("B A C D | E F G H"));
        EXPECT_TRUE(f.pending.isEmpty());
    }
}

// The zone is open at both ends: 0.32 and 0.68 reorder, 0.33 and 0.67 arm. A fraction that is not
// a number fails both comparisons and so falls through to a reorder, as does 1.4, which lies past
// the tile.
INSTANTIATE_TEST_SUITE_P(Rows, PreviewMergeZone,
    ::testing::Values(ZoneRow {"lowerEdge", 0.32, false}, ZoneRow {"justInside", 0.33, true},
        ZoneRow {"middle", 0.5, true}, ZoneRow {"upperInside", 0.67, true},
        ZoneRow {"upperEdge", 0.68, false}, ZoneRow {"beyondTile", 1.4, false},
        ZoneRow {"notANumber", std::numeric_limits<double>::quiet_NaN(), false}),
    rowName);

// Something done between arming a highlight on B and the end of its delay, with whether the
// highlight should still appear.
struct InterruptRow
{
    const char *name;
    std::function<void(LauncherModel &)> interrupt;
    bool stillShows;
};

class DelayedMergeHighlight : public ::testing::TestWithParam<InterruptRow>
{
};

TEST_P(DelayedMergeHighlight, ShowsOnlyIfNothingCancelledItBeforeTheDelay)
{
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("B"), 0.5);

    GetParam().interrupt(*f.model);
    // The model is still alive, so the fixture runs the collected call even after a cancellation.
    // The model itself has to recognise that the call is out of date and ignore it.
    f.runDelayedCalls();

    // An empty optional compares unequal to any string, so a missing highlight counts as not shown
    // here.
    EXPECT_EQ(f.model->dragMergeTarget() == QStringLiteral("B"), GetParam().stillShows);
}

// Leaving C is ignored while B is armed, so a late leave from a neighbouring tile cannot cancel
// the highlight. Leaving B, moving out of its zone to 0.9, reordering elsewhere, ending the drag
// or leaving edit mode all cancel it.
INSTANTIATE_TEST_SUITE_P(Rows, DelayedMergeHighlight,
    ::testing::Values(InterruptRow {"nothing", [](LauncherModel &) {}, true},
        InterruptRow {"movingWithinTheZone",
            [](LauncherModel &m) { m.previewReorder(QStringLiteral("B"), 0.6); }, true},
        InterruptRow {
            "leavingAnotherTile", [](LauncherModel &m) { m.leaveReorderTarget(QStringLiteral("C")); }, true},
        InterruptRow {
            "leavingTheTarget", [](LauncherModel &m) { m.leaveReorderTarget(QStringLiteral("B")); }, false},
        InterruptRow {
            "leavingTheZone", [](LauncherModel &m) { m.previewReorder(QStringLiteral("B"), 0.9); }, false},
        InterruptRow {
            "reorderElsewhere", [](LauncherModel &m) { m.previewNativeReorder(QStringLiteral("C")); }, false},
        InterruptRow {"dragCancelled", [](LauncherModel &m) { m.finishDragging(false); }, false},
        InterruptRow {"leavingEditMode", [](LauncherModel &m) { m.setIsEditing(false); }, false}),
    rowName);

TEST(DragPreview, ComingBackIntoTheZoneRearmsWithAFreshDelay)
{
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("B"), 0.5);
    f.model->leaveReorderTarget(QStringLiteral("B"));
    f.model->previewReorder(QStringLiteral("B"), 0.5);
    ASSERT_EQ(f.pending.size(), 2);

    // The second call is set aside so that the first runs alone. Both aim at B and B is armed
    // again, so checking the target alone would let the first one show the highlight too early;
    // each arming has to be told apart from the one before.
    const auto second = f.pending.takeLast();
    f.runDelayedCalls();
    EXPECT_FALSE(f.model->dragMergeTarget().has_value()) << "the first arming was cancelled";
    second.call();
    EXPECT_EQ(f.model->dragMergeTarget(), QStringLiteral("B"));
}

TEST(DragPreview, DelayedHighlightOnTheEventLoopWaitsForItsDelay)
{
    // The last argument leaves the scheduler out, so the model uses its own delay on the event
    // loop. The delay is 300 ms for this preview, so one pass of pending events right after arming
    // must not show the highlight yet.
    DragFixture f(twoFullPages, 2, 2, false);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("B"), 0.5);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.model->dragMergeTarget().has_value());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return f.model->dragMergeTarget().has_value(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(f.model->dragMergeTarget(), QStringLiteral("B"));
}

TEST(DragPreview, DelayedHighlightOfADeletedModelDoesNothing)
{
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));
    // The delay is given in seconds here and reaches the scheduler in milliseconds, so 0.25
    // becomes 250.
    f.model->previewNativeMerge(QStringLiteral("B"), 0.25);
    ASSERT_EQ(f.pending.size(), 1);
    EXPECT_EQ(f.pending[0].milliseconds, 250);
    EXPECT_EQ(f.pending[0].context, f.model.get()); // tied to the model's life
    f.model.reset();
    EXPECT_EQ(f.pending[0].context, nullptr); // so the model's end cancels it
    f.runDelayedCalls(); // must not touch the deleted model
}

TEST(DragPreview, MergeOntoAFolderShowsAtOnceOverTheDragStartLayout)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("G"), 0.9);
    // Confirms that the reorder really moved A. Otherwise the final check, that the start layout
    // is back, would hold even if the merge restored nothing.
    ASSERT_NE(f.layout(), QStringLiteral("A B C D | E {x,y} G H"));

    f.model->previewReorder(QStringLiteral("F"), 0.5);

    EXPECT_EQ(f.model->dragMergeTarget(), QStringLiteral("F"));
    EXPECT_TRUE(f.pending.isEmpty());
    EXPECT_EQ(f.layout(), QStringLiteral("A B C D | E {x,y} G H"));
}

// A folder cannot be merged into an application, so the middle of a tile has no merge zone for it.
// The fraction 0.5, which would arm a highlight for an application, reorders instead, and a direct
// merge request is ignored.
TEST(DragPreview, ADraggedFolderReordersOverTheMiddleOfAnApplication)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("F"));
    f.model->previewReorder(QStringLiteral("G"), 0.5);
    EXPECT_EQ(f.layout(), QStringLiteral("A B C D | E G {x,y} H"));
    EXPECT_TRUE(f.pending.isEmpty());
    f.model->previewNativeMerge(QStringLiteral("G"), 0);
    EXPECT_FALSE(f.model->dragMergeTarget().has_value());
}

TEST(DragPreview, InsertionBesideAnApplicationReportsWhetherTheOrderChanged)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("A"));
    const qint64 revision = f.model->contentRevision();

    EXPECT_FALSE(f.model->previewNativeAppInsertion(QStringLiteral("F"), true)); // folders are refused
    EXPECT_EQ(f.model->contentRevision(), revision);
    // The dragged item is refused as its own neighbour.
    EXPECT_FALSE(f.model->previewNativeAppInsertion(QStringLiteral("A"), true));

    EXPECT_TRUE(f.model->previewNativeAppInsertion(QStringLiteral("C"), true));
    EXPECT_EQ(f.layout(), QStringLiteral("B C A D | E {x,y} G H"));
    // A already stands right after C, so nothing changes and the result is false.
    EXPECT_FALSE(f.model->previewNativeAppInsertion(QStringLiteral("C"), true));

    // Onto the next page, in front of E: page 1 overflows onto a new page.
    EXPECT_TRUE(f.model->previewNativeAppInsertion(QStringLiteral("E"), false));
    EXPECT_EQ(f.layout(), QStringLiteral("B C D | A E {x,y} G | H"));
}

TEST(DragPreview, SurfaceMergeKeepsThePendingHighlightAndShowsAtOnceWithoutDelay)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewNativeMerge(QStringLiteral("B"), 0.25);
    // Asking again for the same target keeps the call already waiting. Adding another or
    // restarting the delay on each pointer move would put the highlight off for as long as the
    // pointer kept moving.
    f.model->previewNativeMerge(QStringLiteral("B"), 0.25);
    ASSERT_EQ(f.pending.size(), 1);
    EXPECT_EQ(f.pending.first().milliseconds, 250);
    f.runDelayedCalls();
    EXPECT_EQ(f.model->dragMergeTarget(), QStringLiteral("B"));

    f.model->previewNativeMerge(QStringLiteral("C"), 0);
    EXPECT_EQ(f.model->dragMergeTarget(), QStringLiteral("C"));
    EXPECT_TRUE(f.pending.isEmpty());

    // A folder merge puts the layout back to where the drag began.
    f.model->previewNativeReorder(QStringLiteral("G"));
    f.model->previewNativeMerge(QStringLiteral("F"), 0);
    EXPECT_EQ(f.model->dragMergeTarget(), QStringLiteral("F"));
    EXPECT_EQ(f.layout(), QStringLiteral("A B C D | E {x,y} G H"));
}

TEST(DragPreview, SurfaceMergeNeverStartsFromAFolderMember)
{
    // The drag begins on x, which lives inside F and has no top-level place. Both the immediate
    // and the delayed merge must be refused, so neither a highlight nor a waiting call may appear.
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("x"), true);
    f.model->previewNativeMerge(QStringLiteral("B"), 0);
    f.model->previewNativeMerge(QStringLiteral("C"), 0.25);
    EXPECT_FALSE(f.model->dragMergeTarget().has_value());
    EXPECT_TRUE(f.pending.isEmpty());
}

TEST(DragPreview, FolderSidePlacementIsBuiltFromTheDragStartLayout)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("A"));
    // A comes before F in the start layout, so its natural landing side is after the folder, the
    // same rule a plain reorder follows.
    EXPECT_TRUE(f.model->leadingFolderInsertionAfter(QStringLiteral("F")));
    EXPECT_FALSE(f.model->leadingFolderInsertionAfter(QStringLiteral("G"))); // not a folder

    f.model->previewNativeReorder(QStringLiteral("C"));
    f.model->previewFolderSideReorder(QStringLiteral("F"), false);
    EXPECT_EQ(f.layout(), QStringLiteral("B C D | E A {x,y} G | H"));

    const qint64 revision = f.model->contentRevision();
    f.model->previewFolderSideReorder(QStringLiteral("F"), false);
    EXPECT_EQ(f.model->contentRevision(), revision) << "a repeat does nothing";

    f.model->previewFolderSideReorder(QStringLiteral("F"), true);
    EXPECT_EQ(f.layout(), QStringLiteral("B C D | E {x,y} A G | H"));

    // Near the folder but in none of its zones: back to the start, and the side is forgotten.
    f.model->previewFolderApproach(QStringLiteral("F"));
    EXPECT_EQ(f.layout(), QStringLiteral("A B C D | E {x,y} G H"));
    // The same folder and side as the last placement. It acts only because the approach cleared
    // the remembered side; otherwise it would pass for a repeat and A would stay on the first
    // page.
    f.model->previewFolderSideReorder(QStringLiteral("F"), true);
    EXPECT_EQ(f.layout(), QStringLiteral("B C D | E {x,y} A G | H"));
}

TEST(DragPreview, LeadingFolderSideDependsOnWhereTheItemCameFrom)
{
    DragFixture f(withFolder);
    // H comes after F, so the leading side is before the folder and the answer is false.
    f.model->beginDragging(QStringLiteral("H"));
    EXPECT_FALSE(f.model->leadingFolderInsertionAfter(QStringLiteral("F")));
    f.model->finishDragging(false);
    EXPECT_FALSE(f.model->leadingFolderInsertionAfter(QStringLiteral("F"))) << "no drag";
}

TEST(DragPreview, TileReorderAfterAFolderSidePlacementStartsFromTheDragStartLayout)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewFolderSideReorder(QStringLiteral("F"), false);
    // The starting layout decides the result. In the start layout A is before C and lands after
    // it, giving B C A D; from the side placement, where A already stands on the second page, it
    // would land before C and give B A C D.
    f.model->previewReorder(QStringLiteral("C"), 0.9);
    EXPECT_EQ(f.layout(), QStringLiteral("B C A D | E {x,y} G H"));
}

TEST(DragPreview, ShownMergeHighlightEndsTheFolderSidePlacement)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewFolderSideReorder(QStringLiteral("F"), false);
    f.model->previewNativeMerge(QStringLiteral("G"), 0);
    ASSERT_EQ(f.model->dragMergeTarget(), QStringLiteral("G"));

    // No longer a repeat: the side preview acts again and so cancels the highlight.
    f.model->previewFolderSideReorder(QStringLiteral("F"), false);
    EXPECT_FALSE(f.model->dragMergeTarget().has_value());
}

TEST(DragPreview, MovingIntoASlotKeepsTheFolderSidePlacementInForce)
{
    DragFixture f(withFolder);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewFolderSideReorder(QStringLiteral("F"), false);
    f.model->previewMoveDragged(0, 0);
    const QString moved = f.layout();
    // The slot move did not clear the remembered side, so this call is a repeat and leaves A in
    // its slot. A shown merge highlight does clear it, and the same call then acts again.
    f.model->previewFolderSideReorder(QStringLiteral("F"), false);
    EXPECT_EQ(f.layout(), moved);
}

// A page and slot to drop A into, with the layout that should follow.
struct SlotRow
{
    const char *name;
    int page;
    int slot;
    QString expected;
};

class MoveIntoSlot : public ::testing::TestWithParam<SlotRow>
{
};

TEST_P(MoveIntoSlot, PlacesTheItemAmongThatPagesItems)
{
    const SlotRow &row = GetParam();
    DragFixture f({QStringLiteral("A B C"), QStringLiteral("D E")});
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewMoveDragged(row.page, row.slot);
    EXPECT_EQ(f.layout(), row.expected);
}

// Slots count the page's items without the dragged one: on its own page A leaves B C, so slot 1
// gives B A C. Slots out of range are pulled in, 9 to the end and -3 to the front. Page 2 exists
// only because a drag adds an empty page at the end, and page -1 leaves the layout as it was.
INSTANTIATE_TEST_SUITE_P(Rows, MoveIntoSlot,
    ::testing::Values(SlotRow {"firstSlotOfNextPage", 1, 0, QStringLiteral("B C | A D E")},
        SlotRow {"middleSlot", 1, 1, QStringLiteral("B C | D A E")},
        SlotRow {"slotBeyondTheItems", 1, 9, QStringLiteral("B C | D E A")},
        SlotRow {"negativeSlot", 1, -3, QStringLiteral("B C | A D E")},
        SlotRow {"ownPage", 0, 1, QStringLiteral("B A C | D E")},
        SlotRow {"extraPageDuringTheDrag", 2, 0, QStringLiteral("B C | D E | A")},
        SlotRow {"negativePage", -1, 0, QStringLiteral("A B C | D E")}),
    rowName);

TEST(DragPreview, MovingOntoAnEmptyPageGoesBeforeTheFirstItemOfALaterPage)
{
    DragFixture f({QStringLiteral("A B"), QString(), QStringLiteral("C")});
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewMoveDragged(1, 0);
    EXPECT_EQ(f.layout(), QStringLiteral("B | A | C"));
    // The layout text groups items by page, so it would read the same if A had been appended after
    // C. Only the item list shows that the order agrees with the pages.
    EXPECT_EQ(f.model->items().at(1).id, QStringLiteral("A"));
}

TEST(DragPreview, ReorderInsideAnOpenFolderWritesTheLayoutTwiceAndLeavesPagesAlone)
{
    DragFixture f({QStringLiteral("F{x,y,z} A")});
    f.model->beginDragging(QStringLiteral("x"), true);
    const QMap<QString, int> pages = f.model->itemPages();
    const qint64 revision = f.model->contentRevision();

    f.model->previewNativeFolderReorder(QStringLiteral("z"), QStringLiteral("F"));
    EXPECT_EQ(f.layout(), QStringLiteral("{y,z,x} A"));
    // One step inside a folder raises the revision by exactly two. The page map is untouched,
    // since it holds top-level items and members have no entry there.
    EXPECT_EQ(f.model->contentRevision(), revision + 2);
    EXPECT_EQ(f.model->itemPages(), pages);

    // The repeat-checking form ignores a second step over the same member.
    f.model->previewFolderReorder(QStringLiteral("y"), QStringLiteral("F"));
    // x stands last after the first step, so over y it lands before it. The unchecked call further
    // down finds x in front of y and moves it behind, giving y,x,z.
    EXPECT_EQ(f.layout(), QStringLiteral("{x,y,z} A"));
    f.model->previewFolderReorder(QStringLiteral("y"), QStringLiteral("F"));
    EXPECT_EQ(f.layout(), QStringLiteral("{x,y,z} A"));
    f.model->previewNativeFolderReorder(QStringLiteral("y"), QStringLiteral("F"));
    EXPECT_EQ(f.layout(), QStringLiteral("{y,x,z} A"));

    // Top-level previews and members of other folders are not for a member drag.
    f.model->previewReorder(QStringLiteral("A"), 0.9);
    f.model->previewNativeFolderReorder(QStringLiteral("A"), QStringLiteral("F"));
    f.model->previewMoveDragged(0, 0);
    EXPECT_EQ(f.layout(), QStringLiteral("{y,x,z} A"));

    f.model->finishDragging(false);
    EXPECT_EQ(f.layout(), QStringLiteral("{x,y,z} A"));
}

TEST(DragEnd, CancelRestoresItemsAndPageMapExactly)
{
    // The odd page map shows that a cancel puts the saved map back as it was, without dropping the
    // stray id or filling in a page for H.
    DragFixture f(withFolder);
    // A page map with an entry for an id not in the layout and none for H.
    f.model->mutateItemPages([](QMap<QString, int> &pages) {
        pages.insert(QStringLiteral("gone"), 7);
        pages.remove(QStringLiteral("H"));
    });
    const QList<LayoutItem> items = f.model->items();
    const QMap<QString, int> pages = f.model->itemPages();

    // The previews below take different routes through the model, and the last one leaves a
    // highlight showing. One cancel has to undo all of them and clear that highlight, with no save
    // along the way.
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("G"), 0.9);
    f.model->previewNativeAppInsertion(QStringLiteral("C"), true);
    f.model->previewFolderSideReorder(QStringLiteral("F"), true);
    f.model->previewMoveDragged(2, 0);
    f.model->previewNativeMerge(QStringLiteral("B"), 0);
    f.model->finishDragging(false);

    EXPECT_EQ(f.model->items(), items);
    EXPECT_EQ(f.model->itemPages(), pages);
    EXPECT_FALSE(f.model->draggingID().has_value());
    EXPECT_FALSE(f.model->dragMergeTarget().has_value());
    EXPECT_EQ(f.saves, 0);
}

TEST(DragEnd, CommitKeepsTheLastPreviewAndSavesOnce)
{
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("C"), 0.9);
    // Committing writes no new order: the last preview already is the layout, so ending the drag
    // only has to keep it and save.
    f.model->finishDragging(true);
    EXPECT_EQ(f.layout(), QStringLiteral("B C A D | E F G H"));
    EXPECT_EQ(f.saves, 1);

    f.model->finishDragging(true);
    f.model->finishDragging(false);
    EXPECT_EQ(f.saves, 1) << "no drag, nothing to end";
}

TEST(DragEnd, CurrentPageComesBackOntoAnExistingPage)
{
    DragFixture f(twoFullPages);
    f.model->beginDragging(QStringLiteral("A"));
    // A goes onto the extra page that exists only during the drag, and that page is then shown.
    // Cancelling removes it, so the current page falls back from 2 to 1, the last one left.
    f.model->previewMoveDragged(2, 0);
    f.model->setPage(2);
    f.model->finishDragging(false);
    EXPECT_EQ(f.model->pageCount(), 2);
    EXPECT_EQ(f.model->page(), 1);
}

} // namespace
