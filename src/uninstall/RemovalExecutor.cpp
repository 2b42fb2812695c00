/*
 * Removes the chosen entries of an uninstall plan and reports what went, what failed and what is
 * left. execute() checks the selection, then a Run walks the entries, application first, removing
 * each at once or queueing it for a batch that is handed on after the walk. Path and identity are
 * checked in the walk and again before a batch, because files can change in between.
 * executeCleanup() repeats execute() on what the rescan still finds and adds the reports together.
 * An application that cannot be removed ends the walk, so its related files stay with it.
 */
#include "uninstall/RemovalExecutor.h"

#include "platform/LocalizedError.h"
#include "platform/NameOrder.h"
#include "platform/SafeRemoval.h"
#include "platform/Trash.h"
#include "uninstall/AppManagement.h"
#include "uninstall/FileStatus.h"
#include "uninstall/FileUrls.h"
#include "uninstall/RelatedFileScan.h"
#include "uninstall/RemovalFileOperations.h"
#include "uninstall/RemovalPlan.h"

#include <QFileInfo>

#include <algorithm>

namespace AppManagement {

namespace {

// Full-width colon between path and reason in a failure line. The constants below that begin with
// it are appended directly to a path.
const QString kColon = QStringLiteral("：");
const QString kInvalidSelection = QStringLiteral("所选项目包含不可移除或无效路径，请重新扫描。");
const QString kRunningBeforeStart
    = QStringLiteral("应用仍在运行。请先退出应用及其后台组件，再卸载，避免关联文件被重新生成。");
const QString kGuardRefused = QStringLiteral("：路径不在允许范围、含符号链接或已变化，请重新扫描");
const QString kChangedSinceScan = QStringLiteral("：扫描后文件已变化，请重新扫描");
const QString kChangedInBatch = QStringLiteral("：扫描后文件或路径已变化，请重新扫描");
const QString kRunningDuringWalk = QStringLiteral("：应用仍在运行，请先退出后再卸载");
const QString kRunningBeforeScript = QStringLiteral("：应用仍在运行，请先退出后再清理");
const QString kTrashedWithoutLocation
    = QStringLiteral("：已移入废纸篓，但无法定位新路径；请在访达中检查并清空废纸篓");

bool isApplication(const RemovalEntry &entry)
{
    return entry.category == RemovalEntry::Category::Application;
}

// True when the item now at the path is the one the scan recorded. An identity that cannot be read
// counts as a mismatch, so such an item is left alone.
bool identityHolds(const RemovalEntry &entry)
{
    const std::optional<FileIdentity> identity = fileIdentity(entry.id());
    return identity && *identity == entry.identity;
}

// The plain path of the entry's URL, as the walk names entries in its failure lines.
QString plainPath(const RemovalEntry &entry)
{
    return entry.url.toLocalFile();
}

// The chosen entries of the plan in removal order: the application first, then by path.
QList<RemovalEntry> chosenEntries(const UninstallPlan &plan, const QSet<QString> &selected)
{
    QList<RemovalEntry> chosen;
    for (const RemovalEntry &entry : plan.entries) {
        if (entry.selectable && selected.contains(entry.id()))
            chosen.append(entry);
    }
    // Two application entries compare as equal, so the stable sort keeps them in plan order. With
    // an application at /z/A.app and files /b and /a, the result is /z/A.app, /a, /b.
    std::stable_sort(chosen.begin(), chosen.end(), [](const RemovalEntry &a, const RemovalEntry &b) {
        if (isApplication(a) != isApplication(b))
            return isApplication(a);
        if (isApplication(a))
            return false;
        return NameOrder::codePointLess(a.id(), b.id());
    });
    return chosen;
}

QSet<QString> planIds(const UninstallPlan &plan)
{
    QSet<QString> ids;
    for (const RemovalEntry &entry : plan.entries)
        ids.insert(entry.id());
    return ids;
}

// The working state of one run of execute.
class Run
{
public:
    // Keeps references to the plan and the environment, so both must outlive the run.
    Run(const UninstallPlan &plan, RemovalOptions options, const RemovalEnvironment &environment)
        : m_plan(plan)
        , m_permanently(options.testFlag(RemovalOption::DeletePermanently))
        , m_allow(options.testFlag(RemovalOption::AllowSystemAuthorization))
        , m_environment(environment)
    { }

    // Must run before walk(), which consults m_denied for each entry, and it replaces that set
    // rather than adding to it. Containers that fail the guard or the identity check are not
    // probed; the walk reports them.
    void probeContainers(const QList<RemovalEntry> &chosen)
    {
        QList<RemovalEntry> containers;
        for (const RemovalEntry &entry : chosen) {
            if (entry.category == RemovalEntry::Category::Container && guardAllows(entry)
                && identityHolds(entry))
                containers.append(entry);
        }
        m_denied = RemovalFileOperations::prepareContainerAccess(containers);
    }

    // Stop leaves the later entries untouched by the walk. They either stay on disk because the
    // application does, or have already been put into the script batch by afterError().
    void walk(const QList<RemovalEntry> &chosen)
    {
        for (const RemovalEntry &entry : chosen) {
            if (handle(entry, chosen) == Step::Stop)
                break;
        }
    }

    // At most one of the two batches is filled in a run: the Trash batch needs a run that does not
    // delete permanently, the script batch one that does.
    void finishBatches()
    {
        if (!m_trashBatch.isEmpty()) {
            const QList<RemovalEntry> entries = validated(m_trashBatch);
            if (!entries.isEmpty())
                merge(RemovalFileOperations::recycle(entries, m_environment));
        }
        if (!m_scriptBatch.isEmpty())
            runScriptBatch();
    }

    // Scans the disk again instead of subtracting the removed paths from the plan, so files that
    // appeared during the run show up as remaining. The roots the scan collects are not used here.
    RemovalReport report() const
    {
        QSet<QString> roots;
        RemovalReport report;
        report.applicationName = m_plan.applicationName;
        report.removed = m_removed;
        report.failures = m_failures;
        report.remaining = scanEntries(m_plan.application, m_plan.matchingNames, m_plan.bundleIdentifiers,
            m_plan.groupIdentifiers, m_plan.home, roots, m_environment.scanLocations.resolved());
        report.permanentlyDeleted = m_permanently;
        report.trashedItems = m_trashed;
        // A path can be denied by the probe and yet be gone when the walk reaches it; it then
        // counts as removed and no longer as denied.
        report.accessDeniedPaths = m_denied - m_removed;
        return report;
    }

private:
    enum class Step { Next, Stop };

    Step stopIfApplication(const RemovalEntry &entry) const
    {
        return isApplication(entry) ? Step::Stop : Step::Next;
    }

    bool guardAllows(const RemovalEntry &entry) const
    {
        return safeRemovalPath(entry.url, m_plan.application, m_plan.allowedRoots);
    }

    // The order of the checks matters. An item already gone counts as removed, not as a failure;
    // the path guard comes before the identity; and the application is tested for running once
    // more just before it is touched, as it may have been started since execute() looked.
    Step handle(const RemovalEntry &entry, const QList<RemovalEntry> &chosen)
    {
        const QString id = entry.id();
        if (pathIsMissing(entry.url)) {
            m_removed.insert(id);
            return Step::Next;
        }
        if (!guardAllows(entry)) {
            m_failures << plainPath(entry) + kGuardRefused;
            return stopIfApplication(entry);
        }
        if (!identityHolds(entry)) {
            m_failures << plainPath(entry) + kChangedSinceScan;
            return stopIfApplication(entry);
        }
        if (isApplication(entry) && running(entry.url)) {
            m_failures << plainPath(entry) + kRunningDuringWalk;
            return Step::Stop;
        }
        // Already known to be refused, so it is reported without another attempt. The walk goes
        // on, since one closed container does not keep the other files from being removed.
        if (m_denied.contains(id)) {
            m_failures << id + kColon + RemovalFileOperations::accessGuidance();
            return Step::Next;
        }
        return m_permanently ? removePermanently(entry, chosen) : moveToTrash(entry, chosen);
    }

    Step removePermanently(const RemovalEntry &entry, const QList<RemovalEntry> &chosen)
    {
        // The scanned device and inode go along so that the removal itself can notice a replaced
        // item, which closes the gap after the check in handle(). That case comes back as
        // identityChanged and is reported like a failed check there.
        const SafeRemoval::Outcome outcome = SafeRemoval::removeItem(
            entry.id(), SafeRemoval::Identity {entry.identity.device, entry.identity.inode});
        if (outcome.removed()) {
            m_removed.insert(entry.id());
            return Step::Next;
        }
        if (outcome.identityChanged) {
            m_failures << plainPath(entry) + kChangedSinceScan;
            return stopIfApplication(entry);
        }
        return afterError(
            entry, RemovalFileOperations::accessDenied(outcome.errorNumber), outcome.errorText(), chosen);
    }

    Step moveToTrash(const RemovalEntry &entry, const QList<RemovalEntry> &chosen)
    {
        const QString id = entry.id();
        // With authorisation allowed, related files wait for one common batch, but the application
        // is recycled at once: its result decides whether the walk may go on to its files.
        if (m_allow) {
            if (!isApplication(entry)) {
                m_trashBatch.append(entry);
                return Step::Next;
            }
            merge(RemovalFileOperations::recycle({entry}, m_environment));
            return m_removed.contains(id) ? Step::Next : Step::Stop;
        }
        const QList<Trash::ItemResult> outcomes = Trash::moveToTrash(
            {RemovalFileOperations::trashRequest(entry)}, m_environment.now(), m_environment.trash);
        // One request was passed, so its result is the first.
        const Trash::ItemResult &outcome = outcomes.first();
        if (outcome.outcome == Trash::Outcome::Changed) {
            m_failures << plainPath(entry) + kChangedSinceScan;
            return stopIfApplication(entry);
        }
        if (!outcome.moved())
            return afterError(
                entry, RemovalFileOperations::accessDenied(outcome), outcome.errorText(), chosen);
        // An item that was moved but whose new place is unknown appears both as a failure line, so
        // that the user looks for it, and as removed, because it has left its old path.
        if (const std::optional<TrashedRemoval> trashed = RemovalFileOperations::trashedRemoval(outcome))
            m_trashed.append(*trashed);
        else
            m_failures << plainPath(entry) + kTrashedWithoutLocation;
        m_removed.insert(id);
        return Step::Next;
    }

    // `denied` tells whether the system refused the item itself.
    Step afterError(
        const RemovalEntry &entry, bool denied, const QString &errorText, const QList<RemovalEntry> &chosen)
    {
        const QString id = entry.id();
        // The call may report an error although the item is gone, for instance when something else
        // removed it meanwhile. What is on disk decides.
        if (pathIsMissing(entry.url)) {
            m_removed.insert(id);
            return Step::Next;
        }
        // Just this combination leads to the administrator batch. Other errors, and refusals when
        // moving to the Trash or without authorisation, become failure lines below.
        if (m_permanently && m_allow && denied) {
            if (!isApplication(entry)) {
                m_scriptBatch.append(entry);
                return Step::Next;
            }
            // The bundle needs the administrator: everything not yet removed goes with it,
            // so the user authorises once.
            m_scriptBatch.clear();
            // Entries the walk refused earlier are taken in again too; validated() sorts them out
            // before the script runs.
            for (const RemovalEntry &candidate : chosen) {
                if (!m_removed.contains(candidate.id()))
                    m_scriptBatch.append(candidate);
            }
            return Step::Stop;
        }
        m_failures << plainPath(entry) + kColon
                + (denied ? RemovalFileOperations::accessGuidance() : errorText);
        if (denied)
            m_denied.insert(id);
        return stopIfApplication(entry);
    }

    // Re-checks a batch just before it is handed on.
    QList<RemovalEntry> validated(const QList<RemovalEntry> &batch)
    {
        QList<RemovalEntry> kept;
        for (const RemovalEntry &entry : batch) {
            const QString id = entry.id();
            if (pathIsMissing(entry.url))
                m_removed.insert(id);
            else if (m_denied.contains(id))
                m_failures << id + kColon + RemovalFileOperations::accessGuidance();
            else if (guardAllows(entry) && identityHolds(entry))
                kept.append(entry);
            else
                m_failures << id + kChangedInBatch;
        }
        return kept;
    }

    void runScriptBatch()
    {
        const bool heldApplication = std::any_of(m_scriptBatch.begin(), m_scriptBatch.end(), isApplication);
        const QList<RemovalEntry> entries = validated(m_scriptBatch);
        const bool keepsApplication = std::any_of(entries.begin(), entries.end(), isApplication);
        // If the application was in the batch, failed the re-check and is still on disk, nothing
        // is deleted, so that it does not lose its files while it stays. If it is gone, the
        // remaining files go ahead.
        if (heldApplication && !keepsApplication && !pathIsMissing(m_plan.application))
            return;
        // Time has passed since the walk, and a running application could write its files anew
        // while they are being deleted.
        if (running(m_plan.application)) {
            m_failures << m_plan.application.toLocalFile() + kRunningBeforeScript;
            return;
        }
        try {
            const RemovalBatchResult result
                = RemovalFileOperations::permanentlyDeleteAuthorized(entries, m_environment);
            m_removed.unite(result.removed);
            m_failures << result.failures;
            m_denied.unite(result.accessDeniedPaths);
        } catch (const LocalizedError &error) {
            for (const RemovalEntry &entry : entries)
                m_failures << entry.id() + kColon + error.localizedDescription();
        }
    }

    void merge(const RemovalBatchResult &result)
    {
        m_removed.unite(result.removed);
        m_failures << result.failures;
        m_trashed << result.trashedItems;
        m_denied.unite(result.accessDeniedPaths);
    }

    const UninstallPlan &m_plan;
    const bool m_permanently;
    const bool m_allow;
    const RemovalEnvironment &m_environment;
    QSet<QString> m_removed;
    QStringList m_failures;
    QList<TrashedRemoval> m_trashed;
    QSet<QString> m_denied;
    QList<RemovalEntry> m_trashBatch;
    QList<RemovalEntry> m_scriptBatch;
};

// A QSet has no fixed order; sorting keeps the failure lines the same from run to run.
QStringList sortedPaths(const QSet<QString> &paths)
{
    QStringList sorted(paths.begin(), paths.end());
    std::sort(sorted.begin(), sorted.end(), NameOrder::codePointLess);
    return sorted;
}

} // namespace

// Accepts two kinds of path: the application itself, if it ends in .app in any letter case and no
// reason makes it unavailable, and an item whose parent is one of the roots. With the root
// /home/u/.cache, /home/u/.cache/App passes but /home/u/.cache/App/data does not. A link as the
// item or as that parent is refused.
bool safeRemovalPath(const QUrl &url, const QUrl &application, const QSet<QString> &roots)
{
    const QString path = FileUrls::standardizedPath(url);
    if (path.isEmpty() || isSymlink(path))
        return false;
    if (path == FileUrls::standardizedPath(application)) {
        return QFileInfo(path).suffix().toLower() == QLatin1String("app")
            && !unavailableReason(QUrl::fromLocalFile(path));
    }
    const QString parent = FileUrls::parentPath(path);
    return roots.contains(parent) && !isSymlink(parent);
}

RemovalReport execute(const UninstallPlan &plan, const QSet<QString> &selected, RemovalOptions options,
    const RemovalEnvironment &environment)
{
    const QList<RemovalEntry> chosen = chosenEntries(plan, selected);
    const QSet<QString> ids = planIds(plan);
    const bool everySelectedKnown = std::all_of(
        selected.begin(), selected.end(), [&](const QString &path) { return ids.contains(path); });
    // The size comparison catches what the first test lets through: a selected path whose entry is
    // not selectable, which gives 0 chosen for 1 selected, and two selectable entries sharing one
    // id, which give 2 for 1. Nothing has been touched when this throws.
    if (!everySelectedKnown || chosen.size() != selected.size())
        throw RemovalError(kInvalidSelection);
    // An empty selection skips this test; the run then removes nothing and still returns a fresh
    // scan.
    if (!chosen.isEmpty() && running(plan.application))
        throw RemovalError(kRunningBeforeStart);

    Run run(plan, options, environment);
    if (options.testFlag(RemovalOption::AllowSystemAuthorization))
        run.probeContainers(chosen);
    run.walk(chosen);
    run.finishBatches();
    return run.report();
}

// Runs up to three passes. The second and third happen just when IncludeDiscovered is set, the
// application is gone and the rescan finds entries that need no review and were not selected
// before.
RemovalReport executeCleanup(const UninstallPlan &plan, const QSet<QString> &selected, RemovalOptions options,
    const RemovalEnvironment &environment)
{
    // IncludeDiscovered steers this loop alone and is not passed on. Authorisation is added for
    // the first pass only, so a refusal in a later pass ends as a failure line instead of going to
    // the administrator.
    const RemovalOptions eachPass = options & RemovalOption::DeletePermanently;
    constexpr int kMaxPasses = 3;
    UninstallPlan currentPlan = plan;
    QSet<QString> currentSelection = selected;
    QSet<QString> everySelected;
    QSet<QString> removed;
    QStringList failures;
    QList<TrashedRemoval> trashed;
    QSet<QString> denied;
    QList<RemovalEntry> remaining;

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        RemovalReport report;
        try {
            const RemovalOptions passOptions
                = pass == 0 ? eachPass | RemovalOption::AllowSystemAuthorization : eachPass;
            report = execute(currentPlan, currentSelection, passOptions, environment);
        } catch (const LocalizedError &error) {
            // Before the first pass has finished there is nothing to report, so the caller gets
            // the error. Later, throwing would lose the record of what was already removed, so the
            // error becomes one line for each path of that pass.
            if (pass == 0)
                throw;
            for (const QString &path : sortedPaths(currentSelection))
                failures << path + kColon + error.localizedDescription();
            break;
        }
        everySelected.unite(currentSelection);
        removed.unite(report.removed);
        denied.unite(report.accessDeniedPaths);
        failures << report.failures;
        trashed << report.trashedItems;
        // Replaced, not merged: the newest scan is the one that describes the disk.
        remaining = report.remaining;

        if (!options.testFlag(RemovalOption::IncludeDiscovered) || !pathIsMissing(plan.application))
            break;
        QList<RemovalEntry> discovered;
        for (const RemovalEntry &entry : report.remaining) {
            // Leaving out earlier selections stops a failing item from being tried again. If the
            // first pass removes the application but fails on B, and the rescan finds B and C, the
            // second pass takes C alone.
            if (entry.selectable && !entry.needsReview && !everySelected.contains(entry.id()))
                discovered.append(entry);
        }
        if (discovered.isEmpty())
            break;
        // The plan must be renewed together with the selection, because execute() refuses selected
        // paths that its plan does not contain.
        currentPlan = refreshedPlan(currentPlan, discovered);
        currentSelection.clear();
        for (const RemovalEntry &entry : discovered)
            currentSelection.insert(entry.id());
    }

    RemovalReport report;
    report.applicationName = plan.applicationName;
    report.removed = removed;
    report.failures = failures;
    report.remaining = remaining;
    report.permanentlyDeleted = options.testFlag(RemovalOption::DeletePermanently);
    report.trashedItems = trashed;
    report.accessDeniedPaths = denied - removed;
    return report;
}

} // namespace AppManagement
