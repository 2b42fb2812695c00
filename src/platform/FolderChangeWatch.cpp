#include "platform/FolderChangeWatch.h"

#include <QFile>

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace {

constexpr uint32_t kMask = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MODIFY | IN_MOVE_SELF
    | IN_MOVED_FROM | IN_MOVED_TO | IN_DONT_FOLLOW | IN_ONLYDIR;

// File systems whose changes all pass through this kernel. Network and FUSE file systems can
// change from elsewhere without an event; overlays miss changes made to their layers.
bool isLocalFileSystem(long type)
{
    // Not in every <linux/magic.h>.
    constexpr long kXfs = 0x58465342;
    constexpr long kZfs = 0x2fc12fc1;
    constexpr long kBcachefs = 0xca451a4e;
    static constexpr long types[] = {
        EXT4_SUPER_MAGIC, // also ext2 and ext3
        BTRFS_SUPER_MAGIC,
        TMPFS_MAGIC,
        F2FS_SUPER_MAGIC,
        kXfs,
        kZfs,
        kBcachefs,
    };
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

qsizetype defaultBudget()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    bool ok = false;
    const qsizetype granted = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toLongLong(&ok) : 0;
    // 8192 was the kernel's own default before it scaled the limit with memory.
    return (ok && granted > 0 ? granted : 8192) / 4;
}

} // namespace

FolderChangeWatch::FolderChangeWatch(std::optional<qsizetype> budget)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_budget(budget.value_or(defaultBudget()))
{ }

std::optional<int> FolderChangeWatch::watch(const QByteArray &folder, std::optional<dev_t> device)
{
    if (!m_fd.valid() || m_watching.size() >= m_budget)
        return std::nullopt;
    // A device is one file system while it is mounted; its number may go to another mount
    // later, so what was learnt about it is forgotten at each look.
    const auto known = device ? m_localDevices.constFind(*device) : m_localDevices.cend();
    if (known != m_localDevices.cend()) {
        if (!*known)
            return std::nullopt;
    } else {
        struct statfs fileSystem = {};
        if (statfs(folder.constData(), &fileSystem) != 0)
            return std::nullopt;
        const bool local = isLocalFileSystem(long(fileSystem.f_type));
        if (device)
            m_localDevices.insert(*device, local);
        if (!local)
            return std::nullopt;
    }
    const int id = inotify_add_watch(m_fd.get(), folder.constData(), kMask);
    if (id < 0)
        return std::nullopt;
    m_watching.insert(id);
    return id;
}

std::optional<int> FolderChangeWatch::watchOpenFolder(int folderFd)
{
    if (!m_fd.valid() || m_watching.size() >= m_budget)
        return std::nullopt;
    struct statfs fileSystem = {};
    if (fstatfs(folderFd, &fileSystem) != 0 || !isLocalFileSystem(long(fileSystem.f_type)))
        return std::nullopt;
    // The descriptor's entry in /proc is a link to the very folder it has open.
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(folderFd);
    const int id = inotify_add_watch(m_fd.get(), path.constData(), kMask & ~uint32_t(IN_DONT_FOLLOW));
    if (id < 0)
        return std::nullopt;
    m_watching.insert(id);
    return id;
}

void FolderChangeWatch::unwatch(int id)
{
    if (m_watching.remove(id))
        inotify_rm_watch(m_fd.get(), id);
}

FolderChangeWatch::Changes FolderChangeWatch::takeChanges()
{
    Changes changes;
    m_localDevices.clear();
    if (!m_fd.valid())
        return changes;
    alignas(inotify_event) char buffer[16384];
    while (true) {
        const ssize_t length = read(m_fd.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (const char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                changes.overflowed = true;
                continue;
            }
            if (!m_watching.contains(event->wd))
                continue; // unwatched since
            changes.changed.insert(event->wd);
            // The folder is gone (or was unmounted): the kernel ended the watch.
            if (event->mask & IN_IGNORED)
                m_watching.remove(event->wd);
        }
    }
    return changes;
}
