/*
 * Sorts a point into a zone around a folder icon by testing rectangles in order of priority, then
 * translates the side zones into before or after.
 */
#include "pages/FolderHoverZone.h"

namespace {

// Minimum edges inside, maximum edges outside; an empty rectangle holds nothing.
bool holds(const QRectF &rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

} // namespace

FolderHoverZone FolderHoverZone::locate(
    QPointF point, const QRectF &icon, const QRectF &hit, const QRectF &merge)
{
    if (!holds(hit, point))
        return Outside;
    if (holds(merge, point))
        return Merge;
    // An icon 80 high with its top at 100 has a margin of 8, so its band runs from y = 92 to 188.
    const double margin = icon.height() * 0.1;
    if (point.y() < icon.top() - margin || point.y() > icon.bottom() + margin)
        return Approach;
    // A point exactly on the centre line counts as right.
    return point.x() < icon.center().x() ? LeftSide : RightSide;
}

std::optional<bool> FolderHoverZone::insertionAfterFolder() const
{
    switch (m_case) {
    case LeftSide:
        return false;
    case RightSide:
        return true;
    case Outside:
    case Approach:
    case Merge:
        break;
    }
    return std::nullopt;
}
