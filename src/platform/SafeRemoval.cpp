/*
 * Deletes one item by working from open folder descriptors instead of whole paths. removeItem()
 * opens the parent folder, checks the item's identity and device, unlinks anything that is not a
 * folder at once and hands a folder to TreeRemover. That goes depth first: a folder's contents are
 * removed through its own descriptor, then its name is removed from the parent. Up to that
 * hand-over the first problem ends the call with nothing removed; after it, problems are noted and
 * the walk goes on.
 */
#include "platform/SafeRemoval.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderListing.h"
#include "platform/ParentFolder.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace SafeRemoval {

namespace {

// Removes a tree on one device and keeps only the first failure. removeFolder() and
// removeContents() call each other once per level; the descriptors and raw names do the work, and
// the paths serve the report alone.
class TreeRemover
{
public:
    explicit TreeRemover(dev_t device)
        : m_device(device)
    { }

    // Empties the open folder `dirFd` (shown to the user as `dirPath`), then removes the
    // entry `name` of `parentFd` that it came from.
    void removeFolder(int parentFd, const QByteArray &name, int dirFd, const QString &dirPath)
    {
        removeContents(dirFd, dirPath);
        if (::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) != 0)
            fail(errno, dirPath);
    }

    void removeContents(int dirFd, const QString &dirPath)
    {
        for (const QByteArray &name : childNames(dirFd, dirPath)) {
            const QString childPath = dirPath + QLatin1Char('/') + QFile::decodeName(name);
            struct stat status;
            if (::fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                // An entry already gone counts as removed.
                if (errno != ENOENT)
                    fail(errno, childPath);
                continue;
            }
            if (!S_ISDIR(status.st_mode)) {
                // Links, sockets, devices and files alike: only the directory entry goes.
                if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT)
                    fail(errno, childPath);
                continue;
            }
            // A folder mounted from another file system is left as it is. Its parent then cannot
            // be removed either, but unless something failed earlier the report keeps EXDEV and
            // this path.
            if (status.st_dev != m_device) {
                fail(EXDEV, childPath);
                continue;
            }
            FileDescriptor child(
                ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.valid()) {
                fail(errno, childPath);
                continue;
            }
            // The entry may have been swapped between the status call and the open.
            struct stat opened;
            if (::fstat(child.get(), &opened) != 0 || opened.st_dev != status.st_dev
                || opened.st_ino != status.st_ino) {
                fail(EAGAIN, childPath);
                continue;
            }
            removeFolder(dirFd, name, child.get(), childPath);
        }
    }

    Outcome outcome() const { return m_outcome; }

private:
    // Collects the names before any of them is removed, so the class's own removals cannot disturb
    // the listing. After a read error the names that were returned are still tried.
    std::vector<QByteArray> childNames(int dirFd, const QString &dirPath)
    {
        int error = 0;
        const QList<FolderListing::Child> children = FolderListing::read(dirFd, &error);
        if (error != 0)
            fail(error, dirPath);
        std::vector<QByteArray> names;
        names.reserve(children.size());
        for (const FolderListing::Child &child : children)
            names.push_back(child.name);
        return names;
    }

    // Later errors often only follow from the first, such as a folder that is not empty because a
    // file in it stayed.
    void fail(int errorNumber, const QString &path)
    {
        if (m_outcome.errorNumber == 0) {
            m_outcome.errorNumber = errorNumber;
            m_outcome.failedPath = path;
        }
    }

    dev_t m_device;
    Outcome m_outcome;
};

Outcome failure(int errorNumber, const QString &path, bool changed = false)
{
    Outcome outcome;
    outcome.errorNumber = errorNumber;
    outcome.failedPath = path;
    outcome.identityChanged = changed;
    return outcome;
}

} // namespace

QString Outcome::errorText() const
{
    if (errorNumber == 0)
        return {};
    return qt_error_string(errorNumber);
}

Outcome removeItem(const QString &path, std::optional<Identity> expected)
{
    int openError = 0;
    const std::optional<ParentFolder> parentFolder = ParentFolder::open(path, openError);
    // ELOOP stands for a link on the way to the item, reported as a changed identity.
    if (!parentFolder)
        return failure(openError, path, openError == ELOOP);
    const FileDescriptor &parent = parentFolder->folder;
    const QString &parentPath = parentFolder->folderPath;
    const QString &cleanPath = parentFolder->itemPath;
    const QByteArray &name = parentFolder->itemName;

    struct stat status;
    if (::fstatat(parent.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return failure(errno, path);
    // Without `expected`, whatever bears the name now is removed.
    if (expected && ItemIdentity::of(status) != *expected)
        return failure(ESTALE, path, true);

    // The status was taken without following, so a link to a folder is unlinked here and its
    // target stays.
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(parent.get(), name.constData(), 0) != 0)
            return failure(errno, path);
        return {};
    }
    // A folder that is itself a mount point would take a whole file system with it.
    struct stat parentStatus;
    if (::fstat(parent.get(), &parentStatus) != 0)
        return failure(errno, parentPath);
    if (parentStatus.st_dev != status.st_dev)
        return failure(EXDEV, path);

    FileDescriptor folder(
        ::openat(parent.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return failure(errno, path);
    struct stat opened;
    if (::fstat(folder.get(), &opened) != 0)
        return failure(errno, path);
    // The name may lead to another folder since fstatat(). Nothing has been removed yet, so
    // identityChanged still keeps its promise.
    if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)
        return failure(ESTALE, path, true);

    TreeRemover remover(status.st_dev);
    remover.removeFolder(parent.get(), name, folder.get(), cleanPath);
    return remover.outcome();
}

} // namespace SafeRemoval
