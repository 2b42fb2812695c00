// The uninstall flow: request, scan, confirmation, removal, clean-ups and the Trash purge.
// The work runs on the thread pool through the model's uninstall engine; results come back
// on the main thread and are dropped when the model is gone or the request is stale.

#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "model/UninstallReportMerge.h"
#include "platform/BackgroundTask.h"
#include "platform/LocalizedError.h"
#include "uninstall/FileStatus.h"
#include "uninstall/FileUrls.h"
#include "uninstall/RemovalPlan.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

const QString kWaitGaveUp = QStringLiteral("请先关闭当前弹窗，再重新清理");
const QString kRemovalNotStarted = QStringLiteral("请关闭当前确认弹窗后重试，尚未开始卸载");
const QString kCleanupNotStarted = QStringLiteral("请关闭当前确认弹窗后重试，未继续清理");
const QString kNotFoundByRescan = QStringLiteral("：扫描后文件或路径已变化，请重新扫描");

// The ids of the plan's entries that are chosen in advance: selectable, no review needed.
QSet<QString> recommendedIDs(const UninstallPlan &plan)
{
    QSet<QString> ids;
    for (const RemovalEntry &entry : plan.entries) {
        if (entry.selectable && !entry.needsReview)
            ids.insert(entry.id());
    }
    return ids;
}

// What a removal or clean-up worker hands back: the report, or the sentence of the error
// that kept it from starting; with the plan it worked on.
struct RemovalOutcome
{
    UninstallPlan plan;
    std::optional<RemovalReport> report;
    QString error;
};

// Runs on a worker. A LocalizedError is turned into text here, so the main thread receives either
// a report or an error sentence, never both. The plan travels back with the result because a
// rescanned clean-up works on a different plan from the one it was given.
RemovalOutcome runCleanup(const UninstallEngine::Cleanup &cleanup, const UninstallPlan &plan,
    const QSet<QString> &selected, bool permanently, bool includeDiscovered)
{
    try {
        return RemovalOutcome {plan, cleanup(plan, selected, permanently, includeDiscovered), QString()};
    } catch (const LocalizedError &error) {
        return RemovalOutcome {plan, std::nullopt, error.localizedDescription()};
    }
}

// A clean-up of a report read from the resume file, whose paths anyone who can write the
// user's files may have put there: the plan's inputs are scanned afresh and only the
// targets the scan finds are cleaned, with the identities and folders found now. A target
// the scan does not find is reported, or counted as removed when it is gone.
RemovalOutcome runRescannedCleanup(const UninstallEngine &engine, const UninstallPlan &inputs,
    const QSet<QString> &targets, bool permanently, bool includeDiscovered)
{
    const UninstallPlan fresh = engine.rescan(inputs);
    // Matches by id against the fresh scan. With targets A and B, and a scan that offers just A as
    // selectable, found holds A alone and B is settled after the clean-up.
    QSet<QString> found;
    for (const RemovalEntry &entry : fresh.entries) {
        if (entry.selectable && targets.contains(entry.id()))
            found.insert(entry.id());
    }
    RemovalOutcome outcome = runCleanup(engine.cleanup, fresh, found, permanently, includeDiscovered);
    if (outcome.report) {
        // A QSet has no dependable order, so the ids are sorted to list the failures in the same
        // order each time.
        QStringList unknown(targets.cbegin(), targets.cend());
        std::sort(unknown.begin(), unknown.end());
        for (const QString &id : std::as_const(unknown)) {
            if (found.contains(id))
                continue;
            // A target can be absent from found although it still exists, for instance when the
            // new scan marks it as not selectable. Checking the path tells that case, a failure,
            // from a file that has already gone.
            if (AppManagement::pathIsMissing(id))
                outcome.report->removed.insert(id);
            else
                outcome.report->failures.append(id + kNotFoundByRescan);
        }
    }
    return outcome;
}

} // namespace

// Starts the flow for one application: clears what the previous request left, publishes the new id
// and scans in the background. The scan result fills the plan and its preselection, which
// confirmUninstall() then needs.
void LauncherModel::requestUninstall(const QString &id)
{
    const auto record = d->m_records.constFind(id);
    if (record == d->m_records.cend())
        return;
    const UninstallEngine &engine = d->m_services.uninstallEngine;
    // A refusal comes before any state is reset, so an earlier plan or report survives it.
    if (const std::optional<QString> reason = engine.unavailableReason(record->url())) {
        setToast(*reason);
        return;
    }
    setUninstallError(std::nullopt);
    setUninstallReport(std::nullopt);
    setRemovalPlan(std::nullopt);
    // The next report will come from this run, so cleanResiduals() may work from its plan instead
    // of scanning afresh.
    d->m_uninstall.setReportIsRestored(false);
    setSelectedRemovalIDs({});
    setPermanentlyDelete(false);
    setPendingUninstallID(id);
    setScanningRemoval(true);

    // The id alone cannot tell two requests for the same application apart. If the first runs as
    // generation 4 and the second as 5, the result carrying 4 is dropped although its id still
    // matches.
    const int generation = d->m_uninstall.removalScanGeneration() + 1;
    d->m_uninstall.setRemovalScanGeneration(generation);
    BackgroundTask::run(
        this,
        [plan = engine.plan, url = record->url(), name = record->name, bundleID = record->bundleID] {
            return plan(url, name, bundleID);
        },
        [this, id, generation](const UninstallPlan &plan) {
            // A dropped result leaves the scanning flag alone, since a newer request may still be
            // waiting for its own scan.
            if (pendingUninstallID() != id || d->m_uninstall.removalScanGeneration() != generation)
                return;
            setRemovalPlan(plan);
            setSelectedRemovalIDs(recommendedIDs(plan));
            setScanningRemoval(false);
        });
}

// Removes the selected entries after any modal window has closed. It needs a finished scan and a
// non-empty selection, and does nothing while another removal, clean-up or purge is running.
void LauncherModel::confirmUninstall()
{
    if (isUninstalling() || !pendingUninstallID() || !removalPlan() || selectedRemovalIDs().isEmpty())
        return;
    // Set before the wait, not when the worker starts, so a second confirmation is turned away in
    // between. Each way out of the callbacks below has to clear it again.
    setIsUninstalling(true);
    setUninstallError(std::nullopt);

    // The plan, the selection and the deletion mode are copied now, so changes made during the
    // wait or the removal do not alter what was confirmed.
    const UninstallPlan plan = *removalPlan();
    const QSet<QString> chosen = selectedRemovalIDs();
    const bool permanently = permanentlyDelete();
    // The user kept at least the preselection: residuals found later may go as well.
    const bool includeDiscovered = chosen.contains(recommendedIDs(plan));
    const QString applicationID = *pendingUninstallID();

    afterRemovalConfirmation(0, [=, this](bool confirmed) {
        if (!confirmed) {
            setIsUninstalling(false);
            setUninstallError(kRemovalNotStarted);
            return;
        }
        ++d->m_scanGeneration;
        BackgroundTask::run(
            this,
            [cleanup = d->m_services.uninstallEngine.cleanup, plan, chosen, permanently, includeDiscovered] {
                return runCleanup(cleanup, plan, chosen, permanently, includeDiscovered);
            },
            [this, applicationID](const RemovalOutcome &outcome) {
                setIsUninstalling(false);
                // Without a report the removal did not start. The plan, the selection and the
                // pending id stay, so the user can try again.
                if (!outcome.report) {
                    setUninstallError(outcome.error);
                    return;
                }
                // The pending id is cleared just below, which is why the application's id was
                // captured before the wait.
                applyApplicationRemoval(*outcome.report, applicationID);
                setPendingUninstallID(std::nullopt);
                setUninstallReport(*outcome.report);
            });
    });
}

void LauncherModel::removeResidual(const QString &id)
{
    cleanResiduals({id});
}

void LauncherModel::cleanAllResiduals()
{
    // Without a report there are no leftovers to collect.
    if (!uninstallReport())
        return;
    QSet<QString> ids;
    for (const RemovalEntry &entry : uninstallReport()->actionableRemaining())
        ids.insert(entry.id());
    cleanResiduals(ids);
}

// Cleans leftovers named by the current report. The ids must all be actionable in it; the result
// is merged into that report, so repeated clean-ups build up one account of the uninstall.
void LauncherModel::cleanResiduals(const QSet<QString> &ids)
{
    if (isUninstalling() || !removalPlan() || !uninstallReport() || ids.isEmpty())
        return;
    QList<RemovalEntry> targets;
    QSet<QString> actionable;
    for (const RemovalEntry &entry : uninstallReport()->actionableRemaining()) {
        actionable.insert(entry.id());
        if (ids.contains(entry.id()))
            targets.append(entry);
    }
    // One unknown id cancels the whole request: with ids A and B but just A actionable, there is 1
    // target for 2 ids and nothing is cleaned. This relies on the entries having distinct ids.
    if (targets.size() != ids.size())
        return;
    setIsUninstalling(true);

    const UninstallPlan startPlan = *removalPlan();
    const bool restored = d->m_uninstall.reportIsRestored();
    // A restored plan is passed on unchanged because the worker scans its inputs again. A plan
    // from this run is refreshed for the chosen targets before the wait begins.
    const UninstallPlan cleanupPlan = restored ? startPlan : AppManagement::refreshedPlan(startPlan, targets);
    // This is a subset test: true when the request covers everything actionable. With A and B
    // actionable, asking for both allows later finds to go too, while asking for A alone does not.
    // cleanAllResiduals() therefore passes it.
    const bool includeDiscovered = ids.contains(actionable);
    // The clean-up follows the mode recorded in the report, not the current setting, so leftovers
    // are treated like the first removal.
    const bool permanently = uninstallReport()->permanentlyDeleted;

    afterRemovalConfirmation(0, [=, this](bool confirmed) {
        if (!confirmed) {
            setIsUninstalling(false);
            setToast(kCleanupNotStarted);
            return;
        }
        ++d->m_scanGeneration;
        BackgroundTask::run(
            this,
            [engine = d->m_services.uninstallEngine, cleanupPlan, ids, permanently, includeDiscovered,
                restored] {
                if (restored)
                    return runRescannedCleanup(engine, cleanupPlan, ids, permanently, includeDiscovered);
                return runCleanup(engine.cleanup, cleanupPlan, ids, permanently, includeDiscovered);
            },
            [this, ids, applicationID = FileUrls::standardizedPath(startPlan.application)](
                const RemovalOutcome &outcome) {
                setIsUninstalling(false);
                // The report may have been cleared while the worker ran, and then there is nothing
                // to merge into.
                if (!uninstallReport())
                    return;
                if (!outcome.report) {
                    // The clean-up never started, so the old report stays as the base and the
                    // error is recorded against the requested ids.
                    setUninstallReport(
                        UninstallReportMerge::afterFailedCleanup(*uninstallReport(), ids, outcome.error));
                    return;
                }
                // The next clean-up starts from the plan just used, which for a restored report is
                // the freshly scanned one.
                setRemovalPlan(outcome.plan);
                const RemovalReport merged
                    = UninstallReportMerge::afterCleanup(*uninstallReport(), *outcome.report, ids);
                setUninstallReport(merged);
                // The application itself may have been a leftover that went in this pass. Its id
                // comes from the plan's path because confirmUninstall() has already cleared the
                // pending id.
                applyApplicationRemoval(merged, applicationID);
            });
    });
}

void LauncherModel::purgeCurrentUninstallTrash()
{
    if (isUninstalling() || !uninstallReport() || uninstallReport()->trashedItems.isEmpty())
        return;
    // The items to purge and the report to update come from this one copy, so the result is merged
    // into the report the purge was started from.
    const RemovalReport remembered = *uninstallReport();
    setIsUninstalling(true);
    afterRemovalConfirmation(0, [=, this](bool confirmed) {
        if (!confirmed) {
            setIsUninstalling(false);
            return;
        }
        BackgroundTask::run(
            this,
            [purge = d->m_services.uninstallEngine.purge, items = remembered.trashedItems] {
                return purge(items);
            },
            [this, remembered](const TrashPurgeResult &result) {
                setIsUninstalling(false);
                setUninstallReport(UninstallReportMerge::afterPurge(remembered, result));
            });
    });
}

// Takes a removed application out of the records, top-level items, folders, hidden set and
// aliases, then saves and scans again. It acts when the report lists the application itself as
// removed, not merely some of its files. The check of the records makes a repeated call with a
// merged report harmless to the layout.
void LauncherModel::applyApplicationRemoval(const RemovalReport &report, const QString &applicationID)
{
    if (!report.removed.contains(applicationID) || !d->m_records.contains(applicationID))
        return;
    mutateRecords([&](QHash<QString, AppRecord> &records) { records.remove(applicationID); });
    mutateItems([&](QList<LayoutItem> &items) {
        items.removeIf([&](const LayoutItem &item) { return !item.isFolder() && item.id == applicationID; });
    });
    // The folder ids are collected before any change, because dissolving a folder can alter the
    // list being walked.
    QStringList folders;
    for (const LayoutItem &item : items()) {
        if (item.isFolder() && item.apps.contains(applicationID))
            folders.append(item.id);
    }
    for (const QString &folderID : std::as_const(folders)) {
        // Looked up anew for each folder: an earlier dissolve may have shifted positions or taken
        // the folder away.
        const auto index = d->m_layout.folderIndex(folderID);
        if (!index)
            continue;
        mutateItems([&](QList<LayoutItem> &items) { items[*index].apps.removeAll(applicationID); });
        dissolveIfNeeded(folderID);
    }
    if (d->m_hidden.contains(applicationID))
        mutateHidden([&](QSet<QString> &hidden) { hidden.remove(applicationID); });
    if (d->m_aliases.contains(applicationID))
        mutateAliases([&](QMap<QString, QString> &aliases) { aliases.remove(applicationID); });
    // If the open folder was dissolved above, its id no longer leads to a folder and must not stay
    // open.
    if (!currentFolder())
        setOpenFolderID(std::nullopt);
    save();
    scanApps();
}

// Polls until no modal window is left, then calls completion with true. It passes false when the
// launcher has no window or the checks run out. If the model is destroyed first, completion is not
// called at all, so it must not be relied on for clean-up.
void LauncherModel::afterRemovalConfirmation(int attempt, std::function<void(bool)> completion)
{
    // Each check is a later turn of the event loop, the first one too, so that an alert
    // that closed just now has gone before it; tied to the model, so no check outlives it.
    const int delay = attempt == 0 ? 0 : kRemovalConfirmationIntervalMilliseconds;
    d->m_services.scheduleDelayedCall(
        delay, this, [this, attempt, completion = std::move(completion)]() mutable {
            if (!presentationWindow()) {
                completion(false);
                return;
            }
            // A window-modal dialog of the launcher window (the sheet) or any modal window.
            if (!QGuiApplication::modalWindow()) {
                completion(true);
                return;
            }
            // Attempts count from 0, so a limit of 3 would give up in attempt 2, after the third
            // check. The toast comes from here; callers add their own message or stay silent.
            if (attempt + 1 >= kRemovalConfirmationChecks) {
                setToast(kWaitGaveUp);
                completion(false);
                return;
            }
            // Goes back through the scheduler, so waiting neither blocks the event loop nor
            // deepens the stack. The lambda is mutable so that completion can be moved on.
            afterRemovalConfirmation(attempt + 1, std::move(completion));
        });
}
