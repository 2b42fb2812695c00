/*
 * Checks drag results by comparing the whole layout, written as text, and counting saves. In that
 * text "|" parts the pages and braces hold a folder's members in order, so "B C | D {E,A}" has its
 * folder on the second page. Two tables call drop() directly; later tests take the longer path of
 * beginDragging, a preview, runDelayedCalls where a merge target must appear, drop and
 * finishDragging. The EditMode tests then pin which state setIsEditing(false) discards, which it
 * commits and when it saves. Every test builds its own DragFixture, so save counts do not carry
 * over.
 */
#include "model/LauncherModelDragFixture.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <limits>

// Drops onto items (reorder, add to a folder, make a folder) and what leaving edit mode
// cleans up, replayed the way the tiles and the pager call them.

namespace {

// One string per page. Several expectations depend on this exact order, for example E being the
// last item of the whole layout.
const QStringList layoutWithRoom {QStringLiteral("A B C"), QStringLiteral("D E")};

struct DropRow
{
    const char *name;
    QString dragged;
    QString target;
    // Position across the target, from 0.0 at the leading edge to 1.0 at the trailing edge.
    double x;
    QString expected;
};

class DropZone : public ::testing::TestWithParam<DropRow>
{
};

// The drop comes without beginDragging, so it must work with no drag state. One save is expected
// even where the order stays the same, as in the row that puts A before B.
TEST_P(DropZone, MergesInsideTheZoneAndOtherwisePlacesBySide)
{
    const DropRow &row = GetParam();
    DragFixture f(layoutWithRoom);
    f.model->drop(row.dragged, row.target, row.x);
    EXPECT_EQ(f.layout(), row.expected);
    EXPECT_EQ(f.saves, 1);
}

// Both borders of the merge zone belong to it: 0.25 and 0.75 make a folder, while 0.24 places A
// before B and 0.76 places it after. Comparisons with NaN are false, so that row pins the outcome:
// C lands before A, just as at 0.0. The rows across pages show that the dragged item takes the
// target's page: E dropped at 0.1 on B gives "A E B C | D".
INSTANTIATE_TEST_SUITE_P(Rows, DropZone,
    ::testing::Values(
        DropRow {"middle", QStringLiteral("A"), QStringLiteral("B"), 0.5, QStringLiteral("{B,A} C | D E")},
        DropRow {"justInsideLeading", QStringLiteral("A"), QStringLiteral("B"), 0.25,
            QStringLiteral("{B,A} C | D E")},
        DropRow {"justInsideTrailing", QStringLiteral("A"), QStringLiteral("B"), 0.75,
            QStringLiteral("{B,A} C | D E")},
        DropRow {
            "leadingEdge", QStringLiteral("A"), QStringLiteral("B"), 0.24, QStringLiteral("A B C | D E")},
        DropRow {
            "trailingEdge", QStringLiteral("A"), QStringLiteral("B"), 0.76, QStringLiteral("B A C | D E")},
        DropRow {
            "trailingSide", QStringLiteral("A"), QStringLiteral("B"), 0.8, QStringLiteral("B A C | D E")},
        DropRow {"farLeft", QStringLiteral("C"), QStringLiteral("A"), 0.0, QStringLiteral("C A B | D E")},
        DropRow {"farRight", QStringLiteral("C"), QStringLiteral("A"), 1.0, QStringLiteral("A C B | D E")},
        DropRow {"notANumber", QStringLiteral("C"), QStringLiteral("A"),
            std::numeric_limits<double>::quiet_NaN(), QStringLiteral("C A B | D E")},
        DropRow {
            "ontoTheNextPage", QStringLiteral("A"), QStringLiteral("D"), 0.9, QStringLiteral("B C | D A E")},
        DropRow {"mergeOnTheNextPage", QStringLiteral("A"), QStringLiteral("E"), 0.5,
            QStringLiteral("B C | D {E,A}")},
        DropRow {"mergeFromBehind", QStringLiteral("E"), QStringLiteral("B"), 0.5,
            QStringLiteral("A {B,E} C | D")},
        DropRow {"leadingFromBehind", QStringLiteral("E"), QStringLiteral("B"), 0.1,
            QStringLiteral("A E B C | D")}),
    rowName);

// The target comes first in the new folder and the dragged application second.
TEST(Drop, NewFolderTakesTheTargetsPlaceAndPage)
{
    DragFixture f(layoutWithRoom);
    f.model->drop(QStringLiteral("A"), QStringLiteral("E"), 0.5);

    // E was the last item, so the folder that replaces it is last too.
    const LayoutItem &folder = f.model->items().last();
    EXPECT_TRUE(folder.isFolder());
    EXPECT_EQ(folder.title, QStringLiteral("文件夹"));
    EXPECT_EQ(folder.apps, (QStringList {QStringLiteral("E"), QStringLiteral("A")}));
    // fromString gives a null QUuid for text it cannot parse, so this proves the new id is a
    // well-formed UUID.
    EXPECT_FALSE(QUuid::fromString(folder.id).isNull());
    // The fallback of -1 makes a missing page entry fail; the expected 1 is the page E was on.
    EXPECT_EQ(f.model->itemPages().value(folder.id, -1), 1);
}

TEST(Drop, ApplicationDroppedOnAFolderBecomesItsLastMember)
{
    DragFixture f({QStringLiteral("A B F{x,y}"), QStringLiteral("C")});
    f.model->drop(QStringLiteral("A"), QStringLiteral("F"), 0.5);
    EXPECT_EQ(f.layout(), QStringLiteral("B {x,y,A} | C"));
}

// A folder never merges into an application here, so the zone from 0.25 to 0.75 does not apply and
// the sides meet in the middle: 0.5 puts F after A, and 0.3, which would merge an application,
// puts it before A.
TEST(Drop, ADroppedFolderAlwaysReorders)
{
    DragFixture f({QStringLiteral("A B F{x,y}"), QStringLiteral("C")});
    f.model->drop(QStringLiteral("F"), QStringLiteral("A"), 0.5);
    EXPECT_EQ(f.layout(), QStringLiteral("A {x,y} B | C"));
    f.model->drop(QStringLiteral("F"), QStringLiteral("A"), 0.3);
    EXPECT_EQ(f.layout(), QStringLiteral("{x,y} A B | C"));
}

// A member such as x has no top-level place to move from, so the items stay equal. Each call still
// saves, unlike the drops refused in RefusedDrop.
TEST(Drop, AFolderMemberDroppedOnATopLevelItemSavesWithoutChange)
{
    DragFixture f({QStringLiteral("A B F{x,y}")});
    const QList<LayoutItem> items = f.model->items();
    f.model->drop(QStringLiteral("x"), QStringLiteral("A"), 0.5);
    f.model->drop(QStringLiteral("x"), QStringLiteral("F"), 0.5); // its own folder: no merge
    EXPECT_EQ(f.model->items(), items);
    EXPECT_EQ(f.saves, 2);
}

struct RefusedRow
{
    const char *name;
    // Brings the model into the refusing state; left empty where the ids alone cause the refusal.
    std::function<void(LauncherModel &)> setUp;
    QString dragged;
    QString target;
};

class RefusedDrop : public ::testing::TestWithParam<RefusedRow>
{
};

// Pages are compared as well as items, because an item could change page while the order of the
// list stays the same.
TEST_P(RefusedDrop, ChangesAndSavesNothing)
{
    const RefusedRow &row = GetParam();
    DragFixture f(layoutWithRoom);
    // Calling an empty std::function throws, so rows without a setup must skip it.
    if (row.setUp)
        row.setUp(*f.model);
    const QList<LayoutItem> items = f.model->items();
    const QMap<QString, int> pages = f.model->itemPages();
    f.model->drop(row.dragged, row.target, 0.5);
    EXPECT_EQ(f.model->items(), items);
    EXPECT_EQ(f.model->itemPages(), pages);
    EXPECT_EQ(f.saves, 0);
}

// The first two rows refuse because of the model's state, and a query of one space is enough for
// that. The other three refuse because of the ids. The setups must not count as saves either,
// since the test expects zero in total.
INSTANTIATE_TEST_SUITE_P(Rows, RefusedDrop,
    ::testing::Values(
        RefusedRow {"blankSearchText", [](LauncherModel &m) { m.setQuery(QStringLiteral(" ")); },
            QStringLiteral("A"), QStringLiteral("B")},
        RefusedRow {"sortedByName",
            [](LauncherModel &m) {
                m.mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
            },
            QStringLiteral("A"), QStringLiteral("B")},
        RefusedRow {"ontoItself", {}, QStringLiteral("A"), QStringLiteral("A")},
        RefusedRow {"unknownItem", {}, QStringLiteral("Z"), QStringLiteral("B")},
        RefusedRow {"unknownTarget", {}, QStringLiteral("A"), QStringLiteral("Z")}),
    rowName);

// The merge target appears only once the delayed calls have run. Both drop and the commit save,
// which makes two.
TEST(Drop, PagerMergeDropThenCommitMakesTheFolder)
{
    DragFixture f(layoutWithRoom);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewNativeMerge(QStringLiteral("E"), 0.25);
    f.runDelayedCalls();
    // Must be an ASSERT: the optional is dereferenced below, and going on without a value would be
    // undefined behaviour.
    ASSERT_EQ(f.model->dragMergeTarget(), QStringLiteral("E"));

    f.model->drop(*f.model->draggingID(), *f.model->dragMergeTarget(), 0.5);
    f.model->finishDragging(true);

    EXPECT_EQ(f.layout(), QStringLiteral("B C | D {E,A}"));
    EXPECT_FALSE(f.model->draggingID().has_value());
    EXPECT_FALSE(f.model->dragMergeTarget().has_value());
    EXPECT_EQ(f.saves, 2);
}

// The first preview moves A behind C, giving "B C A | D E"; the second, in the middle of D, asks
// for a merge. The drop then takes A out of its previewed place and into D's folder, and the
// commit must not bring back the order from the drag start.
TEST(Drop, TileMergeDropAfterReorderPreviewsKeepsTheReorderedLayout)
{
    DragFixture f(layoutWithRoom);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("C"), 0.9);
    f.model->previewReorder(QStringLiteral("D"), 0.5);
    f.runDelayedCalls();
    ASSERT_EQ(f.model->dragMergeTarget(), QStringLiteral("D"));

    f.model->drop(*f.model->draggingID(), *f.model->dragMergeTarget(), 0.5);
    f.model->finishDragging(true);
    EXPECT_EQ(f.layout(), QStringLiteral("B C | {D,A} E"));
}

TEST(Drop, TileReleaseWithoutAMergeKeepsTheLastReorderAndSavesOnce)
{
    // A tile's drop target: the pointer passes over C, then the drag is released there
    // without a merge highlight, which reorders at fraction 0 before committing.
    DragFixture f(layoutWithRoom);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("C"), 0.9);
    // A drop at 0.0 would place A before C. This preview must leave it behind C, where the
    // previous one put it.
    f.model->previewReorder(QStringLiteral("C"), 0.0);
    f.model->finishDragging(true);
    EXPECT_EQ(f.layout(), QStringLiteral("B C A | D E"));
    // Previews do not save; the single save comes from finishDragging.
    EXPECT_EQ(f.saves, 1);
}

// The preview has already moved A to the second page, so the model must go back to the layout it
// had at beginDragging.
TEST(EditMode, LeavingDuringADragRestoresTheDragStartLayoutWithoutSaving)
{
    DragFixture f(layoutWithRoom);
    f.model->beginDragging(QStringLiteral("A"));
    f.model->previewReorder(QStringLiteral("E"), 0.9);
    f.model->setIsEditing(false);
    EXPECT_EQ(f.layout(), QStringLiteral("A B C | D E"));
    EXPECT_FALSE(f.model->draggingID().has_value());
    EXPECT_EQ(f.saves, 0);
}

TEST(EditMode, LeavingDropsDraftPagesAndSavesOnce)
{
    DragFixture f(layoutWithRoom);
    f.openOverview();
    // The real pages are 0 and 1, so both drafts lie behind them and hold no items.
    f.model->setDraftPages({2, 3});
    f.model->setIsEditing(false);
    EXPECT_TRUE(f.model->draftPages().isEmpty());
    EXPECT_FALSE(f.model->showPageOverview());
    EXPECT_TRUE(f.model->overviewPageIDs().isEmpty());
    EXPECT_EQ(f.saves, 1);
}

// Unlike an item drag, which is rolled back, a page drag still running is kept: card 1 was moved
// to place 0, so "D E" becomes the first page.
TEST(EditMode, LeavingCommitsARunningPageDrag)
{
    DragFixture f(layoutWithRoom);
    f.openOverview();
    f.dragPageCard(1, 0);
    f.model->setIsEditing(false);
    EXPECT_EQ(f.layout(), QStringLiteral("D E | A B C"));
    EXPECT_FALSE(f.model->overviewDraggingID().has_value());
    EXPECT_FALSE(f.model->showPageOverview());
    EXPECT_EQ(f.saves, 1);
}

TEST(EditMode, WritingFalseAgainClosesTheOverviewStateButSavesNothing)
{
    DragFixture f(layoutWithRoom);
    f.model->setShowPageOverview(true);
    f.model->setOverviewPageIDs({QUuid::createUuid()});
    // The case depends on editing being off already: the setter may not return early just because
    // the value is unchanged.
    ASSERT_FALSE(f.model->isEditing());
    f.model->setIsEditing(false);
    EXPECT_FALSE(f.model->showPageOverview());
    EXPECT_TRUE(f.model->overviewPageIDs().isEmpty());
    EXPECT_EQ(f.saves, 0);
}

// beginEditing drops the selection but leaves the overview open, and entering edit mode saves
// nothing.
TEST(EditMode, SwitchingOnKeepsTheOverviewAndClearsTheSelectionThroughBeginEditing)
{
    DragFixture f(layoutWithRoom);
    f.openOverview();
    f.model->setSelectedIndex(3);
    f.model->beginEditing();
    EXPECT_TRUE(f.model->isEditing());
    EXPECT_TRUE(f.model->showPageOverview());
    EXPECT_FALSE(f.model->selectedIndex().has_value());
    EXPECT_EQ(f.saves, 0);
}

} // namespace
