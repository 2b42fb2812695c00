/*
 * Checks that a picture of a page, kept as boxes around what it holds, draws the same as the page
 * itself. The search for boxes is tested on small images, then drawing: moved by whole points it
 * must match exactly, in perspective nearly. Last, pictures are taken of real widgets through a
 * canvas that the caller keeps between calls.
 */
#include "motion/ProjectiveTransform.h"
#include "pages/PageSnapshot.h"
#include "pages/PageTransitionGeometry.h"
#include "pages/PageVisuals.h"
#include "support/PixelDifference.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

QImage transparent(QSize size)
{
    // A new QImage has undefined pixels, so it is filled before anything looks for content in it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(PageSnapshot, FindsTheBoxesOfWhatThePageHolds)
{
    QImage image = transparent(QSize(200, 100));
    EXPECT_TRUE(PageSnapshot::findContent(image).isEmpty());

    // One pixel in a square, and a faint one far from it.
    image.setPixel(20, 20, qRgba(255, 0, 0, 255));
    // The picture is searched in squares of 16, and an alpha of 1 is enough to count: 150, 70
    // falls in the square at 144, 64.
    image.setPixel(150, 70, qRgba(1, 1, 1, 1));
    EXPECT_EQ(
        PageSnapshot::findContent(image), QList<QRect>({QRect(16, 16, 16, 16), QRect(144, 64, 16, 16)}));

    // Squares touching at a corner belong to one box; the box is cut to the picture.
    image.setPixel(33, 33, qRgba(255, 0, 0, 255));
    // The pixel at 33, 33 is in the square at 32, 32, which meets the one at 16, 16 only at a
    // corner; together they make 32 by 32. The square at 192, 96 is cut to 8 by 4 by the picture's
    // edges.
    image.setPixel(199, 99, qRgba(255, 0, 0, 255));
    EXPECT_EQ(PageSnapshot::findContent(image),
        QList<QRect>({QRect(16, 16, 32, 32), QRect(144, 64, 16, 16), QRect(192, 96, 8, 4)}));
}

TEST(PageSnapshot, BoxesThatWouldOverlapAreJoinedSoNothingIsDrawnTwice)
{
    // An L and a dot inside its bounding box: two groups of squares, one box.
    QImage image = transparent(QSize(128, 128));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 16, 96), Qt::red);
    painter.fillRect(QRect(0, 80, 96, 16), Qt::red);
    // The dot's square at 64, 32 touches no part of the L but lies within its box of 96 by 96.
    // Drawn from two boxes it would be painted twice, which shows where pixels are translucent.
    painter.fillRect(QRect(64, 32, 4, 4), Qt::blue);
    painter.end();
    EXPECT_EQ(PageSnapshot::findContent(image), QList<QRect>({QRect(0, 0, 96, 96)}));
}

// A page of rounded, shaded icons, as the pager takes pictures of.
QImage iconPage(QSize size)
{
    QImage image = transparent(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Icons of 100 stand 180 apart, so 80 clear points separate them and each can have a box of
    // its own.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            QLinearGradient shade(0, row * 180 + 40, 0, row * 180 + 140);
            shade.setColorAt(0, QColor::fromHsv(column * 60, 200, 250));
            shade.setColorAt(1, QColor::fromHsv(column * 60 + 20, 200, 120));
            painter.setBrush(shade);
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(60 + column * 180, 40 + row * 180, 100, 100), 23, 23);
        }
    }
    return image;
}

TEST(PageSnapshot, AMovedPictureIsDrawnExactly)
{
    const QSize size(960, 560);
    const QImage page = iconPage(size);
    const PageSnapshot snapshot(page);
    QImage drawn = transparent(size);
    QPainter painter(&drawn);
    // Whole points need no resampling, so not one pixel may differ, even where the left edge cuts
    // the second column, whose icons now start at 240 − 300 = −60.
    snapshot.draw(painter, QTransform::fromTranslate(-300, 0), 1);
    painter.end();
    QImage expected = transparent(size);
    QPainter reference(&expected);
    reference.drawImage(QPoint(-300, 0), page);
    reference.end();
    EXPECT_EQ(PixelDifference::between(drawn, expected).share, 0);
}

struct FaceRow
{
    const char *label;
    int index;
    double position;
};

TEST(PageSnapshot, ACubeFaceDrawnInPiecesMatchesTheExactPerspective)
{
    const QSize size(960, 560);
    const QImage page = iconPage(size);
    const PageSnapshot snapshot(page);
    const FaceRow rows[] = {
        {"leaving face a quarter of the way", 0, 0.25},
        {"leaving face half way", 0, 0.5},
        {"coming face half way", 1, 0.5},
        {"coming face nearly there", 1, 0.85},
    };
    for (const FaceRow &row : rows) {
        SCOPED_TRACE(row.label);
        PageVisuals::HostVisual visual;
        visual.transform
            = PageTransitionGeometry::cubeFace(size.width(), row.index, row.position, 0, 1, 1).transform;
        const QTransform placement = PageVisuals::placement(visual, size);
        // A merely affine placement would leave the perspective drawing untested.
        ASSERT_EQ(placement.type(), QTransform::TxProject);

        QImage drawn = transparent(size);
        QPainter painter(&drawn);
        snapshot.draw(painter, placement, 1);
        painter.end();
        QImage exact = transparent(size);
        QPainter reference(&exact);
        reference.setRenderHint(QPainter::SmoothPixmapTransform);
        reference.setTransform(placement);
        reference.drawImage(QPoint(0, 0), page);
        reference.end();
        // Off by a pixel at most along the edges of the icons, never more.
        EXPECT_LT(PixelDifference::between(drawn, exact, 24).share, 0.01);
        EXPECT_LT(PixelDifference::between(drawn, exact, 160).share, 0.002);
    }
}

TEST(PageSnapshot, APictureOfAWidgetHoldsItsChildrenOnATransparentGround)
{
    QWidget page;
    page.resize(300, 200);
    auto *child = new QWidget(&page);
    child->setGeometry(40, 50, 20, 10);
    // Without this a plain child widget paints no background, and the picture would hold nothing.
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, Qt::red);
    child->setPalette(palette);
    QImage canvas;
    const PageSnapshot snapshot = PageSnapshot::of(&page, canvas);
    ASSERT_FALSE(snapshot.isNull());
    EXPECT_EQ(snapshot.size(), QSizeF(300, 200));
    // The child covers 40 to 59 across and 50 to 59 down, widened to whole squares: 32 to 63 and
    // 48 to 63.
    EXPECT_EQ(snapshot.contentRects(), QList<QRect>({QRect(32, 48, 32, 16)}));
    QImage image = transparent(QSize(300, 200));
    QPainter painter(&image);
    snapshot.draw(painter, QTransform(), 1);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
    EXPECT_EQ(image.pixelColor(45, 55), QColor(Qt::red));
    // Inside the box but right of the child, where the box must stay transparent.
    EXPECT_EQ(qAlpha(image.pixel(61, 55)), 0);

    // The canvas is kept for the next picture and holds nothing of the last one.
    child->setGeometry(200, 120, 20, 10);
    const PageSnapshot moved = PageSnapshot::of(&page, canvas);
    // Anything left of the first picture would add the old box at 32, 48.
    EXPECT_EQ(moved.contentRects(), QList<QRect>({QRect(192, 112, 32, 32)}));
}

// Paints a smooth ellipse over a gradient, whose pixels depend on where the widget lies.
class Painted : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), height());
        // Both colours are translucent, so a part painted twice would come out denser and fail the
        // comparison.
        gradient.setColorAt(0, QColor(255, 0, 0, 200));
        gradient.setColorAt(1, QColor(0, 0, 255, 90));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

TEST(PageSnapshot, APageTallerThanABandIsPicturedPieceForPieceAsIfPaintedWhole)
{
    QWidget page;
    page.resize(333, 700);
    // Inside one band, across the first band's edge, across two edges, and at the bottom.
    for (const QRect &geometry :
        {QRect(10, 20, 60, 50), QRect(100, 230, 70, 60), QRect(200, 200, 40, 380), QRect(290, 650, 43, 50)})
        (new Painted(&page))->setGeometry(geometry);
    QImage whole = transparent(page.size());
    page.render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);

    const auto drawn = [&page](const PageSnapshot &snapshot) {
        QImage image = transparent(page.size());
        QPainter painter(&image);
        snapshot.draw(painter, QTransform(), 1);
        return image;
    };

    QImage canvas;
    const PageSnapshot snapshot = PageSnapshot::of(&page, canvas);
    // A widget across a band's edge must still come out as one box, as in the picture painted
    // whole.
    EXPECT_EQ(snapshot.contentRects(), PageSnapshot::findContent(whole));
    EXPECT_EQ(drawn(snapshot), drawn(PageSnapshot(whole)));
    EXPECT_LT(canvas.height(), page.height()) << "the canvas holds one band, not the page";
    for (int y = 0; y < canvas.height(); ++y) {
        // Each pixel takes four bytes, and all must be zero so that the next picture starts on a
        // blank canvas.
        const uchar *line = canvas.constScanLine(y);
        ASSERT_TRUE(std::all_of(line, line + canvas.width() * 4, [](uchar byte) { return byte == 0; }))
            << "the canvas is left transparent, line " << y;
    }
}

} // namespace
