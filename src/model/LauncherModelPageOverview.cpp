/*
 * Runs the overview in which whole pages are shown as cards, dragged, added and deleted. A card's
 * position in overviewPageIDs() is its page number, while its identifier stays with the page as it
 * moves. A drag goes from beginPageReorder() through any number of moveOverviewPage() calls to
 * finishPageReorder(); the moves take effect at once, and a snapshot from the start allows them to
 * be undone. Closing the overview commits a drag still under way.
 */
#include "model/LauncherModel.h"

#include <QUuid>

#include <algorithm>

// The page overview: pages are moved by renumbering the page map, never by reordering
// the layout, so the page map, the draft pages, the current page and the card identities
// are always rewritten together.

void LauncherModel::openPageOverview()
{
    if (!isEditing() || !usesManualPages() || openFolderID() || draggingID())
        return;
    // Identifiers are made afresh at each opening and last only until the overview closes.
    QList<QUuid> ids;
    const int count = std::max(layoutPageCount(), 1);
    for (int i = 0; i < count; ++i)
        ids.append(QUuid::createUuid());
    setOverviewPageIDs(ids);
    setShowPageOverview(true);
    setSelectedIndex(std::nullopt);
    if (onPagingReset)
        onPagingReset();
}

void LauncherModel::beginPageReorder(const QUuid &id)
{
    // A drag that was never finished is committed first.
    finishPageReorder(true);
    if (!showPageOverview())
        return;
    const qsizetype k = overviewPageIDs().indexOf(id);
    if (k < 0)
        return;
    // Taken before the page is changed below, so that a cancelled drag also returns to the page
    // shown before it.
    setPageReorderSnapshot(PageReorderSnapshot {itemPages(), draftPages(), overviewPageIDs(), page()});
    setPage(int(k));
    setSelectedIndex(std::nullopt);
    setOverviewDraggingID(id);
}

void LauncherModel::moveOverviewPage(const QUuid &id, int toIndex)
{
    if (!showPageOverview() || !canManagePages() || draggingID())
        return;
    const QList<QUuid> ids = overviewPageIDs();
    const qsizetype s = ids.indexOf(id);
    const int n = int(ids.size());
    if (s < 0 || toIndex == s || toIndex < 0 || toIndex >= n)
        return;

    // order[k] is the old page that becomes page k.
    QList<int> order;
    // With four pages and page 0 moved to index 2, order becomes 1, 2, 0, 3. Its inverse newPage
    // is 2, 0, 1, 3: old page 0 is now 2, and old pages 1 and 2 each move down by one.
    for (int p = 0; p < n; ++p)
        order.append(p);
    order.removeAt(s);
    order.insert(toIndex, int(s));
    QList<int> newPage(n);
    for (int k = 0; k < n; ++k)
        newPage[order[k]] = k;
    const auto renumbered = [&](int p) { return p >= 0 && p < n ? newPage[p] : 0; };

    // Built from the laid-out items alone, so entries for anything else drop out, and an item on a
    // page outside the cards goes to page 0.
    QMap<QString, int> pages;
    for (const LayoutItem &item : items())
        pages.insert(item.id, renumbered(pageForItem(item.id)));
    QSet<int> drafts;
    for (int d : draftPages()) {
        if (d >= 0 && d < n)
            drafts.insert(newPage[d]);
    }
    // The current page follows its contents: whoever was looking at old page 0 in the example is
    // now on page 2.
    const int current = renumbered(page());
    QList<QUuid> newIDs;
    for (int k = 0; k < n; ++k)
        newIDs.append(ids[order[k]]);

    // Everything above was worked out from the old state; replacing the page map any earlier would
    // make pageForItem() answer with new numbers.
    setItemPages(pages);
    setDraftPages(drafts);
    setPage(current);
    setOverviewPageIDs(newIDs);
    // Inside a page drag nothing is saved until the drag is committed.
    if (!overviewDraggingID())
        save();
}

// The card takes the target's present index. In A, B, C, moving A onto C gives B, C, A, and moving
// C onto A gives C, A, B.
void LauncherModel::moveOverviewPage(const QUuid &id, const QUuid &to)
{
    const qsizetype t = overviewPageIDs().indexOf(to);
    if (t >= 0)
        moveOverviewPage(id, int(t));
}

// Does nothing without a drag, so callers may use it freely to clear up. Committing only saves,
// since the moves are already applied; cancelling restores the snapshot and saves nothing.
void LauncherModel::finishPageReorder(bool commit)
{
    if (!overviewDraggingID())
        return;
    if (!commit && pageReorderSnapshot()) {
        const PageReorderSnapshot snapshot = *pageReorderSnapshot();
        setItemPages(snapshot.pages);
        setDraftPages(snapshot.drafts);
        setOverviewPageIDs(snapshot.ids);
        setPage(snapshot.current);
    }
    setPageReorderSnapshot(std::nullopt);
    setOverviewDraggingID(std::nullopt);
    if (commit)
        save();
}

void LauncherModel::closePageOverview()
{
    finishPageReorder(true);
    setShowPageOverview(false);
    setOverviewPageIDs({});
}

void LauncherModel::addPage()
{
    if (!showPageOverview() || !canManagePages())
        return;
    // The count is also the index of the next page: with pages 0 to 2 the new one is 3. It has no
    // items yet, so the draft mark alone records it, and its card goes to the same end of the
    // list.
    const int newPage = layoutPageCount();
    mutateDraftPages([&](QSet<int> &drafts) { drafts.insert(newPage); });
    mutateOverviewPageIDs([](QList<QUuid> &ids) { ids.append(QUuid::createUuid()); });
    save();
}

// A page can go only if it is a draft with no visible items, another page remains, and neither an
// item nor a card is being dragged.
bool LauncherModel::canDeleteOverviewPage(const QUuid &id) const
{
    if (!showPageOverview() || !canManagePages() || draggingID() || overviewDraggingID())
        return false;
    if (overviewPageIDs().size() < 2)
        return false;
    const qsizetype k = overviewPageIDs().indexOf(id);
    return k >= 0 && draftPages().contains(int(k)) && itemsOnPage(int(k)).isEmpty();
}

void LauncherModel::deleteEmptyOverviewPage(const QUuid &id)
{
    if (!canDeleteOverviewPage(id))
        return;
    const int k = int(overviewPageIDs().indexOf(id));
    // The last index once the page is gone. Deleting page 2 of three gives 1, so leftovers on page
    // 2 move to page 1; deleting page 1 leaves its leftovers on 1, where old page 2 joins them.
    const int last = int(overviewPageIDs().size()) - 2;
    // Items left on the deleted page (hidden or vanished applications) go to the page
    // that takes its index.
    const auto renumbered = [&](int p) { return p > k ? p - 1 : p == k ? std::min(last, k) : p; };

    QMap<QString, int> pages;
    for (const LayoutItem &item : items())
        pages.insert(item.id, renumbered(pageForItem(item.id)));
    QSet<int> drafts;
    // The deleted page loses its mark and the drafts behind it move down by one.
    for (int d : draftPages()) {
        if (d != k)
            drafts.insert(d > k ? d - 1 : d);
    }
    const int current = renumbered(page());
    QList<QUuid> ids = overviewPageIDs();
    ids.removeAt(k);

    setItemPages(pages);
    setDraftPages(drafts);
    setPage(current);
    setOverviewPageIDs(ids);
    setSelectedIndex(std::nullopt);
    save();
}
