/*
 * Examines a path with a single lstat per question. The URL overloads forward the local path, so a
 * URL that is not a local file arrives empty and gets the same answer as a failed call.
 */
#include "uninstall/FileStatus.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace AppManagement {

bool isSymlink(const QUrl &url)
{
    return isSymlink(url.toLocalFile());
}

bool isSymlink(const QString &path)
{
    struct stat status;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISLNK(status.st_mode);
}

std::optional<FileIdentity> fileIdentity(const QUrl &url)
{
    return fileIdentity(url.toLocalFile());
}

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat status;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

bool pathIsMissing(const QUrl &url)
{
    return pathIsMissing(url.toLocalFile());
}

bool pathIsMissing(const QString &path)
{
    struct stat status;
    // lstat reports ENOENT for an empty path too, which would otherwise count as proof that
    // something is missing.
    if (path.isEmpty())
        return false;
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

} // namespace AppManagement
