/*
 * Switches the sort mode, or rewrites the layout once in title order without folders and returns
 * to manual sorting.
 */
#include "model/LauncherModel.h"

void LauncherModel::sort(SortMode mode)
{
    mutatePreferences([&](Preferences &preferences) { preferences.sortMode = mode; });
    updatePreferences();
}

void LauncherModel::organizeByName()
{
    QStringList folders;
    for (const LayoutItem &item : m_items) {
        if (item.isFolder())
            folders.append(item.id);
    }
    // The ids were collected first because dissolving may change m_items during the loop. Sorting
    // follows, so freed applications are ordered too.
    for (const QString &folderID : folders)
        dissolve(folderID);

    const QList<LayoutItem> ordered = orderedByTitle(m_items);
    QMap<QString, int> pages;
    const int size = pageSize();
    // Position divided by page size gives the page: with 35 cells, position 34 is on page 0 and 35
    // on page 1.
    for (qsizetype position = 0; position < ordered.size(); ++position) {
        // Hidden and vanished applications take cells too; a repeated id keeps its first.
        if (!pages.contains(ordered[position].id))
            pages.insert(ordered[position].id, int(position / size));
    }
    setItems(ordered);
    setItemPages(pages);
    mutatePreferences([](Preferences &preferences) { preferences.sortMode = SortMode::Manual; });
    setPage(0);
    save();
}
