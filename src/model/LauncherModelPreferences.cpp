/*
 * Applies grid and sort changes, and rebuilds the layout in title order on request. Grid and sort
 * changes go through updatePreferences, which clamps the grid, reflows pages if their capacity
 * changed, then saves. Organizing by name writes items and pages itself and saves directly.
 */
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"

#include <algorithm>

Preferences LauncherModel::withClampedGrid(Preferences preferences)
{
    preferences.columns = std::clamp(preferences.columns, kMinColumns, kMaxColumns);
    preferences.rows = std::clamp(preferences.rows, kMinRows, kMaxRows);
    return preferences;
}

void LauncherModel::updatePreferences()
{
    // Two writes, as the settings expect: each one empties the visible list.
    mutatePreferences(
        [](Preferences &preferences) { preferences.columns = withClampedGrid(preferences).columns; });
    mutatePreferences([](Preferences &preferences) { preferences.rows = withClampedGrid(preferences).rows; });
    // Capacity is compared, not shape: going from 7 by 5 to 5 by 7 still gives 35 cells, so pages
    // stay as they are.
    if (d->m_layout.appliedCapacity() != pageSize())
        repaginateForGridChange();
    setPage(std::min(d->m_page, pageCount() - 1));
    save();
    if (onShortcutChanged)
        onShortcutChanged();
}

void LauncherModel::repaginateForGridChange()
{
    const std::optional<int> anchorPage = d->m_layout.reflowForGridChange(d->visibility(), d->m_page);
    // Under manual pages the first item of the page on screen stays on screen.
    if (anchorPage && usesManualPages())
        setPage(*anchorPage);
    setPage(std::clamp(d->m_page, 0, pageCount() - 1));
    // The selection is an index, which may mean another item after the reflow.
    setSelectedIndex(std::nullopt);
}

void LauncherModel::sort(SortMode mode)
{
    mutatePreferences([&](Preferences &preferences) { preferences.sortMode = mode; });
    updatePreferences();
}

void LauncherModel::organizeByName()
{
    // Ids are gathered first, so no folder is dissolved while items() is being walked.
    QStringList folders;
    for (const LayoutItem &item : items()) {
        if (item.isFolder())
            folders.append(item.id);
    }
    for (const QString &folderID : folders)
        dissolve(folderID);

    const QList<LayoutItem> ordered = orderedByTitle(items());
    QMap<QString, int> pages;
    // With 35 cells a page, position 34 goes to page 0 and position 35 to page 1.
    const int size = pageSize();
    for (qsizetype position = 0; position < ordered.size(); ++position) {
        // Hidden and vanished applications take cells too; a repeated id keeps its first.
        if (!pages.contains(ordered[position].id))
            pages.insert(ordered[position].id, int(position / size));
    }
    setItems(ordered);
    setItemPages(pages);
    // Manual mode shows items by page, then position, so the order just stored is what appears.
    mutatePreferences([](Preferences &preferences) { preferences.sortMode = SortMode::Manual; });
    setPage(0);
    save();
}
