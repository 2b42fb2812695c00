/*
 * Keeps per-item data in slots fixed when the index is built, with two arrays, position to slot
 * and slot to position, that are inverses of each other. Building comes first, since reading pages
 * or visibility finds slots through it. A move changes only the arrays, so slot data stays where
 * it is. Revision stamps tell which parts still apply, and resetting a stamp makes its part stale
 * without clearing the data.
 */
#include "model/LayoutItemIndex.h"

#include <algorithm>
#include <numeric>

void LayoutItemIndex::index(const QList<LayoutItem> &items, quint64 itemsRevision)
{
    const size_t count = size_t(items.size());
    m_slotOfID.clear();
    m_slotOfID.reserve(items.size());
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        m_slotOfID.insert(items[i].id, i); // from the back: the first place wins
    m_slotAt.resize(count);
    std::iota(m_slotAt.begin(), m_slotAt.end(), qsizetype(0));
    m_positionOf = m_slotAt;
    // Ids A, B, A give two hash entries for three items, so they count as not unique.
    m_idsUnique = size_t(m_slotOfID.size()) == count;
    m_itemsRevision = itemsRevision;
    m_pagesRevision.reset();
    m_visibilityRevisions.reset();
}

std::optional<qsizetype> LayoutItemIndex::firstIndexOf(const QString &id) const
{
    const auto found = m_slotOfID.constFind(id);
    if (found == m_slotOfID.cend())
        return std::nullopt;
    // The hash holds the slot, which can differ from the position after a move, hence the second
    // lookup.
    return m_positionOf[size_t(*found)];
}

void LayoutItemIndex::move(qsizetype from, qsizetype to, quint64 previousRevision, quint64 itemsRevision)
{
    // With shared ids the first place of an id can change hands; indexing afresh is simpler
    // than following it.
    if (m_itemsRevision != previousRevision || !m_idsUnique) {
        m_itemsRevision.reset();
        m_pagesRevision.reset();
        m_visibilityRevisions.reset();
        return;
    }
    // Moving 1 to 3 turns slots 0, 1, 2, 3 into 0, 2, 3, 1; places outside that span keep their
    // slots, so only positions 1 to 3 are rewritten in m_positionOf.
    const auto begin = m_slotAt.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else
        std::rotate(begin + to, begin + from, begin + from + 1);
    for (qsizetype position = std::min(from, to); position <= std::max(from, to); ++position)
        m_positionOf[size_t(m_slotAt[size_t(position)])] = position;
    m_itemsRevision = itemsRevision;
    // The page stamp is left at the old layout revision until pagesWritten() or pagesUnchanged()
    // advances it.
    if (m_visibilityRevisions && m_visibilityRevisions->first == previousRevision)
        m_visibilityRevisions->first = itemsRevision;
}

void LayoutItemIndex::readPages(const QList<LayoutItem> &items,
    const std::function<std::optional<int>(const QString &)> &entryOf, quint64 revision)
{
    m_pageEntries.assign(size_t(items.size()), std::nullopt);
    for (qsizetype position = 0; position < items.size(); ++position)
        m_pageEntries[size_t(m_slotAt[size_t(position)])] = entryOf(items[position].id);
    m_pagesRevision = revision;
}

void LayoutItemIndex::pagesWritten(
    const QList<std::pair<QString, int>> &entries, quint64 previousRevision, quint64 revision)
{
    if (!holdsPagesFor(previousRevision)) {
        m_pagesRevision.reset();
        return;
    }
    for (const auto &[id, page] : entries) {
        // An id that is not a top-level item has no slot and is skipped.
        const auto slot = m_slotOfID.constFind(id);
        if (slot != m_slotOfID.cend())
            m_pageEntries[size_t(*slot)] = page;
    }
    m_pagesRevision = revision;
}

void LayoutItemIndex::pagesUnchanged(quint64 previousRevision, quint64 revision)
{
    if (m_pagesRevision == previousRevision)
        m_pagesRevision = revision;
}

void LayoutItemIndex::readVisibility(const QList<LayoutItem> &items,
    const std::function<bool(const LayoutItem &)> &shows, quint64 itemsRevision, quint64 visibilityRevision)
{
    m_shows.assign(size_t(items.size()), 0);
    for (qsizetype position = 0; position < items.size(); ++position)
        m_shows[size_t(m_slotAt[size_t(position)])] = shows(items[position]) ? 1 : 0;
    m_visibilityRevisions = {itemsRevision, visibilityRevision};
}

void LayoutItemIndex::restamp(
    quint64 fromItemsRevision, quint64 fromRevision, quint64 itemsRevision, quint64 revision)
{
    if (m_itemsRevision != fromItemsRevision) {
        m_itemsRevision.reset();
        m_pagesRevision.reset();
    } else {
        m_itemsRevision = itemsRevision;
        // Pages carry over only if they were current for the old content; otherwise their stamp is
        // dropped.
        m_pagesRevision = m_pagesRevision == fromRevision ? std::optional<quint64>(revision) : std::nullopt;
    }
    m_visibilityRevisions.reset();
}
