#pragma once

#include "model/SavedState.h"
#include "platform/FileError.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>

// Loads and saves the launcher's SavedState as layout.json in the data directory, and
// at load moves the data of the program's former name into that directory and rewrites
// the program's former application path inside the layout.
//
// Logging (category "tilvane.state", warnings): the two migration failures with the
// texts below followed by the error's description, and the set-aside of an unreadable
// layout file.
namespace StateStore {

inline const QString kLayoutFileName = QStringLiteral("layout.json");
inline const QString kFormerOwnApplication = QStringLiteral("/Applications/Vantor.app");
inline const QString kCurrentOwnApplication = QStringLiteral("/Applications/Tilvane.app");
inline const QString kOwnPathSaveFailedLog = QStringLiteral("Tilvane迁移后的布局保存失败：");
inline const QString kLegacyMigrationFailedLog = QStringLiteral("Tilvane数据迁移失败，保留旧目录：");
// A real layout is a few hundred KB; a larger layout file is not read, but kept aside as
// unreadable.
inline constexpr qint64 kMaxLayoutFileBytes = 64 * 1024 * 1024;

// Where the store reads and writes. current() describes the running program (its main
// bundle and the environment); tests build their own inside a temporary folder.
struct Locations
{
    QString directory; // the data directory
    QString legacyDirectory; // the data directory of the former name ("Vantor")
    bool developmentPreview = false; // a preview build never touches the legacy data

    QString file() const { return directory + u'/' + kLayoutFileName; }

    static Locations forBundle(const QVariantMap &infoDictionary, const QString &dataHome);
    static Locations current();
};

// The data directory of the main bundle, and layout.json inside it.
QString directory();
QString file();

// Migrates legacy data, removes the temporary files of saves that were cut short (see
// AtomicFile::removeLeftoverTemporaries), reads and decodes layout.json and rewrites the
// former own path (saving at once when it changed anything). Never fails: a missing file yields
// SavedState(). A file that exists but cannot be read or decoded (also one that is no
// regular file, such as a FIFO, or that holds more than kMaxLayoutFileBytes) yields
// SavedState() too, but is first renamed to "layout.unreadable-<yyyyMMdd-HHmmss>.json" beside
// it (stamped with `now`), so that the next save cannot destroy the user's layout.
SavedState load();

// Creates the data directory (of the main bundle, or the one given) when needed and
// replaces layout.json atomically. Throws FileError, whose localizedDescription() is the
// Chinese text for the toast; on failure the previous layout.json is untouched.
void save(const SavedState &state);
void saveIn(const QString &directory, const SavedState &state);

// load() for given locations; `saveRewritten` stores the state after the path rewrite
// (tests pass one that fails).
using Saver = std::function<void(const QString &directory, const SavedState &state)>;
SavedState loadFrom(const Locations &locations, const QDateTime &now, const Saver &saveRewritten = saveIn);

// Moves the legacy data directory to the data directory, or merges it into an existing
// one, then removes it. Symbolic links inside it are copied and removed as links; their
// targets are never entered, and a linked layout.json is not taken. A legacy directory
// that is itself a link is never moved into place: when there is no data directory yet,
// its regular files are copied into a new, real one and the link is left as it is. An
// entry is copied under a temporary name and renamed into place, so an interrupted copy
// is never mistaken for a finished one by the next attempt. Any failure is logged and
// leaves the legacy directory for the next start. Does nothing in a development preview.
void migrateLegacyDirectoryIfNeeded(const Locations &locations);

// Replaces kFormerOwnApplication by kCurrentOwnApplication wherever an application id
// is stored; returns whether anything changed. When the current path was already
// placed as well, it keeps a single place (its first in layout order).
bool migrateOwnApplication(SavedState &state);

// Whether a's modification date is strictly later than b's; an unreadable date counts
// as the distant past.
bool isNewer(const QString &a, const QString &b);

} // namespace StateStore
