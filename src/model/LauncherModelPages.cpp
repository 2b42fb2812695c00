/*
 * Works out how many pages there are and which items each one shows, and repairs the page layout
 * after changes. itemsOnPage() keeps its sorted result until the content revision changes, so
 * anything that alters what the grid shows must raise that revision. The two repairs,
 * removeEmptyPages() and movePageOverflowToEnd(), remember the inputs for which they last found
 * nothing to do and return early while those still hold. The remaining layout changes are handed
 * straight to the page layout.
 */
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"

#include <algorithm>
#include <limits>

// The pages as the grid shows them: the page layout's own arithmetic under manual pages,
// slices of the visible list otherwise.

namespace {

int saturatingInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int LauncherModel::pageSize() const
{
    return d->m_layout.capacity();
}

// A search switches to slices even under manual sorting, because its results do not follow the
// stored pages.
bool LauncherModel::usesManualPages() const
{
    return d->m_preferences.sortMode == SortMode::Manual && d->m_query.isEmpty();
}

bool LauncherModel::canManagePages() const
{
    return d->m_isEditing && usesManualPages() && !d->m_openFolderID;
}

// A finished scan counts even if it found nothing, and known records count before the scan has
// finished.
bool LauncherModel::catalogueReady() const
{
    return d->m_initialAppScanCompleted || !d->m_records.isEmpty();
}

int LauncherModel::pageForItem(const QString &id) const
{
    return d->m_layout.pageForItem(id);
}

int LauncherModel::layoutPageCount() const
{
    return d->m_layout.layoutPageCount();
}

int LauncherModel::pageCount() const
{
    if (usesManualPages()) {
        // While a top-level item is dragged there is one more page past the end to move it to. A
        // dragged folder member is not in the layout by itself and adds none.
        const bool draggingTopLevel = draggingID() && d->m_layout.indexOf(*draggingID());
        return draggingTopLevel ? saturatingInt(qint64(layoutPageCount()) + 1) : layoutPageCount();
    }
    const qint64 size = pageSize();
    const qint64 count = visibleItems().size();
    // Rounds up: 36 items at 35 a page give 70 / 35 = 2. An empty list still has one page. The
    // page size must be at least 1.
    return saturatingInt(std::max<qint64>((count + size - 1) / size, 1));
}

QList<LayoutItem> LauncherModel::itemsOnPage(int page) const
{
    if (usesManualPages()) {
        // Every page is sorted out in one pass and kept until what the grid shows changes:
        // the grid and the drag previews ask for pages many times per change. The pass
        // reads the layout by position, as the visible list is made; a page's list is made
        // when it is first asked for.
        LauncherModelPrivate::PageItemsCache &cache = d->m_pageItems;
        const PageLayout &layout = d->m_layout;
        if (cache.contentRevision != d->m_contentRevision) {
            const PageLayout::Visibility visibility = d->visibility();
            std::vector<std::pair<int, qsizetype>> placed; // page, position
            placed.reserve(size_t(layout.items().size()));
            for (qsizetype position = 0; position < layout.items().size(); ++position) {
                // Entries with no visible application take no place on a page.
                if (layout.containsVisibleAppAt(position, visibility))
                    placed.emplace_back(layout.pageAt(position), position);
            }
            // Only pages are compared and the sort is stable, so items on one page keep their
            // layout order. A layout already in page order skips the sort.
            const auto byPage = [](const auto &a, const auto &b) { return a.first < b.first; };
            if (!std::is_sorted(placed.cbegin(), placed.cend(), byPage))
                std::stable_sort(placed.begin(), placed.end(), byPage);
            cache.positions.clear();
            cache.positions.reserve(placed.size());
            cache.ranges.clear();
            // Each round collects one page's run. Positions 0 to 3 on pages 0, 1, 0, 1 are sorted
            // to 0, 2, 1, 3, with range 0 to 2 for page 0 and 2 to 4 for page 1, ends excluded.
            for (size_t begin = 0, end = 0; begin < placed.size(); begin = end) {
                for (; end < placed.size() && placed[end].first == placed[begin].first; ++end)
                    cache.positions.push_back(placed[end].second);
                cache.ranges.insert(placed[begin].first, {qsizetype(begin), qsizetype(end)});
            }
            // Lists already made refer to the old positions and must go along with them.
            cache.pages.clear();
            cache.contentRevision = d->m_contentRevision;
        }
        const auto made = cache.pages.constFind(page);
        if (made != cache.pages.cend())
            return *made;
        // A page without visible items has no range, and neither has a negative number or one past
        // the end.
        const auto range = cache.ranges.constFind(page);
        if (range == cache.ranges.cend())
            return {};
        QList<LayoutItem> onPage;
        onPage.reserve(range->second - range->first);
        for (qsizetype i = range->first; i < range->second; ++i)
            onPage.append(layout.items()[cache.positions[size_t(i)]]);
        cache.pages.insert(page, onPage);
        return onPage;
    }
    const QList<LayoutItem> visible = visibleItems();
    if (page < 0)
        return {};
    const qint64 size = pageSize();
    // Widened before multiplying, so that a huge page number cannot overflow. With 50 items at 35
    // a page, page 1 starts at 35 and holds the remaining 15.
    const qint64 start = qint64(page) * size;
    if (start >= visible.size())
        return {};
    return visible.mid(start, std::min<qint64>(size, visible.size() - start));
}

QList<LayoutItem> LauncherModel::pageItems() const
{
    // The stored page can lie past the end when the list has shrunk, so it is clamped for reading
    // without being changed.
    return itemsOnPage(std::clamp(d->m_page, 0, pageCount() - 1));
}

// The result tells whether pages were renumbered; a current page that merely moved into range does
// not count.
bool LauncherModel::removeEmptyPages()
{
    // A page emptied by the dragged item survives until the drag ends.
    if (draggingID())
        return false;
    const LauncherModelPrivate::RepairInputs inputs = d->repairInputs();
    if (d->m_pagesDenseAt == inputs)
        return false;
    std::optional<PageLayout::Renumbering> renumbering;
    // If only the current page differs from the last clean check, and neither check was in edit
    // mode, the used pages still stand and the layout need not be walked again.
    if (d->m_pagesDenseAt && d->m_pagesDenseUsed && !inputs.editing && !d->m_pagesDenseAt->editing
        && d->m_pagesDenseAt->manualPages == inputs.manualPages
        && d->m_pagesDenseAt->showsTheSameLayoutAs(inputs)) {
        // The used pages are 0 to usedPages - 1: the renumbering is the identity on them.
        const int lastUsed = std::max(*d->m_pagesDenseUsed - 1, 0);
        // With three used pages a current page of 5 becomes 2. Without manual pages it is passed
        // on as it is and clamped below.
        renumbering = PageLayout::Renumbering {false,
            inputs.manualPages ? std::min(std::max(d->m_page, 0), lastUsed) : d->m_page,
            *d->m_pagesDenseUsed};
    } else {
        renumbering
            = d->m_layout.removeEmptyPages(d->visibility(), d->m_isEditing, d->m_page, usesManualPages());
    }
    if (!renumbering)
        return false;
    // pageCount() is asked after the renumbering, so the limit is that of the new pages.
    const int clamped = std::clamp(renumbering->currentPage, 0, pageCount() - 1);
    if (clamped != d->m_page) {
        setPage(clamped);
        setSelectedIndex(std::nullopt);
    } else if (!renumbering->changed) {
        // Remembered only when neither the numbering nor the current page changed; otherwise the
        // next call checks again.
        d->m_pagesDenseAt = d->repairInputs();
        d->m_pagesDenseUsed = renumbering->usedPages;
    }
    return renumbering->changed;
}

bool LauncherModel::movePageOverflowToEnd()
{
    if (d->m_overflowSoundAt && d->m_overflowSoundAt->showsTheSameLayoutAs(d->repairInputs()))
        return false;
    // Only a pass that moved nothing is remembered. After a move, the next call looks again.
    const bool moved = d->m_layout.movePageOverflowToEnd(d->visibility());
    if (!moved)
        d->m_overflowSoundAt = d->repairInputs();
    return moved;
}

// Nothing is remembered here, so each call goes through the layout anew.
void LauncherModel::rebalanceFullPages()
{
    d->m_layout.rebalanceFullPages(d->visibility());
}

void LauncherModel::appendToLastLayoutPage(const QList<LayoutItem> &newItems)
{
    d->m_layout.appendToLastLayoutPage(newItems, d->visibility());
}
