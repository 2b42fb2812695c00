#include "platform/DesktopEntryDiscovery.h"

#include "platform/DesktopEntry.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderListing.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <utility>

namespace DesktopEntryDiscovery {
namespace {

class Finder
{
public:
    explicit Finder(const std::function<void(int folderFd)> &listing)
        : m_listing(listing)
    { }

    void walkRoot(const QString &folder)
    {
        // Links anywhere in the folder's path are followed: that is how profiles are laid out.
        const FileDescriptor fd(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid())
            walkFolder(fd, folder, QString(), 0);
    }

    QList<Found> take() { return std::move(m_found); }

private:
    void walkFolder(const FileDescriptor &folder, const QString &path, const QString &relativePath, int depth)
    {
        if (!enterOnce(folder))
            return;
        if (m_listing)
            m_listing(folder.get());
        QList<FolderListing::Child> children = FolderListing::read(folder.get());
        std::optional<QString> resolvedFolder;
        std::sort(children.begin(), children.end(),
            [](const FolderListing::Child &a, const FolderListing::Child &b) { return a.name < b.name; });
        for (const FolderListing::Child &child : std::as_const(children)) {
            const QString name = QFile::decodeName(child.name);
            const QString childPath = path + u'/' + name;
            const QString childRelativePath = relativePath.isEmpty() ? name : relativePath + u'/' + name;
            // GLib looks at the name first: even a folder named like an entry is one (and masks).
            if (DesktopEntry::isEntryFileName(name)) {
                QString resolved;
                if (child.kind == FolderListing::Kind::File) {
                    if (!resolvedFolder)
                        resolvedFolder = resolvedFolderPath(path);
                    if (!resolvedFolder->isEmpty())
                        resolved = *resolvedFolder + u'/' + name;
                }
                add(DesktopEntry::desktopFileIdFor(childRelativePath), childPath, resolved, child.inode);
                continue;
            }
            if (depth >= kMaxDepth || !mayBeFolder(child.kind))
                continue;
            // O_DIRECTORY fails on anything else before opening it, so a FIFO cannot block here.
            const FileDescriptor subfolder(
                ::openat(folder.get(), child.name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (subfolder.valid())
                walkFolder(subfolder, childPath, childRelativePath, depth + 1);
        }
    }

    // Resolving every entry's path on its own would look up each link of the folder's path
    // again for every entry. Empty when it cannot be resolved, and for the root (whose
    // entries would not join as "/" + "/" + name): their reader resolves them.
    static QString resolvedFolderPath(const QString &path)
    {
        char *resolved = realpath(QFile::encodeName(path).constData(), nullptr);
        if (!resolved)
            return QString();
        QString result = QFile::decodeName(resolved);
        free(resolved);
        return result == u"/" ? QString() : result;
    }

    static bool mayBeFolder(FolderListing::Kind kind)
    {
        return kind == FolderListing::Kind::Directory || kind == FolderListing::Kind::Symlink
            || kind == FolderListing::Kind::Unknown;
    }

    // Paths differ for each lap of a link loop or a bind mount of a parent; the inode does not.
    bool enterOnce(const FileDescriptor &folder)
    {
        struct stat info = {};
        if (::fstat(folder.get(), &info) != 0)
            return false;
        return m_entered.insert({info.st_dev, info.st_ino}).second;
    }

    void add(const QString &desktopFileId, const QString &path, const QString &resolvedPath, quint64 inode)
    {
        if (m_ids.contains(desktopFileId))
            return;
        m_ids.insert(desktopFileId);
        m_found.append(Found {desktopFileId, path, resolvedPath, inode});
    }

    const std::function<void(int folderFd)> &m_listing;
    std::set<std::pair<dev_t, ino_t>> m_entered;
    QSet<QString> m_ids;
    QList<Found> m_found;
};

} // namespace

QList<Found> find(const QStringList &applicationFolders, const std::function<void(int folderFd)> &listing)
{
    Finder finder(listing);
    for (const QString &folder : applicationFolders)
        finder.walkRoot(folder);
    return finder.take();
}

} // namespace DesktopEntryDiscovery
