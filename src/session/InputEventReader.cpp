/*
 * Turns a byte stream into whole input records. Bytes are read in bulk into a buffer and handed
 * out one record per call; the descriptor is read again only when less than one record is left.
 */
#include "session/InputEventReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

RawInputEventReader::RawInputEventReader(int fd)
    : m_fd(fd)
{ }

InputEventReader::Status RawInputEventReader::next(input_event &event)
{
    constexpr qsizetype record = sizeof(input_event);
    while (m_filled - m_offset < record) {
        if (m_ended)
            return Status::Ended;
        // Keep the start of a split record and read the rest after it.
        const qsizetype kept = m_filled - m_offset;
        // With 24-byte records, 60 bytes filled and 48 consumed leave 12, which move to the front.
        std::memmove(m_buffer, m_buffer + m_offset, size_t(kept));
        m_offset = 0;
        m_filled = kept;
        const ssize_t count = ::read(m_fd, m_buffer + m_filled, sizeof m_buffer - size_t(m_filled));
        if (count > 0) {
            m_filled += count;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Status::Drained;
        } else {
            // Kept, so later calls answer Ended without another read().
            m_ended = true;
            return Status::Ended;
        }
    }
    std::memcpy(&event, m_buffer + m_offset, record);
    m_offset += record;
    return Status::Event;
}
