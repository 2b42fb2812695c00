/*
 * Holds the state of one uninstall and announces each change to ModelChanges before the value is
 * stored. It can also write the plan and report to a resume file while paths are still denied, and
 * read them back later. What is read back is treated as unverified: the file's size is bounded,
 * its home must match the current one, and only the plan's inputs are taken over, never its
 * scanned entries.
 */
#include "model/UninstallSession.h"

#include "model/DockIconSelection.h"
#include "model/ModelChanges.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/FileSystem.h"
#include "platform/MainBundle.h"
#include "uninstall/AppManagement.h"
#include "uninstall/PendingUninstall.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kResumeFileName = QStringLiteral("uninstall-resume.json");
// A resume file holds one plan; anything near this size is not ours.
constexpr qint64 kMaxResumeFileBytes = 64 * 1024 * 1024;

// Announces the write, then stores the value.
template <typename T> void publish(ModelChanges &changes, T &field, const T &value)
{
    changes.willChange();
    field = value;
}

} // namespace

UninstallSession::UninstallSession(ModelChanges &changes)
    : m_changes(changes)
{ }

QString UninstallSession::resumeFile()
{
    return QDir(DockIconSelection::dataDirectory(MainBundle::infoDictionary())).filePath(kResumeFileName);
}

void UninstallSession::setPendingUninstallID(const std::optional<QString> &value)
{
    publish(m_changes, m_pendingUninstallID, value);
}

void UninstallSession::setIsUninstalling(bool value)
{
    publish(m_changes, m_isUninstalling, value);
}

void UninstallSession::setUninstallError(const std::optional<QString> &value)
{
    publish(m_changes, m_uninstallError, value);
}

void UninstallSession::setRemovalPlan(const std::optional<UninstallPlan> &value)
{
    publish(m_changes, m_removalPlan, value);
}

void UninstallSession::setSelectedRemovalIDs(const QSet<QString> &value)
{
    publish(m_changes, m_selectedRemovalIDs, value);
}

void UninstallSession::mutateSelectedRemovalIDs(const std::function<void(QSet<QString> &)> &change)
{
    // One announcement covers however many edits `change` makes to the set in place.
    m_changes.willChange();
    change(m_selectedRemovalIDs);
}

void UninstallSession::setPermanentlyDelete(bool value)
{
    publish(m_changes, m_permanentlyDelete, value);
}

void UninstallSession::setScanningRemoval(bool value)
{
    publish(m_changes, m_scanningRemoval, value);
}

void UninstallSession::setUninstallReport(const std::optional<RemovalReport> &value)
{
    publish(m_changes, m_uninstallReport, value);
}

void UninstallSession::persistPendingUninstall()
{
    // Without this flag the session neither writes nor deletes the resume file, so an existing one
    // is left as it is.
    if (!m_preservesPendingUninstall)
        return;
    const QString file = resumeFile();
    // The file exists only for a report with denied paths and a plan to go with it. In every other
    // case it is removed, so that a finished uninstall is not brought back by a later restore.
    if (m_uninstallReport && !m_uninstallReport->accessDeniedPaths.isEmpty() && m_removalPlan) {
        const QByteArray data = PendingUninstall {*m_removalPlan, *m_uninstallReport}.toJsonData();
        FileSystem::createDirectories(QFileInfo(file).path());
        // It names the user's private files: for the user's eyes only.
        AtomicFile::writeOwnerOnly(file, data);
    } else {
        FileSystem::removeFileIfPresent(file);
    }
}

void UninstallSession::restorePendingUninstall(const QString &home)
{
    // Every early return here comes before the first setter, so a missing, undecodable or
    // mismatched file leaves the session as it was.
    const std::optional<QByteArray> data = BoundedFile::read(resumeFile(), kMaxResumeFileBytes);
    if (!data)
        return;
    const std::optional<PendingUninstall> pending = PendingUninstall::fromJsonData(*data);
    if (!pending || !pending->plan.home.isLocalFile())
        return;
    const QString storedHome = pending->plan.home.toLocalFile();
    // Both sides are resolved before comparing, so two spellings of the same home can match; a
    // relative stored path is refused outright.
    if (!QDir::isAbsolutePath(storedHome)
        || AppManagement::resolvedPath(storedHome) != AppManagement::resolvedPath(home))
        return;
    setRemovalPlan(restoredInputs(pending->plan));
    // Set before the report is published, so whoever reacts to that announcement already finds the
    // report marked as restored.
    m_reportIsRestored = true;
    setUninstallReport(pending->report);
}

// Copies the inputs of a scan and leaves the plan's other fields at their defaults, so entries
// must come from a fresh scan.
UninstallPlan UninstallSession::restoredInputs(const UninstallPlan &stored)
{
    const auto meaningful = [](const QSet<QString> &values) {
        QSet<QString> kept;
        for (const QString &value : values) {
            // As path components, these values would name the containing folder or its parent
            // instead of an item in it. For example, {"", "..", "Notes"} becomes {"Notes"}.
            if (!value.isEmpty() && value != u"." && value != u"..")
                kept.insert(value);
        }
        return kept;
    };
    UninstallPlan inputs;
    inputs.application = stored.application;
    inputs.applicationName = stored.applicationName;
    inputs.matchingNames = meaningful(stored.matchingNames);
    inputs.bundleIdentifiers = meaningful(stored.bundleIdentifiers);
    inputs.groupIdentifiers = meaningful(stored.groupIdentifiers);
    inputs.home = stored.home;
    return inputs;
}
