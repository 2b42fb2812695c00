#pragma once

#include "uninstall/RemovalReport.h"
#include "uninstall/UninstallPlan.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class ModelChanges;

// The state of one uninstall flow: the application whose panel is open, the plan of what
// belongs to it, the user's choice, the report of the removal, and the resume file that
// keeps plan and report across a restart while the system refuses access to some paths.
//
// Its fields are published: their writes are reported to `changes`. The effects that
// reach beyond the flow (the host's callback, the toast) are the model's.
class UninstallSession
{
public:
    // The model allows nothing to be written until its construction is done.
    explicit UninstallSession(ModelChanges &changes);

    // "uninstall-resume.json" in the data directory of the main bundle.
    static QString resumeFile();

    // The application whose uninstall panel is open.
    const std::optional<QString> &pendingUninstallID() const { return m_pendingUninstallID; }
    void setPendingUninstallID(const std::optional<QString> &value);
    // An uninstall step (scan or removal) runs.
    bool isUninstalling() const { return m_isUninstalling; }
    void setIsUninstalling(bool value);
    // The failure the uninstall panel shows.
    const std::optional<QString> &uninstallError() const { return m_uninstallError; }
    void setUninstallError(const std::optional<QString> &value);
    // What belongs to the application, as the related-file scan found it.
    const std::optional<UninstallPlan> &removalPlan() const { return m_removalPlan; }
    void setRemovalPlan(const std::optional<UninstallPlan> &value);
    // The entries the user chose, by id; one in-place change is one write.
    const QSet<QString> &selectedRemovalIDs() const { return m_selectedRemovalIDs; }
    void setSelectedRemovalIDs(const QSet<QString> &value);
    void mutateSelectedRemovalIDs(const std::function<void(QSet<QString> &)> &change);
    // Delete instead of moving to the Trash.
    bool permanentlyDelete() const { return m_permanentlyDelete; }
    void setPermanentlyDelete(bool value);
    // The related-file scan runs.
    bool scanningRemoval() const { return m_scanningRemoval; }
    void setScanningRemoval(bool value);
    // The outcome of the last removal. The model keeps the resume file in step with it.
    const std::optional<RemovalReport> &uninstallReport() const { return m_uninstallReport; }
    void setUninstallReport(const std::optional<RemovalReport> &value);

    // Whether the resume file follows the report (plain): off until the model allows it.
    bool preservesPendingUninstall() const { return m_preservesPendingUninstall; }
    void setPreservesPendingUninstall(bool value) { m_preservesPendingUninstall = value; }
    // Generation of related-file scans; an older result is dropped (plain).
    int removalScanGeneration() const { return m_removalScanGeneration; }
    void setRemovalScanGeneration(int value) { m_removalScanGeneration = value; }

    // Writes the resume file while the report lists denied paths and a plan is held, and
    // deletes it otherwise; does nothing while the file does not follow the report. Throws
    // LocalizedError when the file cannot be written or deleted.
    void persistPendingUninstall();
    // Puts back the plan and the report of the resume file when the plan was made for
    // `home` (both compared with links resolved); a missing, unreadable, foreign or
    // oversized file is ignored silently. The file can be edited by anyone who can write the
    // user's files, so only the plan's inputs are taken (see restoredInputs) and the report
    // is marked as restored: its paths are shown, never acted on without a fresh scan.
    void restorePendingUninstall(const QString &home);
    // Whether the report came from the resume file (plain); a new request clears it.
    bool reportIsRestored() const { return m_reportIsRestored; }
    void setReportIsRestored(bool value) { m_reportIsRestored = value; }

    // The inputs of a plan read from the resume file: application, name, matching names,
    // identifiers, groups and home, with empty values, "." and ".." dropped; no entries and
    // no allowed roots.
    static UninstallPlan restoredInputs(const UninstallPlan &stored);

private:
    ModelChanges &m_changes;
    std::optional<QString> m_pendingUninstallID;
    bool m_isUninstalling = false;
    std::optional<QString> m_uninstallError;
    std::optional<UninstallPlan> m_removalPlan;
    QSet<QString> m_selectedRemovalIDs;
    bool m_permanentlyDelete = false;
    bool m_scanningRemoval = false;
    std::optional<RemovalReport> m_uninstallReport;
    bool m_preservesPendingUninstall = false;
    int m_removalScanGeneration = 0;
    bool m_reportIsRestored = false;
};
