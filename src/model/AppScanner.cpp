#include "model/AppScanner.h"

#include "platform/ApplicationBundle.h"
#include "platform/DesktopEntry.h"
#include "platform/DesktopEntryDiscovery.h"
#include "platform/DirectoryWalk.h"
#include "platform/FileBirthTime.h"
#include "platform/FolderChangeWatch.h"
#include "platform/NameOrder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QVarLengthArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace AppScanner {
namespace {

const QString kDesktopCategorySystem = QStringLiteral("System");

// An application's id: `path` with links resolved, when it leads to a `wanted` (folder or
// file); empty otherwise.
QString resolvedPath(const QString &path, DirectoryWalk::Kind wanted)
{
    char *resolved = realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return QString();
    struct stat info = {};
    const bool leadsToWanted = stat(resolved, &info) == 0
        && (wanted == DirectoryWalk::Kind::Folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
    const QString result = QFile::decodeName(resolved);
    free(resolved);
    return leadsToWanted ? result : QString();
}

// What the walk reached without a link is already resolved (the walk starts from a resolved
// root and never follows a link), so only links need resolving.
QString resolvedPath(const DirectoryWalk::Entry &entry, DirectoryWalk::Kind wanted)
{
    if (entry.kind == wanted)
        return entry.path;
    if (entry.kind != DirectoryWalk::Kind::SymbolicLink)
        return QString();
    return resolvedPath(entry.path, wanted);
}

QDateTime dateAdded(const DirectoryWalk::Entry &entry)
{
    return FileBirthTime::readAt(entry.folderFd, entry.localName).value_or(AppRecord::distantPast());
}

// What a file looked like: identity, kind, size and change times. All zero when it is missing.
struct FileStamp
{
    quint64 device = 0;
    qint64 inode = 0;
    bool folder = false;
    qint64 size = 0;
    qint64 modified = 0; // ns
    qint64 changed = 0; // ns
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// All zero for a zeroed `info`, as for a missing file.
FileStamp stampFrom(const struct stat &info)
{
    return {quint64(info.st_dev), qint64(info.st_ino), S_ISDIR(info.st_mode), qint64(info.st_size),
        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
        qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

// Where the files of one application are stamped from. A rescan stamps two files or more of
// every application, and each stat walks its whole path in the kernel: below the folder the
// walk has open, the lookup starts there instead of at the root.
struct StampBase
{
    int folderFd = AT_FDCWD;
    QString path; // the absolute path of `localName`
    const char *localName = nullptr;

    FileStamp stamp(const QString &file) const
    {
        struct stat info = {};
        return statOf(file, info, 0) == 0 ? stampFrom(info) : FileStamp();
    }

    // lstat(2) of `file`: what its path ends in, a link not followed.
    int lstat(const QString &file, struct stat &info) const
    {
        return statOf(file, info, AT_SYMLINK_NOFOLLOW);
    }

    QList<FileStamp> stamps(const QStringList &files) const
    {
        QList<FileStamp> stamps;
        stamps.reserve(files.size());
        for (const QString &file : files)
            stamps.append(stamp(file));
        return stamps;
    }

private:
    int statOf(const QString &file, struct stat &info, int flags) const
    {
        if (folderFd != AT_FDCWD && file.size() > path.size() && file.at(path.size()) == u'/'
            && file.startsWith(path)) {
            const QByteArray relative = localName + QFile::encodeName(file.sliced(path.size()));
            return fstatat(folderFd, relative.constData(), &info, flags);
        }
        return fstatat(AT_FDCWD, QFile::encodeName(file).constData(), &info, flags);
    }
};

FileStamp stampOf(const QString &path)
{
    return StampBase().stamp(path);
}

// What an application gave at an earlier scan, with the stamps of every file it was read
// from: the rescans every few seconds read a bundle's property lists or an entry's file
// again only when one of them changed, so an unchanged catalogue costs a walk and stats.
struct Remembered
{
    QStringList files;
    QList<FileStamp> stamps;
    std::optional<AppRecord> record; // none: not an application that shows
    // The folders that hold or are its files, watched for changes, and the inode of the
    // bundle folder or entry file as its folder listed it (0 when reached through a link).
    // While none of them reported a change and the inode is the same, the files are as
    // stamped: they need no stat. The watches are set up, once, after the first rescan that
    // finds the application unchanged (`watchUnchanged`), beside the merge of what it found:
    // at a start that is the scan of the first show, and no scan waits for thousands of
    // watches.
    QList<int> watches;
    quint64 inode = 0;
    bool unchangedSinceWatched = false;
    bool watchTried = false;
};

// The folders a scan listed, each watched before it was listed, and the roots it was asked
// to walk. While none of those folders and no application reported a change, and every root
// leads where it led, a scan would find what that one found.
struct Listing
{
    QStringList roots; // the bundle roots, the entry folders and the custom folders asked for
    // The folder (device and inode) each leads to, links followed; zeros where there is none.
    QList<std::pair<quint64, quint64>> rootFolders;
    QSet<int> watches;
    // Every folder listed was watched, and every root that is there was listed.
    bool complete = false;
};

struct ScanMemo
{
    // Held by a scan from start to end: scans take turns.
    QMutex mutex;
    // What else the records were read with: the bundles' languages, the current desktops
    // and the environment GLib takes an entry's language from.
    QStringList context;
    QHash<QString, Remembered> entries;
    // The last scan's records in their order and the locale they were sorted in: a scan that
    // finds every application as it was hands them back as they are, without sorting again.
    QList<AppRecord> sorted;
    QLocale sortedIn;
    // Made at the first scan; which entries each watch serves (a folder of desktop entries
    // serves them all).
    std::optional<FolderChangeWatch> folderChanges;
    QHash<int, QStringList> keysOfWatch;
    // What the last scan found unchanged and not watched yet, for `watchUnchanged`.
    QStringList unwatched;
    // What the last scan that walked listed.
    Listing listing;
    int foldersListed = 0;
};

// What a root leads to now: a link pointed elsewhere or a folder on its path renamed leads to
// another folder. Zeros for none, for the separators and for relative paths (never walked).
std::pair<quint64, quint64> folderOf(const QString &root)
{
    struct stat info = {};
    if (root == u"|" || !QDir::isAbsolutePath(root) || stat(QFile::encodeName(root).constData(), &info) != 0)
        return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

// The roots a scan is asked to walk, in one list: what decides that two scans walk the same.
QStringList rootsAsked(const Roots &roots, const QStringList &customDirectories)
{
    return roots.bundleFolders + QStringList {QStringLiteral("|")} + roots.desktopEntryFolders
        + QStringList {QStringLiteral("|")} + customDirectories;
}

QStringList readingContext(const QStringList &localizations, const QStringList &currentDesktops)
{
    QStringList context = localizations;
    context.append(QStringLiteral("|"));
    context.append(currentDesktops);
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        context.append(QString::fromLocal8Bit(qgetenv(variable)));
    return context;
}

ScanMemo &scanMemo()
{
    static ScanMemo memo;
    return memo;
}

QList<FileStamp> stampsOf(const QStringList &files)
{
    return StampBase().stamps(files);
}

class Scan
{
public:
    explicit Scan(QStringList roots)
        : m_memo(scanMemo())
        , m_lock(&m_memo.mutex)
        , m_localizations(ApplicationBundle::preferredLocalizations())
        , m_currentDesktops(DesktopEntry::currentDesktops())
        , m_context(readingContext(m_localizations, m_currentDesktops))
    {
        m_listing.roots = std::move(roots);
        m_listing.complete = true;
        if (!m_memo.folderChanges)
            m_memo.folderChanges.emplace();
        const FolderChangeWatch::Changes changes = m_memo.folderChanges->takeChanges();
        takeFolderChanges(changes);
        if (quietSinceLastListing(changes)) {
            m_answeredByWatches = true;
            return;
        }
        if (m_memo.context == m_context) {
            // Taken, not shared: the scan marks what it finds in them, and a shared hash would
            // be copied whole at the first mark. The memo gets them back at the end.
            m_earlier = std::move(m_memo.entries);
            if (m_memo.sortedIn == QLocale())
                m_earlierSorted = m_memo.sorted;
        }
    }

    // What this scan read becomes what the next one compares with.
    ~Scan()
    {
        if (m_answeredByWatches) {
            m_memo.foldersListed = 0;
            return;
        }
        keepListing();
        const bool unchanged = foundAllAgainUnchanged();
        m_memo.context = m_context;
        m_memo.entries = unchanged ? std::move(m_earlier) : seenEntries();
        if (!unchanged || m_watchesMoved)
            keepOnlyTheWatchesOfEntries();
        m_memo.unwatched = std::move(m_unwatched);
        m_memo.sorted = m_sorted;
        m_memo.sortedIn = QLocale();
    }

    // True when the watches tell that nothing changed since the last scan that walked: its
    // answer, lastRecords(), is this one's.
    bool answeredByWatches() const { return m_answeredByWatches; }
    QList<AppRecord> lastRecords() const { return m_memo.sorted; }

    void walkForBundles(const QString &root)
    {
        DirectoryWalk::walk(
            root,
            [this](const DirectoryWalk::Entry &entry) {
                if (!ApplicationBundle::hasBundleExtension(entry.name))
                    return DirectoryWalk::Step::Enter;
                addBundle(entry);
                return DirectoryWalk::Step::Skip;
            },
            [this](int folderFd) { watchListed(folderFd); });
    }

    // Desktop entries follow GLib's rules, not the bundle walk's: see DesktopEntryDiscovery.
    void findDesktopEntries(const QStringList &applicationFolders)
    {
        const QList<DesktopEntryDiscovery::Found> found = DesktopEntryDiscovery::find(
            applicationFolders, [this](int folderFd) { watchListed(folderFd); });
        for (const DesktopEntryDiscovery::Found &entry : found)
            addDesktopEntry(entry);
    }

    // The records in name order. When every application of the last scan was found again
    // unchanged and no other, they are that scan's very list (sharing its data).
    QList<AppRecord> sortedRecords()
    {
        if (foundAllAgainUnchanged() && m_earlierSorted) {
            m_sorted = *m_earlierSorted;
        } else {
            takeRememberedRecords();
            m_sorted = std::move(m_records);
            sortByName(m_sorted);
        }
        m_records = {};
        return m_sorted;
    }

private:
    bool foundAllAgainUnchanged() const
    {
        return m_allRemembered && m_rememberedKeys.size() == m_earlier.size();
    }

    // A folder about to be listed is watched first: a change to it after the listing is the
    // kernel's news for the next scan.
    void watchListed(int folderFd)
    {
        ++m_foldersListed;
        struct stat info = {};
        if (fstat(folderFd, &info) == 0)
            m_listedFolders.insert({quint64(info.st_dev), quint64(info.st_ino)});
        if (const std::optional<int> id = m_memo.folderChanges->watchOpenFolder(folderFd))
            m_listing.watches.insert(*id);
        else
            m_listing.complete = false;
    }

    // Notes where the roots lead now; one that is there but was not listed (not a folder, on
    // a virtual file system, unreadable) is looked at again by every scan.
    void keepListing()
    {
        m_memo.foldersListed = m_foldersListed;
        for (const QString &root : std::as_const(m_listing.roots)) {
            const std::pair<quint64, quint64> folder = folderOf(root);
            m_listing.rootFolders.append(folder);
            if (folder != std::pair<quint64, quint64>() && !m_listedFolders.contains(folder))
                m_listing.complete = false;
        }
        // The watches of folders no longer listed end, unless an application's files use them.
        for (const int id : std::as_const(m_memo.listing.watches)) {
            if (!m_listing.watches.contains(id) && !m_memo.keysOfWatch.contains(id))
                m_memo.folderChanges->unwatch(id);
        }
        m_memo.listing = std::move(m_listing);
    }

    // Whether a scan now would find what the last one that walked found: the same roots
    // asked for and leading to the same folders, every folder it listed watched since and
    // quiet, every application it found watched and quiet or, where it cannot be watched,
    // as stamped, and its records read and sorted as they would be now.
    bool quietSinceLastListing(const FolderChangeWatch::Changes &changes) const
    {
        const Listing &last = m_memo.listing;
        if (!last.complete || changes.overflowed || last.roots != m_listing.roots
            || m_memo.context != m_context || m_memo.sortedIn != QLocale() || !m_memo.unwatched.isEmpty())
            return false;
        const FolderChangeWatch &watch = *m_memo.folderChanges;
        for (const int id : last.watches) {
            if (changes.changed.contains(id) || !watch.isWatching(id))
                return false;
        }
        for (const Remembered &known : m_memo.entries) {
            if (!known.watches.isEmpty()) {
                if (!known.unchangedSinceWatched)
                    return false;
            } else if (!known.watchTried && known.inode != 0) {
                return false; // its watches are still to be set up after a walk
            } else if (stampsOf(known.files) != known.stamps) {
                return false;
            }
        }
        for (qsizetype index = 0; index < last.roots.size(); ++index) {
            if (folderOf(last.roots.at(index)) != last.rootFolders.at(index))
                return false;
        }
        return true;
    }

    // What the kernel saw since the last scan: the bundles whose watched folders changed are
    // stamped again; after an overflow of its queue, all of them.
    void takeFolderChanges(const FolderChangeWatch::Changes &changes)
    {
        if (changes.overflowed) {
            for (Remembered &known : m_memo.entries)
                known.unchangedSinceWatched = false;
            return;
        }
        for (const int id : changes.changed) {
            for (const QString &key : m_memo.keysOfWatch.value(id)) {
                if (const auto known = m_memo.entries.find(key); known != m_memo.entries.end())
                    known->unchangedSinceWatched = false;
            }
        }
    }

    // Watches end with their entries, and with the entries read afresh that did not take
    // them up again.
    void keepOnlyTheWatchesOfEntries()
    {
        QHash<int, QStringList> keysOfWatch;
        for (auto known = m_memo.entries.cbegin(); known != m_memo.entries.cend(); ++known) {
            for (const int id : known->watches)
                keysOfWatch[id].append(known.key());
        }
        for (auto watched = m_memo.keysOfWatch.cbegin(); watched != m_memo.keysOfWatch.cend(); ++watched) {
            if (!keysOfWatch.contains(watched.key()) && !m_memo.listing.watches.contains(watched.key()))
                m_memo.folderChanges->unwatch(watched.key());
        }
        m_memo.keysOfWatch = std::move(keysOfWatch);
    }

    // Takes an application reached as itself whose watched folders reported nothing since
    // they were watched, while it is still the same file or folder: its files are as stamped.
    bool takeIfWatchedUnchanged(const QString &key, quint64 inode)
    {
        const auto found = m_earlier.constFind(key);
        if (found == m_earlier.cend() || !found->unchangedSinceWatched || found->inode != inode)
            return false;
        take(key, *found);
        return true;
    }

    // What an application found unchanged gave last time, or null when it must be read.
    // `inode` is that of a bundle folder or entry file reached as itself, else 0.
    const Remembered *remembered(
        const QString &key, const QStringList &leading, const StampBase &base, quint64 inode)
    {
        // Found once: the scan holds the earlier entries alone, so finding one to mark copies
        // nothing.
        const auto found = m_earlier.find(key);
        if (found == m_earlier.end() || !stillHolds(key, *found, leading, base, inode)) {
            m_allRemembered = false;
            takeRememberedRecords();
            return nullptr;
        }
        take(key, *found);
        return &*found;
    }

    // Whether the files of an application read before are as stamped. One reached as itself
    // and not watched yet is noted, for its watches to be set up after the scan.
    bool stillHolds(const QString &key, Remembered &known, const QStringList &leading, const StampBase &base,
        quint64 inode)
    {
        if (known.files.size() < leading.size() || known.stamps.size() != known.files.size()
            || !std::equal(leading.cbegin(), leading.cend(), known.files.cbegin()))
            return false;
        if (base.stamps(known.files) != known.stamps)
            return false;
        if (!known.watches.isEmpty())
            settleWatches(known, inode);
        else if (!known.watchTried && inode != 0 && known.inode == inode)
            m_unwatched.append(key);
        return true;
    }

    // A watched application stamped just now, after the kernel's news was taken: while its
    // watches stand and it is the same file or folder, it is unchanged since; otherwise it is
    // stamped from now on.
    void settleWatches(Remembered &known, quint64 inode)
    {
        const FolderChangeWatch &watch = *m_memo.folderChanges;
        const bool standing = inode != 0 && known.inode == inode
            && std::all_of(known.watches.cbegin(), known.watches.cend(),
                [&watch](int id) { return watch.isWatching(id); });
        known.unchangedSinceWatched = standing;
        if (!standing) {
            known.watches.clear();
            m_watchesMoved = true;
        }
    }

    void take(const QString &key, const Remembered &known)
    {
        // A name that shows is found once (its id is taken); one that does not may be
        // reached twice, through a link or a second root, and counts once.
        if (known.record || !m_quietKeys.contains(key)) {
            if (!known.record)
                m_quietKeys.insert(key);
            m_rememberedKeys.append(key);
        }
        if (known.record) {
            m_ids.insert(known.record->id);
            if (!m_recordsDeferred)
                m_records.append(*known.record);
        }
    }

    // While every application so far was found as it was, their records are not copied:
    // when the whole catalogue is, the last scan's sorted list is handed back instead. The
    // first one that must be read brings in the records before it, in the order found.
    void takeRememberedRecords()
    {
        if (!m_recordsDeferred)
            return;
        m_recordsDeferred = false;
        for (const QString &key : std::as_const(m_rememberedKeys)) {
            const Remembered &known = *m_earlier.constFind(key);
            if (known.record)
                m_records.append(*known.record);
        }
    }

    void remember(const QString &key, Remembered read) { m_read.insert(key, std::move(read)); }

    QHash<QString, Remembered> seenEntries()
    {
        QHash<QString, Remembered> seen = std::move(m_read);
        seen.reserve(seen.size() + m_rememberedKeys.size());
        for (const QString &key : std::as_const(m_rememberedKeys))
            seen.insert(key, *m_earlier.constFind(key));
        return seen;
    }

    void addBundle(const DirectoryWalk::Entry &entry)
    {
        const QString id = resolvedPath(entry, DirectoryWalk::Kind::Folder);
        if (id.isEmpty() || m_ids.contains(id))
            return;
        // Only a bundle reached as itself is watched: a link can be pointed elsewhere unseen.
        const bool reachedAsItself = entry.path == id;
        const quint64 inode = reachedAsItself ? entry.inode : 0;
        if (reachedAsItself && takeIfWatchedUnchanged(id, inode))
            return;
        // The lists and the folder whose change shows a localization added or taken away; a
        // bundle replaced as a whole has new files. A link is stamped as well.
        QStringList leading {
            id + QStringLiteral("/Contents/Info.plist"), id + QStringLiteral("/Contents/Resources")};
        if (!reachedAsItself)
            leading.append(entry.path);
        if (remembered(id, leading, StampBase {entry.folderFd, entry.path, entry.localName}, inode))
            return;
        // Stamped before reading: a change while the files are read shows at the next scan.
        Remembered read {leading, stampsOf(leading), std::nullopt};
        read.record = readBundle(entry, id, read.files, read.stamps);
        read.inode = inode;
        std::optional<AppRecord> record = read.record;
        remember(id, std::move(read));
        if (record)
            add(std::move(*record));
    }

    // Reads the bundle's record; `files` and `stamps` get the strings files it looked at.
    std::optional<AppRecord> readBundle(
        const DirectoryWalk::Entry &entry, const QString &id, QStringList &files, QList<FileStamp> &stamps)
    {
        const QVariantMap info = ApplicationBundle::infoDictionary(id).value_or(QVariantMap());
        QStringList candidates = m_localizations;
        const QString region
            = ApplicationBundle::stringValue(info, QStringLiteral("CFBundleDevelopmentRegion"))
                  .value_or(QString());
        if (!region.isEmpty() && !candidates.contains(region))
            candidates.append(region);
        // Only localizations that exist can gain a strings file without the Resources folder
        // changing.
        for (const QString &candidate : std::as_const(candidates)) {
            const QString folder
                = id + QStringLiteral("/Contents/Resources/") + candidate + QStringLiteral(".lproj");
            if (stampOf(folder) == FileStamp())
                continue;
            const QString strings = folder + QStringLiteral("/InfoPlist.strings");
            files.append(strings);
            stamps.append(stampOf(strings));
        }
        const QVariantMap merged = ApplicationBundle::withLocalizedInfo(id, info, m_localizations);
        // An empty display name is the bundle's choice: it does not fall through.
        QString name;
        if (const auto displayName
            = ApplicationBundle::stringValue(merged, QStringLiteral("CFBundleDisplayName")))
            name = *displayName;
        else if (const auto bundleName
            = ApplicationBundle::stringValue(merged, QStringLiteral("CFBundleName")))
            name = *bundleName;
        else
            name = entry.name.chopped(4); // the file name without ".app"
        if (name.isEmpty())
            return std::nullopt;
        const QString bundleID
            = ApplicationBundle::stringValue(info, QStringLiteral("CFBundleIdentifier")).value_or(QString());
        AppRecord record(id, name, bundleID, dateAdded(entry));
        if (entry.path != id)
            record.listedPath = entry.path;
        return record;
    }

    // Only the first file with a desktop-file id comes here, shown or not, so a user's entry
    // (even a hidden one) shadows the system's.
    void addDesktopEntry(const DesktopEntryDiscovery::Found &found)
    {
        // Only regular files are read: GLib would block on a FIFO named like an entry.
        const QString id = found.resolvedPath.isEmpty() ? resolvedPath(found.path, DirectoryWalk::Kind::File)
                                                        : found.resolvedPath;
        if (id.isEmpty() || m_ids.contains(id))
            return;
        // The same file may be found under another desktop-file id: that is part of the key.
        const QString key = found.desktopFileId + QLatin1Char('\n') + id;
        // Only an entry reached as itself is watched: a link can be pointed elsewhere unseen.
        const bool reachedAsItself = found.path == id;
        const quint64 inode = reachedAsItself ? found.inode : 0;
        if (reachedAsItself && takeIfWatchedUnchanged(key, inode))
            return;
        QStringList files {id};
        if (!reachedAsItself)
            files.append(found.path);
        if (remembered(key, files, StampBase(), inode))
            return;
        const QList<FileStamp> stamps = stampsOf(files);
        std::optional<AppRecord> record;
        const auto desktopEntry = DesktopEntry::read(id, found.desktopFileId, m_currentDesktops);
        if (desktopEntry && desktopEntry->shown && !desktopEntry->name.isEmpty()) {
            const QDateTime added = FileBirthTime::read(found.path).value_or(AppRecord::distantPast());
            record = AppRecord(
                id, desktopEntry->name, desktopEntry->desktopFileId, added, desktopEntry->categories);
            if (!reachedAsItself)
                record->listedPath = found.path;
        }
        Remembered read {files, stamps, record};
        read.inode = inode;
        remember(key, std::move(read));
        if (record)
            add(std::move(*record));
    }

    void add(AppRecord record)
    {
        m_ids.insert(record.id);
        m_records.append(std::move(record));
    }

    ScanMemo &m_memo;
    const QMutexLocker<QMutex> m_lock;
    Listing m_listing;
    QSet<std::pair<quint64, quint64>> m_listedFolders; // device and inode
    int m_foldersListed = 0;
    bool m_answeredByWatches = false;
    const QStringList m_localizations;
    const QStringList m_currentDesktops;
    const QStringList m_context;
    QHash<QString, Remembered> m_earlier;
    // The keys found unchanged, in the order found, and what was read afresh.
    QList<QString> m_rememberedKeys;
    QSet<QString> m_quietKeys;
    QHash<QString, Remembered> m_read;
    std::optional<QList<AppRecord>> m_earlierSorted;
    bool m_allRemembered = true;
    bool m_watchesMoved = false;
    QStringList m_unwatched;
    bool m_recordsDeferred = true;
    QSet<QString> m_ids;
    QList<AppRecord> m_records;
    QList<AppRecord> m_sorted;
};

// Sets up the watches of applications a scan found unchanged, with the scans held off.
class UnchangedWatchSetup
{
public:
    explicit UnchangedWatchSetup(ScanMemo &memo)
        : m_memo(memo)
    { }

    ~UnchangedWatchSetup()
    {
        for (const int fd : std::as_const(m_folderFds))
            close(fd);
    }

    UnchangedWatchSetup(const UnchangedWatchSetup &) = delete;
    UnchangedWatchSetup &operator=(const UnchangedWatchSetup &) = delete;

    // Watches the folders that hold or are the files of an application, once. The kernel tells
    // a change to the folder it was made through, so only plain files with one link qualify,
    // in folders reached without links. The folders are watched first and the files looked at
    // after, against their stamps from when they were read: a change made before a watch
    // began shows in that look, and leaves the application to be stamped (and read again) by
    // the next scan; one made after it is the kernel's news.
    void watch(const QString &key)
    {
        const auto found = m_memo.entries.find(key);
        if (found == m_memo.entries.end() || !found->watches.isEmpty() || found->watchTried)
            return;
        Remembered &read = *found;
        // Each folder with the device it was on when stamped: a plain file is on its folder's
        // device (a file mounted over by itself aside). A few for each application.
        QVarLengthArray<std::pair<QByteArray, std::optional<dev_t>>, 8> folders;
        const auto addFolder = [&folders](const QByteArray &folder, std::optional<dev_t> device) {
            const auto known = std::find_if(folders.begin(), folders.end(),
                [&folder](const auto &known) { return known.first == folder; });
            if (known == folders.end())
                folders.append({folder, device});
            else if (!known->second)
                known->second = device;
        };
        for (qsizetype i = 0; i < read.files.size(); ++i) {
            const QByteArray path = QFile::encodeName(read.files.at(i));
            const FileStamp &stamp = read.stamps.at(i);
            const std::optional<dev_t> device
                = stamp == FileStamp() ? std::nullopt : std::optional<dev_t>(dev_t(stamp.device));
            if (stamp.folder)
                addFolder(path, device);
            addFolder(path.left(path.lastIndexOf('/')), device);
        }
        FolderChangeWatch &watch = *m_memo.folderChanges;
        // The desktop entries of a folder share its watch; a bundle's folders are its own.
        const bool sharesFolders = !isBundle(key);
        QList<int> watches;
        for (const auto &[folder, device] : std::as_const(folders)) {
            std::optional<int> id;
            if (const auto found = m_watched.constFind(folder); found != m_watched.cend())
                id = *found;
            else {
                id = watch.watch(folder, device);
                if (!id)
                    break;
                if (sharesFolders)
                    m_watched.insert(folder, *id);
            }
            watches.append(*id);
        }
        const std::optional<bool> unchanged
            = watches.size() == folders.size() ? lookedAtAsStamped(read, baseOf(key)) : std::nullopt;
        // Not watchable (a link, a second link, a file system that does not tell): stamped
        // from now on. Changed: read again by the next scan, and watched after it.
        read.watchTried = !unchanged.has_value();
        if (unchanged != true) {
            // Those another application holds stay.
            for (const int id : std::as_const(watches)) {
                if (!m_memo.keysOfWatch.contains(id) && !m_memo.listing.watches.contains(id)) {
                    watch.unwatch(id);
                    m_watched.removeIf([id](auto watched) { return watched.value() == id; });
                }
            }
            return;
        }
        for (const int id : std::as_const(watches))
            m_memo.keysOfWatch[id].append(key);
        read.watches = std::move(watches);
        read.unchangedSinceWatched = true;
    }

private:
    // A bundle is known by its folder's path; a desktop entry by its desktop-file id and its
    // path, on two lines. (A bundle whose name holds a line break is taken for an entry: it is
    // only watched and looked at the slower way.)
    static bool isBundle(const QString &key) { return !key.contains(u'\n'); }

    // Whether each file of `read` is a folder, a plain file with one link or missing, as
    // stamped; nothing when one is a link or another kind, or cannot be looked at.
    static std::optional<bool> lookedAtAsStamped(const Remembered &read, const StampBase &base)
    {
        for (qsizetype i = 0; i < read.files.size(); ++i) {
            struct stat info = {};
            if (base.lstat(read.files.at(i), info) == 0) {
                if (!S_ISDIR(info.st_mode) && (!S_ISREG(info.st_mode) || info.st_nlink != 1))
                    return std::nullopt;
            } else if (errno == ENOENT) {
                info = {};
            } else {
                return std::nullopt;
            }
            // A plain file, a folder or nothing: what stat would say.
            if (stampFrom(info) != read.stamps.at(i))
                return false;
        }
        return true;
    }

    // A bundle's files are looked at from the folder that holds it, open once for all the
    // bundles in it; other files by their whole paths.
    StampBase baseOf(const QString &key)
    {
        const qsizetype slash = key.lastIndexOf(u'/');
        if (slash <= 0 || !isBundle(key))
            return StampBase();
        const QString folder = key.left(slash);
        auto fd = m_folderFds.constFind(folder);
        if (fd == m_folderFds.cend())
            fd = m_folderFds.insert(
                folder, open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (*fd < 0)
            return StampBase();
        m_localName = QFile::encodeName(key.sliced(slash + 1));
        return StampBase {*fd, key, m_localName.constData()};
    }

    ScanMemo &m_memo;
    // The folders of desktop entries watched in this setup, by path.
    QHash<QByteArray, int> m_watched;
    QHash<QString, int> m_folderFds;
    QByteArray m_localName;
};

bool isSameOrBelow(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

} // namespace

Roots standardRoots()
{
    Roots roots;
    roots.bundleFolders = {
        QStringLiteral("/Applications"),
        QStringLiteral("/System/Applications"),
        QStringLiteral("/System/Library/CoreServices/Applications"),
        QDir::homePath() + QStringLiteral("/Applications"),
    };
    roots.desktopEntryFolders = DesktopEntry::applicationFolders();
    return roots;
}

QList<AppRecord> scan(const QStringList &customDirectories)
{
    return scan(standardRoots(), customDirectories);
}

QList<AppRecord> scan(const Roots &roots, const QStringList &customDirectories)
{
    Scan scan(rootsAsked(roots, customDirectories));
    if (scan.answeredByWatches())
        return scan.lastRecords();
    for (const QString &root : roots.bundleFolders)
        scan.walkForBundles(root);
    scan.findDesktopEntries(roots.desktopEntryFolders);
    for (const QString &root : customDirectories) {
        // A relative path would be taken from whatever the working directory happens to be.
        if (QDir::isAbsolutePath(root))
            scan.walkForBundles(root);
    }
    return scan.sortedRecords();
}

int foldersListedByLastScan()
{
    ScanMemo &memo = scanMemo();
    const QMutexLocker lock(&memo.mutex);
    return memo.foldersListed;
}

void watchUnchanged()
{
    ScanMemo &memo = scanMemo();
    const QMutexLocker lock(&memo.mutex);
    if (memo.unwatched.isEmpty() || !memo.folderChanges)
        return;
    UnchangedWatchSetup setup(memo);
    for (const QString &key : std::exchange(memo.unwatched, {}))
        setup.watch(key);
}

void sortByName(QList<AppRecord> &records)
{
    // One collation key per record, compared as bytes: far cheaper than asking the collator
    // about every pair the sort compares.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        keys.emplace_back(NameOrder::naturalSortKey(records[i].name), i);
    std::sort(
        keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<AppRecord> sorted;
    sorted.reserve(records.size());
    for (const auto &key : keys)
        sorted.append(std::move(records[key.second]));
    records = std::move(sorted);
}

bool isSystemUtility(const AppRecord &record)
{
    static const QString utilityFolders[] = {
        QStringLiteral("/System/Applications/Utilities"),
        QStringLiteral("/System/Library/CoreServices/Applications"),
    };
    const QString path = QDir::cleanPath(record.id);
    for (const QString &folder : utilityFolders) {
        if (isSameOrBelow(path, folder))
            return true;
    }
    return record.categories.contains(kDesktopCategorySystem);
}

} // namespace AppScanner
