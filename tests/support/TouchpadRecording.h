#pragma once

#include <QByteArray>
#include <QList>

#include <linux/input.h>

// Builds the kernel events a multitouch (protocol B) touchpad would send, for tests that
// replay them.
namespace TouchpadRecording {

// One finger down in a frame, in the touchpad's own units.
struct Finger
{
    int slot;
    int trackingId;
    int x;
    int y;
};

// One frame: its time and the fingers down.
struct Frame
{
    double time;
    QList<Finger> fingers;
};

// One event at `time` seconds.
input_event event(double time, quint16 type, quint16 code, qint32 value);

// The events of `frames` in order, as the kernel sends them: a slot is selected before its
// values (the first one always, so that recordings can follow each other), only values that changed are sent,
// a slot whose finger is gone gets tracking id -1, and each frame ends with SYN_REPORT.
QList<input_event> events(const QList<Frame> &frames);

// The raw records of `events`, as they are read from an event device.
QByteArray bytes(const QList<input_event> &events);

} // namespace TouchpadRecording
