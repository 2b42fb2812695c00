#include "model/StateStore.h"

#include "model/DockIconSelection.h"
#include "model/LayoutDocument.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/DevelopmentPreview.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/HomeDirectory.h"
#include "platform/MainBundle.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <sys/stat.h>

#include <cerrno>

Q_LOGGING_CATEGORY(lcStateStore, "tilvane.state")

namespace StateStore {
namespace {

using FileSystem::entryExists;

QByteArray readLayoutFile(const QString &path)
{
    return BoundedFile::readOrThrow(path, kMaxLayoutFileBytes);
}

// Copies the legacy entry `name` into the data directory unless something is there already.
void copyIntoDataDirectory(const Locations &locations, const QString &name)
{
    const QString target = locations.directory + u'/' + name;
    if (entryExists(target))
        return;
    FileSystem::copyTree(locations.legacyDirectory + u'/' + name, target,
        locations.directory + QStringLiteral("/.") + name + QStringLiteral(".migrating"));
}

void mergeLegacyDirectory(const Locations &locations)
{
    const QString legacyFile = locations.legacyDirectory + u'/' + kLayoutFileName;
    const QString currentFile = locations.file();
    // A linked layout file is not taken: its target lies outside the legacy folder.
    if (FileSystem::isRegularFile(legacyFile)
        && (!entryExists(currentFile) || isNewer(legacyFile, currentFile))) {
        const QByteArray bytes = readLayoutFile(legacyFile);
        LayoutDocument::decodeOrThrow(bytes);
        AtomicFile::write(currentFile, bytes);
    }
    for (const QString &name : FileSystem::listNames(locations.legacyDirectory)) {
        if (name == kLayoutFileName)
            continue;
        copyIntoDataDirectory(locations, name);
    }
    FileSystem::removeTree(locations.legacyDirectory);
}

// A legacy folder that is a symbolic link is never renamed into place: the data folder
// would be the link, and every save would write wherever it points. Its regular files
// are copied into a real data folder instead, and the link stays where it is.
void copyFromLinkedLegacyDirectory(const Locations &locations)
{
    FileSystem::createDirectories(locations.directory);
    for (const QString &name : FileSystem::listNames(locations.legacyDirectory)) {
        if (FileSystem::isRegularFile(locations.legacyDirectory + u'/' + name))
            copyIntoDataDirectory(locations, name);
    }
}

void migrateLegacy(const Locations &locations)
{
    struct stat info;
    // stat, not lstat: a legacy folder may be a link to one. Merged, it is emptied through
    // the link and the removal takes the link only.
    if (::stat(QFile::encodeName(locations.legacyDirectory).constData(), &info) != 0)
        throw FileError::fromErrno(FileError::Operation::List, locations.legacyDirectory, errno);
    if (!S_ISDIR(info.st_mode))
        throw FileError::fromErrno(FileError::Operation::List, locations.legacyDirectory, ENOTDIR);

    const QString parent = QFileInfo(locations.directory).absolutePath();
    FileSystem::createDirectories(parent);
    if (!entryExists(locations.directory)) {
        if (FileSystem::isSymbolicLink(locations.legacyDirectory))
            copyFromLinkedLegacyDirectory(locations);
        else
            FileSystem::move(locations.legacyDirectory, locations.directory);
        return;
    }
    mergeLegacyDirectory(locations);
}

// Moves an unreadable layout file out of the way of the next save, under a name that
// says what it is and does not replace an earlier one.
void setAsideUnreadable(const Locations &locations, const QDateTime &now, const QString &problem)
{
    const QString stem = locations.directory + QStringLiteral("/layout.unreadable-")
        + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem + QStringLiteral(".json");
    for (int attempt = 2; entryExists(target); ++attempt)
        target = stem + u'-' + QString::number(attempt) + QStringLiteral(".json");
    try {
        FileSystem::move(locations.file(), target);
        qCWarning(lcStateStore).noquote()
            << QStringLiteral("Tilvane布局文件无法读取，已另存为“%1”：").arg(target) + problem;
    } catch (const LocalizedError &error) {
        qCWarning(lcStateStore).noquote() << QStringLiteral("Tilvane布局文件无法读取，也无法另存：") + problem
                + u'；' + error.localizedDescription();
    }
}

// The entry for `former` moves to `current`; `keepExisting` decides who wins a clash.
template <typename Map>
bool moveKey(Map &map, const QString &former, const QString &current, bool keepExisting)
{
    const auto found = map.find(former);
    if (found == map.end())
        return false;
    const auto value = found.value();
    map.erase(found);
    if (!keepExisting || !map.contains(current))
        map.insert(current, value);
    return true;
}

// After the rewrite the current path may stand twice (it was placed before as well):
// keep its first place in layout order (top level first), drop the others.
void keepSinglePlace(SavedState &state, const QString &id)
{
    bool placed = false;
    for (qsizetype i = 0; i < state.items.size();) {
        const LayoutItem &item = state.items.at(i);
        if (item.isApp() && item.id == id) {
            if (placed) {
                state.items.removeAt(i);
                continue;
            }
            placed = true;
        }
        ++i;
    }
    for (LayoutItem &item : state.items) {
        for (qsizetype i = 0; i < item.apps.size();) {
            if (item.apps.at(i) == id) {
                if (placed) {
                    item.apps.removeAt(i);
                    continue;
                }
                placed = true;
            }
            ++i;
        }
    }
}

} // namespace

Locations Locations::forBundle(const QVariantMap &infoDictionary, const QString &dataHome)
{
    return Locations {
        DockIconSelection::dataDirectory(infoDictionary, dataHome),
        dataHome + QStringLiteral("/Vantor"),
        DevelopmentPreview::enabled(infoDictionary),
    };
}

Locations Locations::current()
{
    return forBundle(MainBundle::infoDictionary(), HomeDirectory::dataHome());
}

QString directory()
{
    return Locations::current().directory;
}

QString file()
{
    return Locations::current().file();
}

SavedState load()
{
    return loadFrom(Locations::current(), QDateTime::currentDateTime());
}

SavedState loadFrom(const Locations &locations, const QDateTime &now, const Saver &saveRewritten)
{
    migrateLegacyDirectoryIfNeeded(locations);
    // A save cut short (the program killed, the machine off) leaves its temporary file; at
    // start no save of ours is under way, so every one there is left over.
    AtomicFile::removeLeftoverTemporaries(locations.directory);

    const QString path = locations.file();
    if (!entryExists(path))
        return SavedState();
    std::optional<SavedState> state;
    QString problem;
    try {
        state = LayoutDocument::decodeOrThrow(readLayoutFile(path));
    } catch (const LocalizedError &error) {
        problem = error.localizedDescription();
    }
    if (!state) {
        setAsideUnreadable(locations, now, problem);
        return SavedState();
    }

    if (migrateOwnApplication(*state)) {
        try {
            saveRewritten(locations.directory, *state);
        } catch (const LocalizedError &error) {
            qCWarning(lcStateStore).noquote() << kOwnPathSaveFailedLog + error.localizedDescription();
        }
    }
    return *state;
}

void save(const SavedState &state)
{
    saveIn(directory(), state);
}

void saveIn(const QString &directory, const SavedState &state)
{
    FileSystem::createDirectories(directory);
    AtomicFile::write(directory + u'/' + kLayoutFileName, LayoutDocument::encode(state));
}

void migrateLegacyDirectoryIfNeeded(const Locations &locations)
{
    if (locations.developmentPreview || !FileSystem::leadsSomewhere(locations.legacyDirectory))
        return;
    try {
        migrateLegacy(locations);
    } catch (const LocalizedError &error) {
        qCWarning(lcStateStore).noquote() << kLegacyMigrationFailedLog + error.localizedDescription();
    }
}

bool migrateOwnApplication(SavedState &state)
{
    const QString &former = kFormerOwnApplication;
    const QString &current = kCurrentOwnApplication;
    bool changed = false;
    bool wasPlaced = false;
    bool formerPlaced = false;
    for (const LayoutItem &item : std::as_const(state.items))
        wasPlaced = wasPlaced || (item.isApp() && item.id == current) || item.apps.contains(current);

    for (LayoutItem &item : state.items) {
        if (item.isApp() && item.id == former) {
            item.id = current;
            formerPlaced = true;
        }
        for (QString &member : item.apps) {
            if (member == former) {
                member = current;
                formerPlaced = true;
            }
        }
    }
    changed = formerPlaced;
    if (state.hidden.contains(former)) {
        for (QString &id : state.hidden) {
            if (id == former)
                id = current;
        }
        state.hidden.removeDuplicates();
        changed = true;
    }
    changed = moveKey(state.aliases, former, current, /*keepExisting=*/true) || changed;
    if (state.itemPages)
        changed = moveKey(*state.itemPages, former, current, /*keepExisting=*/false) || changed;

    if (formerPlaced && wasPlaced)
        keepSinglePlace(state, current);
    return changed;
}

bool isNewer(const QString &a, const QString &b)
{
    const auto modified = [](const QString &path) -> std::optional<timespec> {
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return std::nullopt;
        return info.st_mtim;
    };
    const auto first = modified(a);
    if (!first)
        return false; // the distant past is later than nothing
    const auto second = modified(b);
    if (!second)
        return true;
    if (first->tv_sec != second->tv_sec)
        return first->tv_sec > second->tv_sec;
    return first->tv_nsec > second->tv_nsec;
}

} // namespace StateStore
