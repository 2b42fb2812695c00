#pragma once

#include <QtGlobal>

#include <linux/input.h>

// A source of kernel input events that never blocks.
class InputEventReader
{
public:
    enum class Status {
        Event, // an event was read
        Drained, // nothing to read now; more may come
        Ended, // end of the stream, or the device is gone
    };

    virtual ~InputEventReader() = default;
    // Reads the next event into `event`.
    virtual Status next(input_event &event) = 0;
};

// Reads the raw records of `struct input_event` from a non-blocking descriptor, as a pipe
// that replays a recorded stream carries them. A record split across reads is put back
// together; a record cut short by the end of the stream is dropped.
class RawInputEventReader final : public InputEventReader
{
public:
    // `fd` is not owned and must outlive the reader.
    explicit RawInputEventReader(int fd);
    Status next(input_event &event) override;

private:
    static constexpr int kBufferedEvents = 64;

    int m_fd;
    alignas(input_event) char m_buffer[sizeof(input_event) * kBufferedEvents];
    qsizetype m_filled = 0;
    qsizetype m_offset = 0;
    bool m_ended = false;
};
