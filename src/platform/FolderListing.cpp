#include "uninstall/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderListing {

QList<Child> read(int fd)
{
    QList<Child> children;
    const int own = fd >= 0 ? ::dup(fd) : -1;
    if (own < 0)
        return children;
    DIR *dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return children;
    }
    // The duplicate shares its position with `fd`: start from the beginning.
    ::rewinddir(dir);
    while (const dirent *item = ::readdir(dir)) {
        const char *name = item->d_name;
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
        case DT_UNKNOWN: {
            struct stat status;
            if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                kind = Kind::Unknown;
            else
                kind = S_ISLNK(status.st_mode) ? Kind::Symlink
                                               : (S_ISDIR(status.st_mode) ? Kind::Directory : Kind::Other);
            break;
        }
        default:
            kind = Kind::Other;
        }
        children.append(Child {QByteArray(name), kind});
    }
    ::closedir(dir);
    return children;
}

int openFolderNoFollow(const QByteArray &path)
{
    if (path.isEmpty())
        return -1;
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace FolderListing
