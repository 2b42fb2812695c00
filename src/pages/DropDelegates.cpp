/*
 * Translates drag events on a page's empty area, a tile and the surroundings of an open folder
 * into calls on the LauncherModel. The delegates point to that model without owning it and keep no
 * drag state: performDrop asks it afresh whether a drag runs, or looks the dropped text up in its
 * items. Passing validateDrop is therefore no promise that a drop is taken, since for text it
 * never checks the id.
 */
#include "pages/DropDelegates.h"

#include "model/LauncherModel.h"
#include "pages/ManualOrder.h"

#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace DroppedItem {

std::optional<QString> text(const QMimeData *data)
{
    if (!data || !data->hasText())
        return std::nullopt;
    const QString text = data->text().trimmed();
    // The length is measured after trimming, so surrounding blanks do not count, and text made
    // only of blanks yields nothing.
    if (text.isEmpty() || text.size() > kMaxLength)
        return std::nullopt;
    return text;
}

Qt::DropAction proposedAction(Qt::DropActions possible)
{
    // Move is tested first, so it wins when both are offered. A source offering copy and link gets
    // copy, and one offering link alone is ignored.
    if (possible & Qt::MoveAction)
        return Qt::MoveAction;
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

} // namespace DroppedItem

PageBackgroundDropDelegate::PageBackgroundDropDelegate(LauncherModel &model)
    : m_model(&model)
{ }

bool PageBackgroundDropDelegate::validateDrop() const
{
    return m_model->draggingID().has_value();
}

Qt::DropAction PageBackgroundDropDelegate::dropUpdated(Qt::DropActions possible) const
{
    return DroppedItem::proposedAction(possible);
}

bool PageBackgroundDropDelegate::performDrop()
{
    if (!m_model->draggingID())
        return false;
    m_model->finishDragging(true);
    return true;
}

ItemDropDelegate::ItemDropDelegate(LauncherModel &model, const QString &targetID, qreal targetWidth)
    : m_model(&model)
    , m_targetID(targetID)
    , m_targetWidth(targetWidth)
{ }

bool ItemDropDelegate::validateDrop(const QMimeData *data) const
{
    return data && data->hasText() && ManualOrder::acceptsReordering(*m_model);
}

void ItemDropDelegate::dropEntered(qreal x)
{
    // At x = 30 on a tile 120 wide the model receives 0.25. Positions outside the tile give values
    // below 0 or above 1.
    m_model->previewReorder(m_targetID, x / m_targetWidth);
}

Qt::DropAction ItemDropDelegate::dropUpdated(qreal x, Qt::DropActions possible)
{
    dropEntered(x);
    return DroppedItem::proposedAction(possible);
}

void ItemDropDelegate::dropExited()
{
    m_model->leaveReorderTarget(m_targetID);
}

bool ItemDropDelegate::performDrop(const QMimeData *data, qreal x)
{
    // A running drag takes precedence: the id comes from the model, and neither the mime data nor
    // x is looked at.
    if (const std::optional<QString> dragged = m_model->draggingID()) {
        const std::optional<QString> mergeTarget = m_model->dragMergeTarget();
        // An armed merge is completed from the target's tile or from the dragged item's own tile,
        // with 0.5, the middle of the target, in place of the pointer's position. On other tiles
        // the drop becomes a reorder at ratio 0, the tile's left edge.
        if (mergeTarget && (m_targetID == *dragged || m_targetID == *mergeTarget))
            m_model->drop(*dragged, *mergeTarget, 0.5);
        else
            m_model->previewReorder(m_targetID, 0);
        m_model->finishDragging(true);
        return true;
    }
    const std::optional<QString> id = DroppedItem::text(data);
    if (!id)
        return false;
    const QList<LayoutItem> &items = m_model->items();
    // Only top-level ids are compared, so an application held inside a folder is refused here.
    if (std::none_of(items.cbegin(), items.cend(), [&](const LayoutItem &item) { return item.id == *id; }))
        return false;
    const qreal ratio = x / m_targetWidth;
    // A zero width with x = 0 gives NaN, which std::clamp would pass through, hence the separate
    // test. A ratio of 1.25 becomes 1.
    m_model->drop(*id, m_targetID, std::isnan(ratio) ? 0 : std::clamp<qreal>(ratio, 0, 1));
    return true;
}

FolderOutsideDropDelegate::FolderOutsideDropDelegate(LauncherModel &model, const QString &folderID)
    : m_model(&model)
    , m_folderID(folderID)
{ }

bool FolderOutsideDropDelegate::validateDrop(const QMimeData *data) const
{
    return data && data->hasText();
}

Qt::DropAction FolderOutsideDropDelegate::dropUpdated(Qt::DropActions possible) const
{
    return DroppedItem::proposedAction(possible);
}

bool FolderOutsideDropDelegate::performDrop(const QMimeData *data)
{
    const std::optional<QString> id = DroppedItem::text(data);
    if (!id)
        return false;
    const QList<LayoutItem> &items = m_model->items();
    const auto folder = std::find_if(items.cbegin(), items.cend(),
        [&](const LayoutItem &item) { return item.isFolder() && item.id == m_folderID; });
    // The end test must come first, because the folder may have left the layout since this
    // delegate was made.
    if (folder == items.cend() || !folder->apps.contains(*id))
        return false;
    m_model->removeFromFolder(*id, m_folderID);
    return true;
}
