/*
 * Keeps a list of card identities in step with the layout's page numbers: an ID's index in the
 * list is the page it stands for. Moving or deleting a page works out where every old page goes,
 * and renumberPages() applies that to the items, the current page and the cards. While a card is
 * dragged, moves stay unsaved until finishPageReorder() commits them or puts back the snapshot
 * that beginPageReorder() took. Each setter announces its change through m_changes before it
 * writes.
 */
#include "model/PageOverviewSession.h"

#include "model/ModelChanges.h"
#include "model/PageLayout.h"

#include <algorithm>

PageOverviewSession::PageOverviewSession(PageLayout &layout, ModelChanges &changes, Host &host)
    : m_layout(layout)
    , m_changes(changes)
    , m_host(host)
{ }

void PageOverviewSession::setShowPageOverview(bool value)
{
    m_changes.willChange();
    m_showPageOverview = value;
}

void PageOverviewSession::setOverviewPageIDs(const QList<QUuid> &value)
{
    m_changes.willChange();
    m_overviewPageIDs = value;
}

void PageOverviewSession::mutateOverviewPageIDs(const std::function<void(QList<QUuid> &)> &change)
{
    m_changes.willChange();
    change(m_overviewPageIDs);
}

void PageOverviewSession::setOverviewDraggingID(const std::optional<QUuid> &value)
{
    m_changes.willChange();
    m_overviewDraggingID = value;
}

void PageOverviewSession::open()
{
    QList<QUuid> ids;
    // A layout that counts no pages still gets one card.
    const int count = std::max(m_layout.layoutPageCount(), 1);
    for (int i = 0; i < count; ++i)
        ids.append(QUuid::createUuid());
    // The cards are filled before the flag goes on, and close() clears them after it goes off, so
    // neither leaves the overview shown with an empty list.
    setOverviewPageIDs(ids);
    setShowPageOverview(true);
}

void PageOverviewSession::close()
{
    // With a drag under way this saves its moves; without one it returns at once and closing
    // writes nothing.
    finishPageReorder(true);
    setShowPageOverview(false);
    setOverviewPageIDs({});
}

void PageOverviewSession::beginPageReorder(const QUuid &id)
{
    // A drag that was never finished is committed first.
    finishPageReorder(true);
    if (!m_showPageOverview)
        return;
    const qsizetype k = m_overviewPageIDs.indexOf(id);
    if (k < 0)
        return;
    // Taken before setPage(), so that a cancelled drag returns to the page that was current before
    // it: on page 0, dragging card 2 and cancelling ends on page 0 again.
    m_pageReorderSnapshot
        = PageReorderSnapshot {m_layout.itemPages(), m_layout.draftPages(), m_overviewPageIDs, m_host.page()};
    m_host.setPage(int(k));
    m_host.clearSelection();
    setOverviewDraggingID(id);
}

template <typename Renumbered>
void PageOverviewSession::renumberPages(
    Renumbered renumbered, const QSet<int> &drafts, const QList<QUuid> &ids)
{
    // All old page numbers are read and mapped before anything is written, so that no page is
    // renumbered twice.
    QMap<QString, int> pages;
    for (const LayoutItem &item : m_layout.items())
        pages.insert(item.id, renumbered(m_layout.pageForItem(item.id)));
    const int current = renumbered(m_host.page());
    m_layout.setItemPages(pages);
    m_layout.setDraftPages(drafts);
    m_host.setPage(current);
    setOverviewPageIDs(ids);
}

void PageOverviewSession::moveOverviewPage(const QUuid &id, int toIndex)
{
    if (!m_showPageOverview || !m_host.canManagePages() || m_host.isDraggingItem())
        return;
    const QList<QUuid> ids = m_overviewPageIDs;
    const qsizetype s = ids.indexOf(id);
    const int n = int(ids.size());
    if (s < 0 || toIndex == s || toIndex < 0 || toIndex >= n)
        return;

    // order[k] is the old page that becomes page k.
    QList<int> order;
    for (int p = 0; p < n; ++p)
        order.append(p);
    // Taking the page out first makes `toIndex` its final index: with four pages, moving page 0 to
    // 2 turns 0,1,2,3 into 1,2,0,3.
    order.removeAt(s);
    order.insert(toIndex, int(s));
    // The inverse of `order`, from old page to new: for 1,2,0,3 it is 2,0,1,3, so items of old
    // page 0 go to page 2.
    QList<int> newPage(n);
    for (int k = 0; k < n; ++k)
        newPage[order[k]] = k;

    QSet<int> drafts;
    // Draft numbers without a card are dropped here, whereas an item on such a page is sent to
    // page 0 below.
    for (int d : m_layout.draftPages()) {
        if (d >= 0 && d < n)
            drafts.insert(newPage[d]);
    }
    QList<QUuid> newIDs;
    for (int k = 0; k < n; ++k)
        newIDs.append(ids[order[k]]);
    renumberPages([&](int p) { return p >= 0 && p < n ? newPage[p] : 0; }, drafts, newIDs);
    // Inside a page drag nothing is saved until the drag is committed.
    if (!m_overviewDraggingID)
        m_host.save();
}

void PageOverviewSession::finishPageReorder(bool commit)
{
    // Doing nothing without a drag lets close() and beginPageReorder() call this unconditionally.
    if (!m_overviewDraggingID)
        return;
    if (!commit && m_pageReorderSnapshot) {
        const PageReorderSnapshot snapshot = *m_pageReorderSnapshot;
        m_layout.setItemPages(snapshot.pages);
        m_layout.setDraftPages(snapshot.drafts);
        setOverviewPageIDs(snapshot.ids);
        m_host.setPage(snapshot.current);
    }
    m_pageReorderSnapshot.reset();
    setOverviewDraggingID(std::nullopt);
    if (commit)
        m_host.save();
}

void PageOverviewSession::addPage()
{
    if (!m_showPageOverview || !m_host.canManagePages())
        return;
    // Pages count from 0, so the count is the index after the last page: with three pages the new
    // draft is page 3.
    const int newPage = m_layout.layoutPageCount();
    m_layout.mutateDraftPages([&](QSet<int> &drafts) { drafts.insert(newPage); });
    mutateOverviewPageIDs([](QList<QUuid> &ids) { ids.append(QUuid::createUuid()); });
    m_host.save();
}

bool PageOverviewSession::canDeleteOverviewPage(const QUuid &id) const
{
    if (!m_showPageOverview || !m_host.canManagePages() || m_host.isDraggingItem() || m_overviewDraggingID)
        return false;
    if (m_overviewPageIDs.size() < 2)
        return false;
    const qsizetype k = m_overviewPageIDs.indexOf(id);
    return k >= 0 && m_layout.draftPages().contains(int(k)) && !m_host.pageShowsItems(int(k));
}

void PageOverviewSession::deleteEmptyOverviewPage(const QUuid &id)
{
    if (!canDeleteOverviewPage(id))
        return;
    const int k = int(m_overviewPageIDs.indexOf(id));
    // The last index once the card is gone. With four cards it is 2: deleting page 3 sends its
    // leftover items to page 2, while deleting page 1 leaves them on 1, where old page 2 arrives.
    const int last = int(m_overviewPageIDs.size()) - 2;
    QSet<int> drafts;
    for (int d : m_layout.draftPages()) {
        if (d != k)
            drafts.insert(d > k ? d - 1 : d);
    }
    QList<QUuid> ids = m_overviewPageIDs;
    ids.removeAt(k);
    // Items left on the deleted page (hidden or vanished applications) go to the page that
    // takes its index.
    renumberPages([&](int p) { return p > k ? p - 1 : p == k ? std::min(last, k) : p; }, drafts, ids);
    m_host.clearSelection();
    m_host.save();
}
