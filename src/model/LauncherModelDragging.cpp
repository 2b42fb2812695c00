#include "model/LauncherModel.h"

#include <algorithm>
#include <climits>
#include <cmath>

// The model side of dragging an icon: live previews of where the dragged item would
// land, the delayed merge highlight, and the return to the drag-start layout.

namespace {

// The layout with the item at `from` taken out and put back at `to` (an index into the
// list without it, clamped to its end).
QList<LayoutItem> movedTo(QList<LayoutItem> items, qsizetype from, qsizetype to)
{
    const LayoutItem moved = items.takeAt(from);
    items.insert(std::clamp<qsizetype>(to, 0, items.size()), moved);
    return items;
}

// The pointer's fraction across a tile inside which an application would merge rather than
// reorder; narrower than the drop's own zone so that a preview does not flicker into a merge.
constexpr double previewMergeZoneStart = 0.32;
constexpr double previewMergeZoneEnd = 0.68;
constexpr double previewMergeDelay = 0.3; // seconds before a merge onto an application shows

} // namespace

qsizetype LauncherModel::indexOfItem(const QList<LayoutItem> &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return i;
    }
    return -1;
}

qsizetype LauncherModel::indexOfFolder(const QList<LayoutItem> &items, const QString &id)
{
    const qsizetype index = indexOfItem(items, id);
    return index >= 0 && items[index].isFolder() ? index : -1;
}

void LauncherModel::runAfter(double seconds, std::function<void()> action)
{
    // NaN counts as no delay; an absurd delay is cut to the longest a timer can wait.
    const double clamped = std::isnan(seconds) ? 0.0 : std::clamp(seconds * 1000, 0.0, double(INT_MAX));
    // Tied to the model: the call is dropped once the model is gone.
    m_services.scheduleDelayedCall(int(std::lround(clamped)), this, std::move(action));
}

void LauncherModel::beginDragging(const QString &id, bool allowExternalRemoval)
{
    if (!allowExternalRemoval && !(preferences().sortMode == SortMode::Manual && query().isEmpty()))
        return;
    setDragOriginalItems(items());
    setDragOriginalPages(itemPages());
    setDraggingID(id);
    setLastReorderTarget(std::nullopt);
    setLastFolderReorderTarget(std::nullopt);
    setLastFolderSideTarget(std::nullopt);
    setDragMergeTarget(std::nullopt);
    setIsEditing(true);
}

void LauncherModel::finishDragging(bool commit)
{
    if (!draggingID())
        return;
    if (!commit)
        restoreDragStartLayout();
    setDraggingID(std::nullopt);
    setDragOriginalItems(std::nullopt);
    setDragOriginalPages(std::nullopt);
    setLastReorderTarget(std::nullopt);
    setLastFolderReorderTarget(std::nullopt);
    setLastFolderSideTarget(std::nullopt);
    cancelMergePreview();
    // Without the dragged item the extra page offered during the drag is gone.
    setPage(std::min(page(), pageCount() - 1));
    if (commit)
        save();
}

void LauncherModel::restoreDragStartLayout()
{
    if (dragOriginalItems() && *dragOriginalItems() != items())
        setItems(*dragOriginalItems());
    if (dragOriginalPages() && *dragOriginalPages() != itemPages())
        setItemPages(*dragOriginalPages());
}

void LauncherModel::restorePeerPagesDuringDrag()
{
    if (!dragOriginalPages() || !draggingID())
        return;
    const QString dragged = *draggingID();
    QMap<QString, int> pages = itemPages();
    for (auto it = dragOriginalPages()->cbegin(); it != dragOriginalPages()->cend(); ++it) {
        if (it.key() != dragged)
            pages.insert(it.key(), it.value());
    }
    if (pages != itemPages())
        setItemPages(pages);
}

void LauncherModel::cancelMergePreview()
{
    setMergeGeneration(mergeGeneration() + 1);
    setMergeCandidate(std::nullopt);
    if (dragMergeTarget())
        setDragMergeTarget(std::nullopt);
}

bool LauncherModel::mergeHighlightStillArmed(
    const QString &dragged, const QString &target, int generation) const
{
    return draggingID() == dragged && mergeCandidate() == target && mergeGeneration() == generation;
}

bool LauncherModel::placeDraggedItem(
    const QList<LayoutItem> &order, const QString &anchor, bool alwaysWriteItems)
{
    restorePeerPagesDuringDrag();
    const QString dragged = *draggingID();
    // Read after the peers are back, so the anchor's page is its drag-start page.
    const int anchorPage = pageForItem(anchor);
    mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(dragged, anchorPage); });
    const bool changed = order != items();
    if (changed || alwaysWriteItems)
        setItems(order);
    rebalanceFullPages();
    return changed;
}

void LauncherModel::leaveReorderTarget(const QString &id)
{
    if (mergeCandidate() == id)
        cancelMergePreview();
}

void LauncherModel::previewReorder(const QString &target, double fraction)
{
    if (lastFolderSideTarget())
        restoreDragStartLayout();
    setLastFolderSideTarget(std::nullopt);
    if (!draggingID() || *draggingID() == target)
        return;
    const QString dragged = *draggingID();
    const qsizetype di = indexOfItem(items(), dragged);
    const qsizetype ti = indexOfItem(items(), target);
    if (di < 0 || ti < 0)
        return;

    // NaN fails both comparisons and so reorders.
    if (items()[di].isApp() && fraction > previewMergeZoneStart && fraction < previewMergeZoneEnd) {
        if (mergeCandidate() == target)
            return;
        cancelMergePreview();
        setMergeCandidate(target);
        const int generation = mergeGeneration();
        if (items()[ti].isFolder()) {
            restoreDragStartLayout();
            setLastReorderTarget(std::nullopt);
            setLastFolderSideTarget(std::nullopt);
            setDragMergeTarget(target);
        } else {
            runAfter(previewMergeDelay, [this, dragged, target, generation] {
                if (mergeHighlightStillArmed(dragged, target, generation))
                    setDragMergeTarget(target);
            });
        }
        return;
    }

    cancelMergePreview();
    if (lastReorderTarget() == target)
        return;
    setLastReorderTarget(target);
    placeDraggedItem(movedTo(items(), di, ti), target, false);
}

void LauncherModel::previewNativeReorder(const QString &target)
{
    cancelMergePreview();
    if (lastFolderSideTarget())
        restoreDragStartLayout();
    setLastFolderSideTarget(std::nullopt);
    if (!draggingID() || *draggingID() == target)
        return;
    const qsizetype di = indexOfItem(items(), *draggingID());
    const qsizetype ti = indexOfItem(items(), target);
    if (di < 0 || ti < 0)
        return;
    setLastReorderTarget(std::nullopt);
    placeDraggedItem(movedTo(items(), di, ti), target, false);
}

bool LauncherModel::previewNativeAppInsertion(const QString &target, bool after)
{
    cancelMergePreview();
    if (!draggingID() || *draggingID() == target)
        return false;
    const qsizetype di = indexOfItem(items(), *draggingID());
    const bool targetIsApp = std::any_of(items().cbegin(), items().cend(),
        [&](const LayoutItem &item) { return item.id == target && item.isApp(); });
    if (di < 0 || !targetIsApp)
        return false;
    QList<LayoutItem> order = items();
    const LayoutItem dragged = order.takeAt(di);
    const qsizetype ti = indexOfItem(order, target);
    if (ti < 0)
        return false;
    order.insert(after ? ti + 1 : ti, dragged);
    setLastReorderTarget(std::nullopt);
    setLastFolderSideTarget(std::nullopt);
    return placeDraggedItem(order, target, false);
}

void LauncherModel::previewNativeMerge(const QString &target, double delay)
{
    if (!draggingID() || *draggingID() == target || !dragOriginalItems())
        return;
    const QString dragged = *draggingID();
    const QList<LayoutItem> &origin = *dragOriginalItems();
    const qsizetype di = indexOfItem(origin, dragged);
    const qsizetype ti = indexOfItem(origin, target);
    // Folders and applications taken out of a folder never merge.
    if (di < 0 || !origin[di].isApp() || ti < 0)
        return;
    const bool targetIsFolder = origin[ti].isFolder();

    if (mergeCandidate() != target) {
        cancelMergePreview();
        setMergeCandidate(target);
        if (delay > 0) {
            const int generation = mergeGeneration();
            runAfter(delay, [this, dragged, target, generation, targetIsFolder] {
                if (mergeHighlightStillArmed(dragged, target, generation))
                    showNativeMergeHighlight(target, targetIsFolder, true);
            });
            return;
        }
    } else if (delay > 0) {
        return; // the pending or shown highlight stands
    }
    showNativeMergeHighlight(target, targetIsFolder, false);
}

void LauncherModel::showNativeMergeHighlight(const QString &target, bool targetIsFolder, bool alwaysWrite)
{
    // A merge onto a folder shows over the drag-start arrangement; onto an application it
    // shows over the layout as the previews left it.
    if (targetIsFolder)
        restoreDragStartLayout();
    setLastReorderTarget(std::nullopt);
    setLastFolderSideTarget(std::nullopt);
    if (alwaysWrite || dragMergeTarget() != target)
        setDragMergeTarget(target);
}

void LauncherModel::previewFolderApproach(const QString &folder)
{
    if (!draggingID() || !dragOriginalItems() || indexOfFolder(*dragOriginalItems(), folder) < 0)
        return;
    cancelMergePreview();
    setLastFolderSideTarget(std::nullopt);
    setLastReorderTarget(std::nullopt);
    restoreDragStartLayout();
}

bool LauncherModel::leadingFolderInsertionAfter(const QString &folder) const
{
    if (!draggingID() || !dragOriginalItems())
        return false;
    const qsizetype fi = indexOfFolder(*dragOriginalItems(), folder);
    const qsizetype di = indexOfItem(*dragOriginalItems(), *draggingID());
    return fi >= 0 && di >= 0 && di < fi;
}

void LauncherModel::previewFolderSideReorder(const QString &folder, bool after)
{
    if (!draggingID() || *draggingID() == folder || !dragOriginalItems())
        return;
    const qsizetype di = indexOfItem(*dragOriginalItems(), *draggingID());
    if (indexOfFolder(*dragOriginalItems(), folder) < 0 || di < 0)
        return;
    if (lastFolderSideTarget() == FolderSideTarget {folder, after})
        return;
    cancelMergePreview();

    // Built from the drag-start layout so that no earlier reorder preview carries over.
    QList<LayoutItem> order = *dragOriginalItems();
    const LayoutItem dragged = order.takeAt(di);
    const qsizetype fi = indexOfItem(order, folder);
    if (fi < 0)
        return;
    order.insert(after ? fi + 1 : fi, dragged);
    setLastReorderTarget(folder);
    setLastFolderSideTarget(FolderSideTarget {folder, after});
    placeDraggedItem(order, folder, true);
}

void LauncherModel::previewMoveDragged(int page, int slot)
{
    if (!draggingID() || page < 0)
        return;
    const QString dragged = *draggingID();
    const qsizetype di = indexOfItem(items(), dragged);
    if (di < 0)
        return;
    cancelMergePreview();
    restorePeerPagesDuringDrag();

    QList<LayoutItem> others = itemsOnPage(page);
    others.removeIf([&](const LayoutItem &item) { return item.id == dragged; });
    const qsizetype s = std::clamp<qsizetype>(slot, 0, others.size());

    QList<LayoutItem> order = items();
    const LayoutItem draggedItem = order.takeAt(di);
    qsizetype insertion = -1;
    if (s < others.size())
        insertion = indexOfItem(order, others[s].id);
    if (insertion < 0 && !others.isEmpty()) {
        const qsizetype last = indexOfItem(order, others.last().id);
        if (last >= 0)
            insertion = last + 1;
    }
    if (insertion < 0) {
        // An empty page: before the first item of a later page, else at the end.
        const auto later = std::find_if(order.cbegin(), order.cend(),
            [&](const LayoutItem &item) { return pageForItem(item.id) > page; });
        insertion = later - order.cbegin();
    }
    order.insert(insertion, draggedItem);

    const auto entry = itemPages().constFind(dragged);
    if (entry == itemPages().cend() || *entry != page)
        mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(dragged, page); });
    if (order != items())
        setItems(order);
    rebalanceFullPages();
}

void LauncherModel::reorderInsideFolder(const QString &target, const QString &folderID, bool dropRepeats)
{
    if (!draggingID() || *draggingID() == target)
        return;
    const QString dragged = *draggingID();
    const qsizetype fi = indexOfFolder(items(), folderID);
    if (fi < 0)
        return;
    const qsizetype j = items()[fi].apps.indexOf(dragged);
    const qsizetype k = items()[fi].apps.indexOf(target);
    if (j < 0 || k < 0)
        return;
    if (dropRepeats) {
        if (lastFolderReorderTarget() == target)
            return;
        setLastFolderReorderTarget(target);
    } else {
        setLastFolderReorderTarget(std::nullopt);
    }
    // Two writes on purpose: the grid sees the member leave and then arrive at its new place.
    mutateItems([&](QList<LayoutItem> &layout) { layout[fi].apps.removeAt(j); });
    mutateItems([&](QList<LayoutItem> &layout) { layout[fi].apps.insert(k, dragged); });
}

void LauncherModel::previewNativeFolderReorder(const QString &target, const QString &folderID)
{
    reorderInsideFolder(target, folderID, false);
}

void LauncherModel::previewFolderReorder(const QString &target, const QString &folderID)
{
    reorderInsideFolder(target, folderID, true);
}
