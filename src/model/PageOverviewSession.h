#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class ModelChanges;
class PageLayout;

// The page overview: one card per page, which the user drags to reorder pages, adds and
// deletes. Pages are moved by renumbering the page map, never by reordering the layout, so
// the page map, the draft pages, the current page and the cards are always rewritten
// together. A page drag keeps a snapshot to return to when it is not committed.
//
// Whether the overview shows, its cards and the dragged card are published: their writes
// are reported to `changes`.
class PageOverviewSession
{
public:
    // What the session asks of the model it belongs to.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Edit mode on, manual pages, no folder open.
        virtual bool canManagePages() const = 0;
        // An icon is being dragged.
        virtual bool isDraggingItem() const = 0;
        // The current page, which moves with its card.
        virtual int page() const = 0;
        virtual void setPage(int page) = 0;
        // The keyboard selection goes.
        virtual void clearSelection() = 0;
        // Whether the page shows any item.
        virtual bool pageShowsItems(int page) const = 0;
        // Writes the layout document.
        virtual void save() = 0;
    };

    PageOverviewSession(PageLayout &layout, ModelChanges &changes, Host &host);

    // The overview is shown.
    bool showPageOverview() const { return m_showPageOverview; }
    void setShowPageOverview(bool value);
    // One identity per card, in page order.
    const QList<QUuid> &overviewPageIDs() const { return m_overviewPageIDs; }
    void setOverviewPageIDs(const QList<QUuid> &value);
    void mutateOverviewPageIDs(const std::function<void(QList<QUuid> &)> &change);
    // The card being dragged.
    const std::optional<QUuid> &overviewDraggingID() const { return m_overviewDraggingID; }
    void setOverviewDraggingID(const std::optional<QUuid> &value);

    // Shows the overview with one fresh card per page of the layout.
    void open();
    // Commits a page drag under way, hides the overview and forgets its cards. Does not save.
    void close();
    // Starts dragging a card (committing an unfinished drag first) and makes its page the
    // current one; keeps a snapshot to return to.
    void beginPageReorder(const QUuid &id);
    // Moves the page of card `id` to the index; saves unless a page drag is running.
    void moveOverviewPage(const QUuid &id, int toIndex);
    // Ends a page drag: commit keeps the moves and saves, otherwise the snapshot returns.
    void finishPageReorder(bool commit);
    // Appends an empty draft page after the last page and saves.
    void addPage();
    // Only draft pages that show no item can go, and never the last card.
    bool canDeleteOverviewPage(const QUuid &id) const;
    void deleteEmptyOverviewPage(const QUuid &id);

private:
    // The page map, draft pages, cards and current page at the start of a page drag.
    struct PageReorderSnapshot
    {
        QMap<QString, int> pages;
        QSet<int> drafts;
        QList<QUuid> ids;
        int current = 0;
    };

    // Rewrites the page map, the draft pages, the current page and the cards with every
    // page renumbered by `renumbered`.
    template <typename Renumbered>
    void renumberPages(Renumbered renumbered, const QSet<int> &drafts, const QList<QUuid> &ids);

    PageLayout &m_layout;
    ModelChanges &m_changes;
    Host &m_host;
    bool m_showPageOverview = false;
    QList<QUuid> m_overviewPageIDs;
    std::optional<QUuid> m_overviewDraggingID;
    std::optional<PageReorderSnapshot> m_pageReorderSnapshot;
};
