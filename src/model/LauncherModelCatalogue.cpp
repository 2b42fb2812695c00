#include "model/AppScanner.h"
#include "model/CatalogueScan.h"
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "platform/BackgroundTask.h"

namespace {

const QString kSystemToolsFolderTitle = QStringLiteral("系统工具");

} // namespace

void LauncherModel::scanApps()
{
    if (isUninstalling() || draggingID() || showPageOverview())
        return;
    const int generation = ++d->m_scanGeneration;
    // The catalogue and the layout as they stand now go along, so that the pool can work out
    // what the merge will do; each copy shares its data until one side writes.
    CatalogueMergePlan::Start planStart {d->m_layout.content(), d->m_hidden, d->m_isEditing, d->m_page};
    std::optional<QList<AppRecord>> lastMerged;
    if (d->lastMergedCatalogueHolds())
        lastMerged = d->m_lastMergedScan->scanned;
    BackgroundTask::run(
        this,
        [scan = d->m_services.scanApplications, customDirectories = d->m_preferences.customDirectories,
            records = d->m_records, recordsRevision = d->m_recordsRevision,
            layoutRevision = d->m_layout.revision(), contentRevision = d->m_contentRevision,
            planStart = std::move(planStart), lastMerged = std::move(lastMerged)]() mutable {
            QList<AppRecord> scanned = scan(customDirectories);
            // Most rescans find what the last one found (the scanner then hands back its very
            // list, so this costs nothing): there is nothing to work out.
            if (lastMerged && scanned == *lastMerged) {
                CatalogueScan result;
                result.scanned = std::move(scanned);
                result.repeatsLastMerge = true;
                records = {};
                planStart = {};
                lastMerged.reset();
                return result;
            }
            lastMerged.reset();
            CatalogueScan result
                = CatalogueScan::prepare(std::move(scanned), records, planStart.layout.items);
            result.startRecordsRevision = recordsRevision;
            result.startLayoutRevision = layoutRevision;
            result.startContentRevision = contentRevision;
            result.startPage = planStart.currentPage;
            result.startEditing = planStart.editing;
            result.plan = CatalogueMergePlan::plan(planStart, result.catalogue, result.newItems);
            // Let go at once: a copy still shared would make the main thread's next
            // in-place write copy the whole catalogue or layout.
            records = {};
            planStart = {};
            return result;
        },
        [this, generation](const CatalogueScan &result) { mergeScannedApplications(result, generation); });
}

void LauncherModel::mergeScannedApplications(const CatalogueScan &scan, int generation)
{
    if (generation != d->m_scanGeneration || draggingID() || showPageOverview())
        return;
    // Found again as merged last time, into a model that stands as that merge left it: the
    // merge would change nothing.
    if (scan.repeatsLastMerge && d->lastMergedScanHolds()) {
        runPendingFirstLaunchRequest();
        return;
    }

    // The pool's plan holds while nothing it read moved: then the merge only takes it over.
    // The system tools folder is gathered once, on the model's thread. A scan that found what
    // the last one found brought no plan: when only the page or the edit mode moved since
    // that merge (the user paged, the launcher was hidden), the repairs are all that is left;
    // otherwise the model moved since the scan started.
    if (scan.repeatsLastMerge && d->lastMergedCatalogueHolds()) {
        placeAndRepair({});
    } else if (scan.repeatsLastMerge) {
        CatalogueScan now = CatalogueScan::prepare(scan.scanned, d->m_records, items());
        now.startRecordsRevision = d->m_recordsRevision;
        now.startLayoutRevision = d->m_layout.revision();
        mergeOnThisThread(now);
    } else if (scan.plan && scan.startContentRevision == d->m_contentRevision
        && scan.startLayoutRevision == d->m_layout.revision()
        && scan.startRecordsRevision == d->m_recordsRevision && scan.startPage == d->m_page
        && scan.startEditing == d->m_isEditing && usesManualPages()
        && d->m_preferences.didApplySystemToolsFolder) {
        adoptPlannedMerge(scan);
    } else {
        mergeOnThisThread(scan);
    }

    const int lastPage = pageCount() - 1;
    if (d->m_page > lastPage)
        setPage(lastPage);
    d->m_lastMergedScan
        = LauncherModelPrivate::MergedScan {scan.scanned, d->m_recordsRevision, d->repairInputs()};

    runPendingFirstLaunchRequest();
}

void LauncherModel::adoptScannedCatalogue(const CatalogueScan &scan, bool recordsAsScanned)
{
    const bool catalogueChanged = recordsAsScanned ? scan.catalogueChanged : scan.catalogue != d->m_records;
    if (catalogueChanged) {
        const QStringList evicted = recordsAsScanned
            ? scan.evictedIDs
            : CatalogueScan::changedOrMissing(d->m_records, scan.catalogue);
        for (const QString &id : evicted)
            d->m_iconCache.remove(id);
        // The catalogue let go holds thousands of blocks: they are freed on the pool.
        QHash<QString, AppRecord> previous = d->m_records;
        setRecords(scan.catalogue);
        BackgroundTask::release(std::move(previous));
    }
    d->m_initialAppScanCompleted = true;
}

void LauncherModel::adoptPlannedMerge(const CatalogueScan &scan)
{
    adoptScannedCatalogue(scan, true);
    if (scan.plan->changed)
        BackgroundTask::release(d->m_layout.adopt(scan.plan->layout));
    // The plan is the layout as the save's repairs leave it, with the current page in place:
    // they would find nothing to do.
    d->m_overflowSoundAt = d->repairInputs();
    d->m_pagesDenseAt = d->repairInputs();
    d->m_pagesDenseUsed.reset();
    if (scan.plan->changed)
        save();
}

void LauncherModel::mergeOnThisThread(const CatalogueScan &scan)
{
    // What the pool worked out holds while the catalogue and the layout it was worked out
    // against are still the model's; whatever moved since is worked out again here.
    const QList<LayoutItem> newItems = scan.startLayoutRevision == d->m_layout.revision()
        ? scan.newItems
        : CatalogueScan::unplaced(scan.scannedIDs, items());
    adoptScannedCatalogue(scan, scan.startRecordsRevision == d->m_recordsRevision);
    placeAndRepair(newItems);
}

void LauncherModel::placeAndRepair(const QList<LayoutItem> &newItems)
{
    const bool overflowMoved = movePageOverflowToEnd();
    const bool pagesRenumbered = removeEmptyPages();
    appendToLastLayoutPage(newItems);
    const bool toolsGathered = applyDefaultSystemToolsFolderIfNeeded();
    if (overflowMoved || pagesRenumbered || toolsGathered || !newItems.isEmpty())
        save();
}

bool LauncherModel::applyDefaultSystemToolsFolderIfNeeded()
{
    if (d->m_preferences.didApplySystemToolsFolder)
        return false;
    mutatePreferences([](Preferences &preferences) { preferences.didApplySystemToolsFolder = true; });

    QSet<QString> utilities;
    for (const AppRecord &record : std::as_const(d->m_records)) {
        if (AppScanner::isSystemUtility(record))
            utilities.insert(record.id);
    }
    const auto isTopLevelUtility
        = [&utilities](const LayoutItem &item) { return !item.isFolder() && utilities.contains(item.id); };
    QStringList candidates;
    for (const LayoutItem &item : items()) {
        if (isTopLevelUtility(item))
            candidates.append(item.id);
    }
    if (candidates.isEmpty())
        return true;

    QList<LayoutItem> layout = items();
    const auto existing = std::find_if(layout.cbegin(), layout.cend(),
        [](const LayoutItem &item) { return item.isFolder() && item.title == kSystemToolsFolderTitle; });
    std::optional<std::pair<QString, int>> folderPage;
    if (existing != layout.cend()) {
        LayoutItem folder = *existing;
        for (const QString &id : std::as_const(candidates)) {
            if (!folder.apps.contains(id))
                folder.apps.append(id);
        }
        layout.removeIf(isTopLevelUtility);
        for (LayoutItem &item : layout) {
            if (item.id == folder.id)
                item = folder;
        }
    } else {
        const qsizetype index
            = std::find_if(layout.cbegin(), layout.cend(), isTopLevelUtility) - layout.cbegin();
        const int page = pageForItem(layout[index].id);
        layout.removeIf(isTopLevelUtility);
        const LayoutItem folder = LayoutItem::folder(candidates, kSystemToolsFolderTitle);
        layout.insert(std::min(index, layout.size()), folder);
        folderPage = {folder.id, page};
    }
    setItems(layout);
    mutateItemPages([&](QMap<QString, int> &pages) {
        for (const QString &id : std::as_const(candidates))
            pages.remove(id);
        if (folderPage)
            pages.insert(folderPage->first, folderPage->second);
    });
    return true;
}
