#pragma once

#include "model/PageTransitionStyle.h"
#include "motion/Spring.h"
#include "motion/Transform3D.h"

// The formulas that turn a page's place in a page change into how it looks: opacity and
// scale, the cube faces of the flip, the icons' spin of the magic style and the travel of
// the settle spring. They keep no state and read no clock, so the pager and the settings'
// transition previews move identically. Positions and distances are in pages (1 = one page
// width), widths and translations in points, angles in radians in the design's sense
// (positive = counter-clockwise on screen), times in seconds.
namespace PageTransitionGeometry {

// The duration of one flip in the transition previews.
inline constexpr double cubeDuration = 0.78;

// How a page looks in the styles that fade or scale it.
struct PageVisual
{
    double opacity;
    double scale;
    bool operator==(const PageVisual &) const = default;
};

// The look of a page `distance` pages from the shown position (clamped to 0…1); `outgoing`
// is whether it is the page the motion started from. Fade fades and scales both pages,
// depth shrinks and dims the outgoing page and brings the other in enlarged and dimmed;
// the other styles leave opacity and scale at 1.
PageVisual visual(PageTransitionStyle style, double distance, bool outgoing);

// The spin of the icons in the magic style with the pages shown at `position`, the motion
// having started from `sourcePage` of `pageCount` pages `width` points wide: one full turn
// per page travelled (at most one either way); past the first or last page a tilt that grows
// with the points pulled, up to 10 degrees.
double magicAngle(double position, int sourcePage, int pageCount, double width);

// The settle spring of the pager (mass 1, stiffness 300, damping 35) starting with
// `initialVelocity` travels per second.
Spring settleSpring(double initialVelocity);

// The fraction of the travel the settle spring covered `seconds` after its start (0 at and
// before the start) with `initialVelocity` travels per second: 1 + b·e^(−15t) + (−1 − b)·e^(−20t)
// with b = (v − 20) / 5; no overshoot while v ≤ 20.
double springTravel(double seconds, double initialVelocity);

// The fraction of a flip covered at the normalised time `at` of a flip of cubeDuration
// (clamped to 0…1): an underdamped spring (12.5 rad/s, damping ratio 0.82) that passes
// slightly beyond 1 before it comes to rest; exactly 1 at 1 and after.
double cubeTravel(double at);

// How one face of the flip looks.
struct CubeFaceLook
{
    double opacity;
    // The face's 3-D transform about its centre, in the design's axes.
    Transform3D transform;
};

// The face of page `index` when the pages are shown at `position`, in a flip from
// `sourcePage` to `targetPage` in `direction` (+1 toward the next page, −1 toward the
// previous one), pages `width` points wide. A page that is neither source nor target (or a
// width of 0 or less) is hidden; with source = target the page slides flat. Otherwise the
// two pages are neighbouring faces of a cube turning about its vertical axis, seen from
// max(1.25 · width, 450) points.
CubeFaceLook cubeFace(
    double width, int index, double position, int sourcePage, int targetPage, double direction);

} // namespace PageTransitionGeometry
