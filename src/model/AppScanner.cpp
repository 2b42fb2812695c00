#include "model/AppScanner.h"

#include "platform/ApplicationBundle.h"
#include "platform/DesktopEntry.h"
#include "platform/DesktopEntryDiscovery.h"
#include "platform/DirectoryWalk.h"
#include "platform/FileBirthTime.h"
#include "platform/NameOrder.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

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

class Scan
{
public:
    Scan()
        : m_localizations(ApplicationBundle::preferredLocalizations())
        , m_currentDesktops(DesktopEntry::currentDesktops())
    { }

    void walkForBundles(const QString &root)
    {
        DirectoryWalk::walk(root, [this](const DirectoryWalk::Entry &entry) {
            if (!ApplicationBundle::hasBundleExtension(entry.name))
                return DirectoryWalk::Step::Enter;
            addBundle(entry);
            return DirectoryWalk::Step::Skip;
        });
    }

    // Desktop entries follow GLib's rules, not the bundle walk's: see DesktopEntryDiscovery.
    void findDesktopEntries(const QStringList &applicationFolders)
    {
        for (const DesktopEntryDiscovery::Found &found : DesktopEntryDiscovery::find(applicationFolders))
            addDesktopEntry(found);
    }

    QList<AppRecord> takeRecords() { return std::move(m_records); }

private:
    void addBundle(const DirectoryWalk::Entry &entry)
    {
        const QString id = resolvedPath(entry, DirectoryWalk::Kind::Folder);
        if (id.isEmpty() || m_ids.contains(id))
            return;
        const QVariantMap info = ApplicationBundle::infoDictionary(id).value_or(QVariantMap());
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
            return;
        const QString bundleID
            = ApplicationBundle::stringValue(info, QStringLiteral("CFBundleIdentifier")).value_or(QString());
        add(AppRecord(id, name, bundleID, dateAdded(entry)));
    }

    // Only the first file with a desktop-file id comes here, shown or not, so a user's entry
    // (even a hidden one) shadows the system's.
    void addDesktopEntry(const DesktopEntryDiscovery::Found &found)
    {
        // Only regular files are read: GLib would block on a FIFO named like an entry.
        const QString id = resolvedPath(found.path, DirectoryWalk::Kind::File);
        if (id.isEmpty() || m_ids.contains(id))
            return;
        const auto desktopEntry = DesktopEntry::read(id, found.desktopFileId, m_currentDesktops);
        if (!desktopEntry)
            return;
        if (!desktopEntry->shown || desktopEntry->name.isEmpty())
            return;
        const QDateTime added = FileBirthTime::read(found.path).value_or(AppRecord::distantPast());
        add(AppRecord(id, desktopEntry->name, desktopEntry->desktopFileId, added, desktopEntry->categories));
    }

    void add(AppRecord record)
    {
        m_ids.insert(record.id);
        m_records.append(std::move(record));
    }

    const QStringList m_localizations;
    const QStringList m_currentDesktops;
    QSet<QString> m_ids;
    QList<AppRecord> m_records;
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
    Scan scan;
    for (const QString &root : roots.bundleFolders)
        scan.walkForBundles(root);
    scan.findDesktopEntries(roots.desktopEntryFolders);
    for (const QString &root : customDirectories) {
        // A relative path would be taken from whatever the working directory happens to be.
        if (QDir::isAbsolutePath(root))
            scan.walkForBundles(root);
    }
    QList<AppRecord> records = scan.takeRecords();
    sortByName(records);
    return records;
}

void sortByName(QList<AppRecord> &records)
{
    std::sort(records.begin(), records.end(),
        [](const AppRecord &a, const AppRecord &b) { return NameOrder::naturalLess(a.name, b.name); });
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
