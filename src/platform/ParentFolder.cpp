#include "platform/ParentFolder.h"

#include "platform/PlainPath.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// O_PATH needs only search permission on the folders of the way, as a plain path lookup
// does; reading a folder is never needed to act on one of its entries.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isLink(int folder, const QByteArray &name)
{
    struct stat status;
    return ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

std::optional<ParentFolder> ParentFolder::open(const QString &path, int &errorNumber)
{
    if (!isPlainAbsolutePath(path)) {
        errorNumber = EINVAL;
        return std::nullopt;
    }
    ParentFolder parent;
    parent.itemPath = QDir::cleanPath(path);
    const qsizetype slash = parent.itemPath.lastIndexOf(QLatin1Char('/'));
    parent.folderPath = slash == 0 ? QStringLiteral("/") : parent.itemPath.left(slash);
    parent.itemName = QFile::encodeName(parent.itemPath.mid(slash + 1));
    if (parent.itemName.isEmpty()) {
        errorNumber = EINVAL;
        return std::nullopt;
    }

    FileDescriptor folder(::open("/", kFolderFlags));
    if (!folder.valid()) {
        errorNumber = errno;
        return std::nullopt;
    }
    for (const QString &component : parent.folderPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray name = QFile::encodeName(component);
        FileDescriptor next(::openat(folder.get(), name.constData(), kFolderFlags));
        if (!next.valid()) {
            // O_DIRECTORY with O_NOFOLLOW reports a link as ENOTDIR or ELOOP: name it one way.
            errorNumber = errno;
            if (isLink(folder.get(), name))
                errorNumber = ELOOP;
            return std::nullopt;
        }
        folder = std::move(next);
    }
    parent.folder = std::move(folder);
    return parent;
}
