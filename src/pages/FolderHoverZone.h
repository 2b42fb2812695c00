#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Where a dragged item is relative to a folder icon: outside the folder's area, above or
// below the icon (approaching it), over its centre (a release drops the item into the
// folder), or beside it on the left or the right (the item goes before or after it).
class FolderHoverZone
{
public:
    enum Case {
        Outside,
        Approach,
        Merge,
        LeftSide,
        RightSide,
    };

    constexpr FolderHoverZone(Case zone)
        : m_case(zone)
    { }
    // The case, for switch statements and comparisons.
    constexpr operator Case() const { return m_case; }

    // The zone of `point` for a folder whose icon is `icon`, whose whole area is `hit` and
    // whose merge area is `merge` (all in one coordinate space, y down). A rectangle holds its
    // minimum edges and not its maximum ones. Outside `hit` nothing counts, not even `merge`;
    // `merge` wins over the sides; the icon's band (the icon grown by a tenth of its height
    // above and below, edges included) separates the sides from the approach above and below.
    static FolderHoverZone locate(QPointF point, const QRectF &icon, const QRectF &hit, const QRectF &merge);

    // Whether an item released here goes after the folder (right side) or before it (left
    // side); nothing for the zones that place no item beside the folder.
    std::optional<bool> insertionAfterFolder() const;

private:
    Case m_case;
};
