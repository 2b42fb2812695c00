#pragma once

#include "model/LayoutItem.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The top-level items of a layout indexed by id, and what the layout keeps per item: its
// page entry and whether it shows. Each item holds a slot from the time the index is built;
// a move of one item only shifts the positions between its old and new place, so what is
// kept per slot stays valid and no long id is hashed again.
//
// Each part is stamped with the revision it was made for; the owner says which revision
// is current, and a part whose stamp differs is stale. What is built for a list whose ids
// are not unique is never carried along a move.
class LayoutItemIndex
{
public:
    // Whether the ids and positions were made for `itemsRevision`.
    bool indexes(quint64 itemsRevision) const { return m_itemsRevision == itemsRevision; }
    // Indexes `items` afresh for `itemsRevision`; the page entries and the visibility go.
    void index(const QList<LayoutItem> &items, quint64 itemsRevision);
    // Each id of the indexed items with its slot (its first position when indexed).
    const QHash<QString, qsizetype> &slots() const { return m_slotOfID; }
    // Whether no two indexed items share an id.
    bool idsUnique() const { return m_idsUnique; }
    // Position of the first item with this id, when indexed.
    std::optional<qsizetype> firstIndexOf(const QString &id) const;
    // The slot of the item at `position`.
    qsizetype slotAt(qsizetype position) const { return m_slotAt[size_t(position)]; }

    // The item at `from` was taken out and put back at `to` in the list without it. The
    // index follows, stamped `itemsRevision`, when it was made for `previousRevision` and
    // the ids are unique; it goes stale otherwise.
    void move(qsizetype from, qsizetype to, quint64 previousRevision, quint64 itemsRevision);

    // Whether the page entries were made for the layout's `revision`.
    bool holdsPagesFor(quint64 revision) const { return m_idsUnique && m_pagesRevision == revision; }
    // Reads the page entry of every indexed item from `entryOf` for `revision`. Only for
    // unique ids.
    void readPages(const QList<LayoutItem> &items,
        const std::function<std::optional<int>(const QString &)> &entryOf, quint64 revision);
    // The page entry of the item in `slot`, if it has one.
    std::optional<int> pageEntry(qsizetype slot) const { return m_pageEntries[size_t(slot)]; }
    // These page entries were set in one write that took the layout from `previousRevision`
    // to `revision`: the entries follow when they were valid before, else stay stale.
    void pagesWritten(
        const QList<std::pair<QString, int>> &entries, quint64 previousRevision, quint64 revision);
    // The layout moved from `previousRevision` to `revision` without a page write.
    void pagesUnchanged(quint64 previousRevision, quint64 revision);

    // Whether the visibility was made for these items and this catalogue.
    bool holdsVisibilityFor(quint64 itemsRevision, quint64 visibilityRevision) const
    {
        return m_visibilityRevisions == std::pair {itemsRevision, visibilityRevision};
    }
    // Records whether each indexed item shows, as `shows` says, for these revisions.
    void readVisibility(const QList<LayoutItem> &items, const std::function<bool(const LayoutItem &)> &shows,
        quint64 itemsRevision, quint64 visibilityRevision);
    // Whether the item in `slot` shows.
    bool shows(qsizetype slot) const { return m_shows[size_t(slot)] != 0; }

    // The index was made for a layout whose items were at `fromItemsRevision` and whole
    // content at `fromRevision`, and now stands for one with the same content at
    // `itemsRevision` and `revision`: what held for the one holds for the other. The
    // visibility goes, since it was read against another count of catalogue revisions.
    void restamp(quint64 fromItemsRevision, quint64 fromRevision, quint64 itemsRevision, quint64 revision);

private:
    std::optional<quint64> m_itemsRevision;
    QHash<QString, qsizetype> m_slotOfID;
    std::vector<qsizetype> m_slotAt; // by position
    std::vector<qsizetype> m_positionOf; // by slot
    bool m_idsUnique = true;

    std::optional<quint64> m_pagesRevision;
    std::vector<std::optional<int>> m_pageEntries; // by slot

    std::optional<std::pair<quint64, quint64>> m_visibilityRevisions; // items, catalogue
    std::vector<char> m_shows; // by slot
};
