#include "model/LauncherModel.h"

#include <QCollator>

#include <algorithm>
#include <vector>

void LauncherModel::sort(const QString &mode)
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
    for (const QString &folderID : folders)
        dissolve(folderID);

    // The order of the "name" sort: case-insensitive, digits by value, ties in layout order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::vector<std::pair<QString, LayoutItem>> titled;
    titled.reserve(size_t(m_items.size()));
    for (const LayoutItem &item : m_items)
        titled.emplace_back(title(item), item);
    std::stable_sort(titled.begin(), titled.end(),
        [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });

    QList<LayoutItem> ordered;
    ordered.reserve(m_items.size());
    QMap<QString, int> pages;
    const int size = pageSize();
    for (const auto &[name, item] : titled) {
        // Hidden and vanished applications take cells too; a repeated id keeps its first.
        if (!pages.contains(item.id))
            pages.insert(item.id, int(ordered.size() / size));
        ordered.append(item);
    }
    setItems(ordered);
    setItemPages(pages);
    mutatePreferences([](Preferences &preferences) { preferences.sortMode = QStringLiteral("manual"); });
    setPage(0);
    save();
}
