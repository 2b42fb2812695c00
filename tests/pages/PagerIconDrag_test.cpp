/*
 * Drives icon dragging in the pager with mouse and key events sent to its window, and checks the
 * model's item order, the floating image and the cells along the way. A drag begins with a press
 * and a short move, goes on through further moves and ends with a release, Escape, a polled
 * release or the loss of the surface. Time passes only when a test moves the clock, so delays are
 * probed with waits just short of them or just past them. The model is the shared state: a hover
 * may reorder it in mid-drag, and the end of the drag either keeps that order or restores the
 * first one.
 */
#include "PagerIconDragFixture.h"
#include "pages/DragImageView.h"
#include "pages/DragOverlaySurface.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace dragtest;
using fixtures::appID;

// Points of the first page (surface coordinates) around the third tile (x 400 … 508, icon
// 424 … 484 × 16 … 76, centre 454, 46).
const QPoint kRightOfThird(495, 46);
// 410 and 495 lie inside the tile but beside its icon, which asks for an insertion next to the
// item. 395 and 520 lie outside the tile, so moving there ends the hover.
const QPoint kLeftOfThird(410, 46);
const QPoint kPastThird(520, 46);
const QPoint kBeforeThird(395, 46);
const QPoint kAboveThird(454, 3);
const QPoint kOnThird(454, 46);
// 10 points from the right border of the 800 wide surface, near enough to arm a page flip; the
// middle is far from both edges.
const QPoint kRightEdge(790, 300);
const QPoint kMiddle(400, 300);

QStringList drag5(std::initializer_list<const char *> names)
{
    QStringList result;
    for (const char *name : names)
        result.append(QString::fromLatin1(name));
    return result;
}

// Counts key presses that reach a widget.
class KeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    // Installed on the application, the filter sees the events of all its objects. Qt hands a key
    // press to the window object first and then to a widget, so the widget check leaves out a
    // press that was stopped at the window.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            ++presses;
        // False lets the event go on, so counting does not disturb the drag.
        return false;
    }
};

TEST(PagerIconDrag, ADragStartsOnlyInManualOrderWithoutASearchWhileTheSurfaceTakesInput)
{
    struct Row
    {
        const char *name;
        std::function<void(LauncherModel &)> change;
        bool starts;
    };
    // Each row changes one thing in a fresh scene before the press; every row but the first is a
    // reason to refuse the drag.
    const Row rows[] = {
        {"manual order", [](LauncherModel &) {}, true},
        {"sorted by name",
            [](LauncherModel &m) {
                m.mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
            },
            false},
        {"search text", [](LauncherModel &m) { m.setQuery(QStringLiteral("p0")); }, false},
        {"a panel takes the input",
            [](LauncherModel &m) { m.setRenameTarget(appID(QStringLiteral("p0a1"))); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DragScene scene;
        IconSurface *cell = scene.cell(0, 0);
        row.change(*scene.model);
        // The surface learns of panels through its configuration; its pages stay as built.
        if (scene.model->renameTarget())
            scene.configure();
        scene.begin(0);
        // The four signs of a drag have to agree: a refused start may not leave an image, a
        // dragged item in the model, a dragging cell or an overlay behind.
        EXPECT_EQ(scene.surface->hasIconDragImage(), row.starts);
        EXPECT_EQ(scene.model->draggingID().has_value(), row.starts);
        EXPECT_EQ(cell->isDragging(), row.starts);
        EXPECT_EQ(scene.drag().overlay() != nullptr, row.starts);
    }
}

TEST(PagerIconDrag, TheFloatingIconFollowsThePointerAndTheDraggedItemIsTheModels)
{
    DragScene scene;
    scene.begin(0);
    ASSERT_TRUE(scene.surface->hasIconDragImage());
    EXPECT_EQ(scene.model->draggingID(), appID(QStringLiteral("p0a0")));
    EXPECT_TRUE(scene.model->isEditing());
    scene.move(QPoint(300, 250));
    const QRect image = scene.drag().dragImage()->geometry();
    EXPECT_EQ(image.size(), QSize(60, 60));
    // QRect::center rounds down for even sizes: in a rectangle 60 wide it is left + 29. Adding 1
    // gives the true middle, left + 30, which has to lie under the pointer.
    EXPECT_EQ(
        scene.drag().overlay()->mapTo(scene.surface.get(), image.center() + QPoint(1, 1)), QPoint(300, 250));
}

TEST(PagerIconDrag, HoldingAtAPageEdgeFlipsOnePagePerVisitAndNeverPastTheLast)
{
    DragScene scene;
    scene.begin(0);
    // There is no page before the first.
    scene.move(QPoint(10, 300));
    EXPECT_FALSE(scene.drag().edgeFlipPending());
    scene.move(kRightEdge);
    EXPECT_TRUE(scene.drag().edgeFlipPending());
    // The flip delay lies between 0.3 and 0.6 seconds: the first wait leaves page 0 in place, the
    // second turns it.
    scene.wait(0.3);
    EXPECT_EQ(scene.model->page(), 0);
    scene.wait(0.3);
    EXPECT_EQ(scene.model->page(), 1);
    // Resting at the edge, or moving along it, turns nothing more.
    scene.wait(1.0);
    // (785, 260) is still in the edge zone, so this is the same visit, and even a wait well past
    // the delay may not turn a second page.
    scene.move(kRightEdge - QPoint(5, 40));
    scene.wait(1.0);
    EXPECT_EQ(scene.model->page(), 1);
    EXPECT_FALSE(scene.drag().edgeFlipPending());
    // Leaving the edge and coming back turns the next page.
    scene.move(kMiddle);
    scene.move(kRightEdge);
    scene.wait(0.6);
    EXPECT_EQ(scene.model->page(), 2);
    // The left edge arms a flip back, which going to the right edge before it fires cancels;
    // the right edge arms its own (while an item is dragged the model offers a page more).
    scene.move(kMiddle);
    scene.move(QPoint(10, 300));
    EXPECT_TRUE(scene.drag().edgeFlipPending());
    scene.wait(0.3);
    scene.move(kRightEdge);
    // Only 0.3 seconds have passed at the right edge, but 0.6 since the left one armed. A left
    // flip still running would now show page 1, and a right flip that inherited its time would
    // show page 3; staying on page 2 rules out both.
    scene.wait(0.3);
    EXPECT_EQ(scene.model->page(), 2);
    scene.wait(0.3);
    EXPECT_EQ(scene.model->page(), 3);
}

TEST(PagerIconDrag, HeldBesideAnApplicationTheDraggedOneIsInsertedAfterTheDelay)
{
    DragScene scene;
    scene.begin(0);
    scene.move(kRightOfThird);
    ASSERT_TRUE(scene.drag().appHover());
    EXPECT_EQ(scene.drag().appHover()->id, appID(QStringLiteral("p0a2")));
    // 0.1 seconds is too short and 0.16 in total is enough, so the insertion delay lies between
    // them.
    scene.wait(0.1);
    EXPECT_EQ(scene.order(), drag5({"p0a0", "p0a1", "p0a2", "p0a3", "p0a4"}));
    scene.wait(0.06);
    // p0a0 leaves the first place and lands behind p0a2, so p0a1 and p0a2 each move up by one.
    EXPECT_EQ(scene.order(), drag5({"p0a1", "p0a2", "p0a0", "p0a3", "p0a4"}));
    EXPECT_TRUE(scene.drag().appHover()->applied);
    // Over the icon's centre a merge is asked for; the applied hover changes nothing more.
    scene.move(kOnThird);
    EXPECT_EQ(scene.order(), drag5({"p0a1", "p0a2", "p0a0", "p0a3", "p0a4"}));
}

TEST(PagerIconDrag, LeavingAnApplicationBeforeTheDelayInsertsAtOnceOnTheSideLeft)
{
    struct Row
    {
        const char *name;
        QPoint hover;
        QPoint leave;
        QStringList expected;
    };
    // In each row the pointer hovers and leaves on the same side of p0a2. Leaving to the right
    // puts p0a0 behind it, leaving to the left puts p0a0 in front of it.
    const Row rows[] = {
        {"to the right", kRightOfThird, kPastThird, drag5({"p0a1", "p0a2", "p0a0", "p0a3", "p0a4"})},
        {"to the left", kLeftOfThird, kBeforeThird, drag5({"p0a1", "p0a0", "p0a2", "p0a3", "p0a4"})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DragScene scene;
        scene.begin(0);
        scene.move(row.hover);
        // Well short of the insertion delay, so the order that follows can only come from leaving
        // the tile.
        scene.wait(0.05);
        EXPECT_EQ(scene.order(), drag5({"p0a0", "p0a1", "p0a2", "p0a3", "p0a4"}));
        scene.move(row.leave);
        EXPECT_EQ(scene.order(), row.expected);
    }
}

TEST(PagerIconDrag, BesideAFolderTheItemIsPlacedAfterItsDelayAndAboveItTheDragStartReturns)
{
    DragScene scene;
    scene.putFolderAtThirdPlace();
    scene.begin(0);
    ASSERT_EQ(scene.drag().folderZones().size(), 1);
    // 505 is right of the icon, which ends at 484, and still inside the tile, which ends at 508,
    // hence a side hover with after set.
    scene.move(QPoint(505, 46));
    ASSERT_TRUE(scene.drag().folderSideHover());
    EXPECT_TRUE(scene.drag().folderSideHover()->after);
    EXPECT_EQ(scene.order(), drag5({"p0a0", "p0a1", "F", "p0a3", "p0a4"}));
    // No order change is expected before this wait, so the side hover has a delay too, and 0.13
    // seconds is enough for it.
    scene.wait(0.13);
    EXPECT_TRUE(scene.drag().folderSideHover()->applied);
    EXPECT_EQ(scene.order(), drag5({"p0a1", "F", "p0a0", "p0a3", "p0a4"}));
    // Approaching from above puts the drag-start arrangement back.
    scene.move(kAboveThird);
    EXPECT_FALSE(scene.drag().folderSideHover());
    EXPECT_EQ(scene.order(), drag5({"p0a0", "p0a1", "F", "p0a3", "p0a4"}));
    // Over the folder's icon its merge highlight shows at once.
    scene.move(kOnThird);
    EXPECT_EQ(scene.model->dragMergeTarget(), QStringLiteral("F"));
    EXPECT_TRUE(scene.cell(0, 2)->mergePreviewShows());
    // Leaving the pager clears every target.
    scene.move(QPoint(900, 300));
    EXPECT_FALSE(scene.cell(0, 2)->mergePreviewShows());
    EXPECT_FALSE(scene.drag().dragTarget());
}

TEST(PagerIconDrag, ADropOnAFolderFliesIntoItThenMergesAndTheCellPreviewsMergesAgain)
{
    DragScene scene;
    scene.putFolderAtThirdPlace();
    // Fetched after the folder is in place, because showing a page again deletes its old cells and
    // creates new ones.
    IconSurface *folder = scene.cell(0, 2);
    scene.begin(0);
    scene.move(kOnThird);
    scene.release(kOnThird);
    // The icon flies first; the folder shows no merge preview meanwhile and no drag starts.
    EXPECT_TRUE(scene.drag().completingIconDrop());
    EXPECT_NE(scene.drag().overlay(), nullptr);
    EXPECT_FALSE(folder->mergePreviewShows());
    EXPECT_EQ(scene.model->draggingID(), appID(QStringLiteral("p0a0")));
    // A second press during the flight has to be refused, since the model still holds p0a0 as the
    // dragged item until the icon has landed.
    scene.begin(1);
    EXPECT_FALSE(scene.surface->hasIconDragImage());
    EXPECT_FALSE(scene.cell(0, 1)->isDragging());

    // advance runs a frame but no delayed actions, so the flight has to finish on the frame clock
    // alone.
    scene.advance(0.3);
    EXPECT_FALSE(scene.drag().completingIconDrop());
    EXPECT_EQ(scene.drag().overlay(), nullptr);
    EXPECT_FALSE(scene.model->draggingID());
    const LayoutItem merged = *std::find_if(scene.model->items().cbegin(), scene.model->items().cend(),
        [](const LayoutItem &item) { return item.id == u"F"; });
    // The dropped application joins at the end of the folder's list.
    EXPECT_EQ(merged.apps.last(), appID(QStringLiteral("p0a0")));
    // Switching off first makes the second call a real change. The preview can show only if the
    // cell has left the settling state that held it back during the flight.
    folder->setNativeMergePreview(false);
    folder->setNativeMergePreview(true);
    EXPECT_TRUE(folder->mergePreviewShows());
}

TEST(PagerIconDrag, AFlightThatFindsTheDragEndedLeavesTheModelAndClearsTheCellsSettling)
{
    DragScene scene;
    scene.putFolderAtThirdPlace();
    IconSurface *folder = scene.cell(0, 2);
    scene.begin(0);
    scene.move(kOnThird);
    scene.release(kOnThird);
    ASSERT_TRUE(scene.drag().completingIconDrop());
    // Edit mode ends while the icon flies: the drag is cancelled in the model.
    scene.model->setIsEditing(false);
    // Taken after the cancel, so the comparison shows what the end of the flight does by itself:
    // it may not merge p0a0 into the folder any more.
    const QList<LayoutItem> before = scene.model->items();
    scene.advance(0.3);
    EXPECT_EQ(scene.model->items(), before);
    EXPECT_EQ(scene.order(), drag5({"p0a0", "p0a1", "F", "p0a3", "p0a4"}));
    // The settling state has to end on this path as well, or the folder would go on refusing merge
    // previews after a cancelled drop.
    folder->setNativeMergePreview(false);
    folder->setNativeMergePreview(true);
    EXPECT_TRUE(folder->mergePreviewShows());
}

TEST(PagerIconDrag, ACommitAppliesAPendingHoverAtOnce)
{
    struct Row
    {
        const char *name;
        bool folder;
        QPoint point;
        QStringList expected;
    };
    const Row rows[] = {
        {"beside an application", false, kRightOfThird, drag5({"p0a1", "p0a2", "p0a0", "p0a3", "p0a4"})},
        {"beside a folder", true, QPoint(505, 46), drag5({"p0a1", "F", "p0a0", "p0a3", "p0a4"})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DragScene scene;
        if (row.folder)
            scene.putFolderAtThirdPlace();
        scene.begin(0);
        scene.move(row.point);
        // No wait comes before the release, so neither delay has run out. The release itself has
        // to apply the pending hover, or the item would stay in its old place.
        scene.release(row.point);
        EXPECT_FALSE(scene.model->draggingID());
        EXPECT_FALSE(scene.surface->hasIconDragImage());
        EXPECT_EQ(scene.order(), row.expected);
    }
}

TEST(PagerIconDrag, EscapeAReleaseOutsideOrTheSurfaceGoingAwayCancelsTheDrag)
{
    struct Row
    {
        const char *name;
        std::function<void(DragScene &)> end;
    };
    const Row rows[] = {
        {"Escape", [](DragScene &s) { QTest::keyClick(s.window(), Qt::Key_Escape); }},
        {"release outside", [](DragScene &s) { s.release(QPoint(900, 300)); }},
        {"release found by the poll",
            [](DragScene &s) {
                // The button is reported as up without any mouse event, at a point in global
                // coordinates. Until then the scene's pointer reports it as held, so a wait does
                // not end the drag.
                s.pointer = DragWindowSystem::PointerState {false, s.surface->mapToGlobal(QPointF(900, 300))};
                s.wait(0.08);
            }},
        {"surface destroyed", [](DragScene &s) { s.surface.reset(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DragScene scene;
        KeyCounter keys;
        qApp->installEventFilter(&keys);
        // Taken before the drag begins, as this is the arrangement that a cancel has to restore.
        const QList<LayoutItem> start = scene.model->items();
        scene.begin(0);
        scene.move(kRightOfThird);
        scene.wait(0.2);
        // Makes sure the hover has reordered the items; with nothing to undo, comparing with the
        // start later would prove nothing.
        ASSERT_NE(scene.model->items(), start);
        row.end(scene);
        qApp->removeEventFilter(&keys);
        EXPECT_FALSE(scene.model->draggingID());
        EXPECT_EQ(scene.model->items(), start);
        // The drag uses up Escape before a widget sees it. The other rows press no key.
        EXPECT_EQ(keys.presses, 0);
        // The last row has destroyed the surface, so only the model is left to check there.
        if (scene.surface) {
            EXPECT_FALSE(scene.surface->hasIconDragImage());
            EXPECT_EQ(scene.drag().overlay(), nullptr);
            EXPECT_FALSE(scene.cell(0, 0)->isDragging());
        }
    }
}

TEST(PagerIconDrag, OtherKeysPassAndAReleaseInsideCommitsThroughThePoll)
{
    DragScene scene;
    auto *field = new QLineEdit(scene.surface.get());
    field->show();
    KeyCounter keys;
    qApp->installEventFilter(&keys);
    scene.begin(0);
    QTest::keyClick(scene.window(), Qt::Key_A);
    qApp->removeEventFilter(&keys);
    // More than zero and not exactly one, because Qt passes an ignored key press on to the parent
    // widget and each delivery is counted.
    EXPECT_GT(keys.presses, 0);
    EXPECT_TRUE(scene.surface->hasIconDragImage());

    scene.move(kRightOfThird);
    scene.pointer
        = DragWindowSystem::PointerState {false, scene.surface->mapToGlobal(QPointF(kRightOfThird))};
    // Long enough for the poll but shorter than the insertion delay, so the new order comes from
    // the commit applying the pending hover.
    scene.wait(0.08);
    EXPECT_FALSE(scene.surface->hasIconDragImage());
    EXPECT_EQ(scene.order(), drag5({"p0a1", "p0a2", "p0a0", "p0a3", "p0a4"}));
}

TEST(PagerIconDrag, AnApplicationDraggedOntoTheDockLeavesAsASystemDragAndAFolderNever)
{
    DragScene scene;
    scene.putFolderAtThirdPlace();
    scene.model->setDockInsets(QMarginsF(0, 0, 0, 60));
    const QRect screen = scene.surface->screen()->geometry();
    // The pager covers the screen, as the launcher does.
    scene.surface->setGeometry(screen);
    QCoreApplication::sendPostedEvents();
    // About 40 points above the bottom of the screen, inside the 60 set as the dock's inset, and
    // mapped to the surface because moves are given in its coordinates.
    const QPoint atDock = scene.surface->mapFromGlobal(QPoint(screen.center().x(), screen.bottom() - 40));
    // Index 2 is the folder: over the dock it remains a drag within the pager, and Escape has to
    // end it before the next drag can begin.
    scene.begin(2);
    scene.move(atDock);
    EXPECT_TRUE(scene.surface->hasIconDragImage());
    QTest::keyClick(scene.window(), Qt::Key_Escape);

    const QList<LayoutItem> start = scene.model->items();

    bool systemDragEnded = false;
    scene.cell(0, 0)->onDragEnd = [&](bool) { systemDragEnded = true; };
    scene.begin(0);
    // Passing over another icon first gives the drag a target to give up; the items must still
    // equal the start after the drag has left the pager.
    scene.move(scene.iconCentre(0, 1));
    scene.move(atDock);
    EXPECT_FALSE(scene.surface->hasIconDragImage());
    EXPECT_FALSE(scene.model->draggingID());
    EXPECT_EQ(scene.model->items(), start);
    // The offscreen platform ends the system drag at once; its end lets go of the cell.
    QCoreApplication::processEvents();
    EXPECT_TRUE(systemDragEnded);
    EXPECT_EQ(scene.drag().externalDragSource(), nullptr);
}

TEST(PagerIconDrag, TheInsertionTargetOfAWindowPointIsTheItemUnderItAndAfterPastTheLast)
{
    // No drag is begun here: the target is found from the point and the laid out page alone.
    DragScene scene;
    struct Row
    {
        const char *name;
        QPoint point;
        std::optional<std::pair<QString, bool>> expected;
    };
    // The flag is true for the place after the item. 200 and 270 lie on either side of the first
    // tile's middle. Empty space behind the last item still names that item, with true, while 900
    // is beyond the 800 wide surface and gives no target.
    const Row rows[] = {
        {"left half", QPoint(200, 46), std::make_pair(appID(QStringLiteral("p0a0")), false)},
        {"right half", QPoint(270, 46), std::make_pair(appID(QStringLiteral("p0a0")), true)},
        {"past the last", QPoint(600, 400), std::make_pair(appID(QStringLiteral("p0a4")), true)},
        {"outside", QPoint(900, 46), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scene.surface->insertionTarget(row.point), row.expected);
    }
}

} // namespace
