#include "views/SoftShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

QPainterPath roundedCard(QPointF at, QSizeF size = QSizeF(120, 70))
{
    QPainterPath path;
    path.addRoundedRect(QRectF(at, size), 14, 14);
    return path;
}

// The shadow of `shape` on a transparent picture of 260 × 200 pixels.
QImage shadowOf(const QPainterPath &shape, const QColor &colour, qreal radius = 12)
{
    QImage image(QSize(260, 200), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SoftShadow::paint(painter, shape, colour, radius, QPointF(0, 6));
    return image;
}

TEST(SoftShadow, IsSoftDarkestUnderTheShapeAndMovedByTheOffset)
{
    const QImage shadow = shadowOf(roundedCard(QPointF(60, 50)), QColor(0, 0, 0, 120));
    EXPECT_GT(qAlpha(shadow.pixel(120, 91)), 100);
    // Beyond the edge it fades out, and further down than up.
    EXPECT_GT(qAlpha(shadow.pixel(120, 50 + 70 + 6 + 4)), qAlpha(shadow.pixel(120, 50 - 4 + 6 - 12)));
    EXPECT_EQ(qAlpha(shadow.pixel(5, 5)), 0);
}

// Shadows are drawn once and reused: every shadow must still be the one its shape, colour
// and radius cast.
TEST(SoftShadow, EachShadowIsTheOneItsShapeColourAndRadiusCast)
{
    const QColor grey(0, 0, 0, 46);
    const QImage first = shadowOf(roundedCard(QPointF(60, 50)), grey);
    const QImage moved = shadowOf(roundedCard(QPointF(90, 70)), grey);
    const QImage again = shadowOf(roundedCard(QPointF(60, 50)), grey);
    EXPECT_EQ(again, first);
    // The same shape elsewhere casts the same shadow, moved with it.
    EXPECT_EQ(moved.copy(30, 20, 230, 180), first.copy(0, 0, 230, 180));

    const struct
    {
        const char *label;
        QImage shadow;
    } others[] = {
        {"another colour", shadowOf(roundedCard(QPointF(60, 50)), QColor(200, 0, 0, 46))},
        {"another opacity", shadowOf(roundedCard(QPointF(60, 50)), QColor(0, 0, 0, 90))},
        {"another size", shadowOf(roundedCard(QPointF(60, 50), QSizeF(100, 70)), grey)},
        {"another radius", shadowOf(roundedCard(QPointF(60, 50)), grey, 20)},
    };
    for (const auto &other : others) {
        SCOPED_TRACE(other.label);
        EXPECT_NE(other.shadow, first);
    }
}

} // namespace
