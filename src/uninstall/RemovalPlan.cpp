/*
 * Builds and renews uninstall plans from what an application's bundle says about itself.
 * removalPlan collects bundle and group identifiers from the application and its embedded bundles,
 * makePlan adds the names to match, and rescannedPlan runs the scan that fills in entries and
 * allowed roots. A plan keeps its search inputs, so rescannedPlan can be applied to an existing
 * plan again. refreshedPlan instead merges given entries without scanning. Missing or wrongly
 * typed metadata gives empty values and not errors, so a plan can still be built from the file
 * name.
 */
#include "uninstall/RemovalPlan.h"

#include "platform/DirectoryWalk.h"
#include "platform/FolderListing.h"
#include "platform/MachOEntitlements.h"
#include "platform/PlainPath.h"
#include "platform/PropertyList.h"
#include "uninstall/AppManagement.h"
#include "uninstall/FileStatus.h"
#include "uninstall/FileUrls.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace AppManagement {
namespace {

using FileUrls::deletingPathExtension;
using FileUrls::lastComponent;

// Lower case makes "Helper.APP" match the lower-case extensions tested below.
QString extensionOf(const QString &name)
{
    return FileUrls::pathExtension(name).toLower();
}

// A value of the information dictionary that is a string, else an empty text.
QString infoString(const std::optional<QVariantMap> &info, const QString &key)
{
    if (!info)
        return QString();
    const QVariant value = info->value(key);
    // The type is tested first because toString would also turn a number such as 5 into text.
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

bool isEmbeddedBundleExtension(const QString &extension)
{
    return extension == u"app" || extension == u"appex" || extension == u"xpc";
}

struct WalkItem
{
    QString name;
    bool isDirectory;
};

// Children of the folder sorted by name, without hidden items and symbolic links.
QList<WalkItem> visibleChildren(const QString &folder)
{
    QList<WalkItem> children;
    const FileDescriptor fd = FolderListing::openFolderNoFollow(QFile::encodeName(folder));
    // A folder that cannot be opened counts as empty, so an application without, say,
    // "Contents/Helpers" needs no special case.
    if (!fd.valid())
        return children;
    for (const FolderListing::Child &child : FolderListing::read(fd.get())) {
        if (child.name.startsWith('.') || child.kind == FolderListing::Kind::Symlink)
            continue;
        children.append(
            WalkItem {QFile::decodeName(child.name), child.kind == FolderListing::Kind::Directory});
    }
    // Sorting makes the order of the found bundles independent of the order in which the file
    // system lists them.
    std::sort(children.begin(), children.end(),
        [](const WalkItem &a, const WalkItem &b) { return a.name < b.name; });
    return children;
}

// Adds bundles at any depth, a parent before its contents. In "PlugIns/Tools/A.appex" the plain
// folder "Tools" is entered and "A.appex" is recorded. Links are already filtered out, so the
// recursion cannot follow one into a loop.
void walkForBundles(const QString &folder, QList<QUrl> &found)
{
    for (const WalkItem &child : visibleChildren(folder)) {
        const QString path = folder + u'/' + child.name;
        const QString extension = extensionOf(child.name);
        // The name alone decides; a plain file called "x.app" is recorded too, but has no property
        // list and so adds no identifier later.
        if (isEmbeddedBundleExtension(extension))
            found.append(QUrl::fromLocalFile(path));
        // Frameworks are entered: helpers inside one belong to the application too.
        if (child.isDirectory && !DirectoryWalk::isPackageExtension(extension))
            walkForBundles(path, found);
    }
}

UninstallPlan makePlan(const QUrl &application, const QString &name, const QSet<QString> &identifiers,
    const QSet<QString> &groups, const QUrl &home, const ScanLocations &locations)
{
    const std::optional<QVariantMap> info = bundleInfo(application);
    const QString path = FileUrls::standardizedPath(application);
    const QStringList texts {name, deletingPathExtension(lastComponent(path)),
        infoString(info, QStringLiteral("CFBundleName")),
        infoString(info, QStringLiteral("CFBundleDisplayName"))};
    QSet<QString> names;
    for (const QString &text : texts) {
        // " Foo App " and "foo app" become one name in the set, and blank texts are dropped.
        const QString matching = text.trimmed().toLower();
        if (!matching.isEmpty())
            names.insert(matching);
    }

    // Entries and allowed roots start empty; rescannedPlan fills them.
    UninstallPlan inputs {application, name, names, identifiers, groups, home, {}, {}};
    return rescannedPlan(inputs, locations);
}

} // namespace

QUrl defaultHomeUrl()
{
    return QUrl::fromLocalFile(QDir::homePath());
}

std::optional<QVariantMap> bundleInfo(const QUrl &bundle)
{
    const QString path = FileUrls::standardizedPath(bundle) + QStringLiteral("/Contents/Info.plist");
    // Only a regular file is opened: a FIFO or device planted in a bundle must not block
    // or feed the reader; PropertyList caps the size of what it reads.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return PropertyList::readDictionary(path);
}

QSet<QString> appGroupIdentifiers(const QUrl &bundle)
{
    const QString executable = infoString(bundleInfo(bundle), QStringLiteral("CFBundleExecutable"));
    // The executable is named relative to "Contents/MacOS"; anything that leaves it is not one.
    if (!isPlainFileName(executable))
        return {};
    const std::optional<QVariantMap> entitlements = MachOEntitlements::readEntitlements(
        FileUrls::standardizedPath(bundle) + QStringLiteral("/Contents/MacOS/") + executable);
    if (!entitlements)
        return {};
    const QVariant value = entitlements->value(QStringLiteral("com.apple.security.application-groups"));
    if (value.metaType().id() != QMetaType::QVariantList)
        return {};
    QSet<QString> groups;
    const QVariantList list = value.toList();
    // The types are checked in a loop of their own, before anything is inserted: one item that is
    // not a string voids the whole list, while an unusable name drops just itself. A list with
    // "g.a" and 5 gives nothing; one with "g.a" and ".." gives "g.a".
    for (const QVariant &item : list) {
        if (item.metaType().id() != QMetaType::QString)
            return {};
    }
    for (const QVariant &item : list) {
        // "." or ".." would name "Group Containers" itself or the Library folder.
        const QString group = item.toString();
        if (isPlainFileName(group))
            groups.insert(group);
    }
    return groups;
}

QList<QUrl> embeddedBundles(const QUrl &application)
{
    const QString root = FileUrls::standardizedPath(application);
    QList<QUrl> found;
    for (const char *folder : {"Contents/PlugIns", "Contents/XPCServices", "Contents/Helpers",
             "Contents/Library/LoginItems", "Contents/Frameworks"}) {
        const QString path = root + u'/' + QString::fromUtf8(folder);
        // visibleChildren drops links among the children but not the folder it is given, so the
        // starting folder is tested here.
        if (isSymlink(path))
            continue;
        walkForBundles(path, found);
    }
    return found;
}

UninstallPlan removalPlan(const QUrl &application, const QString &name, const QString &bundleID,
    const QUrl &home, const std::optional<QSet<QString>> &groupIdentifiers, const ScanLocations &locations)
{
    const QUrl standardized = FileUrls::standardized(application);
    // The identifier comes from the caller, else from the property list, else from the file name:
    // "/Applications/Foo.app" then gives "Foo".
    QString primary = bundleID;
    if (primary.isEmpty())
        primary = infoString(bundleInfo(standardized), QStringLiteral("CFBundleIdentifier"));
    if (primary.isEmpty())
        primary = deletingPathExtension(lastComponent(FileUrls::standardizedPath(standardized)));

    QSet<QString> identifiers;
    if (!primary.isEmpty())
        identifiers.insert(primary);
    // A set passed by the caller replaces the application's own entitlements, even when it is
    // empty. Groups of embedded bundles are added in either case.
    QSet<QString> groups = groupIdentifiers ? *groupIdentifiers : appGroupIdentifiers(standardized);

    // The final dot keeps the prefix test at a component border: "com.a.app" accepts
    // "com.a.app.helper" but not "com.a.apple".
    const QString nested = primary + u'.';
    for (const QUrl &embedded : embeddedBundles(standardized)) {
        const QString identifier = infoString(bundleInfo(embedded), QStringLiteral("CFBundleIdentifier"));
        // An embedded bundle with an unrelated identifier is passed over together with its groups,
        // so that a bundled foreign component does not widen the scan to data of other programs.
        if (primary.isEmpty() || identifier.isEmpty()
            || (identifier != primary && !identifier.startsWith(nested)))
            continue;
        identifiers.insert(identifier);
        groups.unite(appGroupIdentifiers(embedded));
    }
    return makePlan(standardized, name, identifiers, groups, FileUrls::standardized(home), locations);
}

UninstallPlan rescannedPlan(const UninstallPlan &inputs, const ScanLocations &locations)
{
    UninstallPlan plan = inputs;
    // The executor removes only along paths without links, so a home reached through one
    // (/home -> /var/home) is scanned under its real path; links below it still stop a removal.
    plan.home = QUrl::fromLocalFile(resolvedPath(FileUrls::standardizedPath(inputs.home)));
    // Without this, the roots of an earlier scan would be carried into the new one.
    plan.allowedRoots.clear();
    plan.entries = scanEntries(plan.application, plan.matchingNames, plan.bundleIdentifiers,
        plan.groupIdentifiers, plan.home, plan.allowedRoots, locations.resolved());
    return plan;
}

// Entries are matched by id: a plan of A and B, given a new B and C, becomes A, new B, C. Replaced
// entries move to the end, so the original order is not kept.
UninstallPlan refreshedPlan(const UninstallPlan &plan, const QList<RemovalEntry> &entries)
{
    QSet<QString> replaced;
    for (const RemovalEntry &entry : entries)
        replaced.insert(entry.id());
    UninstallPlan refreshed = plan;
    refreshed.entries.clear();
    for (const RemovalEntry &entry : plan.entries) {
        if (!replaced.contains(entry.id()))
            refreshed.entries.append(entry);
    }
    for (const RemovalEntry &entry : entries) {
        refreshed.entries.append(entry);
        // Each given entry also admits its parent folder as a root for removal, so pass only
        // entries whose folder may be used that way. Roots already in the plan stay, even if none
        // of its entries lies there any more.
        refreshed.allowedRoots.insert(FileUrls::parentPath(entry.id()));
    }
    return refreshed;
}

} // namespace AppManagement
