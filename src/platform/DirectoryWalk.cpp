/*
 * Walks a folder tree depth first, handing each visible entry to a visitor that decides whether a
 * folder is entered. walk resolves and opens the root, then Walker::walkFolder lists, sorts and
 * visits one folder and calls itself for each subfolder it may enter. Folders are opened relative
 * to their parent's descriptor, which stays open until the subtree is done, so one descriptor is
 * held per level. The device number handed down lets the walk notice when it crosses into another
 * file system.
 */
#include "platform/DirectoryWalk.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderListing.h"

#include <QFile>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>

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

// Returns true for a folder that cannot be examined, so it is not entered. Otherwise `device`
// receives the folder's own device, which the caller passes on as the parent device of the next
// level.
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
    // When fstatfs fails, the folder counts as an ordinary one and is walked.
    return fstatfs(fd, &fs) == 0 && isVirtualFileSystemType(long(fs.f_type));
}

class Walker
{
public:
    Walker(const Visitor &visit, const ListingVisitor &listing)
        : m_visit(visit)
        , m_listing(listing)
    { }

    // `relative` is empty only at the root, which keeps relative paths from beginning with a
    // slash.
    void walkFolder(const FileDescriptor &folder, dev_t device, const QString &path, const QString &relative)
    {
        if (m_listing)
            m_listing(folder.get());
        // The whole list is read before any descent and stays alive through the loop, so the
        // localName pointers into it hold during each visit.
        QList<FolderListing::Child> children = FolderListing::read(folder.get());
        children.removeIf([](const FolderListing::Child &child) {
            return child.name.startsWith('.'); // hidden entries
        });
        std::sort(children.begin(), children.end(),
            [](const FolderListing::Child &a, const FolderListing::Child &b) { return a.name < b.name; });

        for (const FolderListing::Child &child : children) {
            Entry entry;
            entry.folderFd = folder.get();
            entry.localName = child.name.constData();
            entry.name = QFile::decodeName(child.name);
            entry.path = path + u'/' + entry.name;
            entry.relativePath = relative.isEmpty() ? entry.name : relative + u'/' + entry.name;
            entry.kind = kindOf(child.kind);
            entry.inode = child.inode;
            // The visitor is called first, so packages and virtual folders are still reported even
            // though the next test keeps the walk out of them.
            if (m_visit(entry) != Step::Enter || entry.kind != Kind::Folder)
                continue;
            if (isPackageName(entry.name) || isVirtualFileSystemPath(entry.path))
                continue;
            // O_NOFOLLOW makes the open fail if the folder was replaced by a link after it was
            // listed; O_DIRECTORY does the same for anything else that is not a folder.
            const FileDescriptor childFolder(
                openat(folder.get(), entry.localName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!childFolder.valid())
                continue; // unreadable: passed over
            dev_t childDevice = 0;
            if (isVirtualFolder(childFolder.get(), device, &childDevice))
                continue;
            walkFolder(childFolder, childDevice, entry.path, entry.relativePath);
        }
    }

private:
    // An entry whose type the listing could not tell becomes Other, and so is never entered.
    static Kind kindOf(FolderListing::Kind kind)
    {
        switch (kind) {
        case FolderListing::Kind::Directory:
            return Kind::Folder;
        case FolderListing::Kind::Symlink:
            return Kind::SymbolicLink;
        case FolderListing::Kind::File:
            return Kind::File;
        case FolderListing::Kind::Other:
        case FolderListing::Kind::Unknown:
            break;
        }
        return Kind::Other;
    }

    const Visitor &m_visit;
    const ListingVisitor &m_listing;
};

// The separator test keeps "/development" from counting as below "/dev". Reading the character at
// folder.size() stays in range, because a path that starts with `folder` and differs from it must
// be longer.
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
    // Only the last dot counts: "My.Tool.app" has the extension "app". A dot at position 0 marks a
    // hidden name, not an extension.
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

bool walk(const QString &root, const Visitor &visit, const ListingVisitor &listing)
{
    if (root.isEmpty())
        return false;
    // realpath allocates the result, which must be released with free; that happens only after the
    // open below has used it.
    char *resolved = realpath(QFile::encodeName(root).constData(), nullptr);
    if (!resolved)
        return false;
    const QString canonical = QFile::decodeName(resolved);
    const FileDescriptor folder(open(resolved, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    free(resolved);
    if (!folder.valid())
        return false;
    dev_t device = 0;
    // The parent's device is unknown for a root: always ask which file system it is on.
    if (isVirtualFileSystemPath(canonical) || isVirtualFolder(folder.get(), dev_t(-1), &device))
        return false;
    // "/" would otherwise produce paths beginning with "//".
    Walker(visit, listing).walkFolder(folder, device, canonical == u"/" ? QString() : canonical, QString());
    return true;
}

} // namespace DirectoryWalk
