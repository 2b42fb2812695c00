#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

// An exclusive advisory lock (flock) on a file, held while this object lives. The kernel
// drops it when the process ends, however it ends, so a crashed copy never leaves a stale
// lock behind; the file itself stays, and is never removed, so two starts cannot each lock
// a different file of the same name.
class InstanceLock
{
public:
    enum class State {
        Held, // this object holds the lock
        HeldElsewhere, // another open file (normally another process) holds it
        Failed, // the file could not be opened or locked
    };

    // Tries once, without waiting, to lock `path` (created with mode 0600 when missing; a
    // link there is not followed). The descriptor is not inherited by started programs.
    explicit InstanceLock(const QString &path);

    State state() const { return m_state; }

private:
    FileDescriptor m_fd;
    State m_state = State::Failed;
};
