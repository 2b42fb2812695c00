#pragma once

#include "platform/FileDescriptor.h"
#include "session/InputEventReader.h"
#include "session/TouchpadFrameAssembler.h"
#include "session/TouchpadSource.h"

#include <QSocketNotifier>

#include <memory>

// Reads a touchpad's events whenever its descriptor is readable, from the event loop of the
// thread that creates it, and hands every completed frame to a handler. Events themselves
// are never logged.
class TouchpadEventStream final : public TouchpadStream
{
public:
    // `reader` reads from `fd`; both are owned. `handler` is called once per frame.
    TouchpadEventStream(FileDescriptor fd, std::unique_ptr<InputEventReader> reader,
        TouchpadFrameAssembler assembler, TouchpadSource::FrameHandler handler);
    ~TouchpadEventStream() override;

    bool isOpen() const override { return m_open; }

private:
    void readEvents();

    FileDescriptor m_fd;
    std::unique_ptr<InputEventReader> m_reader;
    TouchpadFrameAssembler m_assembler;
    TouchpadSource::FrameHandler m_handler;
    bool m_open = true;
    QSocketNotifier m_notifier;
};
