/*
 * Derives the panel's size from the outside in: the launcher's size and the page count bound the
 * icon, and the icon then sets the panel's width and the grid's height. The static helpers place
 * the cells from that width and icon size, so drawing and sizing must use the same values.
 */
#include "views/FolderPanelMetrics.h"

#include "model/LauncherModel.h"

#include <algorithm>

namespace {

constexpr qreal kColumnGap = 24;
constexpr qreal kGridTop = 24;
constexpr qreal kCaptionRoom = 34;
constexpr qreal kRowGap = 16;

} // namespace

FolderPanelMetrics FolderPanelMetrics::of(QSizeF available, int shownCount)
{
    FolderPanelMetrics m;
    m.shownCount = std::max(shownCount, 0);
    // Rounds up: 9 icons give 17 / 9 = 1 page, 10 give 18 / 9 = 2, and none gives 0, raised to 1.
    m.pageCount = std::max((m.shownCount + kPageSize - 1) / kPageSize, 1);
    m.chrome = m.pageCount > 1 ? 284 : 248;
    m.side = std::max<qreal>(1, std::min({kMaxSide, available.width() - 32, available.height() - 40}));
    m.inset = std::min<qreal>(0.06 * m.side, 36);
    m.cellLimit = std::max<qreal>(1, (m.side - 2 * m.inset - 48) / 3) - 24;
    m.rowLimit = (m.side - m.chrome) / 3;
    // Both limits can be negative in a small launcher, hence the floor of 1. With 1440 × 900 and
    // 10 icons, side is 860, rowLimit 192 and cellLimit about 222.7, so the icon is 116 and the
    // panel 284 + 348 = 632.
    m.iconSize = std::max<qreal>(1, std::min({kMaxIcon, m.rowLimit, m.cellLimit}));
    m.panelWidth = std::min(m.chrome + 3 * m.iconSize, m.side);
    m.gridHeight = gridHeightFor(m.iconSize);
    m.cornerRadius = std::min<qreal>(0.125 * m.panelWidth, 40);
    return m;
}

int FolderPanelMetrics::clampedPage(int stored, int pageCount)
{
    return std::clamp(stored, 0, std::max(pageCount, 1) - 1);
}

QStringList FolderPanelMetrics::shownMembers(const LauncherModel &model, const LayoutItem &folder)
{
    QStringList shown;
    for (const QString &id : folder.apps) {
        if (model.records().contains(id) && !model.hidden().contains(id))
            shown << id;
    }
    return shown;
}

qreal FolderPanelMetrics::gridInset(qreal panelWidth)
{
    return std::min<qreal>(0.06 * panelWidth, 36);
}

qreal FolderPanelMetrics::cellWidth(qreal panelWidth)
{
    return std::max<qreal>((panelWidth - 2 * gridInset(panelWidth) - 2 * kColumnGap) / kColumns, 1);
}

QPointF FolderPanelMetrics::cellCentre(int position, qreal panelWidth, qreal iconSize)
{
    const qreal cell = cellWidth(panelWidth);
    // Position 4 in a panel of 632 with icons of 116 is column 1, row 1: its centre is x = 316,
    // the panel's middle, and y = 24 + 166 + 75 = 265.
    return QPointF(gridInset(panelWidth) + (kColumnGap + cell) * (position % kColumns) + cell / 2,
        kGridTop + (iconSize + kCaptionRoom + kRowGap) * (position / kColumns)
            + (iconSize + kCaptionRoom) / 2);
}

qreal FolderPanelMetrics::gridHeightFor(qreal iconSize)
{
    return (kRows - 1) * kRowGap + kRows * (iconSize + kCaptionRoom) + kGridTop;
}
