#pragma once

#include "session/TouchpadFrame.h"

#include <QList>

#include <optional>

struct input_event;

// The range a touchpad declares for one axis, in its own units.
struct TouchpadAxis
{
    int minimum = 0;
    int maximum = 0;
};

// What the assembler needs to know of a touchpad: its slot count and its axes.
struct TouchpadGeometry
{
    int slotCount = 0;
    TouchpadAxis x;
    TouchpadAxis y;

    // One slot or more (at most kMaxSlots) and axes whose maximum lies above the minimum.
    bool isValid() const;
    static constexpr int kMaxSlots = 64;
};

// Turns the kernel's multitouch protocol B (slots, tracking ids, positions, SYN_REPORT)
// into one frame per report. Like the kernel, a slot keeps its last position and tool when
// its contact lifts, since the kernel sends only values that change. After SYN_DROPPED the events up to the
// next report are lost, so every contact is dropped and that report gives an empty frame; fingers that stay
// down come back with their next tracking id. Events of unknown slots are ignored.
class TouchpadFrameAssembler
{
public:
    // The state of one slot in the touchpad's own units.
    struct Slot
    {
        qint32 trackingId = -1; // -1: no contact
        int x = 0;
        int y = 0;
        bool palm = false;
    };

    // `geometry` must be valid.
    explicit TouchpadFrameAssembler(const TouchpadGeometry &geometry);

    // Starts from a state read from the device: the slot events change, and the current slot.
    void setSlot(int index, const Slot &slot);
    void setCurrentSlot(int index);

    // Takes one event; answers the completed frame at SYN_REPORT.
    std::optional<TouchpadFrame> feed(const input_event &event);

private:
    TouchpadFrame frame(double timestamp) const;

    TouchpadGeometry m_geometry;
    QList<Slot> m_slots;
    int m_currentSlot = 0;
    bool m_dropping = false;
};
