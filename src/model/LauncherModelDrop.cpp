#include "model/LauncherModel.h"

// Committing a drop onto an item, and leaving edit mode.

namespace {

// The fraction of the target's width inside which an application dropped on another item
// merges with it; wider than the preview's zone so that a highlighted merge is not missed.
constexpr double dropMergeZoneStart = 0.24;
constexpr double dropMergeZoneEnd = 0.76;

} // namespace

void LauncherModel::drop(const QString &dragged, const QString &target, double x)
{
    if (dragged == target || !query().isEmpty() || preferences().sortMode != SortMode::Manual)
        return;
    qsizetype si = -1;
    for (qsizetype i = 0; i < items().size() && si < 0; ++i) {
        if (items()[i].id == dragged || items()[i].apps.contains(dragged))
            si = i;
    }
    const qsizetype ti = indexOfItem(items(), target);
    if (si < 0 || ti < 0)
        return;
    const LayoutItem source = items()[si];
    const bool targetIsFolder = items()[ti].isFolder();

    // NaN fails every comparison: no merge, and it counts as the leading side.
    if (source.isApp() && x > dropMergeZoneStart && x < dropMergeZoneEnd) {
        if (targetIsFolder) {
            mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(si); });
            const qsizetype folder = indexOfItem(items(), target);
            mutateItems([&](QList<LayoutItem> &layout) { layout[folder].apps.append(source.id); });
        } else {
            LayoutItem folder = LayoutItem::folder({target, source.id});
            // The folder takes the target's place and page.
            const int targetPage = pageForItem(target);
            mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(folder.id, targetPage); });
            mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(std::max(si, ti)); });
            mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(std::min(si, ti)); });
            mutateItems([&](QList<LayoutItem> &layout) { layout.insert(si < ti ? ti - 1 : ti, folder); });
        }
    } else if (source.id == dragged) {
        mutateItems([&](QList<LayoutItem> &layout) { layout.removeAt(si); });
        qsizetype t = indexOfItem(items(), target);
        if (t < 0)
            t = items().size();
        const qsizetype pos = std::min(x >= 0.5 ? t + 1 : t, items().size());
        mutateItems([&](QList<LayoutItem> &layout) { layout.insert(pos, source); });
        const int targetPage = pageForItem(target);
        mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(dragged, targetPage); });
    }
    // A member of a folder dropped on a top-level item changes nothing, but still saves.
    save();
}

void LauncherModel::beginEditing()
{
    setIsEditing(true);
    setSelectedIndex(std::nullopt);
}

void LauncherModel::editModeDidChange()
{
    if (isEditing())
        return;
    finishDragging(false);
    // Commits a page drag under way, hides the overview and forgets its cards.
    closePageOverview();
    if (!draftPages().isEmpty()) {
        setDraftPages({});
        save();
    }
}
