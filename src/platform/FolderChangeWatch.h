#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <sys/types.h>

#include <optional>

// Which of a set of folders changed since the last look, told by the kernel (inotify). A
// folder counts as changed when an entry in it is created, removed, renamed, written to or has
// its attributes changed, or when the folder itself has its attributes changed, is moved or
// is removed. Nothing runs between two looks: the kernel queues what happened until then, so
// a caller that looks every few seconds pays one read instead of a stat of every file.
//
// Writes through a memory mapping and changes made through another hard link of a file are
// not seen: callers watch only what those cannot reach.
class FolderChangeWatch
{
public:
    // Takes at most `budget` watches; by default a quarter of what the system grants the user,
    // so that file managers and editors keep the rest.
    explicit FolderChangeWatch(std::optional<qsizetype> budget = std::nullopt);

    FolderChangeWatch(const FolderChangeWatch &) = delete;
    FolderChangeWatch &operator=(const FolderChangeWatch &) = delete;

    // Starts watching `folder`, a folder reached without following a link at its end, and
    // returns the watch's id (the same one for a folder watched already). None when it is not
    // such a folder, when its file system is not a local one whose every change the kernel
    // sees (a network or FUSE file system changes from elsewhere), or when the budget is spent.
    // `device` is the folder's st_dev where the caller knows it: the kind of file system is
    // then asked once per device until the next look, instead of once per folder.
    std::optional<int> watch(const QByteArray &folder, std::optional<dev_t> device = std::nullopt);
    // Starts watching the folder open as `folderFd` (however it was reached), under the same
    // rules; a caller that watches a folder before it lists it misses no change to the listing.
    std::optional<int> watchOpenFolder(int folderFd);
    void unwatch(int id);
    // False also once the folder is gone (after the look that reported it).
    bool isWatching(int id) const { return m_watching.contains(id); }
    qsizetype watchCount() const { return m_watching.size(); }

    struct Changes
    {
        QSet<int> changed; // including the watches that ended with their folder
        bool overflowed = false; // the kernel's queue ran over: anything may have changed
    };
    Changes takeChanges();

private:
    FileDescriptor m_fd;
    qsizetype m_budget;
    QSet<int> m_watching;
    QHash<dev_t, bool> m_localDevices;
};
