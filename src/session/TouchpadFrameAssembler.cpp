/*
 * Keeps the last known state of each slot and turns it into a frame at every SYN_REPORT. The owner
 * first seeds the slots and the current slot from the device, then passes events to feed() in the
 * order they arrive, as most of them apply to the slot selected last.
 */
#include "session/TouchpadFrameAssembler.h"

#include <linux/input.h>

bool TouchpadGeometry::isValid() const
{
    return slotCount >= 1 && slotCount <= kMaxSlots && x.maximum > x.minimum && y.maximum > y.minimum;
}

TouchpadFrameAssembler::TouchpadFrameAssembler(const TouchpadGeometry &geometry)
    : m_geometry(geometry)
    , m_slots(qBound(0, geometry.slotCount, TouchpadGeometry::kMaxSlots))
{ }

void TouchpadFrameAssembler::setSlot(int index, const Slot &slot)
{
    if (index >= 0 && index < m_slots.size())
        m_slots[index] = slot;
}

void TouchpadFrameAssembler::setCurrentSlot(int index)
{
    m_currentSlot = index;
}

std::optional<TouchpadFrame> TouchpadFrameAssembler::feed(const input_event &event)
{
    if (event.type == EV_SYN) {
        if (event.code == SYN_DROPPED) {
            m_dropping = true;
            for (Slot &slot : m_slots)
                slot.trackingId = -1;
            return std::nullopt;
        }
        if (event.code != SYN_REPORT)
            return std::nullopt;
        m_dropping = false;
        // Seconds and microseconds become one number: 12 s and 500000 µs give 12.5.
        return frame(double(event.input_event_sec) + double(event.input_event_usec) / 1e6);
    }
    if (m_dropping || event.type != EV_ABS)
        return std::nullopt;
    if (event.code == ABS_MT_SLOT) {
        m_currentSlot = event.value;
        return std::nullopt;
    }
    // The slot number comes from the device, so it is checked before it is used as an index.
    if (m_currentSlot < 0 || m_currentSlot >= m_slots.size())
        return std::nullopt;
    Slot &slot = m_slots[m_currentSlot];
    switch (event.code) {
    case ABS_MT_TRACKING_ID:
        slot.trackingId = event.value < 0 ? -1 : event.value;
        break;
    case ABS_MT_POSITION_X:
        slot.x = event.value;
        break;
    case ABS_MT_POSITION_Y:
        slot.y = event.value;
        break;
    case ABS_MT_TOOL_TYPE:
        slot.palm = event.value == MT_TOOL_PALM;
        break;
    default:
        break;
    }
    return std::nullopt;
}

TouchpadFrame TouchpadFrameAssembler::frame(double timestamp) const
{
    TouchpadFrame result;
    result.timestamp = timestamp;
    // A valid geometry keeps both divisors above zero. With a range of 1000 to 5000 the width is
    // 4000, and a contact at 2000 gets x = 0.25.
    const double width = double(m_geometry.x.maximum) - m_geometry.x.minimum;
    const double height = double(m_geometry.y.maximum) - m_geometry.y.minimum;
    for (const Slot &slot : m_slots) {
        if (slot.trackingId < 0)
            continue;
        result.contacts.append(TouchpadContact {slot.trackingId, (slot.x - m_geometry.x.minimum) / width,
            (slot.y - m_geometry.y.minimum) / height,
            slot.palm ? TouchpadContact::Tool::Palm : TouchpadContact::Tool::Finger});
    }
    return result;
}
