#include "model/PageLayout.h"

#include "model/ModelChanges.h"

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

bool PageLayout::Visibility::containsVisibleApp(const LayoutItem &item) const
{
    const auto shown = [this](const QString &id) { return records.contains(id) && !hidden.contains(id); };
    if (item.isFolder())
        return std::any_of(item.apps.cbegin(), item.apps.cend(), shown);
    return shown(item.id);
}

PageLayout::PageLayout(ModelChanges &changes)
    : m_changes(changes)
{ }

void PageLayout::setItems(const QList<LayoutItem> &value)
{
    m_changes.willChange();
    m_items = value;
    m_changes.contentDidChange();
}

void PageLayout::mutateItems(const std::function<void(QList<LayoutItem> &)> &change)
{
    m_changes.willChange();
    change(m_items);
    m_changes.contentDidChange();
}

void PageLayout::setItemPages(const QMap<QString, int> &value)
{
    m_changes.willChange();
    m_itemPages = value;
    m_changes.contentDidChange();
}

void PageLayout::mutateItemPages(const std::function<void(QMap<QString, int> &)> &change)
{
    m_changes.willChange();
    change(m_itemPages);
    m_changes.contentDidChange();
}

void PageLayout::setDraftPages(const QSet<int> &value)
{
    m_changes.willChange();
    m_draftPages = value;
}

void PageLayout::mutateDraftPages(const std::function<void(QSet<int> &)> &change)
{
    m_changes.willChange();
    change(m_draftPages);
}

int PageLayout::capacityOf(int columns, int rows)
{
    if (columns < 1 || rows < 1)
        return 1;
    const qint64 cells = qint64(columns) * qint64(rows);
    return int(std::min<qint64>(cells, std::numeric_limits<int>::max()));
}

void PageLayout::setCapacity(int cells)
{
    m_capacity = std::max(cells, 1);
}

void PageLayout::setAppliedCapacity(int cells)
{
    m_appliedCapacity = std::max(cells, 1);
}

QMap<QString, int> PageLayout::pagesFromPositions(const QList<LayoutItem> &items, int capacity)
{
    QMap<QString, int> pages;
    for (qsizetype position = 0; position < items.size(); ++position)
        pages.insert(items[position].id, int(position / std::max(capacity, 1)));
    return pages;
}

int PageLayout::pageForItem(const QString &id) const
{
    const auto entry = m_itemPages.constFind(id);
    if (entry != m_itemPages.cend())
        return *entry;
    const qint64 position = indexOf(id).value_or(0);
    return int(position / m_capacity);
}

int PageLayout::layoutPageCount() const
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

std::optional<qsizetype> PageLayout::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> PageLayout::folderIndex(const QString &folderID) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].isFolder() && m_items[i].id == folderID)
            return i;
    }
    return std::nullopt;
}

std::optional<PageLayout::Renumbering> PageLayout::removeEmptyPages(
    const Visibility &visibility, bool editing, int currentPage, bool followCurrentPage)
{
    if (!visibility.catalogueReady)
        return std::nullopt;

    QSet<int> usedSet;
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (visibility.containsVisibleApp(item))
            usedSet.insert(std::max(pageForItem(item.id), 0));
    }
    if (editing)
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
    QSet<int> drafts;
    for (int draft : std::as_const(m_draftPages)) {
        if (usedSet.contains(draft))
            drafts.insert(renumber(draft));
    }

    Renumbering result;
    result.currentPage = followCurrentPage ? renumber(std::max(currentPage, 0)) : currentPage;
    const bool pagesChanged = pages != m_itemPages;
    const bool draftsChanged = drafts != m_draftPages;
    if (pagesChanged)
        setItemPages(pages);
    if (draftsChanged)
        setDraftPages(drafts);
    result.changed = pagesChanged || draftsChanged;
    return result;
}

bool PageLayout::movePageOverflowToEnd(const Visibility &visibility)
{
    if (!visibility.catalogueReady)
        return false;

    struct Placed
    {
        int page;
        qsizetype position;
    };
    std::vector<Placed> visible;
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        if (visibility.containsVisibleApp(m_items.at(position)))
            visible.push_back({pageForItem(m_items.at(position).id), position});
    }
    std::stable_sort(
        visible.begin(), visible.end(), [](const Placed &a, const Placed &b) { return a.page < b.page; });

    QHash<int, qint64> perPage;
    QList<LayoutItem> overflow;
    QSet<QString> overflowIDs;
    for (const Placed &placed : visible) {
        if (++perPage[placed.page] > m_capacity) {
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
    appendToLastLayoutPage(overflow, visibility);
    return true;
}

void PageLayout::appendToLastLayoutPage(const QList<LayoutItem> &newItems, const Visibility &visibility)
{
    if (newItems.isEmpty())
        return;

    int last = 0;
    for (int draft : std::as_const(m_draftPages))
        last = std::max(last, draft);
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (visibility.containsVisibleApp(item))
            last = std::max(last, pageForItem(item.id));
    }
    qint64 count = 0;
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (visibility.containsVisibleApp(item) && pageForItem(item.id) == last)
            ++count;
    }

    QMap<QString, int> pages = m_itemPages;
    for (const LayoutItem &item : newItems) {
        const bool visible = visibility.containsVisibleApp(item);
        if (visible && count >= m_capacity) {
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

void PageLayout::rebalanceFullPages(const Visibility &visibility)
{
    QHash<int, qint64> perPage;
    // Copied: every page assignment below is a write of its own.
    const QList<LayoutItem> items = m_items;
    for (const LayoutItem &item : items) {
        if (visibility.catalogueReady && !visibility.containsVisibleApp(item))
            continue;
        int page = std::max(pageForItem(item.id), 0);
        while (perPage.value(page) >= m_capacity && page < std::numeric_limits<int>::max())
            ++page;
        const auto entry = m_itemPages.constFind(item.id);
        if (entry == m_itemPages.cend() || *entry != page)
            mutateItemPages([&](QMap<QString, int> &pages) { pages.insert(item.id, page); });
        ++perPage[page];
    }
}

std::optional<int> PageLayout::reflowForGridChange(const Visibility &visibility, int currentPage)
{
    const qint64 oldCapacity = m_appliedCapacity;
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
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        const LayoutItem &item = m_items[position];
        order.push_back({item, oldPage(item, position),
            !visibility.catalogueReady || visibility.containsVisibleApp(item)});
    }
    std::stable_sort(
        order.begin(), order.end(), [](const Entry &a, const Entry &b) { return a.oldPage < b.oldPage; });

    const qint64 size = m_capacity;
    const qint64 walkedCount
        = std::count_if(order.cbegin(), order.cend(), [](const Entry &e) { return e.walked; });
    const auto anchor = std::find_if(order.cbegin(), order.cend(),
        [currentPage](const Entry &e) { return e.walked && e.oldPage == currentPage; });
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
    setAppliedCapacity(m_capacity);
    return anchorPage;
}
