/*
 * Connects a readable descriptor to the frame handler: the notifier wakes readEvents(), which
 * pulls events from the reader, feeds them to the assembler and passes on each completed frame.
 */
#include "session/TouchpadEventStream.h"

TouchpadEventStream::TouchpadEventStream(FileDescriptor fd, std::unique_ptr<InputEventReader> reader,
    TouchpadFrameAssembler assembler, TouchpadSource::FrameHandler handler)
    : m_fd(std::move(fd))
    , m_reader(std::move(reader))
    , m_assembler(std::move(assembler))
    , m_handler(std::move(handler))
    , m_notifier(m_fd.get(), QSocketNotifier::Read)
{
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { readEvents(); });
}

TouchpadEventStream::~TouchpadEventStream()
{
    m_notifier.setEnabled(false);
}

void TouchpadEventStream::readEvents()
{
    // Loops until the reader is drained, since events it has already buffered would not make the
    // descriptor readable again.
    input_event event {};
    for (;;) {
        switch (m_reader->next(event)) {
        case InputEventReader::Status::Event:
            if (const std::optional<TouchpadFrame> frame = m_assembler.feed(event))
                m_handler(*frame);
            break;
        case InputEventReader::Status::Drained:
            return;
        case InputEventReader::Status::Ended:
            m_open = false;
            // An ended descriptor can stay readable, which would wake the event loop without end.
            m_notifier.setEnabled(false);
            return;
        }
    }
}
