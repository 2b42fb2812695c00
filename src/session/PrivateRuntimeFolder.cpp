/*
 * Picks between the environment's folder and a per-user one under the temporary folder, putting
 * both through the same check of the file system entry.
 */
#include "session/PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace PrivateRuntimeFolder {

QString path()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivate(runtime))
        return QDir::cleanPath(runtime);

    const QString fallback = QDir::tempPath() + QStringLiteral("/tilvane-runtime-%1").arg(::getuid());
    // mkdir never follows a link planted under the name; the check below rejects one.
    if (::mkdir(QFile::encodeName(fallback).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivate(fallback) ? fallback : QString();
}

bool isPrivate(const QString &folder)
{
    // lstat reads the entry itself, so a link fails S_ISDIR. Mode 0750 fails too, since 0750 & 077
    // leaves 050.
    struct stat status;
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

} // namespace PrivateRuntimeFolder
