/*
 * Paints overview cards in two ways and compares the pictures channel by channel. A card can be
 * painted whole, or over layers kept in a SharedLayers object, which cards of one size, pixel
 * ratio and place within a pixel can share; both must look alike but for small differences.
 * SharedLayers counts how often it paints its layers, and the tests read that count to tell reuse
 * from repainting. The fixture supplies forty coloured apps in a model, and cardPicture gives each
 * card a fresh transparent picture.
 */
#include "ColouredBundles.h"
#include "ViewTestSupport.h"
#include "views/OverviewMetrics.h"
#include "views/PageOverviewCards.h"
#include "views/PageThumbnail.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QSizeF kScreen(2560, 1440);
// Close to the height OverviewMetrics gives this width on such a screen: 251 * 1440 / 2560 + 28 =
// 169.2.
const QSizeF kCard(251, 169);

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    // Alpha is compared like the colours, and each pixel is read as a QRgb, so both pictures must
    // have 32-bit pixels. The bounds are those of a, so b must not be smaller.
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift : {0, 8, 16, 24})
                largest = std::max(
                    largest, std::abs(int((lineA[x] >> shift) & 0xff) - int((lineB[x] >> shift) & 0xff)));
        }
    }
    return largest;
}

class PageOverviewCardsPicture : public ::testing::Test
{
protected:
    PageOverviewCardsPicture()
    {
        // A hue step of 37 shares no factor with 360, so all forty apps differ in hue; app 10 gets
        // 370 % 360 = 10.
        for (int i = 0; i < 40; ++i)
            ids.append(
                bundles.add(QStringLiteral("应用 %1").arg(i), QColor::fromHsv(i * 37 % 360, 200, 220)));
        model = viewtest::quietModel();
        model->setRecords(bundles.records());
    }

    // The count may not exceed the forty apps the fixture makes, since each item takes its own.
    QList<LayoutItem> items(int count) const
    {
        QList<LayoutItem> list;
        for (int i = 0; i < count; ++i)
            list.append(LayoutItem::app(ids.at(i)));
        return list;
    }

    // A card painted as a page card's picture is: on a transparent ground with room around it.
    template <typename Paint> static QImage cardPicture(qreal ratio, QPointF at, Paint paint)
    {
        QImage picture((QSizeF(kCard.width() + 60, kCard.height() + 60) * ratio).toSize(),
            QImage::Format_ARGB32_Premultiplied);
        // The ratio is set before the painter opens, so painting is done in logical points. At 1.5
        // the 311 by 229 points become 467 by 344 pixels, rounded from 466.5 and 343.5.
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(painter, QRectF(at, kCard));
        return picture;
    }

    ColouredBundles bundles;
    QStringList ids;
    std::unique_ptr<LauncherModel> model;
};

TEST_F(PageOverviewCardsPicture, CardsPaintedOverSharedLayersLookAsCardsPaintedWhole)
{
    const LauncherWallpaper picture(viewtest::solid(QSize(320, 180), QColor(40, 120, 200)), true);
    const LauncherWallpaper gradient(std::nullopt, false);
    // Each row varies something that could set the layers apart from a whole painting. For
    // example, 40 items overflow the 12 cells of a 4 by 3 grid, and at ratio 1.5 the place (24.25,
    // 23.5) falls on pixel (36.375, 35.25), so the card's edges cut through pixels.
    const struct
    {
        const char *name;
        LauncherWallpaper wallpaper;
        int items;
        int columns, rows;
        bool current;
        qreal ratio;
        QPointF at;
        // Rounding apart, pictures differ only where items reach into the rounded corners:
        // there the antialiased edge of the rounding is laid over the ground twice.
        int tolerance;
    } rows[] = {
        {"a full page", picture, 30, 6, 5, false, 1, {24, 24}, 1},
        {"the current page", picture, 30, 6, 5, true, 1, {24, 24}, 1},
        {"an empty page on the gradient", gradient, 0, 6, 5, false, 1, {24, 24}, 1},
        {"more items than the grid holds reach the rounded corners", picture, 40, 4, 3, true, 1, {24, 24}, 8},
        {"twice the pixels", picture, 30, 6, 5, true, 2, {24, 24}, 1},
        {"a card between pixels", picture, 12, 6, 5, false, 1.5, {24.25, 23.5}, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const PageThumbnail thumbnail(model.get(), items(row.items), row.columns, row.rows, row.wallpaper);
        PageOverviewCards::SharedLayers shared(kScreen, row.wallpaper);
        const QImage layered = cardPicture(row.ratio, row.at, [&](QPainter &painter, const QRectF &card) {
            shared.paintPage(painter, card, thumbnail, 3, row.current);
        });
        // Layers painted ahead, on another thread, for cards at that place.
        PageOverviewCards::SharedLayers prepared(kScreen, row.wallpaper);
        prepared.prepare(QRectF(row.at, kCard), row.ratio, thumbnail);
        const QImage preparedLayered
            = cardPicture(row.ratio, row.at, [&](QPainter &painter, const QRectF &card) {
                  prepared.paintPage(painter, card, thumbnail, 3, row.current);
              });
        const QImage whole = cardPicture(row.ratio, row.at, [&](QPainter &painter, const QRectF &card) {
            PageOverviewCards::paintPage(painter, card, thumbnail, 3, row.current, kScreen);
        });
        EXPECT_LE(largestDifference(layered, whole), row.tolerance);
        // When the layers were painted must not matter at all, so no rounding is allowed here.
        EXPECT_EQ(largestDifference(preparedLayered, layered), 0);
        // The add card takes its field from the same layers.
        const QImage addLayered = cardPicture(row.ratio, row.at,
            [&](QPainter &painter, const QRectF &card) { prepared.paintAdd(painter, card); });
        const QImage addWhole = cardPicture(row.ratio, row.at, [&](QPainter &painter, const QRectF &card) {
            PageOverviewCards::paintAdd(painter, card, kScreen);
        });
        EXPECT_LE(largestDifference(addLayered, addWhole), 1);
        // The one painting is that of prepare(): the page card and the add card both found its
        // layers fitting.
        EXPECT_EQ(prepared.layerPaintings(), 1);
    }
}

TEST_F(PageOverviewCardsPicture, TheSharedLayersArePaintedOnceForEveryCardOfOneSize)
{
    const LauncherWallpaper wallpaper(viewtest::solid(QSize(320, 180), QColor(200, 80, 40)), true);
    PageOverviewCards::SharedLayers shared(kScreen, wallpaper);
    // Number of items, page number and current mark all vary, yet none of them is part of the
    // layers, so the first card's painting serves the other three.
    for (int page = 0; page < 4; ++page) {
        const PageThumbnail thumbnail(model.get(), items(page * 5), 6, 5, wallpaper);
        cardPicture(1, {24, 24}, [&](QPainter &painter, const QRectF &card) {
            shared.paintPage(painter, card, thumbnail, page, page == 1);
        });
    }
    EXPECT_EQ(shared.layerPaintings(), 1);

    // A card of another size needs layers of its own; a painter that scales, or a miniature
    // over another wallpaper, is painted whole and leaves the layers alone.
    QImage other(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&other);
    const PageThumbnail thumbnail(model.get(), items(3), 6, 5, wallpaper);
    shared.paintPage(painter, QRectF(10, 10, 200, 140), thumbnail, 0, false);
    EXPECT_EQ(shared.layerPaintings(), 2);
    painter.scale(1.2, 1.2);
    shared.paintPage(painter, QRectF(10, 10, 200, 140), thumbnail, 0, false);
    const PageThumbnail elsewhere(model.get(), items(3), 6, 5, LauncherWallpaper(std::nullopt, true));
    // The scale is undone so that the other wallpaper is the only reason left for painting this
    // card whole.
    painter.resetTransform();
    shared.paintPage(painter, QRectF(10, 10, 200, 140), elsewhere, 0, false);
    EXPECT_EQ(shared.layerPaintings(), 2);
}

TEST_F(PageOverviewCardsPicture, LayersPreparedForOtherCardsAreNotUsed)
{
    const LauncherWallpaper wallpaper(viewtest::solid(QSize(320, 180), QColor(200, 80, 40)), true);
    const PageThumbnail thumbnail(model.get(), items(6), 6, 5, wallpaper);
    // The card drawn below is kCard at (24, 24) with ratio 1. Each row prepares for a card that
    // departs from it in one respect only.
    const struct
    {
        const char *name;
        QRectF preparedCard;
        qreal preparedRatio;
    } rows[] = {
        {"another size", QRectF(QPointF(24, 24), kCard - QSizeF(10, 0)), 1},
        {"another place within a pixel", QRectF(QPointF(24.5, 24), kCard), 1},
        {"another pixel ratio", QRectF(QPointF(24, 24), kCard), 2},
    };
    const QImage whole = cardPicture(1, {24, 24}, [&](QPainter &painter, const QRectF &card) {
        PageOverviewCards::paintPage(painter, card, thumbnail, 0, false, kScreen);
    });
    const QImage addWhole = cardPicture(1, {24, 24},
        [&](QPainter &painter, const QRectF &card) { PageOverviewCards::paintAdd(painter, card, kScreen); });
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PageOverviewCards::SharedLayers shared(kScreen, wallpaper);
        shared.prepare(row.preparedCard, row.preparedRatio, thumbnail);
        // The add card paints itself whole rather than layers of its own.
        const QImage addLayered = cardPicture(
            1, {24, 24}, [&](QPainter &painter, const QRectF &card) { shared.paintAdd(painter, card); });
        EXPECT_LE(largestDifference(addLayered, addWhole), 1);
        EXPECT_EQ(shared.layerPaintings(), 1);
        // The page card goes second: it paints fitting layers, raising the count to 2, and an add
        // card drawn after it would use those instead of painting itself whole.
        const QImage layered = cardPicture(1, {24, 24}, [&](QPainter &painter, const QRectF &card) {
            shared.paintPage(painter, card, thumbnail, 0, false);
        });
        EXPECT_EQ(shared.layerPaintings(), 2);
        EXPECT_LE(largestDifference(layered, whole), 1);
    }
}

} // namespace
