#pragma once

#include "session/TouchpadEventStream.h"

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

// A touchpad whose events come through a pipe, for replaying recorded events.
class TouchpadPipe
{
public:
    // A stream reading the pipe for a touchpad of `geometry`; nullptr when no pipe can be made.
    // Opening again replaces the earlier pipe.
    std::unique_ptr<TouchpadEventStream> open(
        const TouchpadGeometry &geometry, TouchpadSource::FrameHandler handler)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return nullptr;
        FileDescriptor readEnd(ends[0]);
        m_writeEnd = FileDescriptor(ends[1]);
        if (::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) != 0)
            return nullptr;
        auto reader = std::make_unique<RawInputEventReader>(readEnd.get());
        return std::make_unique<TouchpadEventStream>(
            std::move(readEnd), std::move(reader), TouchpadFrameAssembler(geometry), std::move(handler));
    }

    // Writes all of `bytes` into the pipe.
    bool write(const QByteArray &bytes)
    {
        return m_writeEnd.valid()
            && ::write(m_writeEnd.get(), bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Ends the stream, as a device that goes away does.
    void closeWriter() { m_writeEnd = FileDescriptor(); }

private:
    FileDescriptor m_writeEnd;
};
