/*
 * Checks where a page stands and how it looks for a given scroll origin, and whether it counts as
 * shown. A Transition describes the state of the whole pager; hostVisual combines it with a page
 * index and the origin into one page's x, opacity and transform, which isShown and placement then
 * read against the page size. Some expected values are taken from PageTransitionGeometry, so these
 * tests cover how its results are used and not the curves themselves.
 */
#include "motion/ProjectiveTransform.h"
#include "pages/PageTransitionGeometry.h"
#include "pages/PageVisuals.h"

#include <gtest/gtest.h>

namespace {

using PageVisuals::HostVisual;
using PageVisuals::Transition;

// With pages 1000 wide an origin reads directly as a position: −1300 is 1.3 pages along, and page
// 2 then stands at 2 × 1000 − 1300 = 700.
constexpr double width = 1000;
const QSizeF page(width, 600);

// Four pages with a move from page 1 to page 2 under way. The flip tests pass true for onStage,
// which stacks the pages as cube faces instead of placing them on the strip.
Transition transition(PageTransitionStyle style, bool onStage = false)
{
    Transition t;
    t.style = style;
    t.width = width;
    t.hostCount = 4;
    t.spinStartPage = 1;
    t.cubeTargetPage = 2;
    t.cubeDirection = 1;
    t.onCubeStage = onStage;
    return t;
}

struct SampleRow
{
    const char *label;
    PageTransitionStyle style;
    int index;
    double origin;
    double x;
    double opacity;
    double scale;
    bool shown;
};

TEST(PageVisuals, SlidingStylesPlacePagesOnTheStripAndFadeOrScaleThem)
{
    // At −1300 page 1 is 0.3 pages away, so fade scales it by 1 − 0.06 × 0.3 = 0.982. Page 3 is
    // 1.7 away and keeps the look of one page, 0 and 0.94. Touching the view is not being shown: a
    // page at x 1000 begins exactly where the view ends.
    const SampleRow rows[] = {
        {"standard, current page at rest", PageTransitionStyle::Standard, 1, -1000, 0, 1, 1, true},
        {"standard, next page off screen", PageTransitionStyle::Standard, 2, -1000, 1000, 1, 1, false},
        {"standard, next page a third in", PageTransitionStyle::Standard, 2, -1300, 700, 1, 1, true},
        {"magic slides like standard", PageTransitionStyle::Magic, 2, -1300, 700, 1, 1, true},
        {"fade, leaving page a third out", PageTransitionStyle::Fade, 1, -1300, -300,
            PageTransitionGeometry::visual(PageTransitionStyle::Fade, 0.3, true).opacity, 0.94 + 0.06 * 0.7,
            true},
        {"fade, coming page two thirds away", PageTransitionStyle::Fade, 2, -1300, 700,
            PageTransitionGeometry::visual(PageTransitionStyle::Fade, 0.7, false).opacity, 0.94 + 0.06 * 0.3,
            true},
        {"fade, a page away is transparent", PageTransitionStyle::Fade, 3, -1300, 1700, 0, 0.94, false},
        {"depth, leaving page half way", PageTransitionStyle::Depth, 1, -1500, -500, 0.76, 0.89, true},
        {"depth, coming page half way", PageTransitionStyle::Depth, 2, -1500, 500, 0.89, 1.06, true},
    };
    for (const SampleRow &row : rows) {
        SCOPED_TRACE(row.label);
        const HostVisual visual = PageVisuals::hostVisual(transition(row.style), row.index, row.origin);
        EXPECT_DOUBLE_EQ(visual.x, row.x);
        EXPECT_NEAR(visual.opacity, row.opacity, 1e-12);
        // Elements count from 1, so these two are the horizontal and the vertical scale.
        EXPECT_NEAR(visual.transform.at(1, 1), row.scale, 1e-12);
        EXPECT_NEAR(visual.transform.at(2, 2), row.scale, 1e-12);
        EXPECT_EQ(PageVisuals::isShown(visual, page), row.shown);
    }
}

TEST(PageVisuals, AScaledPageScalesAboutItsCentre)
{
    const HostVisual visual = PageVisuals::hostVisual(transition(PageTransitionStyle::Depth), 2, -1500);
    const QTransform map = PageVisuals::placement(visual, page);
    // Scale 1.06 about (500, 300), then moved 500 to the right.
    EXPECT_NEAR(map.map(QPointF(500, 300)).x(), 1000, 1e-9);
    EXPECT_NEAR(map.map(QPointF(500, 300)).y(), 300, 1e-9);
    // Half the page, 500 × 300, grows to 530 × 318, so the corner lands at (470, −18). Scaling
    // about the corner would have left it at (500, 0).
    EXPECT_NEAR(map.map(QPointF(0, 0)).x(), 1000 - 530, 1e-9);
    EXPECT_NEAR(map.map(QPointF(0, 0)).y(), 300 - 318, 1e-9);
}

TEST(PageVisuals, TheFlipStacksTheTwoFacesOnTheStage)
{
    const Transition flip = transition(PageTransitionStyle::Flip, true);
    const HostVisual source = PageVisuals::hostVisual(flip, 1, -1400);
    const HostVisual target = PageVisuals::hostVisual(flip, 2, -1400);
    const HostVisual other = PageVisuals::hostVisual(flip, 0, -1400);
    // Origin −1400 is position 1.4, between source page 1 and target page 2. On the stage x stays
    // 0, because the face's transform alone places the page.
    const auto face = PageTransitionGeometry::cubeFace(width, 2, 1.4, 1, 2, 1);
    EXPECT_EQ(target.x, 0);
    EXPECT_EQ(target.transform, face.transform);
    EXPECT_DOUBLE_EQ(target.opacity, face.opacity);
    EXPECT_TRUE(PageVisuals::isShown(target, page));
    EXPECT_TRUE(PageVisuals::isShown(source, page));
    EXPECT_FALSE(PageVisuals::isShown(other, page));

    // Turned 40 % of the way toward the next page, the target face comes in from the right:
    // its left edge is right of the middle, and it is drawn smaller at its far edge.
    const QTransform map = PageVisuals::placement(target, page);
    // After 36° of the quarter turn the near edge stands at about x 631 and is about 713 tall, the
    // far edge about 403, against 600 for the flat page.
    EXPECT_GT(map.map(QPointF(0, 300)).x(), 500);
    const double nearHeight = map.map(QPointF(0, 600)).y() - map.map(QPointF(0, 0)).y();
    const double farHeight = map.map(QPointF(1000, 600)).y() - map.map(QPointF(1000, 0)).y();
    EXPECT_LT(farHeight, nearHeight);
}

TEST(PageVisuals, AtRestOnlyTheCurrentPageShowsAndItShowsAsItIs)
{
    for (PageTransitionStyle style : PageTransitionStyles::all) {
        SCOPED_TRACE(PageTransitionStyles::toString(style).toStdString());
        Transition rest = transition(style, style == PageTransitionStyle::Flip);
        // A target equal to the start page means that no turn is under way; for the flip, cubeFace
        // then only slides, here by 0 points.
        rest.cubeTargetPage = rest.spinStartPage;
        const HostVisual current = PageVisuals::hostVisual(rest, 1, -1000);
        EXPECT_TRUE(PageVisuals::isAtRest(current));
        EXPECT_TRUE(PageVisuals::isShown(current, page));
        EXPECT_EQ(PageVisuals::placement(current, page), QTransform());
        // Depth is left out because an incoming page a whole page away is scaled to 1.12 about its
        // centre, which brings 60 of its points into the view.
        if (style != PageTransitionStyle::Depth) {
            EXPECT_FALSE(PageVisuals::isShown(PageVisuals::hostVisual(rest, 0, -1000), page));
            EXPECT_FALSE(PageVisuals::isShown(PageVisuals::hostVisual(rest, 2, -1000), page));
        }
    }
}

} // namespace
