#include "model/AppScanner.h"
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "platform/BackgroundTask.h"
#include "platform/UserDefaults.h"

namespace {

const QString kSystemToolsFolderTitle = QStringLiteral("系统工具");

} // namespace

void LauncherModel::scanApps()
{
    if (isUninstalling() || draggingID() || showPageOverview())
        return;
    const int generation = ++d->m_scanGeneration;
    BackgroundTask::run(
        this,
        [scan = d->m_services.scanApplications, customDirectories = d->m_preferences.customDirectories] {
            return scan(customDirectories);
        },
        [this, generation](
            const QList<AppRecord> &scanned) { mergeScannedApplications(scanned, generation); });
}

void LauncherModel::mergeScannedApplications(const QList<AppRecord> &scanned, int generation)
{
    if (generation != d->m_scanGeneration || draggingID() || showPageOverview())
        return;

    QSet<QString> placed;
    for (const LayoutItem &item : items()) {
        if (item.isFolder())
            placed.unite(QSet<QString>(item.apps.cbegin(), item.apps.cend()));
        else
            placed.insert(item.id);
    }
    QList<LayoutItem> newItems;
    QHash<QString, AppRecord> catalogue;
    catalogue.reserve(scanned.size());
    for (const AppRecord &record : scanned) {
        catalogue.insert(record.id, record);
        if (!placed.contains(record.id)) {
            placed.insert(record.id); // one item per id, also if a scanner reported one twice
            newItems.append(LayoutItem::app(record.id));
        }
    }

    if (catalogue != d->m_records) {
        for (auto it = d->m_records.cbegin(); it != d->m_records.cend(); ++it) {
            const auto found = catalogue.constFind(it.key());
            if (found == catalogue.cend() || *found != it.value())
                d->m_iconCache.remove(it.key());
        }
        setRecords(catalogue);
    }
    d->m_initialAppScanCompleted = true;

    const bool overflowMoved = movePageOverflowToEnd();
    const bool pagesRenumbered = removeEmptyPages();
    appendToLastLayoutPage(newItems);
    const bool toolsGathered = applyDefaultSystemToolsFolderIfNeeded();
    if (overflowMoved || pagesRenumbered || toolsGathered || !newItems.isEmpty())
        save();

    const int lastPage = pageCount() - 1;
    if (d->m_page > lastPage)
        setPage(lastPage);

    if (d->m_firstLaunchPermissionFlowPending) {
        d->m_firstLaunchPermissionFlowPending = false;
        // Stored before the request starts, so that it is made once even if it never ends.
        const auto defaults = UserDefaults::open();
        defaults->setValue(UserDefaults::kStartupSystemPermissionPromptRequested, true);
        defaults->sync();
        requestAppDataAccess();
    }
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

// A stand-in: the probe of other applications' data belongs to the permission centre,
// which has not landed yet. Until then the first-run request has nothing to start.
void LauncherModel::requestAppDataAccess() { }
