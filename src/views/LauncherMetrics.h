#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

// The geometry of the launcher's root view, in points, from the window's size, the room the
// Dock takes on each edge and the grid size. Pure: the view lays itself out with these and
// tests check them without a window.
namespace LauncherMetrics {

// The width of one grid tile and the edge of its icon, handed to the pager and to the
// settings' backdrop grid.
struct GridMetrics
{
    qreal tileWidth = 1;
    qreal iconSize = 30;
    friend bool operator==(const GridMetrics &, const GridMetrics &) = default;
};

// The search bar's fixed size.
inline constexpr QSizeF kSearchBarSize {240, 38};
// The result-count row's fixed height, whether or not it shows a text.
inline constexpr qreal kResultRowHeight = 34;
// The space between the result-count row and the pages.
inline constexpr qreal kPagerTopPadding = 12;
// The page dots' height.
inline constexpr qreal kPageDotsHeight = 24;
// The blur radius of everything a panel covers.
inline constexpr qreal kBlurRadius = 14;
// The editing bar's distance from the window's left and right edges.
inline constexpr qreal kEditingBarSideInset = 40;
// The toast's distance from the window's bottom edge, and the padding around its text.
inline constexpr qreal kToastBottom = 24;
inline constexpr QSizeF kToastPadding {18, 10};

// The tile width: 88 % of the width between the side Docks, less 8-point gaps between the
// columns, shared by the columns; at least 1. A column count below 1 counts as 1.
qreal tileWidth(QSizeF window, const QMarginsF &dockInsets, int columns);
// The icon edge: the smallest of 118, 62 % of the tile width and the height a row gets
// below the search bar and above a bottom Dock (less 40 for the caption), but at least 30.
// A row count below 1 counts as 1; the top inset takes no part.
qreal iconSize(qreal tileWidth, QSizeF window, const QMarginsF &dockInsets, int rows);
// Both, for a window, its Dock insets and a grid.
GridMetrics grid(QSizeF window, const QMarginsF &dockInsets, int columns, int rows);

// The space above the search bar, and above the editing bar's buttons, which line up with it:
// 4.3 % of the window's height, at least 30.
qreal topRowPadding(qreal windowHeight);
// The space below the page dots: 28 above a reserved bottom Dock, otherwise 9.5 % of the
// window's width, at least 64.
qreal pageDotsBottomPadding(qreal windowWidth, bool dockReserved);
// The result-count row's width: the window's width less 100, at most 1050, never negative.
qreal resultRowWidth(qreal windowWidth);

// Where the rows of the main column lie. `column` is in the window's coordinates (the window
// less the Dock insets); the rows are in the column's coordinates, stacked from the top
// without spacing: search bar, result count, pages, page dots at the bottom.
struct MainColumnLayout
{
    QRectF column;
    QRectF searchBar;
    QRectF resultCount;
    // Between the result count and the page dots: where an empty state is centred.
    QRectF content;
    // The content less its top padding: the pager and the settings' backdrop grid.
    QRectF pager;
    QRectF pageDots;
};

// The main column of a window; `pageDotsWidth` is the width of the launcher's dot control.
// Rows that do not fit keep their sizes and the pages shrink to nothing.
MainColumnLayout mainColumn(
    QSizeF window, const QMarginsF &dockInsets, bool dockReserved, qreal pageDotsWidth);

// The toast's capsule around a text of `textSize`: padded, centred, above the bottom edge.
QRectF toastFrame(QSizeF window, QSizeF textSize);

// The preview badge's distance from the window's left edge: clear of a left Dock, at least 18.
qreal previewBadgeLeading(const QMarginsF &dockInsets);
// Its distance from the window's bottom edge: clear of a bottom Dock.
qreal previewBadgeBottom(const QMarginsF &dockInsets);

} // namespace LauncherMetrics
