#pragma once

#include <QString>

#include <functional>

// A depth-first walk of a folder tree with the rules of an application scan: hidden entries
// (names beginning with a dot) are neither reported nor entered, links are reported but never
// followed, packages (folders such as "Name.app" or "Name.framework") are reported but not
// entered, and the kernel's virtual file systems are never entered. Entries that cannot be
// read are passed over. Within a folder, entries come in byte order of their names, so the
// order is the same on every run.
namespace DirectoryWalk {

enum class Kind { Folder, File, SymbolicLink, Other };

struct Entry
{
    // The containing folder's open descriptor, valid during the visit (for *at calls).
    int folderFd = -1;
    // The name as the file system holds it.
    const char *localName = nullptr;
    QString name;
    // The root as canonicalised by the walk, followed by the entry's relative path.
    QString path;
    QString relativePath;
    Kind kind = Kind::Other;
    // As the containing folder lists it: a folder replaced under the same name has another.
    quint64 inode = 0;
};

enum class Step { Enter, Skip };

// Called for every entry; a folder is entered only when this returns Enter and the folder
// is neither a package nor on a virtual file system.
using Visitor = std::function<Step(const Entry &)>;
// Called with each folder's open descriptor before its entries are listed.
using ListingVisitor = std::function<void(int folderFd)>;

// Walks below `root` (links in the root's own path are resolved first). Returns false when
// the root does not exist, is not a folder, or lies on a virtual file system.
bool walk(const QString &root, const Visitor &visit, const ListingVisitor &listing = {});

// True for the extensions of packages, folders that the file manager shows as one item
// because their contents belong to one document or program ("app", "bundle", "pkg",
// "rtfd", ... in any letter case).
bool isPackageExtension(QStringView extension);

// True for the folders the walk does not enter: packages, and frameworks too, whose
// applications are helpers of the framework's owner and not programs of their own. (The
// search for an application's embedded bundles does look inside frameworks.)
bool isPackageName(QStringView name);

// True for "/proc", "/sys", "/dev", "/run" and everything below them.
bool isVirtualFileSystemPath(QStringView canonicalPath);

} // namespace DirectoryWalk
