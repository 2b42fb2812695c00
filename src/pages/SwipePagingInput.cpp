/*
 * Reduces native gesture events to a sideways direction of −1 or +1. One-event swipes are judged
 * by their angle alone; touchpad sequences are summed in TouchpadSwipe from begin to end and
 * judged only at the end, so one object must see the whole stream in order.
 */
#include "pages/SwipePagingInput.h"

#include <QNativeGestureEvent>

#include <cmath>
#include <numbers>

namespace SwipePagingInput {

double horizontalDelta(const QNativeGestureEvent &event)
{
    const double across = std::cos(event.value() * std::numbers::pi / 180);
    // Angles within about 60° of horizontal count: 45° has a cosine of 0.71 and gives −1, 90°
    // gives 0.
    if (!std::isfinite(across) || std::abs(across) < 0.5)
        return 0;
    return across > 0 ? -1 : 1;
}

double time(const QNativeGestureEvent &event)
{
    return double(event.timestamp()) / 1000;
}

bool isSwipeInput(Qt::NativeGestureType type)
{
    switch (type) {
    case Qt::SwipeNativeGesture:
    case Qt::BeginNativeGesture:
    case Qt::PanNativeGesture:
    case Qt::ZoomNativeGesture:
    case Qt::RotateNativeGesture:
    case Qt::EndNativeGesture:
        return true;
    default:
        return false;
    }
}

std::optional<double> TouchpadSwipe::take(const QNativeGestureEvent &event)
{
    switch (event.gestureType()) {
    case Qt::SwipeNativeGesture:
        return horizontalDelta(event);
    case Qt::BeginNativeGesture:
        *this = TouchpadSwipe();
        // The reset just above discards whatever a sequence without an end event left behind.
        m_active = true;
        m_fingers = event.fingerCount();
        return std::nullopt;
    case Qt::PanNativeGesture:
        if (m_active && std::isfinite(event.delta().x()) && std::isfinite(event.delta().y())) {
            m_x += event.delta().x();
            m_y += event.delta().y();
        }
        return std::nullopt;
    case Qt::ZoomNativeGesture:
    case Qt::RotateNativeGesture:
        m_pinch = true;
        return std::nullopt;
    case Qt::EndNativeGesture: {
        // Copied before the reset, so every way out below leaves a fresh state.
        const TouchpadSwipe ended = *this;
        *this = TouchpadSwipe();
        if (!ended.m_active || ended.m_pinch || ended.m_fingers < 3)
            return std::nullopt;
        // Totals of (−60, 20) give −1; (−50, 50) is no swipe, as a tie counts as vertical.
        if (std::abs(ended.m_x) < kDistance || std::abs(ended.m_x) <= std::abs(ended.m_y))
            return std::nullopt;
        return ended.m_x < 0 ? -1.0 : 1.0;
    }
    default:
        return std::nullopt;
    }
}

} // namespace SwipePagingInput
