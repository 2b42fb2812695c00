#include "model/AppScanner.h"
#include "model/LauncherModel.h"
#include "platform/BackgroundTask.h"
#include "platform/UserDefaults.h"

namespace {

const QString kSystemToolsFolderTitle = QStringLiteral("系统工具");

} // namespace

void LauncherModel::scanApps()
{
    if (m_isUninstalling || m_draggingID || m_showPageOverview)
        return;
    const int generation = ++m_scanGeneration;
    BackgroundTask::run(
        this,
        [scan = m_services.scanApplications, customDirectories = m_preferences.customDirectories] {
            return scan(customDirectories);
        },
        [this, generation](
            const QList<AppRecord> &scanned) { mergeScannedApplications(scanned, generation); });
}

void LauncherModel::mergeScannedApplications(const QList<AppRecord> &scanned, int generation)
{
    if (generation != m_scanGeneration || m_draggingID || m_showPageOverview)
        return;

    QSet<QString> placed;
    for (const LayoutItem &item : std::as_const(m_items)) {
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

    if (catalogue != m_records) {
        mutateIconCache([&](auto &cache) {
            for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
                const auto found = catalogue.constFind(it.key());
                if (found == catalogue.cend() || *found != it.value())
                    cache.remove(it.key());
            }
        });
        setRecords(catalogue);
    }
    setInitialAppScanCompleted(true);

    const bool overflowMoved = movePageOverflowToEnd();
    const bool pagesRenumbered = removeEmptyPages();
    appendToLastLayoutPage(newItems);
    const bool toolsGathered = applyDefaultSystemToolsFolderIfNeeded();
    if (overflowMoved || pagesRenumbered || toolsGathered || !newItems.isEmpty())
        save();

    const int lastPage = pageCount() - 1;
    if (m_page > lastPage)
        setPage(lastPage);

    if (m_firstLaunchPermissionFlowPending) {
        setFirstLaunchPermissionFlowPending(false);
        // Stored before the request starts, so that it is made once even if it never ends.
        const auto defaults = UserDefaults::open();
        defaults->setValue(UserDefaults::kStartupSystemPermissionPromptRequested, true);
        defaults->sync();
        requestAppDataAccess();
    }
}

bool LauncherModel::applyDefaultSystemToolsFolderIfNeeded()
{
    if (m_preferences.didApplySystemToolsFolder)
        return false;
    mutatePreferences([](Preferences &preferences) { preferences.didApplySystemToolsFolder = true; });

    QSet<QString> utilities;
    for (const AppRecord &record : std::as_const(m_records)) {
        if (AppScanner::isSystemUtility(record))
            utilities.insert(record.id);
    }
    const auto isTopLevelUtility
        = [&utilities](const LayoutItem &item) { return !item.isFolder() && utilities.contains(item.id); };
    QStringList candidates;
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (isTopLevelUtility(item))
            candidates.append(item.id);
    }
    if (candidates.isEmpty())
        return true;

    QList<LayoutItem> items = m_items;
    const auto existing = std::find_if(items.cbegin(), items.cend(),
        [](const LayoutItem &item) { return item.isFolder() && item.title == kSystemToolsFolderTitle; });
    std::optional<std::pair<QString, int>> folderPage;
    if (existing != items.cend()) {
        LayoutItem folder = *existing;
        for (const QString &id : std::as_const(candidates)) {
            if (!folder.apps.contains(id))
                folder.apps.append(id);
        }
        items.removeIf(isTopLevelUtility);
        for (LayoutItem &item : items) {
            if (item.id == folder.id)
                item = folder;
        }
    } else {
        const qsizetype index
            = std::find_if(items.cbegin(), items.cend(), isTopLevelUtility) - items.cbegin();
        const int page = pageForItem(items[index].id);
        items.removeIf(isTopLevelUtility);
        const LayoutItem folder = LayoutItem::folder(candidates, kSystemToolsFolderTitle);
        items.insert(std::min(index, items.size()), folder);
        folderPage = {folder.id, page};
    }
    setItems(items);
    mutateItemPages([&](QMap<QString, int> &pages) {
        for (const QString &id : std::as_const(candidates))
            pages.remove(id);
        if (folderPage)
            pages.insert(folderPage->first, folderPage->second);
    });
    return true;
}
