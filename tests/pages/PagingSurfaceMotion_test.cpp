/*
 * Checks how a paging surface moves between pages: which settle ends an animation, when frame
 * ticks run, and how each transition style draws the pages on the way. A test builds a Pager,
 * which joins a surface of 800-wide pages to a model and a clock, then moves, drags, scrolls or
 * settles the surface and reads back what it presents. Advancing that clock by hand stops a settle
 * at a chosen moment, and settleDown runs it to rest. Strip origins are negative multiples of 800
 * at rest, so page 2 lies at -1600.
 */
#include "PagerFixture.h"
#include "pages/PageTransitionGeometry.h"
#include "support/PixelDifference.h"
#include "support/Waiting.h"

#include <QImage>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace pagertest;

// Counts the paints a widget is sent, its own and those of a picture taken of it.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget &widget, int &paints)
        : m_paints(paints)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        // Lets the event through, so the widget paints as usual; true would swallow it.
        return false;
    }

private:
    // Refers to the caller's counter, which has to outlive this object and so is declared before
    // it.
    int &m_paints;
};

TEST(PagingSurfaceMotion, OnlyTheNewestSettleEndsTheAnimation)
{
    Pager pager(3);
    pager.surface->settle(1, 0);
    ASSERT_TRUE(pager.surface->isAnimating());
    pager.advance(0.3);
    pager.surface->settle(2, 0);
    // The first settle would have ended by now; the second still runs.
    pager.advance(0.3);
    EXPECT_TRUE(pager.surface->isAnimating());
    // Now 0.7 s after the first settle, beyond the 0.62 s that the SettlePlan tests allow a
    // spring, but only 0.4 s into the second. The end of the first must not stop the second.
    pager.advance(0.1);
    EXPECT_TRUE(pager.surface->isAnimating());
    pager.settleDown();
    EXPECT_FALSE(pager.surface->isAnimating());
    EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), -1600);
    EXPECT_FALSE(pager.frames.isRunning());
}

TEST(PagingSurfaceMotion, ASettleOntoThePageShownNeedsNoFrames)
{
    Pager pager(3);
    const int generation = pager.surface->animationGeneration();
    pager.surface->settle(0, 500);
    EXPECT_FALSE(pager.surface->isAnimating());
    EXPECT_FALSE(pager.surface->needsFrames());
    // The generation goes up although nothing runs: a settle without animation still replaces the
    // one before it. With no distance to travel, the velocity of 500 starts no spring either.
    EXPECT_EQ(pager.surface->animationGeneration(), generation + 1);
    EXPECT_TRUE(pager.surface->showsLivePages());
}

TEST(PagingSurfaceMotion, ASecondSettleContinuesFromWhereTheFirstIsDrawn)
{
    Pager pager(3);
    pager.surface->settle(1, 0);
    pager.advance(0.08);
    const double drawn = pager.surface->displayedOrigin();
    // Guards the premise that the strip is between page 0 at 0 and page 1 at -800. At either end a
    // jump on the second settle could go unnoticed.
    ASSERT_LT(drawn, -10);
    ASSERT_GT(drawn, -790);
    pager.surface->settle(0, 0);
    EXPECT_NEAR(pager.surface->displayedOrigin(), drawn, 1e-9);
    // The new path starts at exactly the drawn origin, not at -800 where the first settle was
    // heading, which would show as a jump.
    EXPECT_EQ(pager.surface->settleOrigins().first(), drawn);
    EXPECT_EQ(pager.surface->settleOrigins().last(), 0);
}

TEST(PagingSurfaceMotion, NothingTicksAtRest)
{
    Pager pager(3);
    pager.settleDown();
    EXPECT_FALSE(pager.frames.isRunning());
    // With false the strip needs no ticks after the drag; the call with true leaves a settle
    // running, which needs them until it rests.
    pager.surface->drag(-100, false);
    EXPECT_FALSE(pager.surface->needsFrames());
    pager.surface->drag(-400, true);
    EXPECT_TRUE(pager.surface->needsFrames());
    EXPECT_TRUE(pager.frames.isRunning());
    pager.settleDown();
    EXPECT_FALSE(pager.surface->needsFrames());
    EXPECT_FALSE(pager.frames.isRunning());

    // Hidden mid-settle, it asks for no frames either.
    pager.surface->settle(0, 0);
    pager.surface->hide();
    EXPECT_FALSE(pager.surface->needsFrames());
}

// The look one style must give with the strip at -400, half of an 800-wide page. `pictures` tells
// whether pictures are drawn in place of the live pages.
struct LookRow
{
    const char *style;
    // Page 0 and page 1 with the strip half way between them.
    double opacity0;
    double scale0;
    double opacity1;
    double scale1;
    bool pictures;
};

TEST(PagingSurfaceMotion, EachStyleGivesThePagesTheirLookWhileTheyMove)
{
    // Taken from the style's own curve, so the fade row checks that the surface applies the curve,
    // not what its value is.
    const double fadeHalf = PageTransitionStyles::fadeOpacity(0.5);
    const LookRow rows[] = {
        {"standard", 1, 1, 1, 1, true},
        {"fade", fadeHalf, 0.97, fadeHalf, 0.97, true},
        {"depth", 0.76, 0.89, 0.89, 1.06, true},
        {"magic", 1, 1, 1, 1, false},
    };
    for (const LookRow &row : rows) {
        SCOPED_TRACE(row.style);
        Pager pager(3, 5, QString::fromLatin1(row.style));
        // Page 0 rests at x = 0 and page 1 at 800, so this move puts them at -400 and 400. Page 2
        // lands at 1600 - 400 = 1200, outside the 800-wide view, and is not shown.
        pager.surface->apply({PagingEngine::Action::move(0, -400)});
        EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), -400);
        const PageVisuals::HostVisual first = pager.surface->presentedVisual(0);
        const PageVisuals::HostVisual second = pager.surface->presentedVisual(1);
        EXPECT_DOUBLE_EQ(first.x, -400);
        EXPECT_DOUBLE_EQ(second.x, 400);
        EXPECT_NEAR(first.opacity, row.opacity0, 1e-12);
        EXPECT_NEAR(first.transform.at(1, 1), row.scale0, 1e-12);
        EXPECT_NEAR(second.opacity, row.opacity1, 1e-12);
        EXPECT_NEAR(second.transform.at(1, 1), row.scale1, 1e-12);
        EXPECT_TRUE(pager.surface->showsPage(0));
        EXPECT_TRUE(pager.surface->showsPage(1));
        EXPECT_FALSE(pager.surface->showsPage(2));
        EXPECT_EQ(pager.surface->showsLivePages(), !row.pictures);
        // Live pages slide on the strip; pictures stand in for them with the strip away.
        if (row.pictures)
            EXPECT_GE(pager.surface->strip()->x(), 800);
        else
            EXPECT_EQ(pager.surface->strip()->x(), -400);
    }
}

// Both faces keep x at 0, because the matrix alone turns and places them. The expected matrix
// comes from cubeFace at 300 / 800 = 0.375 of the way.
TEST(PagingSurfaceMotion, TheFlipTurnsTheTwoPagesAsFacesOfACube)
{
    Pager pager(3, 5, QStringLiteral("flip"));
    pager.surface->apply({PagingEngine::Action::move(0, -300)});
    EXPECT_EQ(pager.surface->spinStartPage(), 0);
    EXPECT_EQ(pager.surface->cubeTargetPage(), 1);
    EXPECT_EQ(pager.surface->cubeDirection(), 1);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        const auto face = PageTransitionGeometry::cubeFace(800, index, 0.375, 0, 1, 1);
        const PageVisuals::HostVisual visual = pager.surface->presentedVisual(index);
        EXPECT_EQ(visual.x, 0);
        EXPECT_EQ(visual.transform, face.transform);
        EXPECT_DOUBLE_EQ(visual.opacity, face.opacity);
        EXPECT_TRUE(pager.surface->showsPage(index));
    }
    EXPECT_FALSE(pager.surface->showsPage(2));
    EXPECT_FALSE(pager.surface->showsLivePages());

    // Backward from page 1 the cube turns the other way, toward page 0.
    pager.surface->reset();
    pager.model->setPage(1);
    // Reset again after the model's page change, so that the move starts from page 1 at rest, with
    // nothing left of the forward turn.
    pager.surface->reset();
    pager.surface->apply({PagingEngine::Action::move(1, 200)});
    EXPECT_EQ(pager.surface->cubeDirection(), -1);
    EXPECT_EQ(pager.surface->cubeTargetPage(), 0);
}

TEST(PagingSurfaceMotion, DuringASettleThePagesLookFollowsTheStrip)
{
    Pager pager(3, 5, QStringLiteral("depth"));
    // One wheel notch of -120 without a scroll phase starts a settle toward page 1. The event is a
    // temporary that lives until the end of this statement, long enough for the call to read it.
    pager.surface->scroll(*std::make_unique<QWheelEvent>(QPointF(), QPointF(), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    for (double step : {0.02, 0.05, 0.1}) {
        pager.advance(step);
        SCOPED_TRACE(pager.surface->displayedOrigin());
        const double origin = pager.surface->displayedOrigin();
        // The share of the way done. At an origin of -200 it is 0.25: page 0 is looked up at
        // distance 0.25 as the leaving page, page 1 at 0.75 as the coming one.
        const double distance = std::abs(origin / 800);
        const auto leaving = PageTransitionGeometry::visual(PageTransitionStyle::Depth, distance, true);
        const auto coming = PageTransitionGeometry::visual(PageTransitionStyle::Depth, 1 - distance, false);
        EXPECT_NEAR(pager.surface->presentedVisual(0).opacity, leaving.opacity, 1e-9);
        EXPECT_NEAR(pager.surface->presentedVisual(1).transform.at(1, 1), coming.scale, 1e-9);
    }
    pager.settleDown();
    EXPECT_TRUE(pager.surface->showsLivePages());
    EXPECT_EQ(pager.surface->presentedVisual(1), PageVisuals::HostVisual());
}

TEST(PagingSurfaceMotion, DuringASettleEveryStylesPicturesSlideWithTheStrip)
{
    // Whatever look a style gives the pages, they lie where the strip carries them: the page
    // left and the page reached side by side, as far along as the settle's spring.
    for (const char *style : {"standard", "fade", "depth"}) {
        SCOPED_TRACE(style);
        Pager pager(3, 5, QString::fromLatin1(style));
        pager.surface->apply({PagingEngine::Action::settle(1, 0)});
        for (double step : {0.02, 0.03, 0.05}) {
            pager.advance(step);
            const double origin = pager.surface->displayedOrigin();
            SCOPED_TRACE(origin);
            // The checks below need a strip on its way, since at rest the live pages are back and
            // no picture has a place to compare.
            ASSERT_LT(origin, -1);
            ASSERT_GT(origin, -799);
            EXPECT_FALSE(pager.surface->showsLivePages());
            EXPECT_DOUBLE_EQ(pager.surface->presentedVisual(0).x, origin);
            // One page width apart: with the origin at -300, page 0 lies at -300 and page 1 at
            // 500.
            EXPECT_DOUBLE_EQ(pager.surface->presentedVisual(1).x, origin + 800);
        }
        pager.settleDown();
        EXPECT_EQ(pager.surface->presentedVisual(1), PageVisuals::HostVisual());
    }
}

TEST(PagingSurfaceMotion, UnderReduceMotionPagesJumpAndFadeIn)
{
    ReducedMotion reduced(true);
    Pager pager(3, 5, QStringLiteral("fade"));
    pager.surface->apply({PagingEngine::Action::move(0, -300)});
    // The move is not followed at all: the strip stays on page 0 until the settle puts it on page
    // 1 in one step.
    EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), 0);
    EXPECT_TRUE(pager.surface->showsLivePages());

    pager.surface->apply({PagingEngine::Action::settle(1, 0)});
    EXPECT_DOUBLE_EQ(pager.surface->displayedOrigin(), -800);
    // The fade runs evenly from 0.65 to 1 in 0.12 s. After 0.06 s it is at 0.65 + 0.35 / 2 =
    // 0.825, and at 0.13 s it is over.
    EXPECT_NEAR(pager.surface->presentedStripOpacity(), 0.65, 1e-9);
    EXPECT_EQ(pager.model->page(), 1);
    // The standard look: no fading or scaling of the pages themselves.
    EXPECT_EQ(pager.surface->presentedVisual(1), PageVisuals::HostVisual());
    pager.advance(0.06);
    EXPECT_NEAR(pager.surface->presentedStripOpacity(), 0.825, 1e-6);
    pager.advance(0.07);
    EXPECT_DOUBLE_EQ(pager.surface->presentedStripOpacity(), 1);
    pager.settleDown();
    EXPECT_FALSE(pager.surface->isAnimating());
    EXPECT_TRUE(pager.surface->showsLivePages());
}

// The angles of the turning icons of page `index`, at the pager's time.
QList<double> iconAngles(Pager &pager, int index)
{
    QList<double> angles;
    for (const PageRotationTarget &target : PagingSurface::pageIconTargets(pager.surface->hosts().at(index)))
        angles.append(target.angle(pager.clock.now()));
    return angles;
}

TEST(PagingSurfaceMotion, TheMagicStyleTurnsTheIconsOfTheStartPageAndItsNeighboursOnly)
{
    Pager pager(4, 3, QStringLiteral("magic"));
    // A quarter of the way to page 1: a quarter turn for pages 0 and 1, none further on.
    pager.surface->apply({PagingEngine::Action::move(0, -200)});
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        // A whole page of travel makes a whole turn, so 200 of 800 gives pi / 2. Start page 0 has
        // only page 1 as a neighbour; pages 2 and 3 stay upright.
        const double expected = index <= 1 ? std::numbers::pi / 2 : 0;
        for (double angle : iconAngles(pager, index))
            EXPECT_NEAR(angle, expected, 1e-9);
    }

    // The settle turns them along the strip's spring, a whole turn once page 1 rests.
    pager.surface->apply({PagingEngine::Action::settle(1, 0)});
    pager.advance(0.05);
    const double halfway = iconAngles(pager, 1).first();
    EXPECT_GT(halfway, std::numbers::pi / 2);
    EXPECT_LT(halfway, 2 * std::numbers::pi);
    pager.settleDown();
    // The angle stays at 2 pi and is not folded back to 0, although the icon looks upright either
    // way.
    for (double angle : iconAngles(pager, 0))
        EXPECT_NEAR(angle, 2 * std::numbers::pi, 1e-9);

    // Leaving the magic look (here for Reduce Motion) puts every icon back upright at the
    // next update of the pages' looks.
    pager.surface->apply({PagingEngine::Action::move(1, -200)});
    // Page 2 is a neighbour of start page 1, so its icons must be turned by now; otherwise the
    // zeros below would hold without anything being put back.
    ASSERT_NE(iconAngles(pager, 2).first(), 0);
    ReducedMotion reduced(true);
    pager.surface->reset();
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        for (double angle : iconAngles(pager, index))
            EXPECT_EQ(angle, 0);
    }
}

// One wheel event on a resting page and the tilt it must cause. `page` is where the pager stands,
// 0 to 4, and `wheel` the angle delta, 120 for a notch. Degrees are positive past the last page
// and negative before the first.
struct TiltRow
{
    const char *label;
    const char *style;
    int page;
    QPoint wheel;
    Qt::ScrollPhase phase;
    bool reduceMotion;
    double degrees; // the tilt at its peak; 0: no tilt
};

// A tilt needs an end page, a scroll away from the other pages, no scroll phase, the magic style
// and no Reduce Motion; the rows with 0 degrees each lack something of this. In the sideways row
// the x of -120 decides, as the smaller y of 10 points the other way.
TEST(PagingSurfaceMotion, AWheelNotchPastTheFirstOrLastPageTiltsThatPagesIconsInTheMagicStyle)
{
    const TiltRow rows[] = {
        {"past the last page", "magic", 4, QPoint(0, -120), Qt::NoScrollPhase, false, 10},
        {"before the first page", "magic", 0, QPoint(0, 120), Qt::NoScrollPhase, false, -10},
        {"sideways past the last page", "magic", 4, QPoint(-120, 10), Qt::NoScrollPhase, false, 10},
        {"in the middle the page turns", "magic", 2, QPoint(0, -120), Qt::NoScrollPhase, false, 0},
        {"a touchpad's scroll with phases", "magic", 4, QPoint(0, -120), Qt::ScrollBegin, false, 0},
        {"another style", "depth", 4, QPoint(0, -120), Qt::NoScrollPhase, false, 0},
        {"under Reduce Motion", "magic", 4, QPoint(0, -120), Qt::NoScrollPhase, true, 0},
    };
    for (const TiltRow &row : rows) {
        SCOPED_TRACE(row.label);
        ReducedMotion reduced(row.reduceMotion);
        Pager pager(5, 3, QString::fromLatin1(row.style));
        pager.model->setPage(row.page);
        pager.surface->reset();
        const QWheelEvent event(QPointF(400, 300), QPointF(400, 300), QPoint(), row.wheel, Qt::NoButton,
            Qt::NoModifier, row.phase, false);
        pager.surface->scroll(event);
        const double now = pager.clock.now();
        const QList<PageRotationTarget> targets
            = PagingSurface::pageIconTargets(pager.surface->hosts().at(row.page));
        ASSERT_FALSE(targets.isEmpty());
        for (const PageRotationTarget &target : targets) {
            EXPECT_EQ(target.hasAnimation(PageRotationTarget::kEdgeTiltKey, now), row.degrees != 0);
            if (row.degrees == 0)
                continue;
            // There at 38 % of 0.26 s, back at rest when the 0.26 s are over.
            EXPECT_NEAR(target.angle(now + 0.38 * 0.26), row.degrees * std::numbers::pi / 180, 1e-9);
            EXPECT_NEAR(target.angle(now + 0.26), 0, 1e-9);
        }
        // Only the row in the middle turns the page, from 2 to 3. The other rows without a tilt
        // start on page 4 and stay there, so 0 degrees alone does not decide it.
        EXPECT_EQ(pager.model->page(), row.degrees == 0 && row.page == 2 ? 3 : row.page);
    }
}

// The grabbed picture of `widget` at the size it has.
QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(PagingSurfaceMotion, MovingPagesAreDrawnFromTheirPicturesWhereTheLivePagesWouldBe)
{
    Pager pager(3);
    const QImage first = picture(pager.surface->hosts().at(0));
    const QImage second = picture(pager.surface->hosts().at(1));
    pager.surface->apply({PagingEngine::Action::move(0, -400)});
    ASSERT_FALSE(pager.surface->showsLivePages());
    const QImage frame = picture(pager.surface.get());
    // A grab is sized in device pixels, so this also pins a pixel ratio of 1, which the rectangles
    // copied below rely on.
    ASSERT_EQ(frame.size(), QSize(800, 600));
    // At -400 the left half of the frame is the right half of page 0, and the right half is the
    // left half of page 1. The limit of 0 asks for identical pixels.
    EXPECT_EQ(PixelDifference::between(frame.copy(0, 0, 400, 600), first.copy(400, 0, 400, 600)).largest, 0);
    EXPECT_EQ(PixelDifference::between(frame.copy(400, 0, 400, 600), second.copy(0, 0, 400, 600)).largest, 0);
}

// Pictures of the pages taken while icons are still on their way would show empty tiles and
// go with the next arrival: the pages at rest are not drawn for them until nothing is
// pending, and then are (an arrival warms them again).
TEST(PagingSurfaceMotion, PagePicturesWaitForThePicturesOnTheirWay)
{
    Pager pager(3);
    bool pending = true;
    // The lambda reads the local by reference, so changing `pending` later changes the answer
    // without setting the callback again.
    pager.surface->setPicturesPending([&pending] { return pending; });
    // Lets events left over from the show run before the counter is attached, so that their paints
    // are not taken for page pictures.
    QCoreApplication::processEvents();
    int paints = 0;
    PaintCounter counter(*pager.page(0), paints);
    pager.surface->discardPagePictures();
    QTest::qWait(400);
    EXPECT_EQ(paints, 0);

    pending = false;
    // Past the quiet time that follows the show.
    pager.advance(1.0);
    // Flipping the flag notifies no one; this call is what sets the pictures going again. Taking
    // one paints the page, which the counter sees.
    pager.surface->discardPagePictures();
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints > 0; }, TestWait::kDeadlineMs));
}

} // namespace
