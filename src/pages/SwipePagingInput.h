#pragma once

#include <Qt>

#include <optional>

class QNativeGestureEvent;

// Turns swipe gestures into the paging engine's swipe input.
namespace SwipePagingInput {

// The horizontal direction of a swipe in the engine's sense: −1 toward the next page (a
// swipe to the right, angle 0°), +1 toward the previous one (to the left, 180°), 0 for an
// upward or downward swipe. Qt reports a swipe by its angle in degrees.
double horizontalDelta(const QNativeGestureEvent &event);

// The event's timestamp in seconds.
double time(const QNativeGestureEvent &event);

// Whether events of `type` can be part of a swipe: Qt's one-event swipe, and the begin,
// pan and end events of a touchpad gesture together with the zoom and rotation events that
// tell a pinch from a swipe.
bool isSwipeInput(Qt::NativeGestureType type);

// Recognises touchpad swipes in the gesture sequences Qt delivers on X11 (XInput 2.4) and
// Wayland (pointer gestures): BeginNativeGesture with the number of fingers,
// PanNativeGesture events whose delta() is the fingers' movement in pixels, then
// EndNativeGesture (a cancelled gesture ends the same way). A pinch arrives as the same kind
// of sequence with zoom or rotation events among the pans; such a sequence is never a swipe,
// and neither is one of fewer than three fingers (two fingers scroll).
class TouchpadSwipe
{
public:
    // Horizontal movement, in pixels, from which a sequence counts as a swipe.
    static constexpr double kDistance = 40;

    // Takes the next event of the window's gesture stream. Answers the engine's swipe delta
    // (as horizontalDelta) when `event` completes a swipe: a sequence of at least three
    // fingers that moved at least kDistance sideways and more sideways than up or down, −1
    // when the fingers went left (the pages follow them to the next one), +1 when they went
    // right. Qt's one-event swipe answers its own direction at once; everything else nullopt.
    std::optional<double> take(const QNativeGestureEvent &event);

private:
    bool m_active = false;
    bool m_pinch = false;
    int m_fingers = 0;
    double m_x = 0;
    double m_y = 0;
};

} // namespace SwipePagingInput
