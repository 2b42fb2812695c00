#pragma once

#include "platform/Trash.h"
#include "uninstall/RemovalBatchResult.h"
#include "uninstall/RemovalEntry.h"
#include "uninstall/RemovalEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The file operations of the removal that act on a whole batch of entries and talk to the
// system beyond single file calls: the container probe, the denial test, the guidance
// text, moving to the Trash and the administrator deletion.
namespace RemovalFileOperations {

// Ids of the container entries whose data folder cannot be listed for lack of permission.
QSet<QString> prepareContainerAccess(const QList<RemovalEntry> &entries);

// True for a permission denial (EACCES or EPERM).
bool accessDenied(int errorNumber);

// True when the system refused to move the item itself; a Trash that cannot be created or
// written, or an item that changed, is no denial.
bool accessDenied(const Trash::ItemResult &outcome);

// What to tell the user when the system refuses access; names this program.
QString accessGuidance();

// The Trash request for an entry: its path, moved only while it keeps its recorded identity.
Trash::Request trashRequest(const RemovalEntry &entry);

// The record of an item that a Trash move put in place and found there with its identity;
// none when the item did not move or its new place could not be confirmed.
std::optional<TrashedRemoval> trashedRemoval(const Trash::ItemResult &outcome);

// Moves the batch to the Trash, each entry only while it is still the item of its recorded
// identity reached without a link. Each entry is judged by its own outcome: moved (with its
// Trash location and identity), gone without a known location, changed, refused, or failed.
RemovalBatchResult recycle(const QList<RemovalEntry> &entries, const RemovalEnvironment &environment = {});

// Deletes the batch in one administrator shell run, so the user authorises once. Refuses
// the main thread; throws AppManagement::RemovalError when the shell did not run the
// script to its end (authorisation cancelled or refused, shell missing).
RemovalBatchResult permanentlyDeleteAuthorized(
    const QList<RemovalEntry> &entries, const RemovalEnvironment &environment = {});

// The shell script for a batch: one block per entry that answers "OK:", "DENIED:",
// "FAILED:" or "CHANGED:" and its position, and stops after a failed application entry.
QByteArray removalScript(const QList<RemovalEntry> &entries);

// `text` in single quotes for the POSIX shell, each quote written as '\''.
QByteArray shellQuoted(const QByteArray &text);

// The result lines of the script's output: only whole lines of the form KIND:position.
QSet<QString> scriptResultLines(const QByteArray &output);

// The batch result for the script's answer lines.
RemovalBatchResult scriptBatchResult(const QList<RemovalEntry> &entries, const QSet<QString> &lines);

} // namespace RemovalFileOperations
