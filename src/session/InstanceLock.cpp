/*
 * Opens and locks the file in the constructor; an open error, or a lock error other than
 * EWOULDBLOCK, leaves the state at Failed.
 */
#include "session/InstanceLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

InstanceLock::InstanceLock(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
{
    if (!m_fd.valid())
        return;
    if (::flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0)
        m_state = State::Held;
    else if (errno == EWOULDBLOCK)
        m_state = State::HeldElsewhere;
}
