/*
 * Computes the launcher's geometry as plain functions of sizes and insets, with no widget or
 * stored state. The grid functions derive the tile width first and the icon edge from it;
 * mainColumn() stacks the rows from the top, places the page dots from the bottom and gives the
 * pages what is left between.
 */
#include "views/LauncherMetrics.h"

#include <algorithm>

namespace LauncherMetrics {

qreal tileWidth(QSizeF window, const QMarginsF &dockInsets, int columns)
{
    // A 1440-point window without side insets and with 7 columns gives (1267.2 - 48) / 7, about
    // 174.2 per tile. The floor of 1 catches windows too narrow for their gaps.
    const int count = std::max(columns, 1);
    const qreal width = (window.width() - dockInsets.left() - dockInsets.right()) * 0.88 - 8.0 * (count - 1);
    return std::max(width / count, qreal(1));
}

qreal iconSize(qreal tileWidth, QSizeF window, const QMarginsF &dockInsets, int rows)
{
    // With 174.2-point tiles, 5 rows and a height of 900, the row room is 670 / 5 - 40 = 94, which
    // beats 118 and 108.
    const int count = std::max(rows, 1);
    const qreal rowRoom = (window.height() - dockInsets.bottom() - 230) / count - 40;
    return std::max(qreal(30), std::min({qreal(118), 0.62 * tileWidth, rowRoom}));
}

GridMetrics grid(QSizeF window, const QMarginsF &dockInsets, int columns, int rows)
{
    const qreal tile = tileWidth(window, dockInsets, columns);
    return GridMetrics {tile, iconSize(tile, window, dockInsets, rows)};
}

qreal topRowPadding(qreal windowHeight)
{
    return std::max(0.043 * windowHeight, qreal(30));
}

qreal pageDotsBottomPadding(qreal windowWidth, bool dockReserved)
{
    return dockReserved ? 28 : std::max(0.095 * windowWidth, qreal(64));
}

qreal resultRowWidth(qreal windowWidth)
{
    return std::max(std::min(windowWidth - 100, qreal(1050)), qreal(0));
}

namespace {

QRectF centredRow(qreal columnWidth, qreal top, qreal width, qreal height)
{
    return QRectF((columnWidth - width) / 2, top, width, height);
}

} // namespace

MainColumnLayout mainColumn(
    QSizeF window, const QMarginsF &dockInsets, bool dockReserved, qreal pageDotsWidth)
{
    MainColumnLayout layout;
    layout.column = QRectF(dockInsets.left(), dockInsets.top(),
        std::max(window.width() - dockInsets.left() - dockInsets.right(), qreal(0)),
        std::max(window.height() - dockInsets.top() - dockInsets.bottom(), qreal(0)));
    const qreal width = layout.column.width();
    layout.searchBar
        = centredRow(width, topRowPadding(window.height()), kSearchBarSize.width(), kSearchBarSize.height());
    layout.resultCount
        = centredRow(width, layout.searchBar.bottom(), resultRowWidth(window.width()), kResultRowHeight);
    // The dots never rise above the result row, so in a low window they may run past the column's
    // bottom. At 1440 by 900 without insets, the result row ends at 110.7 and the dots start at
    // 900 - 136.8 - 24 = 739.2.
    const qreal dotsTop = std::max(
        layout.column.height() - pageDotsBottomPadding(window.width(), dockReserved) - kPageDotsHeight,
        layout.resultCount.bottom());
    layout.pageDots = centredRow(width, dotsTop, pageDotsWidth, kPageDotsHeight);
    layout.content = QRectF(0, layout.resultCount.bottom(), width, dotsTop - layout.resultCount.bottom());
    // Capped at the dots' top so that the pager's height cannot go negative.
    const qreal pagerTop = std::min(layout.content.top() + kPagerTopPadding, dotsTop);
    layout.pager = QRectF(0, pagerTop, width, dotsTop - pagerTop);
    return layout;
}

QRectF toastFrame(QSizeF window, QSizeF textSize)
{
    const QSizeF size(
        textSize.width() + 2 * kToastPadding.width(), textSize.height() + 2 * kToastPadding.height());
    return QRectF((window.width() - size.width()) / 2, window.height() - kToastBottom - size.height(),
        size.width(), size.height());
}

qreal previewBadgeLeading(const QMarginsF &dockInsets)
{
    return std::max(dockInsets.left() + 12, qreal(18));
}

qreal previewBadgeBottom(const QMarginsF &dockInsets)
{
    return dockInsets.bottom() + 8;
}

} // namespace LauncherMetrics
