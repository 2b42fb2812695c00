#include "uninstall/RelatedFileScan.h"

#include "platform/FileDescriptor.h"
#include "platform/FlatpakApplication.h"
#include "platform/FolderListing.h"
#include "platform/NameOrder.h"
#include "platform/PlainPath.h"
#include "uninstall/AppManagement.h"
#include "uninstall/FileStatus.h"
#include "uninstall/FileUrls.h"

#include <QDir>
#include <QFile>
#include <QFlags>
#include <QTextBoundaryFinder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace AppManagement {
namespace {

constexpr int kFolderScanMaxDepth = 2; // three levels of children below a table folder
constexpr int kGroupScanMaxDepth = 3; // four levels below a group container

const QString kNameMatchNote = QStringLiteral("按应用名称匹配，请检查路径");
const QString kSystemNote = QStringLiteral("系统级项目可能需要管理员权限");
const QString kGroupContainerNote
    = QStringLiteral("共享 App Group 容器可能供其他应用使用；仅供查看，不会整体移除");
const QString kInsideGroupNote = QStringLiteral("此项目位于共享 App Group；请确认没有其他应用仍在使用");
const QString kReceiptNote = QStringLiteral("安装器记录仅供检查，不能从这里删除");

struct UserFolder
{
    const char *name;
    RemovalEntry::Category category;
};

using Category = RemovalEntry::Category;
constexpr std::array<UserFolder, 19> kUserLibraryFolders {{
    {"Caches", Category::Cache},
    {"Preferences", Category::Preferences},
    {"Application Support", Category::Support},
    {"Saved Application State", Category::State},
    {"HTTPStorages", Category::Cache},
    {"WebKit", Category::Cache},
    {"Containers", Category::Container},
    {"Application Scripts", Category::Container},
    {"Logs", Category::Cache},
    {"Autosave Information", Category::State},
    {"LaunchAgents", Category::Background},
    {"LaunchDaemons", Category::Background},
    {"StartupItems", Category::Background},
    {"Input Methods", Category::Background},
    {"Internet Plug-Ins", Category::Background},
    {"QuickLook", Category::Background},
    {"Services", Category::Background},
    {"ScriptingAdditions", Category::Background},
    {"PreferencePanes", Category::Background},
}};

constexpr std::array<const char *, 8> kSystemLibraryFolders {
    "Library/Caches",
    "Library/Preferences",
    "Library/Application Support",
    "Library/Logs",
    "Library/LaunchAgents",
    "Library/LaunchDaemons",
    "Library/PrivilegedHelperTools",
    "Library/StartupItems",
};

// What the freedesktop base directories hold for many programs at once (lower case): never
// an application's own, so neither matched nor searched wherever a walk meets them. One base
// directory may lie inside another (XDG_DATA_HOME=~/.local holds ~/.local/share), so these
// are passed over at every level, not only at the top.
const QSet<QString> kSharedBaseDirectoryItems {
    // $XDG_CONFIG_HOME
    QStringLiteral("autostart"),
    QStringLiteral("mimeapps.list"),
    QStringLiteral("user-dirs.dirs"),
    QStringLiteral("user-dirs.locale"),
    QStringLiteral("gtk-2.0"),
    QStringLiteral("gtk-3.0"),
    QStringLiteral("gtk-4.0"),
    QStringLiteral("dconf"),
    QStringLiteral("systemd"),
    QStringLiteral("environment.d"),
    QStringLiteral("menus"),
    QStringLiteral("fontconfig"),
    QStringLiteral("pulse"),
    QStringLiteral("dbus-1"),
    QStringLiteral("xdg-desktop-portal"),
    QStringLiteral("kdeglobals"),
    QStringLiteral("kdedefaults"),
    QStringLiteral("trolltech.conf"),
    QStringLiteral("qtproject.conf"),
    QStringLiteral("qtproject"),
    QStringLiteral("monitors.xml"),
    QStringLiteral("session"),
    QStringLiteral("gnome-session"),
    QStringLiteral("ibus"),
    // $XDG_DATA_HOME
    QStringLiteral("applications"),
    QStringLiteral("icons"),
    QStringLiteral("mime"),
    QStringLiteral("trash"),
    QStringLiteral("fonts"),
    QStringLiteral("themes"),
    QStringLiteral("sounds"),
    QStringLiteral("recently-used.xbel"),
    QStringLiteral("user-places.xbel"),
    QStringLiteral("keyrings"),
    QStringLiteral("flatpak"),
    QStringLiteral("gvfs-metadata"),
    QStringLiteral("desktop-directories"),
    QStringLiteral("color"),
    QStringLiteral("color-schemes"),
    QStringLiteral("backgrounds"),
    QStringLiteral("wallpapers"),
    QStringLiteral("gnome-shell"),
    QStringLiteral("plasma"),
    QStringLiteral("kservices5"),
    QStringLiteral("kservices6"),
    QStringLiteral("kxmlgui5"),
    // ~/.local, when a base directory is set to it
    QStringLiteral("bin"),
    QStringLiteral("lib"),
    // $XDG_CACHE_HOME
    QStringLiteral("thumbnails"),
    QStringLiteral("mesa_shader_cache"),
    QStringLiteral("icon-cache.kcache"),
    QStringLiteral("gstreamer-1.0"),
};

// An open folder, closed when it goes out of scope.
class Folder
{
public:
    Folder() = default;
    explicit Folder(int fd)
        : m_fd(fd)
    { }

    bool isOpen() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }

    // The child folder `name`, never through a symbolic link.
    Folder child(const QString &name) const
    {
        if (!isOpen() || !isPlainFileName(name))
            return Folder();
        return Folder(::openat(
            fd(), QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }

private:
    FileDescriptor m_fd;
};

Folder openPath(const QString &path)
{
    if (path.isEmpty())
        return Folder();
    return Folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// `base` (links in its own path allowed: a home folder may be reached through one), then
// each component below it without following links.
Folder openBelow(const QString &base, const QString &relative)
{
    Folder folder = openPath(base);
    for (const QString &component : relative.split(u'/', Qt::SkipEmptyParts)) {
        folder = folder.child(component);
        if (!folder.isOpen())
            break;
    }
    return folder;
}

struct Child
{
    QString name;
    bool isDirectory = false;
};

// The folder's children in listing order, without symbolic links. A child whose status
// cannot be read stays, as a non-folder.
QList<Child> listChildren(const Folder &folder)
{
    QList<Child> children;
    for (const FolderListing::Child &child : FolderListing::read(folder.fd())) {
        if (child.kind != FolderListing::Kind::Symlink)
            children.append(
                Child {QFile::decodeName(child.name), child.kind == FolderListing::Kind::Directory});
    }
    return children;
}

// Lower-cased and composed, so that canonically equivalent texts compare equal.
QString folded(const QString &text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

// A folder is matched by its name; anything else also by its name without extension.
QStringList candidateNames(const Child &child)
{
    const QString name = folded(child.name);
    if (child.isDirectory)
        return {name};
    return {name, folded(FileUrls::deletingPathExtension(child.name))};
}

qsizetype perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool startsWithSeparated(const QString &candidate, const QString &head, QStringView separators)
{
    if (candidate.size() <= head.size() || !candidate.startsWith(head))
        return false;
    return separators.contains(candidate[head.size()]);
}

// How an entry is offered: for the user to check before it is chosen, and whether it can
// be chosen at all (or is shown for information only).
enum class EntryFlag {
    NeedsReview = 0x1,
    Selectable = 0x2,
};
Q_DECLARE_FLAGS(EntryFlags, EntryFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(EntryFlags)

// A match that the user must check unless the condition makes it certain.
EntryFlags selectableWithReviewUnless(bool certain)
{
    return certain ? EntryFlags(EntryFlag::Selectable) : EntryFlag::Selectable | EntryFlag::NeedsReview;
}

// What a folder of a table is searched for.
enum class FolderScan {
    Plain = 0x0,
    ByName = 0x1, // names match too, not only identifiers
    System = 0x2, // a system folder: identifier matches only, as system entries
};
Q_DECLARE_FLAGS(FolderScans, FolderScan)
Q_DECLARE_OPERATORS_FOR_FLAGS(FolderScans)

enum class IdentifierMatch { None, Weak, Strong };
enum class NameMatch { None, Prefix, Exact, ExactLong };

struct MatchName
{
    QString text;
    bool isLong = false; // eight or more user-perceived characters
};

// What a walk of a freedesktop base directory passes over: the items many programs share,
// and the folders walked on their own (another base directory, Flatpak's folder), which a
// base directory around them must neither take whole nor walk a second time.
struct BaseDirectoryExclusions
{
    const QSet<QString> &sharedNames; // folded
    QSet<QString> places; // standardized paths

    bool excludes(const QString &name, const QString &path) const
    {
        return sharedNames.contains(folded(name)) || places.contains(path);
    }
};

struct Scan
{
    QStringList identifiers; // folded, most specific first
    QList<MatchName> names; // folded
    QSet<QString> &roots;
    QList<RemovalEntry> entries;
    QSet<QString> seen;

    IdentifierMatch identifierMatch(const QStringList &candidates) const
    {
        for (const QString &candidate : candidates) {
            if (identifiers.contains(candidate))
                return IdentifierMatch::Strong;
            for (const QString &identifier : identifiers) {
                if (startsWithSeparated(candidate, identifier, u"."))
                    return IdentifierMatch::Strong;
                if (startsWithSeparated(candidate, identifier, u"-_"))
                    return IdentifierMatch::Weak;
            }
        }
        return IdentifierMatch::None;
    }

    NameMatch nameMatch(const QStringList &candidates) const
    {
        for (const QString &candidate : candidates) {
            for (const MatchName &name : names) {
                if (candidate == name.text)
                    return name.isLong ? NameMatch::ExactLong : NameMatch::Exact;
            }
            for (const MatchName &name : names) {
                if (startsWithSeparated(candidate, name.text, u".-_"))
                    return NameMatch::Prefix;
            }
        }
        return NameMatch::None;
    }

    bool groupMatch(const QStringList &candidates) const
    {
        for (const QString &candidate : candidates) {
            for (const QString &identifier : identifiers) {
                if (candidate == identifier || startsWithSeparated(candidate, identifier, u".-_"))
                    return true;
            }
            for (const MatchName &name : names) {
                if (candidate == name.text || startsWithSeparated(candidate, name.text, u".-_"))
                    return true;
            }
        }
        return false;
    }

    void add(const QString &path, const QString &listedFolder, Category category, EntryFlags flags,
        const std::optional<QString> &note)
    {
        const QString standardized = FileUrls::standardizedPath(path);
        if (standardized.isEmpty() || seen.contains(standardized) || isSymlink(standardized))
            return;
        const std::optional<FileIdentity> identity = fileIdentity(standardized);
        if (!identity)
            return;
        seen.insert(standardized);
        roots.insert(FileUrls::standardizedPath(listedFolder));
        const FileSize size = fileSize(standardized);
        entries.append(RemovalEntry {QUrl::fromLocalFile(standardized), category, size.bytes,
            size.approximate, flags.testFlag(EntryFlag::NeedsReview), flags.testFlag(EntryFlag::Selectable),
            note, *identity});
    }

    // Matches the children of `folder` and searches the unmatched folders among them, three
    // levels of children in all; what `excluded` names is passed over at every level.
    void scanFolder(const Folder &folder, const QString &path, int depth, Category category, FolderScans how,
        const BaseDirectoryExclusions *excluded = nullptr)
    {
        const bool isSystem = how.testFlag(FolderScan::System);
        for (const Child &child : listChildren(folder)) {
            const QString childPath = path + u'/' + child.name;
            if (excluded && excluded->excludes(child.name, childPath))
                continue;
            const QStringList candidates = candidateNames(child);
            const IdentifierMatch byIdentifier = identifierMatch(candidates);
            const NameMatch byName
                = how.testFlag(FolderScan::ByName) ? nameMatch(candidates) : NameMatch::None;
            if (byIdentifier != IdentifierMatch::None || byName != NameMatch::None) {
                if (isSystem) {
                    if (byIdentifier != IdentifierMatch::None)
                        add(childPath, path, Category::System, EntryFlag::Selectable | EntryFlag::NeedsReview,
                            kSystemNote);
                } else if (byIdentifier == IdentifierMatch::Strong) {
                    add(childPath, path, category, EntryFlag::Selectable, std::nullopt);
                } else if (byIdentifier == IdentifierMatch::Weak) {
                    add(childPath, path, category, selectableWithReviewUnless(byName == NameMatch::ExactLong),
                        std::nullopt);
                } else {
                    add(childPath, path, category, selectableWithReviewUnless(byName == NameMatch::ExactLong),
                        kNameMatchNote);
                }
                continue; // a matched item is taken whole, never looked into
            }
            if (child.isDirectory && depth < kFolderScanMaxDepth)
                scanFolder(folder.child(child.name), childPath, depth + 1, category, how, excluded);
        }
    }

    void scanGroup(const Folder &folder, const QString &path, int depth)
    {
        for (const Child &child : listChildren(folder)) {
            const QString childPath = path + u'/' + child.name;
            if (groupMatch(candidateNames(child))) {
                add(childPath, path, Category::Container, EntryFlag::Selectable | EntryFlag::NeedsReview,
                    kInsideGroupNote);
                continue;
            }
            if (child.isDirectory && depth != kGroupScanMaxDepth)
                scanGroup(folder.child(child.name), childPath, depth + 1);
        }
    }

    // Items whose whole name is one of `ownNames`, letter case included.
    void scanExactNames(
        const Folder &folder, const QString &path, const QSet<QString> &ownNames, Category category)
    {
        for (const Child &child : listChildren(folder)) {
            if (ownNames.contains(child.name))
                add(path + u'/' + child.name, path, category, EntryFlag::Selectable, std::nullopt);
        }
    }

    // Items whose whole name starts with an identifier followed by `separators` (any
    // continuation when empty).
    void scanByIdentifierPrefix(const Folder &folder, const QString &path, QStringView separators,
        Category category, EntryFlags flags, const std::optional<QString> &note)
    {
        for (const Child &child : listChildren(folder)) {
            const QString name = folded(child.name);
            const bool matches
                = std::any_of(identifiers.cbegin(), identifiers.cend(), [&](const QString &identifier) {
                      return separators.isEmpty() ? name.startsWith(identifier)
                                                  : startsWithSeparated(name, identifier, separators);
                  });
            if (matches)
                add(path + u'/' + child.name, path, category, flags, note);
        }
    }
};

void sortEntries(QList<RemovalEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const RemovalEntry &a, const RemovalEntry &b) {
        if (a.category != b.category)
            return NameOrder::codePointLess(toString(a.category), toString(b.category));
        return NameOrder::naturalLess(a.url.toLocalFile(), b.url.toLocalFile());
    });
}

} // namespace

namespace {

// The base directory `variable` names when it is absolute (the base directory rules ignore
// relative values), else `fallback` below the home folder.
QString baseDirectory(const char *variable, const QString &fallback)
{
    const QString configured = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + u'/' + fallback;
}

// `folder` with its parent's links resolved and a link at its own name kept.
std::optional<QString> resolvedKeepingLast(const std::optional<QString> &folder)
{
    if (!folder)
        return std::nullopt;
    const QString path = FileUrls::standardizedPath(*folder);
    if (path == u"/")
        return path;
    return FileUrls::standardizedPath(
        resolvedPath(FileUrls::parentPath(path)) + u'/' + FileUrls::lastComponent(path));
}

// The folder at `path`, reached without following a link at its own name.
Folder openKeepingLast(const QString &path)
{
    const QString name = FileUrls::lastComponent(path);
    return name.isEmpty() ? openPath(path) : openPath(FileUrls::parentPath(path)).child(name);
}

} // namespace

ScanLocations ScanLocations::standard()
{
    ScanLocations locations;
    locations.userCacheFolder = baseDirectory("XDG_CACHE_HOME", QStringLiteral(".cache"));
    locations.configHome = baseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"));
    locations.dataHome = baseDirectory("XDG_DATA_HOME", QStringLiteral(".local/share"));
    locations.stateHome = baseDirectory("XDG_STATE_HOME", QStringLiteral(".local/state"));
    locations.flatpakApplications = FlatpakApplication::applicationsFolder(QDir::homePath());
    return locations;
}

ScanLocations ScanLocations::resolved() const
{
    ScanLocations real;
    real.systemRoot = resolvedPath(systemRoot);
    real.userCacheFolder = resolvedKeepingLast(userCacheFolder);
    real.configHome = resolvedKeepingLast(configHome);
    real.dataHome = resolvedKeepingLast(dataHome);
    real.stateHome = resolvedKeepingLast(stateHome);
    real.flatpakApplications = resolvedKeepingLast(flatpakApplications);
    return real;
}

QList<RemovalEntry> scanEntries(const QUrl &application, const QSet<QString> &names,
    const QSet<QString> &identifiers, const QSet<QString> &groups, const QUrl &home, QSet<QString> &roots,
    const ScanLocations &locations)
{
    Scan scan {{}, {}, roots, {}, {}};
    // An empty identifier or name would match every item whose name starts with a separator.
    const auto addIdentifier = [&scan](const QString &text) {
        if (!text.isEmpty() && !scan.identifiers.contains(text))
            scan.identifiers.append(text);
    };
    for (const QString &identifier : identifiers) {
        addIdentifier(folded(identifier));
        // A desktop entry's id: its program names its folders (and its Flatpak) without
        // the suffix.
        addIdentifier(folded(FlatpakApplication::id(identifier)));
    }
    // The most specific identifier first, so that a name both identifiers begin with is
    // judged by the closer one.
    std::sort(scan.identifiers.begin(), scan.identifiers.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() > b.size() : NameOrder::codePointLess(a, b);
    });
    QStringList nameTexts;
    for (const QString &name : names) {
        const QString text = folded(name);
        if (!text.isEmpty() && !nameTexts.contains(text))
            nameTexts.append(text);
    }
    std::sort(nameTexts.begin(), nameTexts.end(), NameOrder::codePointLess);
    for (const QString &text : nameTexts)
        scan.names.append(MatchName {text, perceivedLength(text) >= 8});

    const QString applicationPath = FileUrls::standardizedPath(application);
    const QString homePath = FileUrls::standardizedPath(home);
    const QString library = homePath + QStringLiteral("/Library");

    // 1. The application itself.
    if (!applicationPath.isEmpty())
        scan.add(applicationPath, FileUrls::parentPath(applicationPath), Category::Application,
            EntryFlag::Selectable, std::nullopt);

    // 2. The user's Library folders.
    if (!homePath.isEmpty()) {
        for (const UserFolder &folder : kUserLibraryFolders) {
            const QString relative = QStringLiteral("Library/") + QString::fromUtf8(folder.name);
            scan.scanFolder(openBelow(homePath, relative), homePath + u'/' + relative, 0, folder.category,
                FolderScan::ByName);
        }

        // 3. Per-host preferences.
        scan.scanByIdentifierPrefix(openBelow(homePath, QStringLiteral("Library/Preferences/ByHost")),
            library + QStringLiteral("/Preferences/ByHost"), u".", Category::Preferences,
            EntryFlag::Selectable, std::nullopt);

        // 4. Application-group containers.
        QStringList groupList;
        for (const QString &group : groups) {
            // A group identifier names a folder inside "Group Containers": one plain
            // component, or it would name the folder itself, its parent or something elsewhere.
            if (isPlainFileName(group))
                groupList.append(group);
        }
        std::sort(groupList.begin(), groupList.end(), NameOrder::codePointLess);
        const QString containersPath = library + QStringLiteral("/Group Containers");
        const Folder containers = openBelow(homePath, QStringLiteral("Library/Group Containers"));
        for (const QString &group : std::as_const(groupList)) {
            struct stat status;
            if (!containers.isOpen()
                || ::fstatat(
                       containers.fd(), QFile::encodeName(group).constData(), &status, AT_SYMLINK_NOFOLLOW)
                    != 0
                || S_ISLNK(status.st_mode))
                continue;
            const QString containerPath = containersPath + u'/' + group;
            // Shared with other applications: shown, never removed whole.
            scan.add(containerPath, containersPath, Category::Container, EntryFlag::NeedsReview,
                kGroupContainerNote);
            scan.scanGroup(containers.child(group), containerPath, 0);
        }
    }

    // 4b. Where Linux programs keep the same kinds of files, by the Library's rules. A base
    // directory at or above the home folder would offer the user's own files, so it is left
    // out; one named twice is walked once, and one inside another is walked on its own only.
    const auto linuxPlace = [&homePath](const std::optional<QString> &configured) -> std::optional<QString> {
        if (!configured || !QDir::isAbsolutePath(*configured) || homePath.isEmpty())
            return std::nullopt;
        const QString folder = FileUrls::standardizedPath(*configured);
        if (folder == u"/" || homePath == folder || homePath.startsWith(folder + u'/'))
            return std::nullopt;
        return folder;
    };
    const std::optional<QString> cacheFolder = linuxPlace(locations.userCacheFolder);
    const std::array<std::pair<std::optional<QString>, Category>, 4> baseDirectories {{
        {linuxPlace(locations.configHome), Category::Preferences},
        {cacheFolder, Category::Cache},
        {linuxPlace(locations.dataHome), Category::Support},
        {linuxPlace(locations.stateHome), Category::State},
    }};
    const std::optional<QString> flatpakFolder = linuxPlace(locations.flatpakApplications);
    BaseDirectoryExclusions excluded {kSharedBaseDirectoryItems, {}};
    for (const auto &[folder, category] : baseDirectories) {
        if (folder)
            excluded.places.insert(*folder);
    }
    if (flatpakFolder)
        excluded.places.insert(*flatpakFolder);
    // Flatpak's folder is searched by its own, stricter rule even when a base directory names it.
    QSet<QString> walked;
    if (flatpakFolder)
        walked.insert(*flatpakFolder);
    for (const auto &[folder, category] : baseDirectories) {
        if (!folder || walked.contains(*folder))
            continue;
        walked.insert(*folder);
        scan.scanFolder(openKeepingLast(*folder), *folder, 0, category, FolderScan::ByName, &excluded);
    }

    // 4c. Flatpak's application folders: each is named by one application's id, exactly, and
    // belongs to that application alone ("org.example.App.Devel" is another application's).
    if (flatpakFolder) {
        QSet<QString> applicationIds;
        for (const QString &identifier : identifiers) {
            const QString id = FlatpakApplication::id(identifier);
            if (isPlainFileName(id))
                applicationIds.insert(id);
        }
        scan.scanExactNames(
            openKeepingLast(*flatpakFolder), *flatpakFolder, applicationIds, Category::Container);
    }

    // 5. The system's Library folders: identifiers only.
    const QString systemRoot = FileUrls::standardizedPath(locations.systemRoot);
    const QString systemPrefix = systemRoot == u"/" ? QString() : systemRoot;
    for (const char *folder : kSystemLibraryFolders) {
        const QString relative = QString::fromUtf8(folder);
        scan.scanFolder(openBelow(systemRoot, relative), systemPrefix + u'/' + relative, 0, Category::System,
            FolderScan::System);
    }

    // 6. Installer receipts: no separator needed after the identifier.
    const QString receipts = QStringLiteral("private/var/db/receipts");
    scan.scanByIdentifierPrefix(openBelow(systemRoot, receipts), systemPrefix + u'/' + receipts, {},
        Category::Receipts, EntryFlag::NeedsReview, kReceiptNote);

    // 7. The per-user cache folder: identifiers only, under the rules of 4b.
    if (cacheFolder && cacheFolder != flatpakFolder)
        scan.scanFolder(
            openKeepingLast(*cacheFolder), *cacheFolder, 0, Category::Cache, FolderScan::Plain, &excluded);

    sortEntries(scan.entries);
    return scan.entries;
}

FileSize fileSize(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (path.isEmpty() || ::lstat(native.constData(), &status) != 0)
        return {0, true};
    if (!S_ISDIR(status.st_mode))
        return {static_cast<qint64>(status.st_size), false};

    if (!FolderListing::openFolderNoFollow(native).valid())
        return {0, true};

    FileSize size;
    // Paths rather than open descriptors: a deep tree must not exhaust them.
    QList<QByteArray> pending {native};
    while (!pending.isEmpty()) {
        const QByteArray folderPath = pending.takeLast();
        const FileDescriptor folder = FolderListing::openFolderNoFollow(folderPath);
        if (!folder.valid()) {
            size.approximate = true;
            continue;
        }
        for (const FolderListing::Child &child : FolderListing::read(folder.get())) {
            if (child.kind == FolderListing::Kind::Symlink)
                continue;
            struct stat status;
            if (::fstatat(folder.get(), child.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                size.approximate = true;
                continue;
            }
            if (S_ISLNK(status.st_mode))
                continue;
            if (S_ISREG(status.st_mode)) {
                size.bytes += static_cast<qint64>(status.st_size);
                continue;
            }
            size.approximate = true;
            if (S_ISDIR(status.st_mode))
                pending.append(folderPath + '/' + child.name);
        }
    }
    return size;
}

} // namespace AppManagement
