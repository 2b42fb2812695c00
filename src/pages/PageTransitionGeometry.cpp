/*
 * Computes looks and travel as pure functions of their arguments, so calls may come in any order.
 * The springs give a fraction of a travel; cubeFace(), magicAngle() and visual() turn a position
 * or distance into a look. The caller brings position, start page and direction along each time.
 */
#include "pages/PageTransitionGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PageTransitionGeometry {

PageVisual visual(PageTransitionStyle style, double distance, bool outgoing)
{
    const double d = std::clamp(distance, 0.0, 1.0);
    switch (style) {
    case PageTransitionStyle::Fade:
        return {PageTransitionStyles::fadeOpacity(d), 0.94 + 0.06 * (1 - d)};
    case PageTransitionStyle::Depth:
        if (outgoing)
            return {1 - 0.48 * d, 1 - 0.22 * d};
        return {1 - 0.22 * d, 1 + 0.12 * d};
    case PageTransitionStyle::Standard:
    case PageTransitionStyle::Flip:
    case PageTransitionStyle::Magic:
        break;
    }
    return {1, 1};
}

double magicAngle(double position, int sourcePage, int pageCount, double width)
{
    const double diff = position - sourcePage;
    const bool pastEnd = (sourcePage == 0 && diff < 0) || (sourcePage == pageCount - 1 && diff > 0);
    if (pastEnd) {
        // The tilt is full after 12 % of the width, held between 1 and 70 points. At 400 points
        // wide that is 48 points, so a pull of 0.06 pages (24 points) tilts by 5 degrees.
        const double pulled = std::abs(diff) * width / std::clamp(0.12 * width, 1.0, 70.0);
        return std::copysign(std::numbers::pi / 18 * std::min(pulled, 1.0), diff);
    }
    return std::clamp(diff, -1.0, 1.0) * 2 * std::numbers::pi;
}

Spring settleSpring(double initialVelocity)
{
    return Spring(1, 300, 35, initialVelocity);
}

double springTravel(double seconds, double initialVelocity)
{
    return settleSpring(initialVelocity).travel(std::max(seconds, 0.0));
}

double cubeTravel(double at)
{
    // Returned outright, since the spring only approaches 1 and would leave the flip a trace
    // short.
    if (at >= 1)
        return 1;
    // Natural frequency 12.5 rad/s and damping ratio 0.82 with mass 1.
    const Spring flip(1, 12.5 * 12.5, 2 * 0.82 * 12.5);
    return flip.travel(cubeDuration * std::clamp(at, 0.0, 1.0));
}

CubeFaceLook cubeFace(
    double width, int index, double position, int sourcePage, int targetPage, double direction)
{
    if (width <= 0 || (index != sourcePage && index != targetPage))
        return {0, Transform3D()};
    const double w = position - sourcePage;
    if (sourcePage == targetPage)
        return {1, Transform3D::translation(-w * width, 0, 0)};

    const double p = std::min(std::abs(w), 1.0);
    const double a = p * std::numbers::pi / 2;
    const double h = width / 2;
    // Travel beyond one page slides both faces on: w = 1.05 at 400 points and direction 1 gives
    // −20.
    const double extra = std::max(std::abs(w) - 1, 0.0) * -direction * width;
    const bool source = index == sourcePage;
    double angle;
    double tx;
    double tz;
    // Both faces stay on one cube. Halfway at 400 points and direction 1, a is 45 degrees: the
    // source lies at tx −141, the target at +141, both at tz −59. The source starts and the target
    // ends at the identity.
    if (source) {
        angle = -direction * a;
        tx = extra + std::sin(a) * h * -direction;
        tz = std::cos(a) * h - h;
    } else {
        angle = (std::numbers::pi / 2 - a) * direction;
        tx = extra + std::cos(a) * h * direction;
        tz = std::sin(a) * h - h;
    }
    const double distance = std::max(1.25 * width, 450.0);
    // Turned about the vertical axis first, then moved sideways and back, then seen in
    // perspective.
    const Transform3D transform = Transform3D::rotation(angle, 0, 1, 0) * Transform3D::translation(tx, 0, tz)
        * Transform3D::perspective(distance);
    const auto face
        = source ? PageTransitionStyles::CubeFace::Source : PageTransitionStyles::CubeFace::Target;
    return {PageTransitionStyles::cubeOpacity(p, face), transform};
}

} // namespace PageTransitionGeometry
