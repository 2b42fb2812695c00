/*
 * Pins the arithmetic that places icons, captions, badges and folder thumbnails in a cell, mostly
 * as tables of inputs and expected rectangles. The metrics use design coordinates, with the origin
 * at the bottom left and y growing upwards, and DesignCoordinates converts them to and from Qt's
 * downward y. A rectangle's y is therefore its lower edge in most of the expected values here. The
 * last tests measure the artwork from an image's pixels, again as fractions counted from the
 * bottom left.
 */
#include "pages/DesignCoordinates.h"
#include "pages/IconCellMetrics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, so it stands outside the unnamed
// namespace. Inside it, failures would not use this readable form.
inline void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " × " << r.height() << ")";
}

inline void PrintTo(const QPointF &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

using namespace IconCellMetrics;

// Compares each component by absolute difference, with the tolerance itself still accepted. It
// serves expectations such as 2 - 9.6, whose binary rounding may differ from that of the tested
// calculation.
bool near(const QRectF &a, const QRectF &b, qreal tolerance = 1e-9)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance
        && std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}

// The four corners of a surface 100 wide and 50 high, in both systems.
TEST(DesignCoordinatesTest, CornersSwapTopAndBottom)
{
    const qreal height = 50;
    const struct
    {
        const char *name;
        QPointF design;
        QPointF qt;
    } rows[] = {
        {"bottom-left", {0, 0}, {0, 50}},
        {"bottom-right", {100, 0}, {100, 50}},
        {"top-left", {0, 50}, {0, 0}},
        {"top-right", {100, 50}, {100, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesignCoordinates::toQt(row.design, height), row.qt);
        EXPECT_EQ(DesignCoordinates::toDesign(row.qt, height), row.design);
    }
}

TEST(DesignCoordinatesTest, RectanglesKeepTheirSizeAndMoveTheirOrigin)
{
    // A rectangle's origin moves from its lower to its upper edge, so its height counts too: 50 -
    // 0 - 20 = 30 in the first row. Flipping y alone would give 50. The same formula converts
    // back.
    const qreal height = 50;
    const struct
    {
        const char *name;
        QRectF design;
        QRectF qt;
    } rows[] = {
        {"in the bottom-left corner", {0, 0, 10, 20}, {0, 30, 10, 20}},
        {"in the top-right corner", {90, 30, 10, 20}, {90, 0, 10, 20}},
        {"the whole surface", {0, 0, 100, 50}, {0, 0, 100, 50}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesignCoordinates::toQt(row.design, height), row.qt);
        EXPECT_EQ(DesignCoordinates::toDesign(row.qt, height), row.design);
    }
}

TEST(IconCellMetricsTest, IconSitsCentredFourPointsBelowTheTop)
{
    // The icon shrinks to the cell's width when that is smaller. With 90 in a cell of 120 × 124, x
    // is (120 - 90) / 2 = 15 and y is 124 - 4 - 90 = 30; in the cell 70 wide the side becomes 70
    // and y becomes 50.
    const struct
    {
        const char *name;
        QSizeF bounds;
        qreal iconSize;
        QRectF expected;
    } rows[] = {
        {"wide cell", {120, 124}, 90, {15, 30, 90, 90}},
        {"cell narrower than the icon", {70, 124}, 90, {0, 50, 70, 70}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(iconRect(row.bounds, row.iconSize), row.expected);
    }
    // On screen: 4 points below the top edge.
    EXPECT_EQ(DesignCoordinates::toQt(iconRect({70, 124}, 90), 124).top(), 4);
}

TEST(IconCellMetricsTest, CaptionHitRectangleFollowsTheTextUpToTheLine)
{
    // The width is the text's plus some room, in whole points, limited by both 120 and the cell's
    // width, and then centred. A text of 40.2 gives 45, so x is (140 - 45) / 2 = 47.5.
    const struct
    {
        const char *name;
        QSizeF bounds;
        qreal textWidth;
        QRectF expected;
    } rows[] = {
        {"short text", {140, 124}, 40.2, {47.5, 0, 45, 19}},
        {"text wider than 120 points", {140, 124}, 300, {10, 0, 120, 19}},
        {"cell narrower than 120 points", {100, 124}, 300, {0, 0, 100, 19}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(captionRect(row.bounds, row.textWidth), row.expected);
    }
}

TEST(IconCellMetricsTest, BadgeSitsOnTheArtworksTopLeftCornerBetween18And24Points)
{
    // The side is 0.24 of the artwork's width, held between 18 and 24: 50 gives 12, raised to 18,
    // and 200 gives 48, lowered to 24. The badge's centre lies 2 points right of the artwork's
    // left edge and 3 below its top, so for the first row it is (12, 57).
    const struct
    {
        const char *name;
        QRectF artwork;
        QRectF expected;
    } rows[] = {
        {"small artwork keeps 18", {10, 10, 50, 50}, {3, 48, 18, 18}},
        {"quarter of the width", {0, 0, 80, 80}, {2 - 9.6, 77 - 9.6, 19.2, 19.2}},
        {"large artwork keeps 24", {0, 0, 200, 200}, {-10, 185, 24, 24}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(near(badgeFrame(row.artwork), row.expected))
            << ::testing::PrintToString(badgeFrame(row.artwork));
    }
}

TEST(IconCellMetricsTest, ContainmentTakesMinimumEdgesInAndMaximumEdgesOut)
{
    // The hit frame grows the badge by 2 points on each side. Since y points upwards, the excluded
    // maximum y is the top edge.
    const QRectF hit = badgeHitFrame(QRectF(10, 10, 20, 20)); // 8 … 32
    const struct
    {
        const char *name;
        QPointF point;
        bool inside;
    } rows[] = {
        {"minimum corner", {8, 8}, true},
        {"just inside the maximum edges", {31.99, 31.99}, true},
        {"right edge", {32, 20}, false},
        {"top edge", {20, 32}, false},
        {"left of the grown frame", {7.99, 20}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(contains(hit, row.point), row.inside);
    }
}

TEST(IconCellMetricsTest, ThumbnailSlotsRunFromTheTopLeftRowByRow)
{
    // Slots are a fifth of the grid's width and step by 0.27 of it. Index 8 is column 2, row 2, so
    // x is 13 + 2 × 27 = 67 and y is 66 - 2 × 27 = 12.
    const QRectF grid(0, 0, 100, 100);
    EXPECT_TRUE(near(thumbnailSlot(grid, 0), {13, 66, 20, 20}));
    EXPECT_TRUE(near(thumbnailSlot(grid, 2), {67, 66, 20, 20}));
    EXPECT_TRUE(near(thumbnailSlot(grid, 3), {13, 39, 20, 20}));
    EXPECT_TRUE(near(thumbnailSlot(grid, 8), {67, 12, 20, 20}));
    // A grid taller than wide keeps square slots sized and spaced by its width.
    EXPECT_TRUE(near(thumbnailSlot(QRectF(10, 5, 50, 80), 4), {10 + 0.4 * 50, 5 + 0.39 * 50, 10, 10}));
}

TEST(IconCellMetricsTest, MergePreviewGrowsTheArtworkAroundItsBase)
{
    // The preview is the container enlarged by 1.05, from 80 to 84, and centred on the base
    // rectangle's middle (25, 30) instead of its own. Without a preview the base has no effect.
    const QRectF container(10, 10, 80, 80);
    EXPECT_EQ(folderArtworkFrame(false, container, QRectF(0, 0, 50, 60)), container);
    EXPECT_EQ(folderArtworkFrame(true, container, QRectF(0, 0, 50, 60)), QRectF(25 - 42, 30 - 42, 84, 84));
    EXPECT_EQ(folderContainerRect(QRectF(0, 0, 100, 100)), QRectF(9, 9, 82, 82));
}

TEST(IconCellMetricsTest, OverflowGeometryHoldsAFractionalFrameWithRoom)
{
    // Edges round outwards after the margin is added, so no fraction is cut off: x runs from 10.5
    // to 130.5 and becomes 10 to 131, a width of 121. Whole numbers gain nothing.
    EXPECT_EQ(overflowGeometry(QRectF(20.5, 30.25, 100, 50.5), 10), QRect(10, 20, 121, 71));
    EXPECT_EQ(overflowGeometry(QRectF(20, 30, 100, 50), 10), QRect(10, 20, 120, 70));
}

QImage withOpaqueBox(QSize size, const QRect &box)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage of a given size holds uninitialised pixels, so they must be cleared before the
    // box is painted. An empty box then leaves the image fully transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(box, Qt::red);
    return image;
}

TEST(IconCellMetricsTest, ArtworkBoundsMeasureTheOpaquePixels)
{
    // Results are fractions of the image's size. The top-left quadrant has y = 0.5 because its
    // lower edge is halfway up. Input without a usable area falls back to the default instead of
    // giving an empty rectangle.
    const struct
    {
        const char *name;
        QImage image;
        QRectF expected;
    } rows[] = {
        {"transparent border of 10 %", withOpaqueBox({100, 100}, QRect(10, 10, 80, 80)),
            {0.1, 0.1, 0.8, 0.8}},
        {"opaque top-left quadrant (origin bottom-left)", withOpaqueBox({100, 100}, QRect(0, 0, 50, 50)),
            {0, 0.5, 0.5, 0.5}},
        {"a one-pixel line has no area", withOpaqueBox({100, 100}, QRect(0, 40, 100, 1)), kDefaultArtwork},
        {"nothing opaque", withOpaqueBox({100, 100}, QRect()), kDefaultArtwork},
        {"no image", QImage(), kDefaultArtwork},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(near(artworkBounds(row.image), row.expected, 1e-6))
            << ::testing::PrintToString(artworkBounds(row.image));
    }
}

TEST(IconCellMetricsTest, ArtworkBoundsIgnoreFaintPixels)
{
    // Alpha 100 is the lowest that counts as opaque. At 99 the whole image is ignored and the
    // default applies; at 100 it fills the unit rectangle.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 0, 99));
    EXPECT_EQ(artworkBounds(image), kDefaultArtwork);
    image.fill(QColor(0, 0, 0, 100));
    EXPECT_EQ(artworkBounds(image), QRectF(0, 0, 1, 1));
}

} // namespace
