/*
 * Checks the plain arithmetic of the crop square, without widgets. The picture is scaled until it
 * covers the preview, then zoomed about its centre; offsetLimits() tells how far it may then move,
 * limited() clamps an offset to that, and imageRect() gives the rectangle to draw. The expected
 * numbers are for a preview side of 320.
 */
#include "settings/IconCropMetrics.h"

#include <gtest/gtest.h>

namespace {

using namespace IconCropMetrics;

TEST(IconCropMetricsTest, ThePictureMovesOnlyAsFarAsItOverhangsThePreview)
{
    const struct
    {
        const char *name;
        QSize image;
        qreal zoom;
        // Half of what overhangs the square on each axis. For 2000 × 1000 at zoom 2 the picture
        // covers 320 as 640 × 320, doubled to 1280 × 640, so the limits are (1280 - 320) / 2 = 480
        // and (640 - 320) / 2 = 160.
        QSizeF limits;
    } rows[] = {
        {"square at zoom 1", {500, 500}, 1, {0, 0}},
        {"square at zoom 2", {500, 500}, 2, {160, 160}},
        {"wide picture at zoom 1", {2000, 1000}, 1, {160, 0}},
        {"wide picture at zoom 2", {2000, 1000}, 2, {480, 160}},
        {"tall picture at zoom 1", {300, 900}, 1, {0, 320}},
        {"tiny picture at the largest zoom", {3, 3}, 4, {480, 480}},
        {"empty picture", {0, 0}, 2, {0, 0}},
        {"picture without height", {100, 0}, 2, {0, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A picture with no width or no height has no usable scale, and its limits must be zero
        // instead of a division's leftovers.
        const QSizeF limits = offsetLimits(row.image, row.zoom, kPreviewSide);
        EXPECT_NEAR(limits.width(), row.limits.width(), 1e-9);
        EXPECT_NEAR(limits.height(), row.limits.height(), 1e-9);
    }
}

TEST(IconCropMetricsTest, AProposedOffsetIsClampedOnEachAxisSoThePictureStillCoversTheSquare)
{
    const QSize wide(2000, 1000);
    const struct
    {
        const char *name;
        QPointF proposed;
        qreal zoom;
        QPointF expected;
    } rows[] = {
        {"inside the limits", {100, 0}, 1, {100, 0}},
        {"past the right edge", {500, 40}, 1, {160, 0}},
        {"past the left edge", {-500, -40}, 1, {-160, 0}},
        {"zoomed in, both axes free", {-300, 120}, 2, {-300, 120}},
        {"zoomed in, past both limits", {900, -900}, 2, {480, -160}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The axes are clamped separately and keep their signs: at zoom 2, (900, -900) becomes
        // (480, -160).
        const QPointF result = limited(row.proposed, wide, row.zoom, kPreviewSide);
        EXPECT_DOUBLE_EQ(result.x(), row.expected.x());
        EXPECT_DOUBLE_EQ(result.y(), row.expected.y());
        // Whatever was proposed, the drawn picture contains the whole preview.
        const QRectF drawn = imageRect(wide, row.zoom, result, kPreviewSide);
        // At a limit the edges of picture and preview coincide, so a tiny margin keeps rounding
        // from failing the check.
        EXPECT_TRUE(
            drawn.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(QRectF(0, 0, kPreviewSide, kPreviewSide)));
    }
}

TEST(IconCropMetricsTest, ThePictureFillsTheSquareAndGrowsAboutItsCentre)
{
    EXPECT_EQ(imageRect({2000, 1000}, 1, {}, kPreviewSide), QRectF(-160, 0, 640, 320));
    EXPECT_EQ(imageRect({500, 500}, 2, {}, kPreviewSide), QRectF(-160, -160, 640, 640));
    // The centred left and top are both (320 - 640) / 2 = -160; the offset then gives -160 + 30 =
    // -130 and -160 - 40 = -200.
    EXPECT_EQ(imageRect({500, 500}, 2, {30, -40}, kPreviewSide), QRectF(-130, -200, 640, 640));
    EXPECT_TRUE(imageRect({0, 10}, 1, {}, kPreviewSide).isEmpty());
    EXPECT_DOUBLE_EQ(previewCornerRadius(kPreviewSide), 70.4);
}

TEST(IconCropMetricsTest, TheZoomReadsAsAWholePercentageTruncated)
{
    const struct
    {
        qreal zoom;
        const char *text;
    } rows[] = {
        {1, "100%"},
        {1.5, "150%"},
        {1.555, "155%"},
        {1.999, "199%"},
        {1.15, "115%"}, // 114.99999999999999 in binary
        {2.01, "201%"},
        {4, "400%"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        // Truncating gives 155 for 1.555 where rounding would give 156. Yet 1.15 must read 115, so
        // the binary error has to be taken up before the fraction is cut off.
        EXPECT_EQ(zoomPercentText(row.zoom), QString::fromLatin1(row.text));
    }
}

} // namespace
