/*
 * Deletes recorded Trash items permanently, first one by one with the process's own rights, then,
 * if allowed, the refused ones together through a single authorized batch. An item is recorded as
 * remaining before the batch runs and is struck off only when the batch reports it removed, so an
 * error halfway leaves it listed. The result carries the items left over, the failure texts and
 * the refused paths that still apply.
 */
#include "uninstall/TrashPurge.h"

#include "platform/LocalizedError.h"
#include "platform/SafeRemoval.h"
#include "platform/Trash.h"
#include "uninstall/FileStatus.h"
#include "uninstall/RemovalError.h"
#include "uninstall/RemovalFileOperations.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace AppManagement {

namespace {

const QString kColon = QStringLiteral("：");
const QString kChangedInTrash = QStringLiteral("：废纸篓中的项目已变化，未删除");

// The item's identity when it is still the recorded one: present, no link, same device
// and inode, and directly inside one of the user's Trash files/ folders.
std::optional<FileIdentity> unchangedIdentity(
    const QString &path, const TrashedRemoval &item, const Trash::Locations &trash)
{
    struct stat status;
    // Uses lstat so that a link is examined itself and not the file it points to; a failed lstat
    // counts as changed.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return std::nullopt;
    // The inode is compared together with the device because inode numbers are unique only within
    // one file system.
    const FileIdentity identity {quint64(status.st_dev), quint64(status.st_ino)};
    if (identity != item.identity || !Trash::isDirectlyInUserTrash(path, trash))
        return std::nullopt;
    return identity;
}

// The .trashinfo of an item this purge deleted; it names nothing any more.
void removeInfoFile(const QString &trashedPath)
{
    const QString info = Trash::infoPathFor(trashedPath);
    if (!info.isEmpty())
        ::unlink(QFile::encodeName(info).constData());
}

// Wraps a Trash item as a RemovalEntry, the type the authorized deletion takes. The url is built
// from the item's id, so that the ids in the batch result can be compared with those of the Trash
// items.
RemovalEntry scriptEntry(const QString &path, const FileIdentity &identity)
{
    RemovalEntry entry;
    entry.url = QUrl::fromLocalFile(path);
    entry.category = RemovalEntry::Category::Support;
    entry.bytes = 0;
    entry.approximate = true;
    entry.needsReview = false;
    entry.selectable = true;
    entry.identity = identity;
    return entry;
}

} // namespace

TrashPurgeResult purgeTrashedItems(
    const QList<TrashedRemoval> &items, bool allowSystemAuthorization, const RemovalEnvironment &environment)
{
    QList<TrashedRemoval> remaining;
    QStringList failures;
    QSet<QString> denied;
    QList<RemovalEntry> scriptEntries;

    for (const TrashedRemoval &item : items) {
        const QString path = item.id();
        // An item that is already gone is neither a failure nor remaining.
        if (pathIsMissing(path))
            continue;
        const std::optional<FileIdentity> identity = unchangedIdentity(path, item, environment.trash);
        if (!identity) {
            remaining.append(item);
            failures << path + kChangedInTrash;
            continue;
        }
        // The identity just read is passed on, so that the removal can itself notice an exchange
        // after the check above.
        const SafeRemoval::Outcome outcome
            = SafeRemoval::removeItem(path, SafeRemoval::Identity {identity->device, identity->inode});
        if (outcome.removed()) {
            removeInfoFile(path);
            continue;
        }
        // The deletion reported no success, yet the path may have vanished meanwhile; then nothing
        // is left to report.
        if (pathIsMissing(path))
            continue;
        remaining.append(item);
        if (outcome.identityChanged) {
            failures << path + kChangedInTrash;
            continue;
        }
        const bool refused = RemovalFileOperations::accessDenied(outcome.errorNumber);
        // No failure text is added yet: the batch below decides whether this item fails.
        if (allowSystemAuthorization && refused) {
            scriptEntries.append(scriptEntry(path, *identity));
            continue;
        }
        failures << path + kColon + outcome.errorText();
        if (refused)
            denied.insert(path);
    }

    if (!scriptEntries.isEmpty()) {
        try {
            const RemovalBatchResult result
                = RemovalFileOperations::permanentlyDeleteAuthorized(scriptEntries, environment);
            // Drops the items listed provisionally by the loop above, now that the batch has
            // removed them.
            remaining.removeIf(
                [&](const TrashedRemoval &item) { return result.removed.contains(item.id()); });
            for (const RemovalEntry &entry : scriptEntries) {
                if (result.removed.contains(entry.id()))
                    removeInfoFile(entry.id());
            }
            failures << result.failures;
            denied.unite(result.accessDeniedPaths);
        } catch (const LocalizedError &error) {
            // The batch gave no result, so each of its items gets the same reason and all of them
            // stay in remaining.
            for (const RemovalEntry &entry : scriptEntries)
                failures << entry.id() + kColon + error.localizedDescription();
        }
    }

    QSet<QString> remainingIds;
    for (const TrashedRemoval &item : remaining)
        remainingIds.insert(item.id());
    // The intersection drops refused paths that no longer belong to a remaining item.
    return TrashPurgeResult {remaining, failures, denied & remainingIds};
}

} // namespace AppManagement
