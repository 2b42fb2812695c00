/*
 * Lists one folder level through a descriptor the caller already holds, classifying each child
 * without following links. openFolderNoFollow() can supply that descriptor; read() works on a
 * duplicate and leaves the original open.
 */
#include "platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace FolderListing {

QList<Child> read(int fd, int *error)
{
    QList<Child> children;
    int ignored = 0;
    // With no error pointer the reference binds to a local, so the code below can store a result
    // unconditionally.
    int &failure = error ? *error : ignored;
    failure = 0;
    // closedir() also closes the descriptor its stream was made from, so the stream gets a
    // duplicate.
    const int own = fd >= 0 ? ::dup(fd) : -1;
    if (own < 0) {
        failure = fd >= 0 ? errno : EBADF;
        return children;
    }
    DIR *dir = ::fdopendir(own);
    if (!dir) {
        failure = errno;
        ::close(own);
        return children;
    }
    // The duplicate shares its position with `fd`: start from the beginning.
    ::rewinddir(dir);
    while (true) {
        // readdir() returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart. After a failure the children read so far are still returned.
        errno = 0;
        const dirent *item = ::readdir(dir);
        if (!item) {
            failure = errno;
            break;
        }
        const char *name = item->d_name;
        // Only the exact names "." and ".." are skipped; "..a" and ".a" are kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        Kind kind;
        switch (item->d_type) {
        case DT_DIR:
            kind = Kind::Directory;
            break;
        case DT_LNK:
            kind = Kind::Symlink;
            break;
        case DT_REG:
            kind = Kind::File;
            break;
        // Some file systems do not fill in d_type, so the entry itself is examined, relative to
        // fd.
        case DT_UNKNOWN: {
            struct stat status;
            if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                kind = Kind::Unknown;
            else
                kind = S_ISLNK(status.st_mode) ? Kind::Symlink
                    : S_ISDIR(status.st_mode)  ? Kind::Directory
                    : S_ISREG(status.st_mode)  ? Kind::File
                                               : Kind::Other;
            break;
        }
        default:
            kind = Kind::Other;
        }
        // The name is copied because the next readdir() may overwrite the entry.
        children.append(Child {QByteArray(name), kind, quint64(item->d_ino)});
    }
    ::closedir(dir);
    return children;
}

FileDescriptor openFolderNoFollow(const QByteArray &path)
{
    if (path.isEmpty())
        return FileDescriptor();
    return FileDescriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace FolderListing
