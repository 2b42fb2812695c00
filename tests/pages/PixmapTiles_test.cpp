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
    painter.drawRoundedRect(
        QRectF(side / 16.0, side / 16.0, side * 7 / 8.0, side * 7 / 8.0), side / 5.0, side / 5.0);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    painter.end();
    return QPixmap::fromImage(image);
}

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

} // namespace
