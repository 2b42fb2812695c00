/*
 * Feeds wheel, touchpad, swipe and mouse events to a paging surface and checks which page the
 * model ends on, where the pages are drawn and who receives a click. A turn changes the model's
 * page at once, while the drawn origin follows as the test advances the frames, so the two are
 * checked apart. Pages are 800 wide, so page n rests at an origin of -800 * n. Events carry their
 * own timestamps, which lets a test play bursts and pauses without waiting. Later tests cover a
 * folder's surface, a surface with input off, and the model's hooks before and after the surface
 * is deleted.
 */
#include "PagerFixture.h"
#include "pages/LauncherGridPage.h"
#include "pages/LauncherPager.h"
#include "pages/TileContext.h"
#include "support/TouchpadGestures.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace pagertest;

// A classic wheel notch toward the next page (negative) or the previous one, at `time`.
std::unique_ptr<QWheelEvent> notch(int direction, double time)
{
    // The empty pixel delta and missing scroll phase are what make this a classic wheel event; 120
    // is Qt's angle delta for one notch. A direction of 0 gives a scroll that moves nothing but
    // still counts as recent scrolling, which the swipe tests rely on.
    auto event = std::make_unique<QWheelEvent>(QPointF(400, 300), QPointF(400, 300), QPoint(),
        QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Tests give seconds and Qt's timestamps are in milliseconds, so 10.6 becomes 10600.
    event->setTimestamp(ulong(time * 1000));
    return event;
}

// A touchpad sample with pixel deltas.
std::unique_ptr<QWheelEvent> touchpad(double dx, Qt::ScrollPhase phase, double time)
{
    // The fraction of dx is dropped by the cast, so pass whole numbers if the origin is to be
    // compared exactly.
    auto event = std::make_unique<QWheelEvent>(QPointF(400, 300), QPointF(400, 300), QPoint(int(dx), 0),
        QPoint(int(dx), 0), Qt::NoButton, Qt::NoModifier, phase, false);
    event->setTimestamp(ulong(time * 1000));
    return event;
}

// A point between the icons of the page (under the first row's gap).
QPoint emptySpace(const Pager &pager)
{
    // The point keeps the x of the first icon and lies 110 below its centre; a click there must
    // land on no icon, or the tests for hiding would open one instead.
    return QPoint(pager.iconCentre(0, 0).x(), pager.iconCentre(0, 0).y() + 110);
}

TEST(PagingSurfaceInput, AWheelBurstTurnsOnePageAndClearsTheSelection)
{
    Pager pager(3);
    pager.model->setSelectedIndex(2);
    pager.surface->scroll(*notch(-1, 10));
    EXPECT_EQ(pager.model->page(), 1);
    // The selected index belonged to the page being left, so the turn has to drop it.
    EXPECT_EQ(pager.model->selectedIndex(), std::nullopt);
    EXPECT_TRUE(pager.surface->isAnimating());
    // Further notches of the same burst turn nothing.
    pager.surface->scroll(*notch(-1, 10.1));
    // This notch comes 0.2 s after the one before and still belongs to the burst; the next comes
    // after 0.3 s and starts a new one.
    pager.surface->scroll(*notch(-1, 10.3));
    EXPECT_EQ(pager.model->page(), 1);
    // A pause ends the burst.
    pager.surface->scroll(*notch(-1, 10.6));
    EXPECT_EQ(pager.model->page(), 2);
    // The spoken page number counts from one, so page index 2 is read out as page 3 of 3.
    EXPECT_EQ(pager.surface->accessibleName(), QStringLiteral("应用页面，第 3 页，共 3 页"));
    pager.settleDown();
    EXPECT_FALSE(pager.surface->isAnimating());
    EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), -1600);
}

TEST(PagingSurfaceInput, ATouchpadGestureMovesThePagesAndSettlesWhenItEnds)
{
    Pager pager(3);
    pager.surface->scroll(*touchpad(-10, Qt::ScrollBegin, 20));
    pager.surface->scroll(*touchpad(-120, Qt::ScrollUpdate, 20.02));
    EXPECT_TRUE(pager.surface->engine().isTracking());
    // The delta of the beginning event counts too: -10 and -120 give -130.
    EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), -130);
    EXPECT_FALSE(pager.surface->showsLivePages());
    // The whole gesture asks for at most 150 of the 800 points, well under half a page, and still
    // turns the page when it ends.
    pager.surface->scroll(*touchpad(-20, Qt::ScrollEnd, 20.04));
    EXPECT_FALSE(pager.surface->engine().isTracking());
    EXPECT_EQ(pager.model->page(), 1);
    pager.settleDown();
    EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), -800);
    EXPECT_TRUE(pager.surface->showsLivePages());
}

TEST(PagingSurfaceInput, ASwipeTurnsOnePageUnlessAScrollCameJustBefore)
{
    Pager pager(3);
    // Angle 0 turns to the next page, 180 to the previous one, and 90, being vertical, turns
    // nothing.
    const auto swipe = [](double angle, double time) {
        auto event = std::make_unique<QNativeGestureEvent>(Qt::SwipeNativeGesture,
            QPointingDevice::primaryPointingDevice(), 3, QPointF(400, 300), QPointF(400, 300),
            QPointF(400, 300), angle, QPointF());
        event->setTimestamp(ulong(time * 1000));
        return event;
    };
    pager.surface->swipe(*swipe(0, 30));
    EXPECT_EQ(pager.model->page(), 1);
    pager.surface->swipe(*swipe(180, 30.6));
    EXPECT_EQ(pager.model->page(), 0);
    // A scroll without any movement is enough to hold back the swipe that follows 0.4 s later.
    pager.surface->scroll(*notch(0, 31));
    pager.surface->swipe(*swipe(0, 31.4));
    EXPECT_EQ(pager.model->page(), 0);
    // By now the scroll is 1.5 s old, so it is the vertical angle that keeps the page where it is.
    pager.surface->swipe(*swipe(90, 32.5));
    EXPECT_EQ(pager.model->page(), 0);
}

TEST(PagingSurfaceInput, TouchpadGesturesAsQtDeliversThemOnLinuxTurnOnePageWhenTheyAreSwipes)
{
    using namespace TouchpadGestures;
    const QList<QPointF> left {{-12, 1}, {-20, 2}, {-25, -1}};
    const QList<QPointF> right {{15, 0}, {30, 3}};
    struct Row
    {
        const char *name;
        Events events;
        int page; // starting on page 1 of 3
    };
    // The sideways sums decide the first rows: left adds up to -57, right to 45 and the thirty
    // small steps to -60, which all turn, while -35 is too short. The upward row reaches -50
    // sideways but -70 vertically. The last row drops the first event of the sequence, so the rest
    // has no gesture to belong to.
    const Row rows[] = {
        {"three fingers to the left: the next page", swipe(3, left, 30), 2},
        {"four fingers to the right: the previous page", swipe(4, right, 30), 0},
        {"many small movements add up", swipe(3, QList<QPointF>(30, QPointF(-2, 0.5)), 30), 2},
        {"a short movement is no swipe", swipe(3, {{-20, 0}, {-15, 0}}, 30), 1},
        {"mostly upward is no swipe", swipe(3, {{-30, -40}, {-20, -30}}, 30), 1},
        {"two fingers scroll, they never swipe", swipe(2, left, 30), 1},
        {"a pinch that drifts sideways is no swipe", pinch(4, left, -0.05, 30), 1},
        {"pans without a beginning are no swipe", Events(swipe(3, left, 30).mid(1)), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new pager for each row keeps the timing and page of one gesture from affecting the
        // next.
        Pager pager(3);
        // Starting on the middle page makes a turn in either direction visible; the reset then
        // puts the surface at rest on that page before input arrives.
        pager.model->setPage(1);
        pager.surface->reset();
        for (const auto &event : row.events)
            pager.surface->swipe(*event);
        EXPECT_EQ(pager.model->page(), row.page);
    }
}

TEST(PagingSurfaceInput, OneTouchpadSwipeTurnsOnePageAndAScrollJustBeforeStopsIt)
{
    using namespace TouchpadGestures;
    Pager pager(3);
    const QList<QPointF> left {{-30, 0}, {-30, 0}};
    // Two movements of -30 make one swipe, and the page turns once for the whole gesture. The
    // second gesture, one second later, is free to turn again.
    for (const auto &event : swipe(3, left, 30))
        pager.surface->swipe(*event);
    EXPECT_EQ(pager.model->page(), 1);
    for (const auto &event : swipe(3, left, 31))
        pager.surface->swipe(*event);
    EXPECT_EQ(pager.model->page(), 2);

    pager.surface->scroll(*notch(0, 32));
    // 80 points to the right would go back to page 1, but the scroll was only 0.2 s earlier.
    for (const auto &event : swipe(3, {{40, 0}, {40, 0}}, 32.2))
        pager.surface->swipe(*event);
    EXPECT_EQ(pager.model->page(), 2);
}

TEST(PagingSurfaceInput, ADragReportedEndedAtOnceStillTurnsThePage)
{
    Pager pager(3);
    // The first report of this drag is also its last, so beginning and ending must both happen
    // within one call.
    pager.surface->drag(-200, true);
    EXPECT_EQ(pager.model->page(), 1);
    EXPECT_FALSE(pager.surface->engine().isTracking());
    EXPECT_FALSE(pager.surface->mouseTranslation().has_value());
}

TEST(PagingSurfaceInput, AGestureThatInterruptsASettleStartsFromWhatIsDrawn)
{
    Pager pager(3);
    pager.surface->scroll(*notch(-1, 10));
    pager.advance(0.05);
    const double drawn = pager.surface->displayedOrigin();
    // The origin must lie clearly between the rest positions 0 and -800; otherwise the
    // interruption below would prove nothing.
    ASSERT_LT(drawn, -2);
    ASSERT_GT(drawn, -798);

    pager.surface->drag(-4, false);
    // The pages continue from where they were drawn, not from the settle's target.
    EXPECT_NEAR(pager.surface->displayedOrigin(), drawn - 4, 1e-6);
    EXPECT_FALSE(pager.surface->isAnimating());
    pager.surface->drag(-4, true);
    // The notch had already made 1 the model's page, and a drag of a few points neither takes that
    // back nor turns further.
    EXPECT_EQ(pager.model->page(), 1);
}

TEST(PagingSurfaceInput, AResetDuringASettleShowsTheCurrentPageAtRestAtOnce)
{
    Pager pager(3);
    pager.surface->scroll(*notch(-1, 10));
    pager.advance(0.05);
    ASSERT_TRUE(pager.surface->isAnimating());
    ASSERT_FALSE(pager.surface->showsLivePages());
    pager.surface->reset();
    EXPECT_FALSE(pager.surface->isAnimating());
    EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), -800);
    EXPECT_TRUE(pager.surface->showsLivePages());
    // The strip widget itself has to be moved as well, since live pages are shown at its position
    // rather than drawn from pictures.
    EXPECT_EQ(pager.surface->strip()->pos(), QPoint(-800, 0));
    pager.settleDown();
    // A reset must not leave the frame clock ticking for a settle that no longer exists.
    EXPECT_FALSE(pager.frames.isRunning());
}

TEST(PagingSurfaceInput, AClickOnAnIconAtRestReachesTheIcon)
{
    Pager pager(3);
    int hides = 0;
    pager.model->onHide = [&] { ++hides; };
    QTest::mouseClick(pager.surface->windowHandle(), Qt::LeftButton, {}, pager.iconCentre(0, 2));
    EXPECT_EQ(pager.clicks(0, 2), 1);
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(pager.surface->hitTarget(pager.iconCentre(0, 2)), pager.cell(0, 2));
}

TEST(PagingSurfaceInput, AClickOnEmptySpaceHidesTheLauncherOrEndsEditMode)
{
    Pager pager(3);
    int hides = 0;
    pager.model->onHide = [&] { ++hides; };
    EXPECT_EQ(pager.surface->hitTarget(emptySpace(pager)), pager.surface.get());
    QTest::mouseClick(pager.surface->windowHandle(), Qt::LeftButton, {}, emptySpace(pager));
    EXPECT_EQ(hides, 1);

    pager.model->setIsEditing(true);
    // The surface is configured again so that it takes up the editing state before the click.
    pager.configure();
    QTest::mouseClick(pager.surface->windowHandle(), Qt::LeftButton, {}, emptySpace(pager));
    // The count stays at 1 because this click ended edit mode instead of hiding the launcher.
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(pager.model->isEditing());
}

TEST(PagingSurfaceInput, WhilePagesMoveEveryClickGoesToTheSurface)
{
    Pager pager(3);
    int hides = 0;
    pager.model->onHide = [&] { ++hides; };
    pager.surface->settle(1, 0);
    pager.model->setPage(1);
    pager.advance(0.03);
    // The pages must still be more than 2 points from page 1's rest position, or the click could
    // count as one at rest and reach the icon.
    ASSERT_GT(std::abs(pager.surface->displayedOrigin() + 800), 2);
    const QPoint icon = pager.iconCentre(1, 0);
    EXPECT_EQ(pager.surface->hitTarget(icon), pager.surface.get());
    QTest::mouseClick(pager.surface->windowHandle(), Qt::LeftButton, {}, icon);
    EXPECT_EQ(pager.clicks(1, 0), 0);
    // Released where it was pressed: a click on empty space.
    EXPECT_EQ(hides, 1);

    // A gesture in progress keeps the clicks too, even at rest.
    pager.settleDown();
    pager.surface->scroll(*touchpad(-1, Qt::ScrollBegin, 40));
    ASSERT_TRUE(pager.surface->engine().isTracking());
    EXPECT_EQ(pager.surface->hitTarget(pager.iconCentre(1, 0)), pager.surface.get());
}

TEST(PagingSurfaceInput, OverlappingIconsGoToTheFirstInChildOrder)
{
    Pager pager(1);
    IconSurface *first = pager.cell(0, 0);
    IconSurface *second = pager.cell(0, 1);
    // The second cell (drawn over the first) is moved onto it.
    second->setCellGeometry(first->cellBounds().translated(first->pos()));
    // The new geometry has to be laid out before the hit test, which would otherwise see the
    // second cell in its old place.
    second->layoutIfNeeded();
    const QPoint point = pager.iconCentre(0, 0);
    // Qt's own lookup of a child at a point prefers the topmost widget, here the second cell, so
    // this order has to come from the surface.
    EXPECT_EQ(pager.surface->hitTarget(point), first);
    QTest::mouseClick(pager.surface->windowHandle(), Qt::LeftButton, {}, point);
    EXPECT_EQ(pager.clicks(0, 0), 1);
    EXPECT_EQ(pager.clicks(0, 1), 0);
}

// The distance is how far the mouse moves to the left; the other two numbers are the hides and the
// page expected after the release.
struct ThresholdRow
{
    const char *label;
    int distance;
    int hides;
    int page;
};

TEST(PagingSurfaceInput, AMouseDragOnTheBackgroundTurnsPagesFromEightPoints)
{
    const ThresholdRow rows[] = {
        {"seven points is a click", 7, 1, 0},
        {"eight points drags, too little to turn", 8, 0, 0},
        {"a long drag turns the page", 300, 0, 1},
    };
    for (const ThresholdRow &row : rows) {
        SCOPED_TRACE(row.label);
        Pager pager(3);
        int hides = 0;
        pager.model->onHide = [&] { ++hides; };
        const QPoint start = emptySpace(pager);
        QTest::mousePress(pager.surface->windowHandle(), Qt::LeftButton, {}, start);
        QTest::mouseMove(pager.surface->windowHandle(), start - QPoint(row.distance, 0));
        // Tracking starts during the move, before the button is released: at 7 points the press is
        // still a click, at 8 it has become a drag and can no longer hide the launcher.
        EXPECT_EQ(pager.surface->engine().isTracking(), row.distance >= 8);
        QTest::mouseRelease(
            pager.surface->windowHandle(), Qt::LeftButton, {}, start - QPoint(row.distance, 0));
        EXPECT_EQ(hides, row.hides);
        EXPECT_EQ(pager.model->page(), row.page);
        EXPECT_FALSE(pager.surface->engine().isTracking());
    }
}

TEST(PagingSurfaceInput, AFolderPagerDoesNothingOnAClickOnEmptySpace)
{
    Pager pager(1);
    pager.model->mutateItems([](QList<LayoutItem> &items) {
        items.append(LayoutItem {QStringLiteral("F"), LayoutItem::Kind::Folder, QStringLiteral("文件夹"),
            {fixtures::appID("p0a0"), fixtures::appID("p0a1")}});
    });
    pager.model->setOpenFolderID(QStringLiteral("F"));
    int hides = 0;
    pager.model->onHide = [&] { ++hides; };
    // This second surface shares the pager's frames and model. Being declared after the pager, it
    // is destroyed first.
    PagingSurface folder(pager.frames);
    folder.setPageRenderer(std::make_shared<TestPageRenderer>(pager.frames));
    folder.resize(600, 400);
    folder.configureFolder(*pager.model, QStringLiteral("F"), 0, 60, 600, [](int) {});
    folder.show();
    QTest::mouseClick(folder.windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(hides, 0);
    pager.model->setIsEditing(true);
    QTest::mouseClick(folder.windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    // The click does nothing to the launcher, but it still ends edit mode, so a folder's empty
    // space is not simply deaf to clicks.
    EXPECT_FALSE(pager.model->isEditing());
}

TEST(PagingSurfaceInput, WithInputOffClicksGoWhereQtSendsThem)
{
    Pager pager(3);
    int hides = 0;
    pager.model->onHide = [&] { ++hides; };
    // A rename in progress is what turns the surface's input off, once configure has passed it on.
    pager.model->setRenameTarget(fixtures::appID("p0a0"));
    pager.configure();
    // Null means the surface claims nothing at this point and leaves delivery to Qt, which is why
    // the icon below still gets its click.
    EXPECT_EQ(pager.surface->hitTarget(pager.iconCentre(0, 1)), nullptr);
    QTest::mouseClick(pager.surface->windowHandle(), Qt::LeftButton, {}, pager.iconCentre(0, 1));
    EXPECT_EQ(pager.clicks(0, 1), 1);
    QTest::mouseClick(pager.surface->windowHandle(), Qt::LeftButton, {}, emptySpace(pager));
    EXPECT_EQ(hides, 0);
    pager.surface->scroll(*notch(-1, 10));
    EXPECT_EQ(pager.model->page(), 0);
}

TEST(PagingSurfaceInput, TheModelHooksReachTheSurfaceWhileItLives)
{
    // A grid of 4 by 3 holds 12 items, so index / 12 puts items 0 to 11 on page 0 and 12 to 19 on
    // page 1, giving the two hosts expected below.
    auto model = fixtures::makeModel(fixtures::grid(4, 3));
    QStringList names;
    for (int index = 0; index < 20; ++index)
        names.append(QStringLiteral("a%1").arg(index));
    model->setRecords(fixtures::catalogue(names));
    model->setItems(fixtures::appItems(QStringLiteral("a"), 20));
    QMap<QString, int> pages;
    for (int index = 0; index < 20; ++index)
        pages.insert(fixtures::appID(QStringLiteral("a%1").arg(index)), index / 12);
    model->setItemPages(pages);

    TileContext context(*model);
    const LauncherPager pager {*model, 60, 100};
    PagingSurface *surface = pager.makeView(context);
    surface->resize(800, 600);
    // Posted events are delivered here so that work queued by the resize is done before the hosts
    // are counted.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(surface->hosts().size(), 2);
    // The pages are the launcher's grid pages.
    auto *page = qobject_cast<LauncherGridPage *>(surface->hosts().at(1)->hosting()->content());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->content().items, model->itemsOnPage(1));
    model->onPagingDrag(-300, true);
    EXPECT_EQ(model->page(), 1);
    const auto wheel = notch(1, 50);
    model->onPagingScroll(wheel.get());
    EXPECT_EQ(model->page(), 0);
    model->onPagingReset();
    EXPECT_FALSE(surface->isAnimating());

    // The surface goes before the context its tiles were made with. The hooks must stay callable
    // afterwards and do nothing: the drag of -300 and the swipe at angle 0 would each turn to page
    // 1 if a surface still answered.
    delete surface;
    model->onPagingDrag(-300, true);
    model->onPagingScroll(wheel.get());
    model->onPagingReset();
    QNativeGestureEvent swipe(Qt::SwipeNativeGesture, QPointingDevice::primaryPointingDevice(), 3, QPointF(),
        QPointF(), QPointF(), 0, QPointF());
    model->onPagingSwipe(&swipe);
    EXPECT_EQ(model->page(), 0);
}

} // namespace
