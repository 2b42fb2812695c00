#pragma once

#include "model/AppRecord.h"
#include "model/LayoutItem.h"
#include "model/LayoutItemIndex.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class ModelChanges;

// The user's layout laid out on pages: the top-level items in order, the page of each,
// the empty draft pages, and the cells a page holds. It does the page arithmetic and the
// repairs that keep the page map sound, and re-flows the pages when the grid changes. None
// of its operations saves.
//
// Writes of the items, the page map and the draft pages are published: each one is
// reported to `changes` before it is stored, and the items and the page map also as
// content changes after.
//
// The page map is kept hashed, since ids are long paths that share most of their length;
// its ordered form, which files and callers that list it need, is made on demand and kept
// until the next write. So are the index of each id and the page count.
class PageLayout
{
public:
    using PageMap = QHash<QString, int>;

    // Which applications show: catalogued and not hidden.
    struct Visibility
    {
        const QHash<QString, AppRecord> &records;
        const QSet<QString> &hidden;
        // The first scan was merged or the catalogue is not empty. Before that the repairs
        // leave the pages alone and the re-flows count every item.
        bool catalogueReady;
        // Advances with every write of `records` or `hidden`. While it and the items stay,
        // the layout keeps which items show; without it every question is answered afresh.
        std::optional<quint64> revision;

        // An application that shows, or a folder holding one.
        bool containsVisibleApp(const LayoutItem &item) const;
    };

    // The result of renumbering the pages densely.
    struct Renumbering
    {
        bool changed = false; // the page map or the draft pages changed
        int currentPage = 0; // the followed current page, renumbered the same way
        int usedPages = 0; // how many pages hold a visible item (or a draft kept while editing)
    };

    // What a layout holds, without what is derived from it.
    struct Content
    {
        QList<LayoutItem> items;
        PageMap pages;
        QSet<int> draftPages;
        int capacity = 30;
    };

    // A layout's content with everything derived from it already worked out: made by a
    // layout away from the model (on the pool), so that adopting it costs the model's
    // thread nothing that grows with the layout.
    struct Snapshot
    {
        Content content;
        QMap<QString, int> orderedPages;
        LayoutItemIndex index;
        quint64 itemsRevision = 0; // what the index was made for, in the layout it came from
        quint64 revision = 0;
        int layoutPageCount = 1;
        bool pagesCoverItems = false;
    };

    explicit PageLayout(ModelChanges &changes);
    // A layout whose writes nobody hears of, starting from `content`: for working out
    // layouts away from the model. It may live on any thread.
    explicit PageLayout(const Content &content);

    Content content() const { return {m_items, m_pages, m_draftPages, m_capacity}; }
    // The content with everything derived from it, worked out now.
    Snapshot snapshot() const;
    // Takes over a snapshot's content and what was derived from it, in one write of the
    // items and the page map. Its capacity must be the layout's. Gives back what the layout
    // held before, for the caller to let go where it costs nothing.
    Snapshot adopt(Snapshot snapshot);

    // The top-level items in order.
    const QList<LayoutItem> &items() const { return m_items; }
    void setItems(const QList<LayoutItem> &value);
    // One write of the items changed in place.
    void mutateItems(const std::function<void(QList<LayoutItem> &)> &change);
    // One write of the items that takes the item at `from` out and puts it back at `to` in
    // the list without it (clamped to its end). What the layout keeps per item moves with
    // it. A move that leaves the order as it was writes nothing; returns whether it wrote.
    bool moveItem(qsizetype from, qsizetype to);

    // The explicit page of top-level items, by id, in id order. The reference stays valid
    // for the life of the layout; its content follows every write.
    const QMap<QString, int> &itemPages() const;
    void setItemPages(const QMap<QString, int> &value);
    void mutateItemPages(const std::function<void(QMap<QString, int> &)> &change);
    // The same map hashed, for lookups; writes through it are the same published writes.
    const PageMap &pageMap() const { return m_pages; }
    void setPageMap(const PageMap &value);
    // One write that gives one item its explicit page.
    void setPage(const QString &id, int page);
    // One write that gives each listed item its explicit page.
    void setPages(const QList<std::pair<QString, int>> &entries);
    // Starts a log of the page entries set one by one (setPage, setPages), replacing the
    // last; writes of the items do not end it. `loggedPageEntries` then names every entry
    // that can differ from the page map as it was at the start, or nothing once a write
    // the log cannot follow (of the whole page map, the draft pages or the capacity) came.
    void startPageEntryLog();
    void stopPageEntryLog();
    std::optional<QSet<QString>> loggedPageEntries() const;

    // Advances with every write of the items, the page map, the draft pages or the
    // capacity: what is computed from them can be kept until it moves.
    quint64 revision() const { return m_revision; }
    // Whether the page map holds an entry for every top-level item and for nothing else, so
    // that it is the page map a saved document carries.
    bool pagesCoverExactlyTheItems() const;

    // Pages that exist without items (added in the page overview).
    const QSet<int> &draftPages() const { return m_draftPages; }
    void setDraftPages(const QSet<int> &value);
    void mutateDraftPages(const std::function<void(QSet<int> &)> &change);

    // The cells of a page: columns × rows of a grid, at least 1, computed without overflow.
    static int capacityOf(int columns, int rows);
    // The cells a page holds now; the arithmetic below counts with it. Not published.
    int capacity() const { return m_capacity; }
    void setCapacity(int cells);
    // The cells a page held when the page map was built; a re-flow brings it up to date.
    int appliedCapacity() const { return m_appliedCapacity; }
    void setAppliedCapacity(int cells);

    // Pages from positions: each item's index divided by `capacity`.
    static QMap<QString, int> pagesFromPositions(const QList<LayoutItem> &items, int capacity);

    // The explicit page of an item, or its position divided by the capacity (0 when it is
    // not laid out).
    int pageForItem(const QString &id) const;
    // pageForItem of the top-level item at `position`, without looking its id up.
    int pageAt(qsizetype position) const;
    // containsVisibleApp of the top-level item at `position`, kept while the items and the
    // visibility's revision stay.
    bool containsVisibleAppAt(qsizetype position, const Visibility &visibility) const;
    // The furthest item page or draft page, plus one, at least 1.
    int layoutPageCount() const;
    // Index of the first top-level item with this id, of any kind.
    std::optional<qsizetype> indexOf(const QString &id) const;
    // Index of the top-level folder with this id.
    std::optional<qsizetype> folderIndex(const QString &folderID) const;

    // Renumbers the used pages densely from 0: the pages of visible items, with the draft
    // pages while `editing`. An item between used pages goes with the next used one, an item
    // beyond them all joins the last; draft pages that are not used go. `currentPage` is
    // renumbered the same way when `followCurrentPage`, else returned as it is. Nothing when
    // the catalogue is not ready (and nothing is changed).
    std::optional<Renumbering> removeEmptyPages(
        const Visibility &visibility, bool editing, int currentPage, bool followCurrentPage);
    // Moves the visible items beyond the capacity of their page, in page then layout order,
    // to the end of the layout and onto the last page. Returns whether any moved.
    bool movePageOverflowToEnd(const Visibility &visibility);
    // Appends items at the end of the layout on the last page (draft pages included), opening
    // new pages when it is full; invisible items take no cell.
    void appendToLastLayoutPage(const QList<LayoutItem> &newItems, const Visibility &visibility);
    // Lets full pages overflow onto the following pages, in layout order; each page entry it
    // sets is a write of its own.
    void rebalanceFullPages(const Visibility &visibility);
    // Packs the layout into pages of the current capacity in its old page order, drops the
    // draft pages and makes the capacity the applied one. Returns the new page of the first
    // item shown on `currentPage`, if there is one.
    std::optional<int> reflowForGridChange(const Visibility &visibility, int currentPage);

private:
    static ModelChanges &unobserved();
    // After every write: what was derived from the old content is dropped.
    void didWrite();
    void storePages(PageMap pages);
    // After a write of the items that found the layout at `revision`.
    void didWriteItems(quint64 revision);
    // The index of the items as they are now.
    const LayoutItemIndex &itemIndex() const;
    // The page entry of an id, and of the top-level item at `position`, if it has one.
    std::optional<int> pageEntry(const QString &id) const;
    std::optional<int> pageEntryAt(qsizetype position) const;
    // The same answers as pageEntryAt and containsVisibleAppAt when the index holds none.
    std::optional<int> readPageEntryAt(qsizetype position) const;
    bool readVisibleAppAt(qsizetype position, const Visibility &visibility) const;

    ModelChanges &m_changes;
    QList<LayoutItem> m_items;
    PageMap m_pages;
    QSet<int> m_draftPages;
    int m_capacity = 30;
    int m_appliedCapacity = 30;
    quint64 m_revision = 0;
    quint64 m_itemsRevision = 0; // advances with the writes of the items alone
    struct PageEntryLog
    {
        quint64 revision; // of the layout after the last write the log followed
        QSet<QString> ids;
    };
    std::optional<PageEntryLog> m_pageEntryLog;

    // Derived, each valid while its revision is the layout's.
    mutable QMap<QString, int> m_orderedPages;
    mutable std::optional<quint64> m_orderedPagesRevision;
    mutable LayoutItemIndex m_index;
    mutable std::optional<std::pair<quint64, int>> m_layoutPageCount;
    mutable std::optional<std::pair<quint64, bool>> m_coverage;
};

// Read once per item in every pass over the layout: what the index holds is read in place.

inline std::optional<int> PageLayout::pageEntryAt(qsizetype position) const
{
    if (m_index.indexes(m_itemsRevision) && m_index.holdsPagesFor(m_revision))
        return m_index.pageEntry(m_index.slotAt(position));
    return readPageEntryAt(position);
}

inline bool PageLayout::containsVisibleAppAt(qsizetype position, const Visibility &visibility) const
{
    if (visibility.revision && m_index.indexes(m_itemsRevision)
        && m_index.holdsVisibilityFor(m_itemsRevision, *visibility.revision))
        return m_index.shows(m_index.slotAt(position));
    return readVisibleAppAt(position, visibility);
}
