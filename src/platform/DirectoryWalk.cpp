#include "platform/DirectoryWalk.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace DirectoryWalk {
namespace {

// Kernel file systems whose "files" describe the running system: walking them is slow,
// can block, and never finds an application. Mount points of these are not entered.
bool isVirtualFileSystemType(long type)
{
    // Not in <linux/magic.h>.
    constexpr long kConfigfs = 0x62656570;
    constexpr long kFusectl = 0x65735543;
    constexpr long kMqueue = 0x19800202;
    static constexpr long types[] = {
        PROC_SUPER_MAGIC,
        SYSFS_MAGIC,
        DEVPTS_SUPER_MAGIC,
        CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC,
        DEBUGFS_MAGIC,
        TRACEFS_MAGIC,
        SECURITYFS_MAGIC,
        PSTOREFS_MAGIC,
        BPF_FS_MAGIC,
        kConfigfs,
        kFusectl,
        kMqueue,
        HUGETLBFS_MAGIC,
        BINFMTFS_MAGIC,
    };
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

bool isVirtualFolder(int fd, dev_t parentDevice, dev_t *device)
{
    struct stat info = {};
    if (fstat(fd, &info) != 0)
        return true;
    *device = info.st_dev;
    // Only a mount point can start another file system; statfs is not needed elsewhere.
    if (info.st_dev == parentDevice)
        return false;
    struct statfs fs = {};
    return fstatfs(fd, &fs) == 0 && isVirtualFileSystemType(long(fs.f_type));
}

struct Child
{
    std::string name;
    unsigned char type;
};

class Walker
{
public:
    explicit Walker(const Visitor &visit)
        : m_visit(visit)
    { }

    void walkFolder(int fd, dev_t device, const QString &path, const QString &relative)
    {
        DIR *dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        std::vector<Child> children;
        while (const dirent *item = readdir(dir)) {
            if (item->d_name[0] == '.')
                continue; // hidden entries, "." and ".."
            children.push_back({item->d_name, item->d_type});
        }
        std::sort(
            children.begin(), children.end(), [](const Child &a, const Child &b) { return a.name < b.name; });

        const int folderFd = dirfd(dir);
        for (const Child &child : children) {
            Entry entry;
            entry.folderFd = folderFd;
            entry.localName = child.name.c_str();
            entry.name = QFile::decodeName(child.name.c_str());
            entry.path = path + u'/' + entry.name;
            entry.relativePath = relative.isEmpty() ? entry.name : relative + u'/' + entry.name;
            entry.kind = kindOf(folderFd, child);
            if (m_visit(entry) != Step::Enter || entry.kind != Kind::Folder)
                continue;
            if (isPackageName(entry.name) || isVirtualFileSystemPath(entry.path))
                continue;
            const int childFd
                = openat(folderFd, entry.localName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0)
                continue; // unreadable: passed over
            dev_t childDevice = 0;
            if (isVirtualFolder(childFd, device, &childDevice)) {
                close(childFd);
                continue;
            }
            walkFolder(childFd, childDevice, entry.path, entry.relativePath);
        }
        closedir(dir);
    }

private:
    static Kind kindOf(int folderFd, const Child &child)
    {
        unsigned char type = child.type;
        if (type == DT_UNKNOWN) {
            struct stat info = {};
            if (fstatat(folderFd, child.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return Kind::Other;
            type = S_ISDIR(info.st_mode) ? DT_DIR
                : S_ISLNK(info.st_mode)  ? DT_LNK
                : S_ISREG(info.st_mode)  ? DT_REG
                                         : 0;
        }
        switch (type) {
        case DT_DIR:
            return Kind::Folder;
        case DT_LNK:
            return Kind::SymbolicLink;
        case DT_REG:
            return Kind::File;
        default:
            return Kind::Other;
        }
    }

    const Visitor &m_visit;
};

bool isSameOrBelow(QStringView path, QStringView folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

} // namespace

bool isPackageExtension(QStringView extension)
{
    static constexpr QStringView extensions[] = {
        u"app",
        u"appex",
        u"bundle",
        u"component",
        u"docset",
        u"kext",
        u"mdimporter",
        u"plugin",
        u"prefpane",
        u"qlgenerator",
        u"saver",
        u"xpc",
        u"wdgt",
        u"pkg",
        u"mpkg",
        u"rtfd",
    };
    return std::any_of(std::begin(extensions), std::end(extensions), [extension](QStringView candidate) {
        return extension.compare(candidate, Qt::CaseInsensitive) == 0;
    });
}

bool isPackageName(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QStringView extension = name.mid(dot + 1);
    return isPackageExtension(extension) || extension.compare(u"framework", Qt::CaseInsensitive) == 0;
}

bool isVirtualFileSystemPath(QStringView canonicalPath)
{
    static constexpr QStringView folders[] = {u"/proc", u"/sys", u"/dev", u"/run"};
    return std::any_of(std::begin(folders), std::end(folders),
        [canonicalPath](QStringView folder) { return isSameOrBelow(canonicalPath, folder); });
}

bool walk(const QString &root, const Visitor &visit)
{
    if (root.isEmpty())
        return false;
    char *resolved = realpath(QFile::encodeName(root).constData(), nullptr);
    if (!resolved)
        return false;
    const QString canonical = QFile::decodeName(resolved);
    const int fd = open(resolved, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    free(resolved);
    if (fd < 0)
        return false;
    dev_t device = 0;
    // The parent's device is unknown for a root: always ask which file system it is on.
    if (isVirtualFileSystemPath(canonical) || isVirtualFolder(fd, dev_t(-1), &device)) {
        close(fd);
        return false;
    }
    // "/" would otherwise produce paths beginning with "//".
    Walker(visit).walkFolder(fd, device, canonical == u"/" ? QString() : canonical, QString());
    return true;
}

} // namespace DirectoryWalk
