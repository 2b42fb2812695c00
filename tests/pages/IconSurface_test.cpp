/*
 * Drives an icon cell through window events and a hand-moved clock, and checks what it reports,
 * what a point on it hits, how its motions run and what it paints. The fixture places cells on a
 * real page. The callbacks set on a LauncherIcon count into one Calls record, and presses a cell
 * does not take fall through to the page and are counted there. Two page types split the drag
 * tests: one handles its cells' drags itself, the other leaves the cell to run a system drag.
 * Tests build a LauncherIcon, apply it with update(), lay the cell out and then read its state,
 * often at a time they pass in rather than wait for.
 */
#include "motion/FrameClock.h"
#include "motion/MotionPreferences.h"
#include "pages/FolderArtworkView.h"
#include "pages/IconDragHandler.h"
#include "pages/IconSurface.h"
#include "pages/LauncherIcon.h"
#include "pages/RemovalBadge.h"
#include "support/Waiting.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The page under the cells: counts the presses that reach it.
class Page : public QWidget
{
public:
    int presses = 0;

protected:
    // Qt hands a mouse press that a child widget ignores to its parent, so a count here proves
    // that no cell or badge took the press. Accepting it ends its way at the page.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// A page that runs the drags of its cells.
class DraggingPage : public Page, public IconDragHandler
{
public:
    QList<IconSurface *> dragged;
    // Records the source and runs no drag, so nothing here ever tells the cell that its drag is
    // over; a test that starts one must call finishInternalDrag() before it presses again.
    void beginIconDrag(IconSurface &source, const QPixmap &, const QMouseEvent &) override
    {
        dragged << &source;
    }
};

// One flat, fully opaque colour, so that a pixel read back from a rendered page can be compared
// for equality with this exact value, wherever inside the icon it lies and even while the icon is
// turned.
QPixmap opaquePixmap(int side = 128)
{
    QPixmap pixmap(side, side);
    pixmap.fill(QColor(40, 120, 220));
    return pixmap;
}

// Counts what the cell reports.
struct Calls
{
    int clicks = 0;
    int holds = 0;
    int removes = 0;
    int dragBegins = 0;
    // The `moved` argument of each drag end in order of arrival, so a test can tell a missing
    // report from a false one.
    QList<bool> dragEnds;
};

// Cells on a shown, active page whose clock moves only when the test says so.
template <typename PageType> class CellFixture : public ::testing::Test
{
protected:
    // Wide enough for two cells side by side: the second one of the wiggle tests starts at 200 and
    // ends at 320.
    CellFixture() { page.resize(400, 320); }
    // The motion preferences are one object shared by the whole process. Without this reset, a
    // test that turns reduced motion on would switch off the animations that the tests after it
    // measure.
    ~CellFixture() override { MotionPreferences::shared().setSystemReduceMotion(false); }

    // The callbacks hold a reference to `calls`, not a copy. Tests can therefore reset the record
    // in place with `calls = {}` between rows, and the cell goes on counting into it.
    LauncherIcon iconFor(const QString &id, Calls &calls)
    {
        LauncherIcon icon;
        icon.image = IconPicture {opaquePixmap(), QRectF(0, 0, 1, 1)};
        icon.id = id;
        icon.title = QStringLiteral("Mail");
        icon.iconSize = 90;
        icon.showRemoval = true;
        icon.onClick = [&calls] { ++calls.clicks; };
        icon.onHold = [&calls] { ++calls.holds; };
        icon.onRemove = [&calls] { ++calls.removes; };
        icon.onDragBegin = [&calls] { ++calls.dragBegins; };
        icon.onDragEnd = [&calls](bool moved) { calls.dragEnds << moved; };
        return icon;
    }

    // A cell of 120 × 124 points whose top-left corner is at `origin` on the page.
    IconSurface *addCell(const LauncherIcon &icon, QPointF origin = QPointF(40, 40))
    {
        // The page is the cell's parent and deletes it, so tests need not delete the pointer they
        // get.
        auto *cell = new IconSurface(clock, &page);
        cell->setCellGeometry(QRectF(origin, QSizeF(120, 124)));
        icon.update(*cell);
        // Qt shows the children a widget already has when the widget itself is shown, but a child
        // added to a visible parent stays hidden until it is shown explicitly.
        if (page.isVisible())
            cell->show();
        // Lays the cell out now instead of in a later turn of the event loop, so that the caller
        // can read its rectangles and badge at once.
        cell->layoutIfNeeded();
        return cell;
    }

    // Must run before press(), moveTo() and release(): they send through the page's window handle,
    // which does not exist until the page has been shown. The wait is for an active window because
    // the hover tests need one.
    void showPage()
    {
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }

    // Rounds to whole pixels, so the result can lie up to half a point from `point` on each axis.
    // Points chosen close to an edge need that much room.
    QPoint onPage(IconSurface *cell, QPointF point) const { return cell->mapTo(&page, point.toPoint()); }
    QWindow *window() { return page.windowHandle(); }

    // Moves the pointer onto `at` from outside the cells, so that it enters them anew.
    void hoverOver(QPoint at)
    {
        moveTo(QPoint(1, 1));
        moveTo(at);
    }
    // Goes to the window rather than to a cell, so that Qt itself picks the widget under the
    // point: the badge, the cell or the page.
    void press(QPoint at) { QTest::mousePress(window(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(window(), at); }
    void release(QPoint at) { QTest::mouseRelease(window(), Qt::LeftButton, {}, at); }

    // The order of these members matters. They are destroyed from last to first, so the page
    // deletes its cells while the clock they refer to still exists, and the clock goes before the
    // time it reads.
    ManualClock time {100};
    FrameClock clock {time, 60};
    PageType page;
    Calls calls;
};

using IconSurfaceTest = CellFixture<DraggingPage>;
using OwnDragTest = CellFixture<Page>;

TEST_F(IconSurfaceTest, PressBecomesClickHoldOrDrag)
{
    showPage();
    IconSurface *cell = addCell(iconFor(QStringLiteral("/Applications/Mail.app"), calls));
    const QPoint start = onPage(cell, cell->iconRect().center());
    // The rows bracket both limits of a press. Resting for 0.5 s is still a click and 0.6 s is a
    // hold; 6 points of travel is still a click and 6.4 is a drag. The travel of (5, 4) is the
    // square root of 25 + 16, about 6.4, although neither axis alone exceeds 6, so comparing the
    // axes one by one would miss this drag. The last row shows that a hold does not rule out a
    // drag in the same press.
    const struct
    {
        const char *name;
        double heldFor;
        QPoint moveBy;
        int clicks;
        int holds;
        int drags;
    } rows[] = {
        {"released after 0.5 s clicks", 0.5, {}, 1, 0, 0},
        {"released after 0.6 s holds and does not click", 0.6, {}, 0, 1, 0},
        {"moving exactly 6 points still clicks", 0.1, {6, 0}, 1, 0, 0},
        {"moving 6.4 points drags", 0.1, {5, 4}, 0, 0, 1},
        {"a held press still drags", 0.6, {0, 12}, 0, 1, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        calls = {};
        page.dragged.clear();
        press(start);
        // Time passes before the pointer moves, so in the last row the hold is already due when
        // the drag begins.
        time.advance(row.heldFor);
        // The first two rows send no move event at all, not even one to the same point, and so
        // test a bare press and release.
        if (!row.moveBy.isNull())
            moveTo(start + row.moveBy);
        release(start + row.moveBy);
        EXPECT_EQ(calls.clicks, row.clicks);
        EXPECT_EQ(calls.holds, row.holds);
        EXPECT_EQ(page.dragged.size(), row.drags);
        EXPECT_EQ(calls.dragBegins, 0) << "a handler above takes every drag";
        EXPECT_EQ(page.presses, 0);
        // Ends the drag that the page only recorded, so that the next row starts with a free cell.
        // It is called after rows without a drag too.
        cell->finishInternalDrag();
        time.advance(1);
    }
}

TEST_F(IconSurfaceTest, HoldWhileTheWindowIsHiddenDoesNothingAndTheReleaseClicks)
{
    showPage();
    IconSurface *cell = addCell(iconFor(QStringLiteral("/Applications/Mail.app"), calls));
    const QPointF point = cell->iconRect().center();
    // Press and release go straight to the cell in its own coordinates, because by the time of the
    // release the page is hidden and its window can no longer be used to reach the cell.
    QTest::mousePress(cell, Qt::LeftButton, {}, point.toPoint());
    page.hide();
    time.advance(0.6);
    QTest::mouseRelease(cell, Qt::LeftButton, {}, point.toPoint());
    EXPECT_EQ(calls.holds, 0);
    // The same 0.6 s in a visible window would count as a hold and swallow the click. Since no
    // hold was reported here, the release still has its click to give.
    EXPECT_EQ(calls.clicks, 1);
}

TEST_F(IconSurfaceTest, BadgeTakesPressesWithinTwoPointsOfItsFrameInEditMode)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    IconSurface *cell = addCell(icon);
    const QRectF iconRect = cell->iconRect();
    // A full-bleed image puts the badge's centre 2 right of and 3 below the icon's corner.
    const QPointF besideIcon(iconRect.left() - 1.5, iconRect.top() + 3);
    // The point is 1.5 left of the icon's square, so outside edit mode it belongs to nothing. It
    // is also only 3.5 from the badge's centre, well within its disc, so the same point must hit
    // the badge once editing starts.
    EXPECT_EQ(cell->target(besideIcon), nullptr) << "outside edit mode";
    EXPECT_EQ(cell->target(cell->iconRect().center()), cell);

    icon.editing = true;
    icon.update(*cell);
    cell->layoutIfNeeded();
    RemovalBadge *badge = cell->removalBadge();
    ASSERT_TRUE(badge->isVisible());
    const QRectF frame = cell->removalRect();
    EXPECT_NEAR(frame.center().x(), iconRect.left() + 2, 1e-9);
    EXPECT_NEAR(frame.center().y(), iconRect.top() + 3, 1e-9);
    // The badge is 24 % of the icon size: 21.6 points for an icon of 90. With its centre 2 points
    // inside the icon's left edge, its frame starts 8.8 points to the left of that edge.
    EXPECT_DOUBLE_EQ(frame.width(), 90 * 0.24);
    EXPECT_EQ(cell->target(besideIcon), badge);
    // 1.9 and 2.1 enclose the 2-point reach without testing the edge itself, where rounding of the
    // coordinates could decide the result.
    EXPECT_EQ(cell->target(QPointF(frame.left() - 1.9, frame.center().y())), badge);
    EXPECT_EQ(cell->target(QPointF(frame.left() - 2.1, frame.center().y())), nullptr);
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("卸载“Mail”"));

    // These clicks travel through the window at whole pixels, so the distances leave room for
    // rounding by half a point: 1 stays between 0.5 and 1.5, inside the ring of 2, and 3 stays
    // between 2.5 and 3.5, outside it.
    const struct
    {
        const char *name;
        QPointF at;
        int removes;
        int pagePresses;
    } rows[] = {
        {"on the disc", frame.center(), 1, 0},
        {"in the 2-point ring", QPointF(frame.left() - 1, frame.center().y()), 1, 0},
        {"3 points out, beside the icon", QPointF(frame.left() - 3, frame.center().y()), 0, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        calls = {};
        page.presses = 0;
        QTest::mouseClick(window(), Qt::LeftButton, {}, onPage(cell, row.at));
        EXPECT_EQ(calls.removes, row.removes);
        EXPECT_EQ(page.presses, row.pagePresses);
        // Holds for all three rows: a press on the badge removes the item without also clicking
        // the icon, and a press beside it clicks nothing.
        EXPECT_EQ(calls.clicks, 0);
        EXPECT_EQ(calls.holds, 0);
    }
}

TEST_F(IconSurfaceTest, PressesBetweenIconAndCaptionReachThePage)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    icon.title = QStringLiteral("A rather long application name that needs truncating");
    IconSurface *cell = addCell(icon);
    const QRectF caption = cell->captionRect();
    // The long name is cut to the cell's width of 120, so its caption takes presses no further out
    // than the cell reaches.
    EXPECT_LE(caption.width(), 120);
    EXPECT_EQ(cell->target(caption.center()), cell);

    icon.title = QStringLiteral("Mail");
    icon.update(*cell);
    cell->layoutIfNeeded();
    const QRectF shortCaption = cell->captionRect();
    EXPECT_LT(shortCaption.width(), 60);
    // Five points left of the short text but still on the caption's line. The target follows the
    // width of the text, not of the line, so this press has to reach the page.
    const QPointF margin(shortCaption.left() - 5, shortCaption.center().y());
    EXPECT_EQ(cell->target(margin), nullptr);
    QTest::mouseClick(window(), Qt::LeftButton, {}, onPage(cell, margin));
    EXPECT_EQ(page.presses, 1);
    EXPECT_EQ(calls.clicks, 0);

    // The rectangle read earlier is kept on purpose: the place where the name used to be must stop
    // taking presses. No layout is run in between, so the update alone has to bring this about.
    icon.showName = false;
    icon.update(*cell);
    EXPECT_EQ(cell->target(shortCaption.center()), nullptr);
}

TEST_F(IconSurfaceTest, HoverGrowsTheIconInTheActiveWindowOnly)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    IconSurface *cell = addCell(icon);
    hoverOver(onPage(cell, cell->iconRect().center()));
    ASSERT_TRUE(cell->isHovered());
    // The scale is asked for at times still to come, so the whole curve can be checked while the
    // clock stands still: 1 at the start, over 1.04 at half of its 0.16 s, and exactly the full
    // hover scale at the end.
    const double start = time.now();
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(start), 1);
    EXPECT_GT(cell->presentedIconScale(start + 0.08), 1.04);
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(start + 0.16), IconSurface::kHoverScale);
    EXPECT_GE(clock.awakeCount(), 1) << "the hover asks the shared clock for frames";

    // Leaving the icon square (onto the caption) ends the hover.
    time.advance(0.2);
    moveTo(onPage(cell, cell->captionRect().center()));
    EXPECT_FALSE(cell->isHovered());
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(time.now() + 0.16), 1);

    // Edit mode takes the hover away from a hovered icon, animated from where it is.
    time.advance(0.2);
    moveTo(onPage(cell, cell->iconRect().center()));
    // Exactly the length of the growth, so the icon stands at full hover scale when edit mode
    // takes the hover away. The way back must then start from that scale at this very moment and
    // reach 1 after another 0.16 s.
    time.advance(0.16);
    icon.editing = true;
    icon.update(*cell);
    EXPECT_FALSE(cell->isHovered());
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(time.now()), IconSurface::kHoverScale);
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(time.now() + 0.16), 1);
    // One point further, so that the cell gets a real pointer move and has the chance to hover,
    // which edit mode must refuse.
    moveTo(onPage(cell, cell->iconRect().center() + QPointF(1, 1)));
    EXPECT_FALSE(cell->isHovered()) << "no hover in edit mode";
}

TEST_F(IconSurfaceTest, NoHoverWhileTheIconSpins)
{
    showPage();
    IconSurface *cell = addCell(iconFor(QStringLiteral("/Applications/Mail.app"), calls));
    // The targets act on the cell they came from, although the list is the test's own: an
    // animation added to one of them here is what keeps the cell from hovering below. A plain icon
    // has one target, without a folder.
    QList<PageRotationTarget> targets = cell->pageRotationTargets();
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets[0].folder(), nullptr);
    targets[0].addAnimation(
        PageRotationTarget::kSpinKey, targets[0].animation({0, 1}, 0.3).beginningAt(time.now()), time.now());
    hoverOver(onPage(cell, cell->iconRect().center()));
    EXPECT_FALSE(cell->isHovered());
    // The spin lasts 0.3 s, so it is over after 0.4 s. The pointer then has to move, here by 2
    // points, for the cell to take up the hover.
    time.advance(0.4);
    moveTo(onPage(cell, cell->iconRect().center() + QPointF(2, 0)));
    EXPECT_TRUE(cell->isHovered()) << "the pointer moved again after the spin";

    cell->prepareForPageRotation();
    EXPECT_FALSE(cell->isHovered());
    // Read at the same clock time as the call, so a shrinking animation would still show a scale
    // above 1.
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(time.now()), 1) << "back to rest without animation";
}

TEST_F(IconSurfaceTest, WiggleIsSeededPerIdSharesOneClockAndSurvivesRerenders)
{
    showPage();
    LauncherIcon mail = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    LauncherIcon maps = iconFor(QStringLiteral("/Applications/Maps.app"), calls);
    // Both cells are in the same state and read the same clock. Apart from their place on the page
    // they differ only in their id, so different transforms at one moment must come from the id.
    mail.editing = maps.editing = true;
    IconSurface *first = addCell(mail);
    IconSurface *second = addCell(maps, QPointF(200, 40));
    ASSERT_TRUE(first->isWiggling());
    ASSERT_TRUE(second->isWiggling());
    EXPECT_EQ(clock.awakeCount(), 2);
    EXPECT_TRUE(clock.isRunning()) << "one frame timer for every cell";

    time.advance(0.37);
    const QTransform before = first->contentTransform(time.now());
    EXPECT_NE(before, QTransform());
    EXPECT_NE(before, second->contentTransform(time.now()));
    // The grid builds the tile again: the wiggle keeps its phase.
    mail.title = QStringLiteral("Mail 2");
    // The clock stands still between the two readings, so the transforms must be equal exactly. A
    // wiggle started afresh by the update would be at its beginning instead of 0.37 s into its
    // course.
    mail.update(*first);
    first->layoutIfNeeded();
    EXPECT_EQ(first->contentTransform(time.now()), before);

    mail.editing = false;
    mail.update(*first);
    EXPECT_FALSE(first->isWiggling());
    EXPECT_EQ(first->contentTransform(time.now()), QTransform());
    // The stopped cell is back at rest before this, but the clock is given one step before its
    // sleepers are counted. One cell still wiggles, so one stays awake and the timer runs on;
    // after the second cell stops, the timer itself must stop.
    clock.tick();
    EXPECT_EQ(clock.awakeCount(), 1);
    maps.editing = false;
    maps.update(*second);
    clock.tick();
    EXPECT_FALSE(clock.isRunning()) << "nothing ticks at rest";
}

TEST_F(IconSurfaceTest, WiggleWaitsForAWindowAndHonoursReduceMotion)
{
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    icon.editing = true;
    IconSurface *cell = addCell(icon);
    EXPECT_FALSE(cell->isWiggling()) << "no window yet";
    showPage();
    // The cell was laid out once without a window and did not wiggle. This layout, now in a shown
    // window, is expected to start the motion without another update().
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->isWiggling());

    // The cell is updated and laid out again before the check, so the test asks for the new
    // preference to be honoured at the next update and not in the instant it changes.
    MotionPreferences::shared().setSystemReduceMotion(true);
    icon.update(*cell);
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->isWiggling());
    EXPECT_TRUE(cell->removalBadge()->isVisible()) << "the badge stays";
}

// Every search keystroke shows a page of new cells: a still one must not ask for frames, whose
// step would paint it a second time; a moving one shown again goes on moving.
TEST_F(IconSurfaceTest, ShowingACellWakesFramesOnlyForMotion)
{
    showPage();
    LauncherIcon still = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    IconSurface *stillCell = addCell(still);
    ASSERT_TRUE(stillCell->isVisible());
    EXPECT_EQ(clock.awakeCount(), 0) << "a still cell shown with its page";
    EXPECT_FALSE(clock.isRunning());

    LauncherIcon wiggling = iconFor(QStringLiteral("/Applications/Maps.app"), calls);
    wiggling.editing = true;
    IconSurface *wigglingCell = addCell(wiggling, QPointF(200, 40));
    ASSERT_TRUE(wigglingCell->isWiggling());
    // Hidden while still in edit mode, so its wiggle is only suspended. No tick is run before the
    // count: hiding must put the cell to sleep by itself.
    wigglingCell->hide();
    stillCell->hide();
    EXPECT_EQ(clock.awakeCount(), 0) << "hidden cells sleep";

    stillCell->show();
    wigglingCell->show();
    EXPECT_EQ(clock.awakeCount(), 1) << "only the wiggling cell wakes again";
    EXPECT_TRUE(clock.isRunning());
}

TEST_F(IconSurfaceTest, StopResetsEveryMotion)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    IconSurface *cell = addCell(icon);
    // The hover has to come first, because edit mode, which starts the wiggle, refuses a new one.
    // The order brings hover, page turn and wiggle all into play before the stop.
    hoverOver(onPage(cell, cell->iconRect().center()));
    ASSERT_TRUE(cell->isHovered());
    QList<PageRotationTarget> targets = cell->pageRotationTargets();
    targets[0].setAngle(0.4);
    icon.editing = true;
    icon.update(*cell);
    cell->layoutIfNeeded();
    time.advance(0.3);
    // Makes sure that there is a motion to reset; without it the checks after stop() could pass on
    // a cell that never moved.
    ASSERT_NE(cell->contentTransform(time.now()), QTransform());

    cell->stop();
    EXPECT_FALSE(cell->isWiggling());
    EXPECT_FALSE(cell->isHovered());
    EXPECT_EQ(cell->contentTransform(time.now()), QTransform());
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(time.now()), 1);
    // Read through a target fetched before the stop, which shows that stop() cleared the angle of
    // 0.4 in the cell and not in a newly made target.
    EXPECT_DOUBLE_EQ(targets[0].angle(time.now()), 0);
}

TEST_F(IconSurfaceTest, MergePreviewShowsTheFolderContainerAndFadesItIn)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    icon.editing = true;
    IconSurface *cell = addCell(icon);
    // The state is 0 for a plain icon and 1 for a merge preview; a real folder, in a later test,
    // has 2. Artwork exists in states 1 and 2.
    EXPECT_EQ(cell->folderState(), 0);
    EXPECT_EQ(cell->folderArtwork(), nullptr);

    // No layoutIfNeeded() follows, unlike after update(): the call itself must create the artwork,
    // so that the fade can begin in the same turn. It runs from 0 to 1 in 0.18 s.
    cell->setNativeMergePreview(true);
    EXPECT_EQ(cell->folderState(), 1);
    FolderArtworkView *artwork = cell->folderArtwork();
    ASSERT_NE(artwork, nullptr) << "laid out in the same turn";
    EXPECT_TRUE(artwork->mergePreviewActive());
    EXPECT_DOUBLE_EQ(artwork->presentedOpacity(time.now()), 0);
    EXPECT_DOUBLE_EQ(artwork->presentedOpacity(time.now() + 0.18), 1);
    EXPECT_FALSE(cell->removalBadge()->isVisible()) << "no badge over a merge preview";
    // The container is a square of the artwork's larger side + 24 around it.
    EXPECT_DOUBLE_EQ(artwork->boundsSize().width(), 90 + 24);

    // While a drop onto it settles, the preview gives way and the badge returns.
    cell->setMergeDropSettling(true);
    EXPECT_EQ(cell->folderState(), 0);
    EXPECT_EQ(cell->folderArtwork(), nullptr);
    EXPECT_TRUE(cell->removalBadge()->isVisible());
    // Settling alone already holds the preview back, so it must be off before the next check.
    // Otherwise state 0 would say nothing about the new id.
    cell->setMergeDropSettling(false);

    // A new item in the same cell starts without the pager's preview.
    icon.id = QStringLiteral("/Applications/Maps.app");
    icon.update(*cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->folderState(), 0);
}

TEST_F(IconSurfaceTest, ReduceMotionShowsTheMergeContainerAtOnce)
{
    showPage();
    MotionPreferences::shared().setSystemReduceMotion(true);
    IconSurface *cell = addCell(iconFor(QStringLiteral("/Applications/Mail.app"), calls));
    cell->setNativeMergePreview(true);
    ASSERT_NE(cell->folderArtwork(), nullptr);
    // The same moment at which the fade of the test above still stands at 0.
    EXPECT_DOUBLE_EQ(cell->folderArtwork()->presentedOpacity(time.now()), 1);
}

TEST_F(IconSurfaceTest, FolderShowsMembersAndDropsLandInItsGrid)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("4C1D0E4E-0000-4000-8000-000000000001"), calls);
    icon.isFolder = true;
    icon.showRemoval = false;
    for (int i = 0; i < 4; ++i)
        icon.folderImages << opaquePixmap(32);
    IconSurface *cell = addCell(icon);
    ASSERT_EQ(cell->folderState(), 2);
    FolderArtworkView *artwork = cell->folderArtwork();
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->images().size(), 4);
    // The artwork's frame is in whole pixels, so this equality also requires the container's
    // rectangle to lie on whole points.
    EXPECT_EQ(QRectF(artwork->frame()), cell->folderContainerRect());
    // With four members the last index is 3, and an index beyond it gets the place of the last one
    // rather than a place outside the grid. Index 3 lies in the lower row, so a row holds at most
    // three.
    EXPECT_EQ(cell->folderDropRect(5), cell->folderDropRect(3));
    EXPECT_NE(cell->folderDropRect(2), cell->folderDropRect(3));
    const QRectF first = cell->folderDropRect(0);
    EXPECT_TRUE(cell->folderContainerRect().contains(first));
    EXPECT_LT(first.top(), cell->folderDropRect(3).top()) << "the second row lies below the first";
    QList<PageRotationTarget> targets = cell->pageRotationTargets();
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets[0].folder(), artwork);

    // Hovering a folder grows its artwork, not its (hidden) icon.
    hoverOver(onPage(cell, cell->iconRect().center()));
    EXPECT_TRUE(cell->isHovered());
    EXPECT_DOUBLE_EQ(artwork->hoverScale(), FolderArtworkView::kHoverScale);
    // Asked for one second ahead, long after a hover's 0.16 s would have ended, so a growth that
    // is merely slow to start would show as well.
    EXPECT_DOUBLE_EQ(cell->presentedIconScale(time.now() + 1), 1);
}

TEST_F(IconSurfaceTest, DrawsWhatItShowsAtRestAndWhileItMoves)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    IconSurface *cell = addCell(icon);
    // Renders the children without the page's own background onto black, so black at a point means
    // that no cell drew there. Each call paints afresh at the clock's current time.
    const auto colourAt = [&](QPointF point) {
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixel(cell->mapTo(&page, point.toPoint()));
    };
    const QRectF square = cell->iconRect();
    const QPointF justOutside(square.right() + 2, square.center().y());
    EXPECT_EQ(colourAt(square.center()), QColor(40, 120, 220).rgb());
    EXPECT_EQ(colourAt(justOutside), qRgb(0, 0, 0));

    // A new picture shows at once.
    QPixmap green(128, 128);
    green.fill(QColor(20, 200, 60));
    icon.image = IconPicture {green, QRectF(0, 0, 1, 1)};
    icon.update(*cell);
    // No layout is run after the update: a new picture of the same item must reach the next paint
    // directly.
    EXPECT_EQ(colourAt(square.center()), QColor(20, 200, 60).rgb());

    // Grown under the pointer, half way and at rest, the icon covers a point beside its square.
    hoverOver(onPage(cell, square.center()));
    time.advance(0.08);
    // Half way the scale is above 1.04, so the 45 points from the centre to the edge have grown by
    // more than 1.8 and cover a point 1 beyond the edge. The point 2 beyond it is tested once the
    // growth is over.
    EXPECT_EQ(colourAt(justOutside - QPointF(1, 0)), QColor(20, 200, 60).rgb());
    time.advance(1);
    EXPECT_EQ(colourAt(justOutside), QColor(20, 200, 60).rgb());
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    // Qt drops an event filter when the filtering object is destroyed, so a counter on the stack
    // stops counting at the end of its scope.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Passes the event on: the widget still paints, and the counter only watches.
        return false;
    }
};

TEST_F(IconSurfaceTest, TheSameValuesAgainRepaintNothingAChangedValueRepaintsTheCell)
{
    showPage();
    const LauncherIcon shown = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    IconSurface *cell = addCell(shown);
    const QRectF frame(QPointF(40, 40), QSizeF(120, 124));
    // Runs the queued layout and carries out the repaints it asked for, as the window system would.
    const auto settle = [] {
        // The order matters: the queued layout runs first and asks for repaints, and the second
        // call then delivers those requests. The other way round, a repaint asked for by the
        // layout could be missed.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    const struct
    {
        const char *change;
        std::function<void(LauncherIcon &)> edit;
        QRectF frame;
        bool repaints;
    } rows[] = {
        {"nothing", [](LauncherIcon &) {}, frame, false},
        {"icon size", [](LauncherIcon &icon) { icon.iconSize = 80; }, frame, true},
        {"caption shown", [](LauncherIcon &icon) { icon.showName = !icon.showName; }, frame, true},
        {"removal shown", [](LauncherIcon &icon) { icon.showRemoval = false; }, frame, true},
        {"folder", [](LauncherIcon &icon) { icon.isFolder = true; }, frame, true},
        {"merge preview", [](LauncherIcon &icon) { icon.mergePreview = true; }, frame, true},
        {"folder images", [](LauncherIcon &icon) { icon.folderImages = {opaquePixmap(32)}; }, frame, true},
        {"cell moved", [](LauncherIcon &) {}, frame.translated(10, 0), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.change);
        // Each row first puts back the common place and values and lets those repaints finish. The
        // counter is made after that, so it sees only what the row's own change causes.
        cell->setCellGeometry(frame);
        shown.update(*cell);
        settle();
        PaintCounter counter(cell);
        LauncherIcon icon = shown;
        row.edit(icon);
        // Set in every row, also where the frame is the same as before, so the row that changes
        // nothing proves that neither a repeated geometry nor a repeated update repaints.
        cell->setCellGeometry(row.frame);
        icon.update(*cell);
        settle();
        if (row.repaints)
            EXPECT_GT(counter.paints, 0);
        else
            EXPECT_EQ(counter.paints, 0);
    }
}

TEST_F(IconSurfaceTest, KeepsAPictureOfItsContentOnlyWhileItWiggles)
{
    showPage();
    LauncherIcon icon = iconFor(QStringLiteral("/Applications/Mail.app"), calls);
    IconSurface *cell = addCell(icon);
    const auto paintPage = [&] {
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QPoint centre = onPage(cell, cell->iconRect().center());

    // Kept whole for the comparison at the end: after the wiggle the page must look the same in
    // every pixel, with no badge or turn left over.
    const QImage still = paintPage();
    EXPECT_EQ(still.pixel(centre), QColor(40, 120, 220).rgb());
    EXPECT_FALSE(cell->holdsContentPicture()) << "a still cell draws its icon and caption as they are";

    icon.editing = true;
    icon.update(*cell);
    cell->layoutIfNeeded();
    ASSERT_TRUE(cell->isWiggling());
    time.advance(0.37);
    EXPECT_EQ(paintPage().pixel(centre), QColor(40, 120, 220).rgb());
    EXPECT_TRUE(cell->holdsContentPicture()) << "the wiggle turns one picture";
    time.advance(0.1);
    // A second paint at another angle, after which the cell must still hold its picture.
    paintPage();
    EXPECT_TRUE(cell->holdsContentPicture());

    icon.editing = false;
    icon.update(*cell);
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->holdsContentPicture()) << "let go with the wiggle, before any paint";
    EXPECT_EQ(paintPage(), still);
    EXPECT_FALSE(cell->holdsContentPicture());
}

// A Flatpak's desktop entry as the launcher lists it, and the file its link leads to, which
// the next update of the application replaces by another.
const QString kExportedEntry
    = QStringLiteral("/home/u/.local/share/flatpak/exports/share/applications/org.foo.App.desktop");
const QString kDeployedEntry = QStringLiteral("/home/u/.local/share/flatpak/app/org.foo.App/x86_64/stable/"
                                              "5f1a/export/share/applications/org.foo.App.desktop");

TEST(IconSurfaceDragDataTest, ApplicationFilesCarryTheirListedFileUrlFoldersOnlyTheirId)
{
    // An empty `listedFile` means that the item is listed under its id; the loop passes the id in
    // its place.
    struct Row
    {
        QString id;
        QString listedFile;
        QString url; // empty: none
    };
    const Row rows[] = {
        {QStringLiteral("/Applications/Mail.app"), {}, QStringLiteral("file:///Applications/Mail.app")},
        {QStringLiteral("/opt/Beta.APP"), {}, QStringLiteral("file:///opt/Beta.APP")},
        {QStringLiteral("/usr/share/applications/org.gnome.Calculator.desktop"),
            QStringLiteral("/usr/share/applications/org.gnome.Calculator.desktop"),
            QStringLiteral("file:///usr/share/applications/org.gnome.Calculator.desktop")},
        {kDeployedEntry, kExportedEntry, QUrl::fromLocalFile(kExportedEntry).toString()},
        {QStringLiteral("/opt/Real/Linked.app"), QStringLiteral("/Applications/Linked.app"),
            QStringLiteral("file:///Applications/Linked.app")},
        {QStringLiteral("FOLDER-ID"), {}, {}},
        {QStringLiteral("/home/me/notes.txt"), {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.id));
        // The caller owns the data it gets, so each row frees its own.
        const std::unique_ptr<QMimeData> data(
            IconSurface::dragMimeData(row.id, row.listedFile.isEmpty() ? row.id : row.listedFile));
        EXPECT_EQ(data->text(), row.id) << "the launcher's own drops know the item by its id";
        // An item counts as an application file exactly where the row expects a URL. The ending
        // decides without regard to case, as `.APP` shows, and an absolute path alone is not
        // enough, as the text file shows.
        EXPECT_EQ(IconSurface::isApplicationFile(row.id), !row.url.isEmpty());
        if (row.url.isEmpty()) {
            EXPECT_FALSE(data->hasUrls());
            continue;
        }
        ASSERT_EQ(data->urls().size(), 1);
        EXPECT_EQ(data->urls().first().toString(), row.url);
    }
    // Moving is not among the actions offered, so a drop target is asked to copy or link the
    // application's file, not to take it away.
    EXPECT_EQ(IconSurface::kSystemDragActions, Qt::CopyAction | Qt::LinkAction);
}

TEST_F(OwnDragTest, AnApplicationHandedToTheDockLeavesAsItsListedFileUrlADesktopEntryToo)
{
    showPage();
    struct Row
    {
        QString id;
        QString listedFile;
        bool starts;
    };
    const Row rows[] = {
        {QStringLiteral("/usr/share/applications/org.gnome.Calculator.desktop"), {}, true},
        {QStringLiteral("/opt/Beta.APP"), {}, true},
        {kDeployedEntry, kExportedEntry, true},
        {QStringLiteral("FOLDER-ID"), {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.id));
        LauncherIcon icon = iconFor(row.id, calls);
        icon.listedFile = row.listedFile;
        IconSurface *cell = addCell(icon);
        QList<QUrl> carried;
        bool ended = false;
        // The drag object lives until the drag's end has been reported.
        cell->onDragEnd = [&, cell](bool) {
            // The drag is a child of the cell, which is how the test finds it. Its URLs are copied
            // here, while it still exists, because the wait below ends only after the finish
            // callback.
            if (const QDrag *drag = cell->findChild<QDrag *>())
                carried = drag->mimeData()->urls();
        };
        cell->onExternalDragFinish = [&] { ended = true; };
        ASSERT_EQ(cell->beginExternalApplicationDrag(cell->iconRect().center()), row.starts);
        if (row.starts) {
            // The drag does not end within the call that starts it, so the test waits for the
            // finish callback. The folder id is refused at the start, and for it there is no end
            // to wait for.
            ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, TestWait::kDeadlineMs));
            EXPECT_EQ(carried,
                QList<QUrl> {QUrl::fromLocalFile(row.listedFile.isEmpty() ? row.id : row.listedFile)});
        }
        // The callbacks refer to variables of this row, so the cell has to go before they do. It
        // also clears the place for the next row's cell.
        delete cell;
    }
}

TEST_F(OwnDragTest, ALinkedEntryDraggedWithoutAHandlerLeavesAsItsLink)
{
    showPage();
    LauncherIcon icon = iconFor(kDeployedEntry, calls);
    icon.listedFile = kExportedEntry;
    IconSurface *cell = addCell(icon);
    QString text;
    QList<QUrl> carried;
    cell->onDragEnd = [&, cell](bool) {
        if (const QDrag *drag = cell->findChild<QDrag *>()) {
            text = drag->mimeData()->text();
            carried = drag->mimeData()->urls();
        }
    };
    const QPoint start = onPage(cell, cell->iconRect().center());
    press(start);
    // Ten points is beyond the 6 that still count as a click, so this move starts the drag; the
    // page is no drag handler and leaves it to the cell.
    moveTo(start + QPoint(10, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !carried.isEmpty(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(carried, QList<QUrl> {QUrl::fromLocalFile(kExportedEntry)});
    // The two paths travel side by side: the text keeps the id, by which the launcher knows its
    // item, while the URL names the link under which the file is listed.
    EXPECT_EQ(text, kDeployedEntry);
    release(start + QPoint(10, 0));
}

TEST_F(OwnDragTest, WithoutAHandlerTheCellRunsASystemDragAndReportsItsEnd)
{
    showPage();
    IconSurface *cell = addCell(iconFor(QStringLiteral("/Applications/Mail.app"), calls));
    const QPoint start = onPage(cell, cell->iconRect().center());
    press(start);
    moveTo(start + QPoint(10, 0));
    // The offscreen platform ends every system drag at once, without a drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.dragEnds.isEmpty(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(calls.dragBegins, 1);
    EXPECT_EQ(calls.dragEnds, QList<bool> {false}) << "a drag nobody took does not move the item";
    EXPECT_FALSE(cell->isDragging());
    // The drag has already ended, but the button of the press that began it is still down. Letting
    // go must not count as a click on the icon.
    release(start + QPoint(10, 0));
    EXPECT_EQ(calls.clicks, 0);
    // The cell is free for the next press.
    QTest::mouseClick(window(), Qt::LeftButton, {}, start);
    EXPECT_EQ(calls.clicks, 1);
}

} // namespace
