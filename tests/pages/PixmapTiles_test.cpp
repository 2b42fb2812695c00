/*
 * Checks by pixel comparison that two shortcuts for drawing a pixmap do not change how it looks.
 * One draws the pixmap in pieces through PixmapTiles::draw, the other draws only the part
 * inkedPart finds to hold anything. Both drawing tests paint two transparent frames with the same
 * hints and transform, one the plain way and one with the shortcut, and allow only small
 * differences from smoothing. The rectangles inkedPart returns are also checked by themselves.
 */
#include "pages/PixmapTiles.h"
#include "support/PixelDifference.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// An icon-like picture: a shaded rounded square with a transparent margin.
QPixmap iconPicture(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, side, side);
    shade.setColorAt(0, QColor(240, 90, 40));
    shade.setColorAt(1, QColor(30, 80, 220));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    // With a side of 256 the square starts at 16 and is 224 wide, which leaves 16 transparent
    // pixels on each side.
    painter.drawRoundedRect(
        QRectF(side / 16.0, side / 16.0, side * 7 / 8.0, side * 7 / 8.0), side / 5.0, side / 5.0);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    // The painter has to let go of the image before the image is turned into a pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

// One way to place the picture: `source` is in picture pixels, `target` in the painter's
// coordinates, and `transform` then maps the target onto the frame.
struct PlacementRow
{
    const char *label;
    QTransform transform;
    QRectF target;
    QRectF source;
};

TEST(PixmapTiles, DrawsWhatOneDrawPixmapDrawsUnderEveryAffinePlacement)
{
    const QPixmap picture = iconPicture(256);
    // The target may stretch the source unevenly. In the row enlarged from a part, 160 x 200
    // pixels fill 200 x 180, a scale of 1.25 across and 0.9 down, before the transform enlarges
    // both by 1.7. The half turn is moved by 400 first, so the picture lands between 144 and 400,
    // inside the frame.
    const PlacementRow rows[] = {
        {"small enough for one piece", QTransform::fromTranslate(10, 10), QRectF(0, 0, 64, 64),
            QRectF(0, 0, 256, 256)},
        {"moved only, in bands", QTransform::fromTranslate(20.5, 12.25), QRectF(0, 0, 256, 256),
            QRectF(0, 0, 256, 256)},
        {"enlarged from a part", QTransform::fromScale(1.7, 1.7), QRectF(3, 5, 200, 180),
            QRectF(32, 16, 160, 200)},
        {"turned a little", QTransform().translate(200, 60).rotate(8), QRectF(0, 0, 240, 240),
            QRectF(0, 0, 256, 256)},
        {"turned and shrunk", QTransform().translate(250, 20).rotate(-35).scale(0.9, 0.9),
            QRectF(0, 0, 300, 300), QRectF(0, 0, 256, 256)},
        {"upside down", QTransform().translate(400, 400).rotate(180), QRectF(0, 0, 256, 256),
            QRectF(0, 0, 256, 256)},
    };
    for (const PlacementRow &row : rows) {
        SCOPED_TRACE(row.label);
        QImage tiled(QSize(480, 480), QImage::Format_ARGB32_Premultiplied);
        tiled.fill(Qt::transparent);
        // The copy shares its pixels only until one of the two is painted on, so both frames start
        // out transparent and stay separate.
        QImage whole = tiled;
        for (QImage *image : {&tiled, &whole}) {
            QPainter painter(image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(row.transform);
            if (image == &tiled)
                PixmapTiles::draw(painter, row.target, picture, row.source);
            else
                painter.drawPixmap(row.target, picture, row.source);
        }
        const PixelDifference difference = PixelDifference::between(tiled, whole, 8);
        // The pieces join without a visible seam: at most a faint line where the smoothing of
        // a piece stops at its edge.
        EXPECT_LE(difference.largest, 32);
        EXPECT_LT(difference.share, 0.001);
    }
}

// The expected rectangle is the filled one grown by a pixel on each side and cut off at the
// image's edges: 10, 6, 20 x 30 becomes 9, 5, 22 x 32. The spare pixel lets smoothing fade out at
// the edge of the ink.
TEST(PixmapTiles, TheInkedPartIsWhatHoldsAnythingWithATransparentPixelAround)
{
    const auto picture = [](QSize size, QRect filled, QImage::Format format) {
        QImage image(size, format);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // An alpha of 30 out of 255 makes sure that faint pixels count as ink too.
        painter.fillRect(filled, QColor(200, 40, 90, 30));
        return image;
    };
    const struct
    {
        const char *label;
        QImage image;
        // An image with nothing drawn gives a null rectangle. One in a format without alpha gives
        // its full area, whatever its pixels hold, which is why that row never fills them.
        QRect expected;
    } rows[] = {
        {"a margin all round",
            picture(QSize(64, 48), QRect(10, 6, 20, 30), QImage::Format_ARGB32_Premultiplied),
            QRect(9, 5, 22, 32)},
        {"touching two edges",
            picture(QSize(64, 48), QRect(0, 20, 64, 28), QImage::Format_ARGB32_Premultiplied),
            QRect(0, 19, 64, 29)},
        {"one faint pixel", picture(QSize(16, 16), QRect(7, 9, 1, 1), QImage::Format_ARGB32_Premultiplied),
            QRect(6, 8, 3, 3)},
        {"another format", picture(QSize(40, 40), QRect(12, 12, 4, 4), QImage::Format_RGBA8888),
            QRect(11, 11, 6, 6)},
        {"nothing drawn", picture(QSize(16, 16), QRect(), QImage::Format_ARGB32_Premultiplied), QRect()},
        {"no transparency", QImage(QSize(20, 10), QImage::Format_RGB32), QRect(0, 0, 20, 10)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(PixmapTiles::inkedPart(row.image), row.expected);
    }
}

TEST(PixmapTiles, DrawingTheInkedPartLooksTheSameAsTheWholePicture)
{
    // A picture with a wide transparent margin, drawn scaled and turned as cells draw icons.
    QImage image(QSize(128, 128), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.drawImage(QPointF(16, 20), iconPicture(88).toImage());
    }
    const QPixmap picture = QPixmap::fromImage(image);
    const QRect inked = PixmapTiles::inkedPart(image);
    // The icon drawn at 88 pixels has a margin of its own, so its ink is about 80 wide. The check
    // makes sure that a real part of the 128 is cut away.
    ASSERT_LT(inked.width(), 100);
    const QRectF target(40, 30, 118, 118);
    const QSizeF perPixel(target.width() / 128, target.height() / 128);
    // Offset and size are scaled like the whole picture, so each picture pixel lands where it did
    // before. At 118 / 128 = 0.921875 per pixel, an inked left edge of 20 would go to 40 + 18.4375
    // = 58.4375; rounding that would shift the picture.
    const QRectF inkedTarget(target.left() + inked.left() * perPixel.width(),
        target.top() + inked.top() * perPixel.height(), inked.width() * perPixel.width(),
        inked.height() * perPixel.height());
    // The turns go around (99, 89), the centre of the target. The last one moves back by only
    // 88.2, which adds an offset of a fraction of a pixel.
    const QTransform turns[] = {QTransform(), QTransform().translate(99, 89).rotate(17).translate(-99, -89),
        QTransform().translate(99, 89).rotate(-130).scale(1.08, 1.08).translate(-99, -89),
        QTransform().translate(99, 89).rotate(1.5).translate(-99, -88.2)};
    for (const QTransform &turn : turns) {
        SCOPED_TRACE(turn.m12());
        QImage whole(QSize(200, 180), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        QImage part = whole;
        for (QImage *frame : {&whole, &part}) {
            QPainter painter(frame);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(turn);
            if (frame == &whole)
                painter.drawPixmap(target, picture, QRectF(picture.rect()));
            else
                painter.drawPixmap(inkedTarget, picture, QRectF(inked));
        }
        // The same up to the rounding of where each sample falls: a few edge pixels a step or
        // two of 255 apart.
        const PixelDifference difference = PixelDifference::between(part, whole, 2);
        EXPECT_LE(difference.largest, 16);
        EXPECT_LT(difference.share, 0.005);
    }
}

} // namespace
