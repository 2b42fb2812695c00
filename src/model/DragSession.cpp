/*
 * Drives one drag by rewriting the live page layout on each preview while a snapshot taken at the
 * start stays untouched. A top-level placement first returns the other items to their drag-start
 * pages, then gives the dragged item its page and place, then rebalances full pages, so overflow
 * from one preview does not pile onto the next. Merges move nothing: a candidate and a generation
 * counter decide whether a delayed highlight may still appear. Remembered targets filter out
 * repeated previews and have to be cleared whenever the arrangement they describe is replaced.
 * Ending the drag either keeps the live layout or writes the snapshot back, then drops all of this
 * state.
 */
#include "model/DragSession.h"

#include "model/ModelChanges.h"

#include <algorithm>

namespace {

// The pointer's fraction across a tile inside which an application would merge rather than
// reorder; narrower than the drop's own zone so that a preview does not flicker into a merge.
constexpr double previewMergeZoneStart = 0.32;
// Both bounds are exclusive: a fraction of 0.5 can merge, while exactly 0.32 or 0.68 reorders.
constexpr double previewMergeZoneEnd = 0.68;
constexpr double previewMergeDelay = 0.3; // seconds before a merge onto an application shows

} // namespace

qsizetype DragSession::indexOfItem(const QList<LayoutItem> &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return i;
    }
    return -1;
}

// Only the first item with the id is considered; if that one is not a folder the result is -1.
qsizetype DragSession::indexOfFolder(const QList<LayoutItem> &items, const QString &id)
{
    const qsizetype index = indexOfItem(items, id);
    return index >= 0 && items[index].isFolder() ? index : -1;
}

DragSession::DragSession(PageLayout &layout, ModelChanges &changes, Host &host)
    : m_layout(layout)
    , m_changes(changes)
    , m_host(host)
{ }

// Announces a change even when the value stays the same, so callers that want to avoid a needless
// update test first.
void DragSession::setDraggingID(const std::optional<QString> &value)
{
    m_changes.willChange();
    m_draggingID = value;
    m_changes.contentDidChange();
}

void DragSession::setDragMergeTarget(const std::optional<QString> &value)
{
    m_changes.willChange();
    m_dragMergeTarget = value;
    m_changes.contentDidChange();
}

void DragSession::begin(const QString &id)
{
    // Both halves of the layout are kept, order and pages, because previews rewrite both and a
    // cancel has to put both back.
    m_dragOriginalItems = m_layout.items();
    m_dragOriginalPages = m_layout.pageMap();
    logPeerPagesFromHere(id);
    setDraggingID(id);
    m_lastReorderTarget.reset();
    m_lastFolderReorderTarget.reset();
    m_lastFolderSideTarget.reset();
    setDragMergeTarget(std::nullopt);
}

bool DragSession::finish(bool commit)
{
    if (!m_draggingID)
        return false;
    // Must come before the resets below: the restore reads the snapshots and the dragged id.
    if (!commit)
        restoreDragStartLayout();
    setDraggingID(std::nullopt);
    m_dragOriginalItems.reset();
    m_dragOriginalPages.reset();
    // Comes after the restore, which starts the log anew.
    m_layout.stopPageEntryLog();
    m_lastReorderTarget.reset();
    m_lastFolderReorderTarget.reset();
    m_lastFolderSideTarget.reset();
    cancelMergePreview();
    return true;
}

// Writes back only the half that differs from the snapshot. Without a snapshot it does nothing.
void DragSession::restoreDragStartLayout()
{
    if (m_dragOriginalItems && *m_dragOriginalItems != m_layout.items())
        m_layout.setItems(*m_dragOriginalItems);
    if (m_dragOriginalPages && *m_dragOriginalPages != m_layout.pageMap())
        m_layout.setPageMap(*m_dragOriginalPages);
    // With the whole page map back at its drag-start state, earlier log entries no longer matter,
    // so the log starts over.
    if (m_dragOriginalPages && m_draggingID)
        logPeerPagesFromHere(*m_draggingID);
}

void DragSession::logPeerPagesFromHere(const QString &dragged)
{
    m_layout.startPageEntryLog();
    m_peerPagesLoggedFor = dragged;
}

// Undoes what earlier previews did to the pages of the other items, leaving the dragged item's
// page alone. A peer that overflowed from page 0 to page 1 under one preview is back on page 0
// before the next one is worked out.
void DragSession::restorePeerPagesDuringDrag()
{
    if (!m_dragOriginalPages || !m_draggingID)
        return;
    const QString dragged = *m_draggingID;
    const PageLayout::PageMap &current = m_layout.pageMap();
    const std::optional<QSet<QString>> written = m_layout.loggedPageEntries();
    if (written && m_peerPagesLoggedFor == dragged) {
        // The peers had their drag-start pages when the log began: only the entries set
        // since can differ.
        QList<std::pair<QString, int>> restored;
        for (const QString &id : *written) {
            const auto original = m_dragOriginalPages->constFind(id);
            // Items without a drag-start page have nothing to go back to and keep the page a
            // preview gave them.
            if (id == dragged || original == m_dragOriginalPages->cend())
                continue;
            const auto now = current.constFind(id);
            // An entry that has since vanished counts as changed and is put back too.
            if (now == current.cend() || *now != *original)
                restored.append({id, *original});
        }
        if (!restored.isEmpty())
            m_layout.setPages(restored);
    } else {
        // The drag-start pages, with the dragged item's current one and the entries the
        // previews added for items that had none.
        PageLayout::PageMap pages = *m_dragOriginalPages;
        // For example, start pages a:0, b:0, c:1 with c dragged, and current pages a:0, b:1, c:0,
        // d:1, give a:0, b:0, c:0, d:1: b goes back, while c and the newly added d keep their
        // current pages.
        for (auto it = current.cbegin(); it != current.cend(); ++it) {
            if (it.key() == dragged || !m_dragOriginalPages->contains(it.key()))
                pages.insert(it.key(), it.value());
        }
        // The snapshot may hold a page for the dragged item that the live map no longer has; it
        // must not reappear here.
        if (!current.contains(dragged))
            pages.remove(dragged);
        if (pages != current)
            m_layout.setPageMap(pages);
    }
    // The peers match the snapshot again, so the next call needs to look only at entries written
    // from now on.
    logPeerPagesFromHere(dragged);
}

// Raising the generation disables highlights already scheduled, since a scheduled call cannot be
// withdrawn and compares its own number when it runs.
void DragSession::cancelMergePreview()
{
    ++m_mergeGeneration;
    m_mergeCandidate.reset();
    // Tested first so that cancelling with no highlight shown publishes no change.
    if (m_dragMergeTarget)
        setDragMergeTarget(std::nullopt);
}

// The generation catches a return to the same tile: armed at 4, left at 5 and armed again at 6,
// the first call still finds the same two ids but its 4 no longer matches.
bool DragSession::mergeHighlightStillArmed(
    const QString &dragged, const QString &target, int generation) const
{
    return m_draggingID == dragged && m_mergeCandidate == target && m_mergeGeneration == generation;
}

// Requires a running drag, as the dragged id is dereferenced unchecked; callers test it first.
bool DragSession::placeDraggedItem(const QString &anchor, const std::function<bool()> &reorder)
{
    restorePeerPagesDuringDrag();
    const QString dragged = *m_draggingID;
    // Read after the peers are back, so the anchor's page is its drag-start page.
    const int anchorPage = m_layout.pageForItem(anchor);
    m_layout.setPage(dragged, anchorPage);
    const bool changed = reorder();
    // Runs last because overflow depends on both the page and the order just written.
    m_layout.rebalanceFullPages(m_host.visibility());
    return changed;
}

void DragSession::leaveReorderTarget(const QString &id)
{
    // A leave reported for some other tile is ignored, so it cannot cancel a highlight that a
    // newly entered tile has armed.
    if (m_mergeCandidate == id)
        cancelMergePreview();
}

void DragSession::previewReorder(const QString &target, double fraction)
{
    // A folder-side arrangement is undone before anything else, even when the pointer is now over
    // the dragged item itself.
    if (m_lastFolderSideTarget)
        restoreDragStartLayout();
    m_lastFolderSideTarget = std::nullopt;
    if (!m_draggingID || *m_draggingID == target)
        return;
    const QString dragged = *m_draggingID;
    // Looked up after the possible restore above, which can shift both positions.
    const std::optional<qsizetype> di = m_layout.indexOf(dragged);
    const std::optional<qsizetype> ti = m_layout.indexOf(target);
    if (!di || !ti)
        return;

    // NaN fails both comparisons and so reorders.
    if (m_layout.items()[*di].isApp() && fraction > previewMergeZoneStart && fraction < previewMergeZoneEnd) {
        // Staying in the zone lets the running delay go on instead of starting it again with each
        // pointer move.
        if (m_mergeCandidate == target)
            return;
        // The cancel raises the generation, so the number captured below has to be read after it.
        cancelMergePreview();
        m_mergeCandidate = target;
        const int generation = m_mergeGeneration;
        if (m_layout.items()[*ti].isFolder()) {
            restoreDragStartLayout();
            // The drag-start order is back, so the last reorder no longer stands and the same
            // target must be able to trigger it again.
            m_lastReorderTarget = std::nullopt;
            m_lastFolderSideTarget = std::nullopt;
            setDragMergeTarget(target);
        } else {
            m_host.runAfter(previewMergeDelay, [this, dragged, target, generation] {
                if (mergeHighlightStillArmed(dragged, target, generation))
                    setDragMergeTarget(target);
            });
        }
        return;
    }

    cancelMergePreview();
    // Also holds after a visit to the merge zone of an application: that visit leaves the order
    // alone, so the earlier reorder is still in place.
    if (m_lastReorderTarget == target)
        return;
    m_lastReorderTarget = target;
    placeDraggedItem(target, [&] { return m_layout.moveItem(*di, *ti); });
}

void DragSession::previewNativeReorder(const QString &target)
{
    cancelMergePreview();
    if (m_lastFolderSideTarget)
        restoreDragStartLayout();
    m_lastFolderSideTarget = std::nullopt;
    if (!m_draggingID || *m_draggingID == target)
        return;
    const std::optional<qsizetype> di = m_layout.indexOf(*m_draggingID);
    const std::optional<qsizetype> ti = m_layout.indexOf(target);
    if (!di || !ti)
        return;
    // Forgotten so that a later previewReorder over the same target is not dropped as a repeat.
    m_lastReorderTarget = std::nullopt;
    placeDraggedItem(target, [&] { return m_layout.moveItem(*di, *ti); });
}

bool DragSession::previewNativeAppInsertion(const QString &target, bool after)
{
    cancelMergePreview();
    if (!m_draggingID || *m_draggingID == target)
        return false;
    const QList<LayoutItem> &items = m_layout.items();
    const std::optional<qsizetype> di = m_layout.indexOf(*m_draggingID);
    const std::optional<qsizetype> first = m_layout.indexOf(target);
    // A later item of the same id may be the application when the first is not.
    const bool targetIsApp = first
        && (items[*first].isApp() || std::any_of(items.cbegin(), items.cend(), [&](const LayoutItem &item) {
               return item.id == target && item.isApp();
           }));
    if (!di || !targetIsApp)
        return false;
    // The target's place once the dragged item is taken out.
    const qsizetype ti = *first - (*di < *first ? 1 : 0);
    m_lastReorderTarget = std::nullopt;
    m_lastFolderSideTarget = std::nullopt;
    // With A, B, C and A dragged to C, the target's place becomes 2 - 1 = 1: inserting before it
    // gives B, A, C, and after it, at 2, gives B, C, A.
    return placeDraggedItem(target, [&] { return m_layout.moveItem(*di, after ? ti + 1 : ti); });
}

void DragSession::previewNativeMerge(const QString &target, double delay)
{
    if (!m_draggingID || *m_draggingID == target || !m_dragOriginalItems)
        return;
    const QString dragged = *m_draggingID;
    const QList<LayoutItem> &origin = *m_dragOriginalItems;
    // Positions and kinds come from the drag-start order, so reorder previews do not affect
    // whether a merge is possible. An application dragged out of a folder has no top-level place
    // there and ends here.
    const qsizetype di = indexOfItem(origin, dragged);
    const qsizetype ti = indexOfItem(origin, target);
    // Folders and applications taken out of a folder never merge.
    if (di < 0 || !origin[di].isApp() || ti < 0)
        return;
    const bool targetIsFolder = origin[ti].isFolder();

    // A new candidate with a delay waits; the same candidate with a delay changes nothing; without
    // a delay the highlight shows now, even if a delayed one for that target is still pending.
    if (m_mergeCandidate != target) {
        cancelMergePreview();
        m_mergeCandidate = target;
        if (delay > 0) {
            const int generation = m_mergeGeneration;
            m_host.runAfter(delay, [this, dragged, target, generation, targetIsFolder] {
                if (mergeHighlightStillArmed(dragged, target, generation))
                    showNativeMergeHighlight(target, targetIsFolder, true);
            });
            return;
        }
    } else if (delay > 0) {
        return; // the pending or shown highlight stands
    }
    showNativeMergeHighlight(target, targetIsFolder, false);
}

void DragSession::showNativeMergeHighlight(const QString &target, bool targetIsFolder, bool alwaysWrite)
{
    // A merge onto a folder shows over the drag-start arrangement; onto an application it
    // shows over the layout as the previews left it.
    if (targetIsFolder)
        restoreDragStartLayout();
    m_lastReorderTarget = std::nullopt;
    m_lastFolderSideTarget = std::nullopt;
    // The delayed path publishes even if the target is already highlighted; the immediate path
    // skips that repeat.
    if (alwaysWrite || m_dragMergeTarget != target)
        setDragMergeTarget(target);
}

void DragSession::previewFolderApproach(const QString &folder)
{
    if (!m_draggingID || !m_dragOriginalItems || indexOfFolder(*m_dragOriginalItems, folder) < 0)
        return;
    // Clearing the side target as well as the order lets the same side of the folder be previewed
    // again afterwards.
    cancelMergePreview();
    m_lastFolderSideTarget = std::nullopt;
    m_lastReorderTarget = std::nullopt;
    restoreDragStartLayout();
}

bool DragSession::leadingFolderInsertionAfter(const QString &folder) const
{
    if (!m_draggingID || !m_dragOriginalItems)
        return false;
    const qsizetype fi = indexOfFolder(*m_dragOriginalItems, folder);
    const qsizetype di = indexOfItem(*m_dragOriginalItems, *m_draggingID);
    // With A, F, B at the start, dragging A gives true and dragging B gives false. An item that
    // started inside a folder has no top-level place and gives false.
    return fi >= 0 && di >= 0 && di < fi;
}

void DragSession::previewFolderSideReorder(const QString &folder, bool after)
{
    if (!m_draggingID || *m_draggingID == folder || !m_dragOriginalItems)
        return;
    const qsizetype di = indexOfItem(*m_dragOriginalItems, *m_draggingID);
    if (indexOfFolder(*m_dragOriginalItems, folder) < 0 || di < 0)
        return;
    // Only the same folder and the same side count as a repeat; crossing to the other side is
    // acted on.
    if (m_lastFolderSideTarget == FolderSideTarget {folder, after})
        return;
    cancelMergePreview();

    // Built from the drag-start layout so that no earlier reorder preview carries over.
    QList<LayoutItem> order = *m_dragOriginalItems;
    const LayoutItem dragged = order.takeAt(di);
    // Searched after the dragged item is taken out, so no index correction is needed: from A, F, B
    // with A dragged, F is at 0 and inserting after it gives F, A, B.
    const qsizetype fi = indexOfItem(order, folder);
    if (fi < 0)
        return;
    order.insert(after ? fi + 1 : fi, dragged);
    m_lastReorderTarget = folder;
    m_lastFolderSideTarget = FolderSideTarget {folder, after};
    // Written even when unchanged: the preview replaces whatever arrangement was shown.
    placeDraggedItem(folder, [&] {
        // Compared before the write, which would make the two orders equal.
        const bool changed = order != m_layout.items();
        m_layout.setItems(order);
        return changed;
    });
}

void DragSession::previewMoveDragged(int page, int slot)
{
    if (!m_draggingID || page < 0)
        return;
    const QString dragged = *m_draggingID;
    const std::optional<qsizetype> found = m_layout.indexOf(dragged);
    if (!found)
        return;
    const qsizetype di = *found;
    cancelMergePreview();
    restorePeerPagesDuringDrag();

    // Asked for once the peers have their pages back, so the slot counts the page's items without
    // overflow from an earlier preview.
    QList<LayoutItem> others = m_host.itemsOnPage(page);
    others.removeIf([&](const LayoutItem &item) { return item.id == dragged; });
    // A negative slot means the front and one past the end means after the last item: with three
    // others, -1 becomes 0 and 9 becomes 3.
    const qsizetype s = std::clamp<qsizetype>(slot, 0, others.size());

    // Places in the layout without the dragged item.
    const auto placeOf = [&](const QString &id) -> qsizetype {
        const std::optional<qsizetype> index = m_layout.indexOf(id);
        return index ? *index - (*index > di ? 1 : 0) : -1;
    };
    qsizetype insertion = -1;
    // With A, D, B, C on one page and D dragged, slot 2 names C; its index 3 drops to 2 without D,
    // giving A, B, D, C.
    if (s < others.size())
        insertion = placeOf(others[s].id);
    if (insertion < 0 && !others.isEmpty()) {
        const qsizetype last = placeOf(others.last().id);
        if (last >= 0)
            insertion = last + 1;
    }
    if (insertion < 0) {
        // An empty page: before the first item of a later page, else at the end.
        const qsizetype count = m_layout.items().size();
        // With A, B on page 0, C on page 2 and A dropped on empty page 1, the search passes A and
        // B and stops at 2; less one for A, the insertion is 1, giving B, A, C.
        qsizetype later = 0;
        while (later < count && (later == di || m_layout.pageAt(later) <= page))
            ++later;
        insertion = later - (later > di ? 1 : 0);
    }

    const auto entry = m_layout.pageMap().constFind(dragged);
    // A missing entry is written out too, so the dragged item has an explicit page before the
    // rebalance.
    if (entry == m_layout.pageMap().cend() || *entry != page)
        m_layout.setPage(dragged, page);
    m_layout.moveItem(di, insertion);
    m_layout.rebalanceFullPages(m_host.visibility());
}

void DragSession::reorderInsideFolder(const QString &target, const QString &folderID, bool dropRepeats)
{
    if (!m_draggingID || *m_draggingID == target)
        return;
    const QString dragged = *m_draggingID;
    const qsizetype fi = indexOfFolder(m_layout.items(), folderID);
    if (fi < 0)
        return;
    // Both have to be members of this folder; otherwise nothing is written and the repeat memory
    // stays as it was.
    const qsizetype j = m_layout.items()[fi].apps.indexOf(dragged);
    const qsizetype k = m_layout.items()[fi].apps.indexOf(target);
    if (j < 0 || k < 0)
        return;
    if (dropRepeats) {
        if (m_lastFolderReorderTarget == target)
            return;
        m_lastFolderReorderTarget = target;
    } else {
        m_lastFolderReorderTarget = std::nullopt;
    }
    // Two writes on purpose: the grid sees the member leave and then arrive at its new place.
    m_layout.mutateItems([&](QList<LayoutItem> &layout) { layout[fi].apps.removeAt(j); });
    // The index dates from before the removal, so direction matters: in a, b, c, dragging a onto c
    // gives b, c, a, while dragging c onto a gives c, a, b. It stays in range, since it is at most
    // the shortened list's length.
    m_layout.mutateItems([&](QList<LayoutItem> &layout) { layout[fi].apps.insert(k, dragged); });
}

void DragSession::previewNativeFolderReorder(const QString &target, const QString &folderID)
{
    reorderInsideFolder(target, folderID, false);
}

void DragSession::previewFolderReorder(const QString &target, const QString &folderID)
{
    reorderInsideFolder(target, folderID, true);
}
