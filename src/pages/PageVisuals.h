#pragma once

#include "model/PageTransitionStyle.h"
#include "motion/Transform3D.h"

#include <QSizeF>
#include <QTransform>

// How each page of a pager looks for a position of its strip in a transition style: where
// the page lies, how opaque it is and its 3-D transform about its centre. Pure: the pager
// asks on every frame of a move or settle, the tests at sampled positions.
namespace PageVisuals {

// The transition under way and where the pages are carried.
struct Transition
{
    // The style that decides the looks: the standard one under Reduce Motion.
    PageTransitionStyle style = PageTransitionStyle::Standard;
    // The width of a page (the pager's width) in points.
    double width = 0;
    int hostCount = 0;
    // The page the motion started from and, for the flip, the page it turns to and its
    // direction (+1 toward the next page, −1 toward the previous one).
    int spinStartPage = 0;
    int cubeTargetPage = 0;
    double cubeDirection = 1;
    // The pages are stacked at x = 0 (the flip's stage) instead of side by side on the strip.
    bool onCubeStage = false;
};

// The look of one page.
struct HostVisual
{
    // The left edge of the page in the pager, before its transform.
    double x = 0;
    double opacity = 1;
    // The page's transform about its centre, in the design's axes.
    Transform3D transform;
    bool operator==(const HostVisual &) const = default;
};

// The look of page `index` with the strip's origin at `origin` (page p rests at −p × width):
// the flip's cube faces for the flip style, else the fade and scale of the style at the
// page's distance from the shown position.
HostVisual hostVisual(const Transition &transition, int index, double origin);

// Where a page `pageSize` in size under `visual` is drawn: the exact projective map from the
// page's coordinates to the pager's.
QTransform placement(const HostVisual &visual, QSizeF pageSize);

// Whether a page under `visual` shows anything in a pager of `pageSize`: not transparent,
// facing the viewer and overlapping the pager.
bool isShown(const HostVisual &visual, QSizeF pageSize);

// Whether a page under `visual` shows exactly as it rests at x (opaque, untransformed, on
// whole points), so that the live page can stand in for its picture.
bool isAtRest(const HostVisual &visual);

} // namespace PageVisuals
