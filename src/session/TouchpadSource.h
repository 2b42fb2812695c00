#pragma once

#include "session/TouchpadFrame.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A touchpad that the system lists.
struct TouchpadDescription
{
    QString identity; // stays the same while the touchpad stays connected; never reused
    QString devicePath; // its event device node
    QString name;

    friend bool operator==(const TouchpadDescription &, const TouchpadDescription &) = default;
};

// An open touchpad delivering its frames. Destroying it stops the delivery and closes the
// device.
class TouchpadStream
{
public:
    virtual ~TouchpadStream() = default;
    // False once the device has gone away or its stream ended; no frame follows then.
    virtual bool isOpen() const = 0;
};

// Why a touchpad could not be opened.
enum class TouchpadProblem {
    NoPermission, // the user may not read its device
    Unusable, // it cannot be read for another reason, or is no multitouch touchpad
};

// Where touchpads are found and opened.
class TouchpadSource
{
public:
    // Called on the thread that opened the touchpad, once per completed frame.
    using FrameHandler = std::function<void(const TouchpadFrame &frame)>;

    virtual ~TouchpadSource() = default;
    // The touchpads connected now; nullopt when they cannot be listed at all.
    virtual std::optional<QList<TouchpadDescription>> list() = 0;
    // Opens `touchpad` for reading only, shared with every other reader, and delivers its
    // frames to `handler` from this thread's event loop; nullptr when it cannot be read.
    // The handler must not destroy the stream.
    virtual std::unique_ptr<TouchpadStream> open(const TouchpadDescription &touchpad, FrameHandler handler)
        = 0;
    // Why the last open() of `touchpad` gave nullptr.
    virtual TouchpadProblem problemOpening(const TouchpadDescription &) const
    {
        return TouchpadProblem::Unusable;
    }
    // From now on calls `changed` from this thread's event loop whenever a touchpad may have
    // been connected, removed or become readable; false when the source cannot tell (its
    // user then has to look again now and then).
    virtual bool watch(std::function<void()> changed)
    {
        Q_UNUSED(changed);
        return false;
    }
};
