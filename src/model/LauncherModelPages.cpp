#include "model/LauncherModel.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Page numbers come from layout.json unchecked; arithmetic on them saturates instead of
// overflowing.
int saturatingInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int nextPage(int page)
{
    return saturatingInt(qint64(page) + 1);
}

} // namespace

int LauncherModel::pageSize() const
{
    return gridCapacity(m_preferences);
}

bool LauncherModel::usesManualPages() const
{
    return m_preferences.sortMode == SortMode::Manual && m_query.isEmpty();
}

bool LauncherModel::canManagePages() const
{
    return m_isEditing && usesManualPages() && !m_openFolderID;
}

bool LauncherModel::catalogueReady() const
{
    return m_initialAppScanCompleted || !m_records.isEmpty();
}

bool LauncherModel::containsVisibleApp(const LayoutItem &item) const
{
    const auto shown = [this](const QString &id) { return m_records.contains(id) && !m_hidden.contains(id); };
    if (item.isFolder())
        return std::any_of(item.apps.cbegin(), item.apps.cend(), shown);
    return shown(item.id);
}

int LauncherModel::pageForItem(const QString &id) const
{
    const auto entry = m_itemPages.constFind(id);
    if (entry != m_itemPages.cend())
        return *entry;
    const auto found = std::find_if(
        m_items.cbegin(), m_items.cend(), [&id](const LayoutItem &item) { return item.id == id; });
    const qint64 position = found == m_items.cend() ? 0 : qint64(found - m_items.cbegin());
    return int(position / pageSize());
}

int LauncherModel::layoutPageCount() const
{
    qint64 last = 0;
    if (!m_items.isEmpty()) {
        last = std::numeric_limits<qint64>::min();
        for (const LayoutItem &item : m_items)
            last = std::max<qint64>(last, pageForItem(item.id));
    }
    qint64 lastDraft = 0;
    for (int draft : m_draftPages)
        lastDraft = std::max<qint64>(lastDraft, draft);
    return saturatingInt(std::max<qint64>(std::max(last, lastDraft) + 1, 1));
}

int LauncherModel::pageCount() const
{
    if (usesManualPages()) {
        const bool draggingTopLevel = m_draggingID
            && std::any_of(m_items.cbegin(), m_items.cend(),
                [this](const LayoutItem &item) { return item.id == *m_draggingID; });
        return draggingTopLevel ? nextPage(layoutPageCount()) : layoutPageCount();
    }
    const qint64 size = pageSize();
    const qint64 count = visibleItems().size();
    return saturatingInt(std::max<qint64>((count + size - 1) / size, 1));
}

QList<LayoutItem> LauncherModel::itemsOnPage(int page) const
{
    const QList<LayoutItem> visible = visibleItems();
    if (usesManualPages()) {
        QList<LayoutItem> onPage;
        for (const LayoutItem &item : visible) {
            if (pageForItem(item.id) == page)
                onPage.append(item);
        }
        return onPage;
    }
    if (page < 0)
        return {};
    const qint64 size = pageSize();
    const qint64 start = qint64(page) * size;
    if (start >= visible.size())
        return {};
    return visible.mid(start, std::min<qint64>(size, visible.size() - start));
}

QList<LayoutItem> LauncherModel::pageItems() const
{
    return itemsOnPage(std::clamp(m_page, 0, pageCount() - 1));
}

bool LauncherModel::removeEmptyPages()
{
    if (m_draggingID || !catalogueReady())
        return false;

    QSet<int> usedSet;
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (containsVisibleApp(item))
            usedSet.insert(std::max(pageForItem(item.id), 0));
    }
    if (m_isEditing)
        usedSet.unite(m_draftPages);
    std::vector<int> used(usedSet.cbegin(), usedSet.cend());
    std::sort(used.begin(), used.end());

    // A used page keeps its rank; a page between used pages goes with the next used one;
    // a page past them all joins the last.
    const auto renumber = [&used](int page) {
        const auto next = std::lower_bound(used.cbegin(), used.cend(), page);
        if (next == used.cend())
            return std::max(int(used.size()) - 1, 0);
        return int(next - used.cbegin());
    };

    QMap<QString, int> pages;
    for (const LayoutItem &item : std::as_const(m_items))
        pages.insert(item.id, renumber(std::max(pageForItem(item.id), 0)));
    const int current = usesManualPages() ? renumber(std::max(m_page, 0)) : m_page;
    QSet<int> drafts;
    for (int draft : std::as_const(m_draftPages)) {
        if (usedSet.contains(draft))
            drafts.insert(renumber(draft));
    }

    const bool pagesChanged = pages != m_itemPages;
    const bool draftsChanged = drafts != m_draftPages;
    if (pagesChanged)
        setItemPages(pages);
    if (draftsChanged)
        setDraftPages(drafts);

    const int clamped = std::clamp(current, 0, pageCount() - 1);
    if (clamped != m_page) {
        setPage(clamped);
        setSelectedIndex(std::nullopt);
    }
    return pagesChanged || draftsChanged;
}

bool LauncherModel::movePageOverflowToEnd()
{
    if (!catalogueReady())
        return false;

    struct Placed
    {
        int page;
        qsizetype position;
    };
    std::vector<Placed> visible;
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        if (containsVisibleApp(m_items.at(position)))
            visible.push_back({pageForItem(m_items.at(position).id), position});
    }
    std::stable_sort(
        visible.begin(), visible.end(), [](const Placed &a, const Placed &b) { return a.page < b.page; });

    const qint64 size = pageSize();
    QHash<int, qint64> perPage;
    QList<LayoutItem> overflow;
    QSet<QString> overflowIDs;
    for (const Placed &placed : visible) {
        if (++perPage[placed.page] > size) {
            overflow.append(m_items.at(placed.position));
            overflowIDs.insert(m_items.at(placed.position).id);
        }
    }
    if (overflow.isEmpty())
        return false;

    QList<LayoutItem> remaining;
    remaining.reserve(m_items.size() - overflow.size());
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (!overflowIDs.contains(item.id))
            remaining.append(item);
    }
    setItems(remaining);
    appendToLastLayoutPage(overflow);
    return true;
}

void LauncherModel::appendToLastLayoutPage(const QList<LayoutItem> &newItems)
{
    if (newItems.isEmpty())
        return;

    int last = 0;
    for (int draft : std::as_const(m_draftPages))
        last = std::max(last, draft);
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (containsVisibleApp(item))
            last = std::max(last, pageForItem(item.id));
    }
    qint64 count = 0;
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (containsVisibleApp(item) && pageForItem(item.id) == last)
            ++count;
    }

    const qint64 size = pageSize();
    QMap<QString, int> pages = m_itemPages;
    for (const LayoutItem &item : newItems) {
        const bool visible = containsVisibleApp(item);
        if (visible && count >= size) {
            last = nextPage(last);
            count = 0;
        }
        pages.insert(item.id, last);
        if (visible)
            ++count;
    }
    setItemPages(pages);
    setItems(m_items + newItems);
}

void LauncherModel::rebalanceFullPages()
{
    const bool ready = catalogueReady();
    const qint64 size = pageSize();
    QHash<int, qint64> perPage;
    // Copied: every page assignment below is a write of its own.
    const QList<LayoutItem> items = m_items;
    for (const LayoutItem &item : items) {
        if (ready && !containsVisibleApp(item))
            continue;
        int page = std::max(pageForItem(item.id), 0);
        while (perPage.value(page) >= size && page < std::numeric_limits<int>::max())
            ++page;
        const auto entry = m_itemPages.constFind(item.id);
        if (entry == m_itemPages.cend() || *entry != page)
            mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(item.id, page); });
        ++perPage[page];
    }
}
