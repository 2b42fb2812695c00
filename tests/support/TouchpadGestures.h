#pragma once

#include <QList>
#include <QNativeGestureEvent>
#include <QPointF>
#include <QPointingDevice>

#include <memory>

// Touchpad gestures as Qt's X11 (XInput 2.4) and Wayland (pointer gestures) platforms deliver
// them to a window: BeginNativeGesture with the finger count, one PanNativeGesture per
// movement (value 0, the movement in delta()), for a pinch also Rotate and Zoom events
// carrying their own changes, then EndNativeGesture. Every event carries the pointer
// position and the timestamp in milliseconds, as Qt's gesture dispatch builds it.
namespace TouchpadGestures {

using Events = QList<std::shared_ptr<QNativeGestureEvent>>;

// The touchpad the events come from, as the platform registers it.
inline const QPointingDevice *touchpad()
{
    // Never destroyed: a device must not outlive the application's device list.
    static const QPointingDevice *device = new QPointingDevice(QStringLiteral("test touchpad"), 4711,
        QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger,
        QInputDevice::Capability::Position | QInputDevice::Capability::MouseEmulation, 5, 3);
    return device;
}

inline std::shared_ptr<QNativeGestureEvent> event(
    Qt::NativeGestureType type, int fingers, QPointF position, double value, QPointF delta, double seconds)
{
    auto made = std::make_shared<QNativeGestureEvent>(
        type, touchpad(), fingers, position, position, position, value, delta);
    made->setTimestamp(ulong(seconds * 1000));
    return made;
}

// A swipe of `fingers` fingers moving by `moves` in turn, starting at `seconds`, 10 ms apart.
inline Events swipe(int fingers, const QList<QPointF> &moves, double seconds, QPointF position = {400, 300})
{
    Events events {event(Qt::BeginNativeGesture, fingers, position, 0, {}, seconds)};
    for (const QPointF &move : moves) {
        seconds += 0.01;
        events.append(event(Qt::PanNativeGesture, fingers, position, 0, move, seconds));
    }
    events.append(event(Qt::EndNativeGesture, fingers, position, 0, {}, seconds + 0.01));
    return events;
}

// A pinch whose fingers also drift by `moves`: each update is a pan, then a zoom of `scale`.
inline Events pinch(
    int fingers, const QList<QPointF> &moves, double scale, double seconds, QPointF position = {400, 300})
{
    Events events {event(Qt::BeginNativeGesture, fingers, position, 0, {}, seconds)};
    for (const QPointF &move : moves) {
        seconds += 0.01;
        events.append(event(Qt::PanNativeGesture, fingers, position, 0, move, seconds));
        events.append(event(Qt::ZoomNativeGesture, fingers, position, scale, {}, seconds));
    }
    events.append(event(Qt::EndNativeGesture, fingers, position, 0, {}, seconds + 0.01));
    return events;
}

} // namespace TouchpadGestures
