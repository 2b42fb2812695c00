/*
 * Asks statx for an entry's creation time and converts it to a UTC date with millisecond
 * precision.
 */
#include "platform/FileBirthTime.h"

#include <QFile>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>

namespace FileBirthTime {

std::optional<QDateTime> readAt(int folderFd, const char *name)
{
    struct statx info = {};
    if (statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BTIME, &info) != 0)
        return std::nullopt;
    // statx can succeed without a birth time; the returned mask tells whether the field was filled
    // in.
    if (!(info.stx_mask & STATX_BTIME))
        return std::nullopt;
    // 5 seconds and 250000000 nanoseconds give 5250.
    const qint64 ms = qint64(info.stx_btime.tv_sec) * 1000 + info.stx_btime.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

std::optional<QDateTime> read(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return readAt(AT_FDCWD, QFile::encodeName(path).constData());
}

} // namespace FileBirthTime
