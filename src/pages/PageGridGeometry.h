#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the tiles of one launcher page lie: the one geometry shared by the live grid page,
// its static copy behind the settings, the pager's hit tests and the drops of icon drags,
// so that they all line up. Rows of `columns` tiles, each `tileWidth` wide and
// `iconSize` + 34 high, 8 points apart, the block of columns centred horizontally, the
// first row 12 points below the top, the rows spread over the page's height with at least
// 12 points between them (a page too low for its rows runs past its bottom edge rather than
// shrinking the tiles).
//
// The column and row counts come from layout.json and may be anything there: every count
// below 1 counts as 1, so nothing here divides by less than 1.
struct PageGridGeometry
{
    // The grid's place in a page: its row and column, and the slot (row × columns + column).
    struct Position
    {
        int row = 0;
        int column = 0;
        int slot = 0;
        bool operator==(const Position &) const = default;
    };

    PageGridGeometry(QSizeF pageSize, int columns, int rows, double iconSize, double tileWidth);

    QSizeF pageSize;
    int columns; // at least 1
    int rows; // at least 1
    double iconSize;
    double tileWidth;

    // The horizontal gap between tiles and the room above the first row.
    static constexpr double columnGap = 8;
    static constexpr double topMargin = 12;

    // iconSize + 34.
    double cellHeight() const;
    // The room between two rows: max((height − 24) / rows − cellHeight, 12).
    double rowGap() const;
    // rowGap + cellHeight.
    double rowPitch() const;
    // tileWidth + 8.
    double columnPitch() const;
    // Where the block of columns starts: (width − (columns × tileWidth + (columns − 1) × 8)) / 2.
    double leadingInset() const;

    // The centre of the tile at page position `index` (0-based, in display order).
    QPointF cellCenter(int index) const;
    // The tile's frame at `index`: tileWidth × cellHeight around its centre.
    QRectF cellFrame(int index) const;
    // The area the pointer counts as over the tile at `index` while an icon is dragged: one
    // column pitch wide from half a gap before the tile, one row pitch high from its top.
    QRectF dropCell(int index) const;
    // The row, column and slot under `point` while an icon is dragged, each clamped to the
    // grid (the column counts from half a gap before the first tile).
    Position positionAt(QPointF point) const;
};
