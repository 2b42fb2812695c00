#pragma once

class QNativeGestureEvent;

// Turns swipe gestures into the paging engine's swipe input.
namespace SwipePagingInput {

// The horizontal direction of a swipe in the engine's sense: −1 toward the next page (a
// swipe to the right, angle 0°), +1 toward the previous one (to the left, 180°), 0 for an
// upward or downward swipe. Qt reports a swipe by its angle in degrees.
double horizontalDelta(const QNativeGestureEvent &event);

// The event's timestamp in seconds.
double time(const QNativeGestureEvent &event);

} // namespace SwipePagingInput
