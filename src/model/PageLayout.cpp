/*
 * Holds the launcher's layout as an ordered item list, a hashed map from item id to page, a set of
 * draft pages and a page capacity. A published write calls willChange, stores, advances the
 * revision through didWrite and, for items and pages, ends with contentDidChange. Derived values
 * (ordered map, index, page count, coverage) carry the revision they were made for and are worked
 * out again on demand when it no longer matches. Const readers fill those caches, so two threads
 * must not use one layout at the same time. The repairs and the re-flow work out a new arrangement
 * from these lookups and store it through the same setters.
 */
#include "model/PageLayout.h"

#include "model/ModelChanges.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// Page numbers come from layout.json unchecked; arithmetic on them saturates instead of
// overflowing.
int saturatingInt(qint64 value)
{
    // The clamp runs in 64 bits, so the cast back to int cannot change the value.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// At the largest int the page stays where it is instead of wrapping to a negative number.
int nextPage(int page)
{
    return saturatingInt(qint64(page) + 1);
}

// The move (from, to) that turns `before` into `after` when one item moved and nothing
// else changed; (0, 0) when they are equal.
std::optional<std::pair<qsizetype, qsizetype>> singleMove(
    const QList<LayoutItem> &before, const QList<LayoutItem> &after)
{
    // Equal sizes are needed before std::mismatch, which reads `after` as far as `before` reaches.
    if (before.size() != after.size() || before.isEmpty())
        return std::nullopt;
    const auto b = before.cbegin();
    const auto a = after.cbegin();
    const auto [firstBefore, firstAfter] = std::mismatch(b, before.cend(), a);
    if (firstBefore == before.cend())
        return std::pair<qsizetype, qsizetype> {0, 0};
    const qsizetype lo = firstBefore - b;
    qsizetype hi = before.size() - 1;
    // Stops at `lo` at the latest, because the lists differ there. For A B C D becoming A C D B,
    // `lo` is 1 and `hi` is 3; B went from 1 to 3 and C D slid back by one, so the answer is (1,
    // 3).
    while (before[hi] == after[hi])
        --hi;
    // Moved back from `hi` to `lo`, or on from `lo` to `hi`.
    if (after[lo] == before[hi] && std::equal(a + lo + 1, a + hi + 1, b + lo))
        return std::pair {hi, lo};
    if (after[hi] == before[lo] && std::equal(a + lo, a + hi, b + lo + 1))
        return std::pair {lo, hi};
    // Several items changed, or one was replaced: no single move explains the difference.
    return std::nullopt;
}

} // namespace

bool PageLayout::Visibility::containsVisibleApp(const LayoutItem &item) const
{
    const auto shown = [this](const QString &id) { return records.contains(id) && !hidden.contains(id); };
    // A folder is judged by its apps alone: its own id is not looked up, and an empty folder does
    // not show.
    if (item.isFolder())
        return std::any_of(item.apps.cbegin(), item.apps.cend(), shown);
    return shown(item.id);
}

namespace {

// The observer of layouts that have none.
class UnobservedChanges final : public ModelChanges
{
public:
    void willChange() override { }
    void contentDidChange() override { }
};

} // namespace

// The layout keeps a reference to `changes`, which must outlive it.
PageLayout::PageLayout(ModelChanges &changes)
    : m_changes(changes)
{ }

// Content carries no applied capacity, so that starts at its default of 30 whatever capacity is
// given here. A capacity below 1 becomes 1, since positions are divided by it.
PageLayout::PageLayout(const Content &content)
    : m_changes(unobserved())
    , m_items(content.items)
    , m_pages(content.pages)
    , m_draftPages(content.draftPages)
    , m_capacity(std::max(content.capacity, 1))
{ }

ModelChanges &PageLayout::unobserved()
{
    // Stateless, so one instance serves every thread.
    static UnobservedChanges changes;
    return changes;
}

PageLayout::Snapshot PageLayout::snapshot() const
{
    // The page count reads every item's page entry through the index.
    const int pageCount = layoutPageCount();
    // When the ids are unique, working out the count has left the page entries in the index, so
    // the copy taken here carries them too.
    return {content(), itemPages(), itemIndex(), m_itemsRevision, m_revision, pageCount,
        pagesCoverExactlyTheItems()};
}

// Swaps the contents, so the returned snapshot holds the old items, pages, drafts, ordered map and
// index. Its revisions, page count and coverage are still those of the adopted layout: it is meant
// for disposal, not for adopting again.
PageLayout::Snapshot PageLayout::adopt(Snapshot snapshot)
{
    // The snapshot's page count was worked out with its own capacity, which decides the page of
    // items without an entry.
    Q_ASSERT(snapshot.content.capacity == m_capacity);
    m_changes.willChange();
    std::swap(m_items, snapshot.content.items);
    std::swap(m_pages, snapshot.content.pages);
    std::swap(m_draftPages, snapshot.content.draftPages);
    // A write of the whole page map: a page-entry log in progress ends here.
    didWrite();
    // Advanced directly, because didWriteItems would carry a page-entry log on across this write
    // of the page map.
    ++m_itemsRevision;
    std::swap(m_orderedPages, snapshot.orderedPages);
    m_orderedPagesRevision = m_revision;
    std::swap(m_index, snapshot.index);
    // Both revisions must have advanced by now: the index is restamped from the snapshot's numbers
    // to this layout's new ones.
    m_index.restamp(snapshot.itemsRevision, snapshot.revision, m_itemsRevision, m_revision);
    m_layoutPageCount = {m_revision, snapshot.layoutPageCount};
    m_coverage = {m_revision, snapshot.pagesCoverItems};
    m_changes.contentDidChange();
    return snapshot;
}

// Nothing is cleared here; the caches merely stop matching. It must run after willChange, since
// whatever an observer derives during that call is stamped with the old revision and has to become
// stale.
void PageLayout::didWrite()
{
    ++m_revision;
}

void PageLayout::setItems(const QList<LayoutItem> &value)
{
    // The revisions from before the write tell the index and the page-entry log which state they
    // are being carried on from.
    const quint64 revision = m_revision;
    const quint64 itemsRevision = m_itemsRevision;
    // Drag previews write the items with one of them moved: what is kept per item follows.
    const auto move = singleMove(m_items, value);
    m_changes.willChange();
    // The same content either way; a list of its own stays so, and the next move of an
    // item does not copy the whole list first.
    if (move && m_items.isDetached())
        m_items.move(move->first, move->second);
    else
        m_items = value;
    didWrite();
    didWriteItems(revision);
    // An equal list yields (0, 0), so a write that changes nothing is still announced but keeps
    // the index. Without a move the index stays at the old revision and itemIndex() rebuilds it
    // when next asked.
    if (move) {
        m_index.move(move->first, move->second, itemsRevision, m_itemsRevision);
        m_index.pagesUnchanged(revision, m_revision);
    }
    m_changes.contentDidChange();
}

// What `change` does is unknown, so the index is not carried over. It runs while the old revision
// is still current: it should work on the list it is given, because derived lookups on the layout
// may still answer for the items as they were.
void PageLayout::mutateItems(const std::function<void(QList<LayoutItem> &)> &change)
{
    const quint64 revision = m_revision;
    m_changes.willChange();
    change(m_items);
    didWrite();
    didWriteItems(revision);
    m_changes.contentDidChange();
}

bool PageLayout::moveItem(qsizetype from, qsizetype to)
{
    // `from` must be a valid position, so the list may not be empty. In a list of 4 items a `to`
    // of 9 becomes 3.
    to = std::clamp<qsizetype>(to, 0, m_items.size() - 1);
    // The order stays only when every item passed over equals the moved one.
    const LayoutItem &moved = m_items.at(from);
    // The range includes both ends. With `from` equal to `to` it holds just the moved item, so
    // nothing is written. The reference `moved` is not used after the list changes.
    const auto passed = std::as_const(m_items).cbegin();
    if (std::all_of(passed + std::min(from, to), passed + std::max(from, to) + 1,
            [&moved](const LayoutItem &item) { return item == moved; }))
        return false;

    const quint64 revision = m_revision;
    const quint64 itemsRevision = m_itemsRevision;
    m_changes.willChange();
    m_items.move(from, to);
    didWrite();
    didWriteItems(revision);
    // The index follows the move instead of being rebuilt, and since no page entry was written,
    // the entries it holds can be restamped too.
    m_index.move(from, to, itemsRevision, m_itemsRevision);
    m_index.pagesUnchanged(revision, m_revision);
    m_changes.contentDidChange();
    return true;
}

const QMap<QString, int> &PageLayout::itemPages() const
{
    if (m_orderedPagesRevision == m_revision)
        return m_orderedPages;
    // Filled in place: callers may hold the reference across writes. The ids of a layout
    // change far less often than their pages; while they stay, only the pages are copied,
    // and no long id is compared with another.
    bool sameIDs = m_orderedPages.size() == m_pages.size();
    // Equal sizes and every ordered id found in the hash mean that both hold the same ids. If one
    // is missing, the values already overwritten do not matter, as the map is then refilled from
    // scratch.
    for (auto it = m_orderedPages.begin(); sameIDs && it != m_orderedPages.end(); ++it) {
        const auto page = m_pages.constFind(it.key());
        sameIDs = page != m_pages.cend();
        if (sameIDs && it.value() != *page)
            it.value() = *page;
    }
    if (!sameIDs) {
        m_orderedPages.clear();
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
            m_orderedPages.insert(it.key(), it.value());
    }
    m_orderedPagesRevision = m_revision;
    return m_orderedPages;
}

// Leaves the page-entry log behind at the old revision, which is how loggedPageEntries notices
// that the whole map was replaced.
void PageLayout::storePages(PageMap pages)
{
    m_changes.willChange();
    m_pages = std::move(pages);
    didWrite();
    m_changes.contentDidChange();
}

void PageLayout::setItemPages(const QMap<QString, int> &value)
{
    PageMap pages;
    pages.reserve(value.size());
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        pages.insert(it.key(), it.value());
    storePages(std::move(pages));
    // The ordered form is already at hand, so it is kept rather than rebuilt from the hash by the
    // next itemPages().
    m_orderedPages = value;
    m_orderedPagesRevision = m_revision;
}

void PageLayout::mutateItemPages(const std::function<void(QMap<QString, int> &)> &change)
{
    // A copy, so the kept ordered map stays as it was until the new one replaces it.
    QMap<QString, int> ordered = itemPages();
    m_changes.willChange();
    change(ordered);
    PageMap pages;
    pages.reserve(ordered.size());
    for (auto it = ordered.cbegin(); it != ordered.cend(); ++it)
        pages.insert(it.key(), it.value());
    m_pages = std::move(pages);
    didWrite();
    // Stored after didWrite, to be stamped with the new revision, and before contentDidChange, so
    // that observers who ask for the ordered map find it ready.
    m_orderedPages = std::move(ordered);
    m_orderedPagesRevision = m_revision;
    m_changes.contentDidChange();
}

void PageLayout::setPageMap(const PageMap &value)
{
    storePages(value);
}

void PageLayout::setPage(const QString &id, int page)
{
    setPages({{id, page}});
}

// An id listed twice ends up with its last page. An empty list still counts as a write and is
// announced.
void PageLayout::setPages(const QList<std::pair<QString, int>> &entries)
{
    const quint64 revision = m_revision;
    m_changes.willChange();
    for (const auto &[id, page] : entries)
        m_pages.insert(id, page);
    didWrite();
    // The index is told which entries changed, so it need not read the page of every item again.
    m_index.pagesWritten(entries, revision, m_revision);
    // The log can go on when it was current just before this write. If its revision is older, some
    // write went past it unrecorded and it is dropped.
    const bool logged = m_pageEntryLog && m_pageEntryLog->revision == revision;
    if (logged) {
        for (const auto &[id, page] : entries)
            m_pageEntryLog->ids.insert(id);
        m_pageEntryLog->revision = m_revision;
    } else {
        m_pageEntryLog.reset();
    }
    m_changes.contentDidChange();
}

void PageLayout::startPageEntryLog()
{
    m_pageEntryLog = PageEntryLog {m_revision, {}};
}

void PageLayout::stopPageEntryLog()
{
    m_pageEntryLog.reset();
}

std::optional<QSet<QString>> PageLayout::loggedPageEntries() const
{
    // Writes of the whole map, the draft pages or the capacity do not touch the log; the revision
    // it was left at gives them away.
    if (!m_pageEntryLog || m_pageEntryLog->revision != m_revision)
        return std::nullopt;
    return m_pageEntryLog->ids;
}

// Call after didWrite, with the revision read before the write. A log at 7 moves on to 8 with an
// items write that takes the layout from 7 to 8; a log still at 6 stays there and remains ended.
void PageLayout::didWriteItems(quint64 revision)
{
    ++m_itemsRevision;
    // The items hold no page entry: the log goes on.
    if (m_pageEntryLog && m_pageEntryLog->revision == revision)
        m_pageEntryLog->revision = m_revision;
}

bool PageLayout::pagesCoverExactlyTheItems() const
{
    if (m_coverage && m_coverage->first == m_revision)
        return m_coverage->second;
    const QHash<QString, qsizetype> &indexes = itemIndex().slots();
    // With equal counts and every item id found, the page map has no room for an entry of anything
    // else, so one pass is enough.
    bool covered = indexes.size() == m_pages.size();
    for (auto it = indexes.cbegin(); covered && it != indexes.cend(); ++it)
        covered = m_pages.contains(it.key());
    m_coverage = {m_revision, covered};
    return covered;
}

void PageLayout::setDraftPages(const QSet<int> &value)
{
    m_changes.willChange();
    m_draftPages = value;
    // The page-entry log is not carried on, so a change of draft pages ends it.
    didWrite();
}

void PageLayout::mutateDraftPages(const std::function<void(QSet<int> &)> &change)
{
    m_changes.willChange();
    change(m_draftPages);
    didWrite();
}

int PageLayout::capacityOf(int columns, int rows)
{
    if (columns < 1 || rows < 1)
        return 1;
    // Two ints multiplied in 64 bits cannot overflow: 100000 × 100000 gives 10000000000, which is
    // then cut to the largest int.
    const qint64 cells = qint64(columns) * qint64(rows);
    return int(std::min<qint64>(cells, std::numeric_limits<int>::max()));
}

void PageLayout::setCapacity(int cells)
{
    const int capacity = std::max(cells, 1);
    // Setting the same capacity keeps the revision, and with it the derived values and a log in
    // progress.
    if (capacity != m_capacity) {
        m_capacity = capacity;
        didWrite();
    }
}

// No revision advances, because nothing that is kept depends on this value; reflowForGridChange
// reads it directly. At least 1, since it is a divisor there.
void PageLayout::setAppliedCapacity(int cells)
{
    m_appliedCapacity = std::max(cells, 1);
}

QMap<QString, int> PageLayout::pagesFromPositions(const QList<LayoutItem> &items, int capacity)
{
    QMap<QString, int> pages;
    // With a capacity of 30 the item at position 65 goes to page 2. If an id occurs twice, its
    // later position decides.
    for (qsizetype position = 0; position < items.size(); ++position)
        pages.insert(items[position].id, int(position / std::max(capacity, 1)));
    return pages;
}

// A stored entry is returned as it is and may be negative; callers that need a page from 0 up
// clamp it themselves.
int PageLayout::pageForItem(const QString &id) const
{
    const auto entry = m_pages.constFind(id);
    if (entry != m_pages.cend())
        return *entry;
    const qint64 position = indexOf(id).value_or(0);
    return int(position / m_capacity);
}

int PageLayout::pageAt(qsizetype position) const
{
    if (const std::optional<int> entry = pageEntryAt(position))
        return *entry;
    // Without an entry: the item's first place, which is this one unless an earlier item
    // shares its id.
    if (!itemIndex().idsUnique())
        return pageForItem(m_items.at(position).id);
    return int(position / m_capacity);
}

std::optional<int> PageLayout::readPageEntryAt(qsizetype position) const
{
    const LayoutItemIndex &index = itemIndex();
    // Items that share an id share one page entry, so they are looked up by id and nothing is kept
    // for them.
    if (!index.idsUnique())
        return pageEntry(m_items.at(position).id);
    // `index` refers to m_index itself, so it sees the entries filled in here. They are read for
    // all items at once and then serve pageEntryAt until the next write it cannot follow.
    if (!index.holdsPagesFor(m_revision))
        m_index.readPages(
            m_items, [this](const QString &id) { return pageEntry(id); }, m_revision);
    return index.pageEntry(index.slotAt(position));
}

std::optional<int> PageLayout::pageEntry(const QString &id) const
{
    const auto entry = m_pages.constFind(id);
    return entry != m_pages.cend() ? std::optional<int>(*entry) : std::nullopt;
}

bool PageLayout::readVisibleAppAt(qsizetype position, const Visibility &visibility) const
{
    // Without a revision there is no telling when a kept answer would go stale.
    if (!visibility.revision)
        return visibility.containsVisibleApp(m_items.at(position));
    const LayoutItemIndex &index = itemIndex();
    // Both revisions count: the answer depends on the item's content as well as on the records and
    // hidden ids.
    if (!index.holdsVisibilityFor(m_itemsRevision, *visibility.revision)) {
        m_index.readVisibility(
            m_items, [&visibility](const LayoutItem &item) { return visibility.containsVisibleApp(item); },
            m_itemsRevision, *visibility.revision);
    }
    return index.shows(index.slotAt(position));
}

int PageLayout::layoutPageCount() const
{
    if (m_layoutPageCount && m_layoutPageCount->first == m_revision)
        return m_layoutPageCount->second;
    qint64 last = 0;
    if (!m_items.isEmpty()) {
        // Starts below any page, so that the first item sets the value even when its page is
        // negative.
        last = std::numeric_limits<qint64>::min();
        for (qsizetype position = 0; position < m_items.size(); ++position)
            last = std::max<qint64>(last, pageAt(position));
    }
    qint64 lastDraft = 0;
    for (int draft : m_draftPages)
        lastDraft = std::max<qint64>(lastDraft, draft);
    // Items up to page 2 and a draft on page 4 give 5 pages. The addition is done in 64 bits, so a
    // page at the largest int does not overflow.
    const int count = saturatingInt(std::max<qint64>(std::max(last, lastDraft) + 1, 1));
    m_layoutPageCount = {m_revision, count};
    return count;
}

// Rebuilds the index when the items have been written without it following. Other code that reads
// m_index must go through here or check indexes(m_itemsRevision) first.
const LayoutItemIndex &PageLayout::itemIndex() const
{
    if (!m_index.indexes(m_itemsRevision))
        m_index.index(m_items, m_itemsRevision);
    return m_index;
}

std::optional<qsizetype> PageLayout::indexOf(const QString &id) const
{
    return itemIndex().firstIndexOf(id);
}

// Scans the items instead of asking the index, which gives the first item of any kind: an
// application with the same id placed earlier would hide the folder.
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
    std::vector<int> itemPages; // each item's page, looked up once
    itemPages.reserve(size_t(m_items.size()));
    for (const LayoutItem &item : std::as_const(m_items)) {
        // Pages are looked up for invisible items too, as they also need a new number, but they do
        // not make a page used.
        itemPages.push_back(std::max(pageForItem(item.id), 0));
        if (visibility.containsVisibleApp(item))
            usedSet.insert(itemPages.back());
    }
    if (editing)
        usedSet.unite(m_draftPages);
    std::vector<int> used(usedSet.cbegin(), usedSet.cend());
    std::sort(used.begin(), used.end());

    // A used page keeps its rank; a page between used pages goes with the next used one;
    // a page past them all joins the last.
    const auto renumber = [&used](int page) {
        // With used pages 0, 3 and 5, page 3 becomes 1, page 4 becomes 2 and page 9 also becomes
        // 2. With no used page everything goes to 0.
        const auto next = std::lower_bound(used.cbegin(), used.cend(), page);
        if (next == used.cend())
            return std::max(int(used.size()) - 1, 0);
        return int(next - used.cbegin());
    };

    // Built from the items alone, so entries for ids no longer laid out disappear and items
    // without an entry gain one. Either difference counts as a change.
    PageMap pages;
    pages.reserve(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        pages.insert(m_items[i].id, renumber(itemPages[size_t(i)]));
    QSet<int> drafts;
    for (int draft : std::as_const(m_draftPages)) {
        // When not editing, a draft page stays a draft only if a visible item lies on it.
        if (usedSet.contains(draft))
            drafts.insert(renumber(draft));
    }

    Renumbering result;
    result.currentPage = followCurrentPage ? renumber(std::max(currentPage, 0)) : currentPage;
    result.usedPages = int(used.size());
    // Both comparisons come before the first write, and a part that stayed the same is not written
    // or announced.
    const bool pagesChanged = pages != m_pages;
    const bool draftsChanged = drafts != m_draftPages;
    if (pagesChanged)
        setPageMap(pages);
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
    // Stable, so that items on the same page keep their layout order and the later ones are those
    // that overflow.
    std::stable_sort(
        visible.begin(), visible.end(), [](const Placed &a, const Placed &b) { return a.page < b.page; });

    QHash<int, qint64> perPage;
    QList<LayoutItem> overflow;
    QSet<QString> overflowIDs;
    for (const Placed &placed : visible) {
        // With a capacity of 4 and 6 visible items on a page, the fifth and sixth are moved.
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
    // Taken out first, so that appendToLastLayoutPage does not count them on the page it fills.
    // Their old page entries remain in the map until that call overwrites them.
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
    // The last page and the visible items on it, in one pass.
    qint64 count = 0;
    for (const LayoutItem &item : std::as_const(m_items)) {
        if (!visibility.containsVisibleApp(item))
            continue;
        const int page = pageForItem(item.id);
        // A further page restarts the count. If a draft page lies beyond all visible items, the
        // count stays 0 and filling begins on that empty page.
        if (page > last) {
            last = page;
            count = 0;
        }
        if (page == last)
            ++count;
    }

    PageMap pages = m_pages;
    for (const LayoutItem &item : newItems) {
        const bool visible = visibility.containsVisibleApp(item);
        // With a capacity of 4 and 3 visible items on page 2, three new visible items go to pages
        // 2, 3 and 3. An invisible one takes the page reached so far and opens none.
        if (visible && count >= m_capacity) {
            last = nextPage(last);
            count = 0;
        }
        pages.insert(item.id, last);
        if (visible)
            ++count;
    }
    // The pages are stored before the items, so an observer of the items write finds an entry for
    // each new item.
    setPageMap(pages);
    setItems(m_items + newItems);
}

void PageLayout::rebalanceFullPages(const Visibility &visibility)
{
    // Node-based, so that the count of the page last filled can be held on to: items of one
    // page mostly follow each other.
    std::unordered_map<int, qint64> perPage;
    std::pair<int, qint64 *> filling {0, nullptr};
    const auto countOf = [&](int page) -> qint64 & {
        // The map's references survive later insertions, so the held pointer stays good while
        // other pages are added.
        if (!filling.second || filling.first != page)
            filling = {page, &perPage[page]};
        return *filling.second;
    };
    // Copied: every page assignment below is a write of its own, announced to observers
    // that could rewrite the items. While they do not, the items are read by position.
    const QList<LayoutItem> items = m_items;
    const quint64 itemsRevision = m_itemsRevision;
    for (qsizetype position = 0; position < items.size(); ++position) {
        const LayoutItem &item = items[position];
        // Once an observer has written the items, a position in the copy may no longer match the
        // layout, so the lookups fall back to the item and its id.
        const bool inPlace = m_itemsRevision == itemsRevision;
        if (visibility.catalogueReady
            && !(inPlace ? containsVisibleAppAt(position, visibility) : visibility.containsVisibleApp(item)))
            continue;
        const std::optional<int> entry = inPlace ? pageEntryAt(position) : pageEntry(item.id);
        int page = std::max(entry ? *entry : pageForItem(item.id), 0);
        // With a capacity of 2 and A, B, C on page 0 and D, E on page 1, C moves to page 1, D
        // stays there and E moves to page 2. The upper bound ends the search at the largest int.
        while (countOf(page) >= m_capacity && page < std::numeric_limits<int>::max())
            ++page;
        // An item without an entry compares unequal to any page, so it gets an explicit one; an
        // entry that already fits causes no write.
        if (entry != page)
            setPage(item.id, page);
        ++countOf(page);
    }
}

std::optional<int> PageLayout::reflowForGridChange(const Visibility &visibility, int currentPage)
{
    // Items without an entry are placed by the capacity the map was built for. pageForItem would
    // divide by the new one and mix up the old page order: position 25 was on page 0 with 30
    // cells, but 20 cells would put it on page 1.
    const qint64 oldCapacity = m_appliedCapacity;
    const auto oldPage = [&](const LayoutItem &item, qsizetype position) {
        const auto entry = m_pages.constFind(item.id);
        return entry != m_pages.cend() ? qint64(*entry) : qint64(position) / oldCapacity;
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
    // Stays at the end when no counted item was on `currentPage`; the loop below then never meets
    // it and the result is empty.
    const auto anchor = std::find_if(order.cbegin(), order.cend(),
        [currentPage](const Entry &e) { return e.walked && e.oldPage == currentPage; });
    // With nothing to count and one cell per page the division gives -1, which the lower bound
    // turns into page 0.
    const qint64 lastPage = std::max<qint64>((walkedCount - 1) / size, 0);

    QList<LayoutItem> items;
    items.reserve(qsizetype(order.size()));
    PageMap pages;
    pages.reserve(qsizetype(order.size()));
    std::optional<int> anchorPage;
    qint64 walked = 0;
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        // Items that are not counted take no cell and share the page of the next counted one.
        // After 40 counted items on pages of 20, a trailing one would come to page 2; the limit
        // keeps it on page 1.
        const int page = int(std::min(walked / size, lastPage));
        items.append(it->item);
        pages.insert(it->item.id, page);
        if (it == anchor)
            anchorPage = page;
        if (it->walked)
            ++walked;
    }
    setItems(items);
    setPageMap(pages);
    setDraftPages({});
    // Comes with the new page map, so that the next re-flow reads positions without an entry by
    // the capacity these pages were built for.
    setAppliedCapacity(m_capacity);
    return anchorPage;
}
