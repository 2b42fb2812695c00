#pragma once

#include "model/LayoutItem.h"
#include "model/PageLayout.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class ModelChanges;

// One icon drag over the launcher's layout: the item dragged, the layout as it was when the
// drag began, the live previews of where the item would land, and the delayed highlight of
// a merge into a folder. The previews rewrite the page layout it is given; a cancelled drag
// puts the drag-start layout back whole.
//
// The dragged item and the merge target are published: their writes are reported to
// `changes` as content changes.
class DragSession
{
public:
    // What the session asks of the model it belongs to.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Which applications show, for the repairs the previews run.
        virtual PageLayout::Visibility visibility() const = 0;
        // The visible items shown on a page, in the order the grid shows them.
        virtual QList<LayoutItem> itemsOnPage(int page) const = 0;
        // Runs `call` after `seconds` unless the model is gone by then.
        virtual void runAfter(double seconds, std::function<void()> call) = 0;
    };

    // The folder and the side of the last folder-side preview.
    struct FolderSideTarget
    {
        QString id;
        bool after = false;
        friend bool operator==(const FolderSideTarget &, const FolderSideTarget &) = default;
    };

    DragSession(PageLayout &layout, ModelChanges &changes, Host &host);

    // The item being dragged, at top level or inside a folder.
    const std::optional<QString> &draggingID() const { return m_draggingID; }
    void setDraggingID(const std::optional<QString> &value);
    // The item a drop would now merge the dragged application into.
    const std::optional<QString> &dragMergeTarget() const { return m_dragMergeTarget; }
    void setDragMergeTarget(const std::optional<QString> &value);

    // Starts dragging `id`: keeps the drag-start layout and forgets every earlier target.
    void begin(const QString &id);
    // Ends the drag: keeps the live layout (commit) or puts the drag-start one back. False
    // when no drag was running.
    bool finish(bool commit);

    // A tile's drop target: inside the merge zone of the pointer's fraction across the
    // target, an application arms a merge highlight (at once over a folder, after a delay
    // over an application); elsewhere the item moves before the target. Repeats over one
    // target are dropped.
    void previewReorder(const QString &target, double fraction);
    // The pointer left a tile: its armed merge highlight is cancelled.
    void leaveReorderTarget(const QString &id);
    // The pager's own icon drag, which decides for itself; each call acts.
    void previewNativeReorder(const QString &target);
    // Puts the dragged item beside an application; returns whether the order changed.
    bool previewNativeAppInsertion(const QString &target, bool after);
    // Arms the merge highlight onto `target`, after `delaySeconds` when positive.
    void previewNativeMerge(const QString &target, double delaySeconds);
    // The pointer approaches a folder: the drag-start arrangement comes back.
    void previewFolderApproach(const QString &folder);
    // Whether an insertion beside `folder` goes after it: the dragged item started before it.
    bool leadingFolderInsertionAfter(const QString &folder) const;
    // Puts the dragged item on one side of a folder, from the drag-start arrangement.
    void previewFolderSideReorder(const QString &folder, bool after);
    // Puts the dragged item at `slot` among the items of `page`.
    void previewMoveDragged(int page, int slot);
    // Reorders inside an open folder; the plain form ignores a repeat over one member.
    void previewNativeFolderReorder(const QString &target, const QString &folderID);
    void previewFolderReorder(const QString &target, const QString &folderID);

private:
    static qsizetype indexOfItem(const QList<LayoutItem> &items, const QString &id);
    static qsizetype indexOfFolder(const QList<LayoutItem> &items, const QString &id);
    void restoreDragStartLayout();
    void restorePeerPagesDuringDrag();
    void cancelMergePreview();
    bool mergeHighlightStillArmed(const QString &dragged, const QString &target, int generation) const;
    void showNativeMergeHighlight(const QString &target, bool targetIsFolder, bool alwaysWrite);
    // Gives the dragged item the anchor's page and lets `reorder` write its new place, then
    // lets full pages overflow. Returns what `reorder` does: whether the order changed.
    bool placeDraggedItem(const QString &anchor, const std::function<bool()> &reorder);
    // From here on the peers have their drag-start pages, all but the dragged item's.
    void logPeerPagesFromHere(const QString &dragged);
    void reorderInsideFolder(const QString &target, const QString &folderID, bool dropRepeats);

    PageLayout &m_layout;
    ModelChanges &m_changes;
    Host &m_host;
    std::optional<QString> m_draggingID;
    std::optional<QString> m_dragMergeTarget;
    std::optional<QList<LayoutItem>> m_dragOriginalItems;
    std::optional<PageLayout::PageMap> m_dragOriginalPages;
    QString m_peerPagesLoggedFor; // the dragged item when the layout's page-entry log began
    std::optional<QString> m_lastReorderTarget;
    std::optional<QString> m_lastFolderReorderTarget;
    std::optional<FolderSideTarget> m_lastFolderSideTarget;
    std::optional<QString> m_mergeCandidate;
    int m_mergeGeneration = 0;
};
