#include "model/LauncherModel.h"

#include <algorithm>
#include <vector>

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
    if (m_appliedGridCapacity != pageSize())
        repaginateForGridChange(m_appliedGridCapacity);
    setPage(std::min(m_page, pageCount() - 1));
    save();
    if (onShortcutChanged)
        onShortcutChanged();
}

void LauncherModel::repaginateForGridChange(int previousCapacity)
{
    const qint64 oldCapacity = std::max(previousCapacity, 1);
    const auto oldPage = [&](const LayoutItem &item, qsizetype position) {
        const auto entry = m_itemPages.constFind(item.id);
        return entry != m_itemPages.cend() ? qint64(*entry) : qint64(position) / oldCapacity;
    };

    struct Entry
    {
        LayoutItem item;
        qint64 oldPage;
        bool walked; // counts for the new pages
    };
    std::vector<Entry> order;
    order.reserve(m_items.size());
    const bool ready = catalogueReady();
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        const LayoutItem &item = m_items[position];
        order.push_back({item, oldPage(item, position), !ready || containsVisibleApp(item)});
    }
    std::stable_sort(
        order.begin(), order.end(), [](const Entry &a, const Entry &b) { return a.oldPage < b.oldPage; });

    const qint64 size = pageSize();
    const qint64 walkedCount
        = std::count_if(order.cbegin(), order.cend(), [](const Entry &e) { return e.walked; });
    const auto anchor = std::find_if(
        order.cbegin(), order.cend(), [this](const Entry &e) { return e.walked && e.oldPage == m_page; });
    const qint64 lastPage = std::max<qint64>((walkedCount - 1) / size, 0);

    QList<LayoutItem> items;
    items.reserve(qsizetype(order.size()));
    QMap<QString, int> pages;
    std::optional<int> anchorPage;
    qint64 walked = 0;
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        const int page = int(std::min(walked / size, lastPage));
        items.append(it->item);
        pages.insert(it->item.id, page);
        if (it == anchor)
            anchorPage = page;
        if (it->walked)
            ++walked;
    }
    setItems(items);
    setItemPages(pages);
    setDraftPages({});

    if (anchorPage && usesManualPages())
        setPage(*anchorPage);
    setPage(std::clamp(m_page, 0, pageCount() - 1));
    setSelectedIndex(std::nullopt);
    setAppliedGridCapacity(pageSize());
}
