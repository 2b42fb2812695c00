/*
 * Checks the arithmetic behind page changes: opacity and scale by distance, a turning angle, two
 * spring curves and the faces of a turning cube. Looks, angles and cube corners are compared with
 * tables of labelled rows, while the two curves are compared with their closed formulas written
 * out here, so a changed constant shows as a mismatch. The cube tests follow the path a page
 * takes: the transform from cubeFace is flattened to a QTransform about the page's centre and then
 * applied to corners. The tests share no state and can run in any order.
 */
#include "motion/ProjectiveTransform.h"
#include "pages/PageTransitionGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace PageTransitionGeometry;
constexpr double pi = std::numbers::pi;

struct VisualRow
{
    const char *label;
    PageTransitionStyle style;
    double distance;
    bool outgoing;
    PageVisual visual;
};

TEST(PageTransitionGeometry, VisualFadesAndScalesByStyle)
{
    // A straight line through the first two fade rows would reach −0.35 a page away, so the
    // expected 0 also needs a floor. Depth treats the two sides differently: at half a page the
    // outgoing one has shrunk to 0.89 and the incoming one is enlarged to 1.06. Its distances 2, 5
    // and −1 must look like 1, 1 and 0.
    const VisualRow rows[] = {
        {"fade at rest", PageTransitionStyle::Fade, 0, true, {1, 1}},
        {"fade half way", PageTransitionStyle::Fade, 0.5, false, {0.325, 0.97}},
        {"fade a page away", PageTransitionStyle::Fade, 1, true, {0, 0.94}},
        {"depth outgoing half way", PageTransitionStyle::Depth, 0.5, true, {0.76, 0.89}},
        {"depth incoming half way", PageTransitionStyle::Depth, 0.5, false, {0.89, 1.06}},
        {"depth distance clamped to a page", PageTransitionStyle::Depth, 2, true, {0.52, 0.78}},
        {"depth incoming far", PageTransitionStyle::Depth, 5, false, {0.78, 1.12}},
        {"depth negative distance clamped", PageTransitionStyle::Depth, -1, true, {1, 1}},
        {"standard", PageTransitionStyle::Standard, 0.5, true, {1, 1}},
        {"flip", PageTransitionStyle::Flip, 0.5, false, {1, 1}},
        {"magic", PageTransitionStyle::Magic, 0.7, true, {1, 1}},
    };
    for (const VisualRow &row : rows) {
        SCOPED_TRACE(row.label);
        const PageVisual visual = PageTransitionGeometry::visual(row.style, row.distance, row.outgoing);
        EXPECT_NEAR(visual.opacity, row.visual.opacity, 1e-12);
        EXPECT_NEAR(visual.scale, row.visual.scale, 1e-12);
    }
}

// The angle is in radians, positive forward and negative back. A small tilt replaces the turn when
// the source page is the first or last and the position lies beyond it; 4.5 from page 2 is past
// the last page as well, yet counts as a turn.
struct AngleRow
{
    const char *label;
    double position;
    int sourcePage;
    int pageCount;
    double width;
    double angle;
};

TEST(PageTransitionGeometry, MagicAngleTurnsOncePerPageAndTiltsPastTheEnds)
{
    // A turn is 2π per page from the source page, held to one round: 2.5 − 2 gives π, but 4.5 − 2
    // gives 2π and not 5π. A tilt is the overshoot in points over a divisor, at most π / 18. Width
    // 1000 uses 70, so 0.03 pages give 30 / 70 of the tilt; width 300 uses 36, so they give 9 /
    // 36, a quarter.
    const AngleRow rows[] = {
        {"half a page on", 2.5, 2, 5, 1000, pi},
        {"a quarter back", 1.75, 2, 5, 1000, -pi / 2},
        {"more than a page: one turn", 4.5, 2, 5, 1000, 2 * pi},
        {"past the first page, wide", -0.5, 0, 5, 1000, -pi / 18},
        {"past the first page, narrow", -0.5, 0, 5, 5, -pi / 18},
        {"just past the first page", -0.01, 0, 5, 1000, -pi / 18 * (0.01 * 1000 / 70)},
        {"past the last page", 4.03, 4, 5, 1000, pi / 18 * (0.03 * 1000 / 70)},
        {"past the last page, tilt grows with the width", 4.03, 4, 5, 300, pi / 18 * (0.03 * 300 / 36)},
        {"a single page, both ends", 0.02, 0, 1, 1000, pi / 18 * (0.02 * 1000 / 70)},
        {"forward from the first page turns", 0.25, 0, 5, 1000, pi / 2},
    };
    for (const AngleRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NEAR(magicAngle(row.position, row.sourcePage, row.pageCount, row.width), row.angle, 1e-12);
    }
}

TEST(PageTransitionGeometry, SpringTravelIsTheSettleSpringsResponse)
{
    for (double velocity : {0.0, 3.0, 10.0}) {
        SCOPED_TRACE(velocity);
        // This b makes the formula start at 0 with the slope 20 + 5b = velocity: velocity 0 gives
        // b = −4, velocity 10 gives −2. The decay rates 15 and 20 are real roots, so the spring
        // does not oscillate.
        const double b = (velocity - 20) / 5;
        for (double t : {0.0, 0.02, 0.1, 0.3, 0.6}) {
            const double formula = 1 + b * std::exp(-15 * t) + (-1 - b) * std::exp(-20 * t);
            EXPECT_NEAR(springTravel(t, velocity), formula, 1e-12) << "at " << t;
        }
        // Times before the start need a cut-off, because the formula runs away there: at −0.5 with
        // velocity 0 it would be about 58,800.
        EXPECT_EQ(springTravel(-0.5, velocity), 0);
        EXPECT_NEAR(springTravel(5, velocity), 1, 1e-12);
        // Its slope at the start is the initial velocity.
        EXPECT_NEAR(springTravel(1e-7, velocity) / 1e-7, velocity, 1e-4);
    }
}

TEST(PageTransitionGeometry, CubeTravelBouncesBeyondOneAndEndsExactlyThere)
{
    EXPECT_EQ(cubeTravel(0), 0);
    EXPECT_EQ(cubeTravel(-1), 0);
    // Compared exactly on purpose: at 1 the formula still stands about 0.00005 above 1, so the
    // function has to return 1 itself and hold it from there on.
    EXPECT_EQ(cubeTravel(1), 1);
    EXPECT_EQ(cubeTravel(1.2), 1);
    for (double x : {0.1, 0.3, 0.5, 0.7, 0.95}) {
        // The argument 0 … 1 is spread over 0.78 in the formula. The factor of the sine is 10.25 /
        // 7.1545…, which makes the curve start with slope zero.
        const double t = 0.78 * x;
        const double formula = 1
            - std::exp(-10.25 * t)
                * (std::cos(7.154544010627093 * t) + 1.4326559435199546 * std::sin(7.154544010627093 * t));
        EXPECT_NEAR(cubeTravel(x), formula, 1e-12) << "at " << x;
    }
    // At 0.5 the formula gives about 1.008, so callers cannot take 1 as an upper limit.
    EXPECT_GT(cubeTravel(0.5), 1);
}

// Corners are where the page's own corners land. A face a quarter turn away shows its back, since
// the viewer stands over the middle of the page, and it is expected at opacity 0.
struct FaceRow
{
    const char *label;
    double position;
    int index;
    double opacity;
    bool front;
    QPointF topLeft;
    QPointF topRight;
    QPointF bottomLeft;
    QPointF bottomRight;
};

// A page 1000 × 800 points turning from page 0 to page 1 (direction +1), seen from 1250
// points. Corners were computed by hand from the cube's rotation, translation and
// perspective, in widget coordinates with the page's centre as the anchor.
TEST(PageTransitionGeometry, CubeFacesMapThePageCorners)
{
    // Half way, the edge shared by both faces stands 500 × √2 − 500 ≈ 207.1 points nearer than a
    // flat page, so it is enlarged by 1 / (1 − 207.1 / 1250) ≈ 1.1986, and 400 − 400 × 1.1986 ≈
    // −79.4.
    const QPointF edgeTop(500, -79.4354695);
    const QPointF edgeBottom(500, 879.435469);
    const FaceRow rows[] = {
        {"source at the start: flat", 0, 0, 1, true, {0, 0}, {1000, 0}, {0, 800}, {1000, 800}},
        {"target at the start: turned away on the right", 0, 1, 0, false, {1000, 0}, {777.777778, 177.777778},
            {1000, 800}, {777.777778, 622.222222}},
        {"source half way", 0.5, 0, 0.9375, true, {-5.07627228, 114.285714}, edgeTop,
            {-5.07627228, 685.714286}, edgeBottom},
        {"target half way: shares the front edge", 0.5, 1, 1, true, edgeTop, {1005.07627, 114.285714},
            edgeBottom, {1005.07627, 685.714286}},
        {"source at the end: turned away on the left", 1, 0, 0, false, {222.222222, 177.777778}, {0, 0},
            {222.222222, 622.222222}, {0, 800}},
        {"target at the end: flat", 1, 1, 1, true, {0, 0}, {1000, 0}, {0, 800}, {1000, 800}},
        // Beyond a whole page both faces slide on, opposite to the direction.
        {"target past the end", 1.4, 1, 1, true, {-400, 0}, {600, 0}, {-400, 800}, {600, 800}},
    };
    for (const FaceRow &row : rows) {
        SCOPED_TRACE(row.label);
        // The arguments after the width are the face's page, the position, the source page, the
        // target page and the direction.
        const CubeFaceLook face = cubeFace(1000, row.index, row.position, 0, 1, 1);
        EXPECT_NEAR(face.opacity, row.opacity, 1e-12);
        EXPECT_EQ(ProjectiveTransform::showsFront(face.transform), row.front);
        const QTransform map = ProjectiveTransform::toQTransform(face.transform, QPointF(500, 400));
        const QPointF corners[] = {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}};
        const QPointF expected[] = {row.topLeft, row.topRight, row.bottomLeft, row.bottomRight};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(map.map(corners[i]).x(), expected[i].x(), 1e-5) << "corner " << i;
            EXPECT_NEAR(map.map(corners[i]).y(), expected[i].y(), 1e-5) << "corner " << i;
        }
    }
}

TEST(PageTransitionGeometry, CubeTurningBackMirrorsTheTurnForward)
{
    // From page 1 back to page 0 half way, the faces stand where they stand half way forward.
    for (int index : {0, 1}) {
        // Source, target and direction swap together, while position 0.5 stays, as it is measured
        // along the strip and not along the turn.
        const QTransform back
            = ProjectiveTransform::toQTransform(cubeFace(1000, index, 0.5, 1, 0, -1).transform, {500, 400});
        const QTransform forward
            = ProjectiveTransform::toQTransform(cubeFace(1000, index, 0.5, 0, 1, 1).transform, {500, 400});
        for (const QPointF corner : {QPointF(0, 0), QPointF(1000, 800)}) {
            EXPECT_NEAR(back.map(corner).x(), forward.map(corner).x(), 1e-9);
            EXPECT_NEAR(back.map(corner).y(), forward.map(corner).y(), 1e-9);
        }
    }
}

TEST(PageTransitionGeometry, CubeFaceHidesOtherPagesAndSlidesWithoutATarget)
{
    const CubeFaceLook other = cubeFace(1000, 3, 0.5, 0, 1, 1);
    EXPECT_EQ(other.opacity, 0);
    EXPECT_EQ(other.transform, Transform3D());
    const CubeFaceLook noWidth = cubeFace(0, 0, 0.5, 0, 1, 1);
    EXPECT_EQ(noWidth.opacity, 0);

    // With source and target equal there is nothing to turn to, so the face follows the strip:
    // (2.25 − 2) × 1000 = 250 points to the left.
    const CubeFaceLook slide = cubeFace(1000, 2, 2.25, 2, 2, 1);
    EXPECT_EQ(slide.opacity, 1);
    EXPECT_EQ(slide.transform, Transform3D::translation(-250, 0, 0));
}

TEST(PageTransitionGeometry, CubeIsSeenFromNoCloserThan450Points)
{
    // Element (4, 4) is 1 − depth / viewing distance at the middle of the face. Width 1000 is seen
    // from 1250, giving 1 + 54.5 / 1250 ≈ 1.0436. In proportion width 200 would be seen from 250
    // and give the same value; the floor of 450 makes it 1 + 10.9 / 450 ≈ 1.0242.
    EXPECT_NEAR(cubeFace(200, 0, 0.3, 0, 1, 1).transform.at(4, 4),
        1 - (std::cos(0.3 * pi / 2) * 100 - 100) / 450, 1e-12);
    EXPECT_NEAR(cubeFace(1000, 0, 0.3, 0, 1, 1).transform.at(4, 4),
        1 - (std::cos(0.3 * pi / 2) * 500 - 500) / 1250, 1e-12);
}

} // namespace
