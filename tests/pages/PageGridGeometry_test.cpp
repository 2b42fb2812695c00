/*
 * Checks the arithmetic that places cells in a page's grid and finds the slot under a point. The
 * ordinary cases can be worked out by hand; the others pass counts, sizes and points that could
 * overflow, divide by zero or not be numbers, and ask for usable results.
 */
#include "pages/PageGridGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PageGridGeometry, CentresTheColumnsAndSpreadsTheRows)
{
    // 7 columns of 120: the block is 6 · 8 + 7 · 120 = 888 wide in 1000.
    const PageGridGeometry grid(QSizeF(1000, 800), 7, 4, 80, 120);
    EXPECT_DOUBLE_EQ(grid.leadingInset(), 56);
    EXPECT_DOUBLE_EQ(grid.cellCenter(0).x(), 116);
    // Row gap (800 − 24) / 4 − 114 = 80.
    EXPECT_DOUBLE_EQ(grid.rowGap(), 80);
    // Index 8 is row 1, column 1: one pitch of 128 across and one of 114 + 80 = 194 down.
    EXPECT_EQ(grid.cellCenter(8), QPointF(56 + 128 + 60, 12 + 194 + 57));
    EXPECT_EQ(grid.cellFrame(8), QRectF(184, 206, 120, 114));
}

TEST(PageGridGeometry, KeepsTwelvePointsBetweenRowsOnALowPage)
{
    // (600 − 24) / 5 − 114 = 1.2, raised to 12.
    const PageGridGeometry grid(QSizeF(1000, 600), 6, 5, 80, 120);
    EXPECT_DOUBLE_EQ(grid.rowGap(), 12);
    // Five rows then need 12 + 4 · 126 + 114 = 630, more than the page's 600: the minimum gap
    // outranks fitting.
    EXPECT_DOUBLE_EQ(grid.rowPitch(), 126);
}

struct PositionRow
{
    const char *label;
    QPointF point;
    PageGridGeometry::Position position;
};

TEST(PageGridGeometry, FindsTheSlotUnderAPointClampedToTheGrid)
{
    // Inset 56, column pitch 128, rows from 12 every 194.
    const PageGridGeometry grid(QSizeF(1000, 800), 7, 4, 80, 120);
    // A position is row, column and slot, with slot = row · 7 + column. For the point below the
    // grid, (300 − 52) / 128 = 1.9 gives column 1, and y is held to row 3, so slot 22.
    const PositionRow rows[] = {
        {"first cell", {60, 20}, {0, 0, 0}},
        {"half a gap before the first tile", {52, 20}, {0, 0, 0}},
        {"second column starts half a gap early", {56 + 124, 20}, {0, 1, 1}},
        {"second row", {60, 12 + 194}, {1, 0, 7}},
        {"left of the grid", {-50, 300}, {1, 0, 7}},
        {"right of the grid", {5000, 300}, {1, 6, 13}},
        {"below the grid", {300, 9000}, {3, 1, 22}},
        {"above the grid", {300, -10}, {0, 1, 1}},
        {"not a number", {std::nan(""), std::nan("")}, {0, 0, 0}},
    };
    for (const PositionRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(grid.positionAt(row.point), row.position);
    }
}

TEST(PageGridGeometry, DropCellsTileThePageWithoutGaps)
{
    const PageGridGeometry grid(QSizeF(1000, 800), 7, 4, 80, 120);
    // 52 is the inset less half the gap of 8; a cell is one full pitch wide and high.
    EXPECT_EQ(grid.dropCell(0), QRectF(52, 12, 128, 194));
    EXPECT_EQ(grid.dropCell(1).left(), grid.dropCell(0).right());
    EXPECT_EQ(grid.dropCell(7).top(), grid.dropCell(0).bottom());
}

struct BrokenGridRow
{
    const char *label;
    int columns;
    int rows;
};

TEST(PageGridGeometry, CountsBelowOneFromAStoredGridCountAsOne)
{
    // Taking 1 from the smallest int overflows, so counts must be raised to 1 before any
    // arithmetic.
    const BrokenGridRow rows[] = {
        {"no columns", 0, 5},
        {"no rows", 6, 0},
        {"negative counts", -3, -7},
        {"the smallest int", std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
    };
    for (const BrokenGridRow &row : rows) {
        SCOPED_TRACE(row.label);
        const PageGridGeometry grid(QSizeF(800, 600), row.columns, row.rows, 60, 100);
        EXPECT_GE(grid.columns, 1);
        EXPECT_GE(grid.rows, 1);
        EXPECT_TRUE(std::isfinite(grid.rowGap()));
        EXPECT_TRUE(std::isfinite(grid.cellCenter(5).x()));
        EXPECT_TRUE(std::isfinite(grid.cellCenter(5).y()));
        const PageGridGeometry::Position position = grid.positionAt(QPointF(400, 300));
        EXPECT_GE(position.slot, 0);
    }
}

TEST(PageGridGeometry, AHugeStoredGridNeitherOverflowsNorDividesByZero)
{
    // A width of −8 plus the gap of 8 makes a column pitch of 0, and row times columns exceeds an
    // int.
    const PageGridGeometry grid(
        QSizeF(800, 600), std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 60, -8);
    const PageGridGeometry::Position position = grid.positionAt(QPointF(1e12, 1e12));
    EXPECT_GE(position.slot, 0);
    EXPECT_GE(position.column, 0);
}

} // namespace
