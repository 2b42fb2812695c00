/*
 * Turns frames of fingers into the records an event device delivers: events() compares each frame
 * with the one before and emits the differences through event(), and bytes() flattens the list
 * into raw memory. The slot and finger state lives inside one events() call, so each call starts
 * with no finger down.
 */
#include "support/TouchpadRecording.h"

#include <QMap>

#include <cmath>

namespace TouchpadRecording {

input_event event(double time, quint16 type, quint16 code, qint32 value)
{
    input_event result {};
    const double seconds = std::floor(time);
    result.input_event_sec = decltype(result.input_event_sec)(seconds);
    // Rounded, not cut: 2.01 - 2 is slightly below 0.01 in a double, so truncating would give 9999
    // microseconds instead of 10000.
    result.input_event_usec = decltype(result.input_event_usec)(std::llround((time - seconds) * 1e6));
    result.type = type;
    result.code = code;
    result.value = value;
    return result;
}

QList<input_event> events(const QList<Frame> &frames)
{
    QList<input_event> result;
    QMap<int, Finger> down; // by slot, as the kernel last reported it
    int currentSlot = -1; // unknown: the first slot is selected explicitly
    for (const Frame &frame : frames) {
        // Keyed by slot, so fingers come out in ascending slot order however the frame lists them.
        QMap<int, Finger> now;
        for (const Finger &finger : frame.fingers)
            now.insert(finger.slot, finger);
        auto select = [&](int slot) {
            if (slot != currentSlot) {
                result.append(event(frame.time, EV_ABS, ABS_MT_SLOT, slot));
                currentSlot = slot;
            }
        };
        for (auto gone = down.cbegin(); gone != down.cend(); ++gone) {
            if (!now.contains(gone.key())) {
                select(gone.key());
                result.append(event(frame.time, EV_ABS, ABS_MT_TRACKING_ID, -1));
            }
        }
        for (const Finger &finger : std::as_const(now)) {
            const auto before = down.constFind(finger.slot);
            // A new tracking id in an occupied slot counts as a new finger: id, x and y are all
            // sent, even if the position is unchanged, with no -1 before them.
            const bool fresh = before == down.cend() || before->trackingId != finger.trackingId;
            if (!fresh && before->x == finger.x && before->y == finger.y)
                continue;
            select(finger.slot);
            if (fresh)
                result.append(event(frame.time, EV_ABS, ABS_MT_TRACKING_ID, finger.trackingId));
            if (fresh || before->x != finger.x)
                result.append(event(frame.time, EV_ABS, ABS_MT_POSITION_X, finger.x));
            if (fresh || before->y != finger.y)
                result.append(event(frame.time, EV_ABS, ABS_MT_POSITION_Y, finger.y));
        }
        result.append(event(frame.time, EV_SYN, SYN_REPORT, 0));
        down = now;
    }
    return result;
}

QByteArray bytes(const QList<input_event> &events)
{
    return QByteArray(reinterpret_cast<const char *>(events.constData()),
        qsizetype(events.size() * qsizetype(sizeof(input_event))));
}

} // namespace TouchpadRecording
