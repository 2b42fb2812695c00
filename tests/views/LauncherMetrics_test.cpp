/*
 * Pins the launcher's layout numbers by calling its functions with window sizes, Dock margins and
 * grid counts; no widget is involved. The tables cover usual screens as well as the bounds where a
 * minimum or maximum takes over. The last tests check whole layouts, in which the rows of the main
 * column build on one another from top to bottom.
 */
#include "views/LauncherMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace LauncherMetrics;

TEST(LauncherMetrics, TileWidthAndIconSizeFollowTheWindowTheDockAndTheGrid)
{
    const struct
    {
        const char *name;
        QSizeF window;
        QMarginsF dock; // left, top, right, bottom
        int columns;
        int rows;
        // The values fit 88 % of the width between the side Docks, less 8 for each gap between
        // columns, shared among the columns: (1440 × 0.88 - 5 × 8) / 6 = 204.53.
        qreal tileWidth;
        // On a 900-high window the values fit (900 - bottom Dock - 230) / rows - 40, limited by 62
        // % of the tile and by 118, and at least 30. That gives 670 / 5 - 40 = 94, with a Dock of
        // 80 590 / 5 - 40 = 78, and with 8 rows 43.75.
        qreal iconSize;
    } rows[] = {
        {"1440 × 900, 6 × 5: the row height decides", {1440, 900}, {}, 6, 5, 1227.2 / 6, 94},
        {"a bottom Dock of 80", {1440, 900}, {0, 0, 0, 80}, 6, 5, 1227.2 / 6, 78},
        {"4 × 3: capped at 118", {1440, 900}, {}, 4, 3, 1243.2 / 4, 118},
        {"11 × 8", {1440, 900}, {}, 11, 8, 1187.2 / 11, 43.75},
        {"side Docks narrow the tiles", {1440, 900}, {60, 0, 40, 0}, 6, 5, ((1340 * 0.88) - 40) / 6, 94},
        {"the top inset takes no part", {1440, 900}, {0, 300, 0, 0}, 6, 5, 1227.2 / 6, 94},
        {"a tall narrow screen: 62 % of the tile decides", {800, 2000}, {}, 6, 5, (704 - 40.0) / 6,
            0.62 * (704 - 40.0) / 6},
        {"2560 × 1440, 7 × 5", {2560, 1440}, {0, 0, 0, 72}, 7, 5, (2252.8 - 48) / 7, 118},
        {"too small for the grid: at least 30", {300, 260}, {}, 6, 5, (264 - 40.0) / 6, 30},
        {"degenerate: tiles of 1, icons of 30", {0, 0}, {}, 6, 5, 1, 30},
        {"Docks wider than the window", {400, 300}, {300, 0, 300, 0}, 6, 5, 1, 30},
        {"a column count below 1 counts as 1", {1000, 900}, {}, 0, 5, 880, 94},
        {"a row count below 1 counts as 1", {1440, 900}, {}, 6, 0, 1227.2 / 6, 118},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const GridMetrics metrics = grid(row.window, row.dock, row.columns, row.rows);
        EXPECT_NEAR(metrics.tileWidth, row.tileWidth, 1e-9);
        EXPECT_NEAR(metrics.iconSize, row.iconSize, 1e-9);
        EXPECT_GE(metrics.tileWidth, 1);
    }
    EXPECT_NEAR(grid({1440, 900}, {}, 6, 5).tileWidth, 204.53, 0.005);
}

TEST(LauncherMetrics, IconSizeStaysWithinItsBoundsForAnyWindow)
{
    const qreal infinity = std::numeric_limits<qreal>::infinity();
    // An infinite width must not turn a result into NaN, which would fail the comparisons below.
    for (const QSizeF window : {QSizeF(-50, -50), QSizeF(1, 1), QSizeF(1e6, 1e6), QSizeF(infinity, 900)}) {
        SCOPED_TRACE(testing::Message() << window.width() << " × " << window.height());
        const GridMetrics metrics = grid(window, {}, 11, 8);
        EXPECT_GE(metrics.iconSize, 30);
        EXPECT_LE(metrics.iconSize, 118);
        EXPECT_GE(metrics.tileWidth, 1);
    }
}

TEST(LauncherMetrics, PaddingsOfTheRowsAndTheOverlays)
{
    const struct
    {
        const char *name;
        // 900 × 0.043 is 38.7, while 600 would give 25.8 and is raised to 30. 600 × 0.095 is 57,
        // raised to 64, and 60 - 100 is raised to 0. Beside a left Dock the badge keeps 12, so 80
        // + 12 = 92, against 18 without one.
        qreal value;
        qreal expected;
    } rows[] = {
        {"top row under a 900-point window", topRowPadding(900), 38.7},
        {"top row under a 600-point window: at least 30", topRowPadding(600), 30},
        {"dots above a reserved Dock", pageDotsBottomPadding(1440, true), 28},
        {"dots without a Dock: 9.5 % of the width", pageDotsBottomPadding(1440, false), 136.8},
        {"dots in a narrow window: at least 64", pageDotsBottomPadding(600, false), 64},
        {"result row in a wide window: at most 1050", resultRowWidth(1440), 1050},
        {"result row in a narrow window", resultRowWidth(800), 700},
        {"result row in a tiny window: never negative", resultRowWidth(60), 0},
        {"badge without Docks", previewBadgeLeading({}), 18},
        {"badge beside a left Dock of 80", previewBadgeLeading({80, 0, 0, 0}), 92},
        {"badge above no Dock", previewBadgeBottom({}), 8},
        {"badge above a bottom Dock of 72", previewBadgeBottom({0, 0, 0, 72}), 80},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.value, row.expected, 1e-9);
    }
}

TEST(LauncherMetrics, MainColumnStacksItsRowsBetweenTheDocks)
{
    // 1440 × 900 with a bottom Dock of 72 (reserved) and a left Dock of 40; two dots.
    const MainColumnLayout layout = mainColumn({1440, 900}, {40, 0, 0, 72}, true, 46);
    EXPECT_EQ(layout.column, QRectF(40, 0, 1400, 828));
    EXPECT_NEAR(layout.searchBar.top(), 38.7, 1e-9);
    EXPECT_EQ(layout.searchBar.size(), QSizeF(240, 38));
    // Positions inside the column are relative to it: the middle is 1400 / 2 = 700, which is 740
    // in the window.
    EXPECT_NEAR(layout.searchBar.center().x(), 700, 1e-9);
    // 38.7 + 38. Another 34 gives the content's 110.7, and the pager starts 12 below that.
    EXPECT_NEAR(layout.resultCount.top(), 76.7, 1e-9);
    EXPECT_EQ(layout.resultCount.size(), QSizeF(1050, 34));
    EXPECT_NEAR(layout.resultCount.center().x(), 700, 1e-9);
    EXPECT_NEAR(layout.content.top(), 110.7, 1e-9);
    EXPECT_NEAR(layout.pager.top(), 122.7, 1e-9);
    EXPECT_EQ(layout.pager.width(), 1400);
    // The dots sit 28 above the Dock; the pages end where they begin.
    EXPECT_NEAR(layout.pageDots.bottom(), 828 - 28, 1e-9);
    EXPECT_EQ(layout.pageDots.size(), QSizeF(46, 24));
    EXPECT_NEAR(layout.pageDots.center().x(), 700, 1e-9);
    EXPECT_NEAR(layout.pager.bottom(), layout.pageDots.top(), 1e-9);
    EXPECT_NEAR(layout.content.bottom(), layout.pageDots.top(), 1e-9);
}

TEST(LauncherMetrics, MainColumnOfAWindowTooLowForItsRowsKeepsTheRowsAndDropsThePages)
{
    // The search bar takes 30 to 68 and the count 68 to 102. A bottom padding of 64 would put the
    // dots at 62 to 86, over the count, so they move down to 102 and nothing is left for the
    // pages.
    const MainColumnLayout layout = mainColumn({500, 150}, {}, false, 46);
    EXPECT_EQ(layout.searchBar.size(), QSizeF(240, 38));
    EXPECT_EQ(layout.resultCount.height(), 34);
    EXPECT_EQ(layout.content.height(), 0);
    EXPECT_EQ(layout.pager.height(), 0);
    EXPECT_EQ(layout.pageDots.top(), layout.resultCount.bottom());
}

TEST(LauncherMetrics, ToastSitsAboveTheBottomEdgeAroundItsText)
{
    const QRectF frame = toastFrame({1440, 900}, {200, 17});
    // 18 on each side of the text makes 236 and 10 above and below makes 37. Centred, x is (1440 -
    // 236) / 2 = 602, and 24 stay free below.
    EXPECT_EQ(frame, QRectF(602, 900 - 24 - 37, 236, 37));
}

} // namespace
