#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The creation ("birth") time of a file system entry, read with statx. Links are not
// followed: the time is the entry's own.
namespace FileBirthTime {

// nullopt when the entry cannot be examined or its file system does not record birth times.
std::optional<QDateTime> read(const QString &path);

// The same for `name` inside the open folder `folderFd` (saves resolving the path again).
std::optional<QDateTime> readAt(int folderFd, const char *name);

} // namespace FileBirthTime
