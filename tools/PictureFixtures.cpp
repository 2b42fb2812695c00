/*
 * Paints two reproducible pictures of a requested size: flat bands for telling positions apart,
 * and a gradient with a disc and seeded noise for scaling and blurring.
 */
#include "PictureFixtures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace PictureFixtures {

QImage bands(QSize size, Qt::Orientation orientation)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int band = 0; band < 3; ++band) {
        // The extra pixel covers what integer division drops, and the next band paints over the
        // overlap. At a width of 100 the bands start at 0, 33 and 66 and are 34 wide.
        const QRect rect = orientation == Qt::Horizontal
            ? QRect(size.width() * band / 3, 0, size.width() / 3 + 1, size.height())
            : QRect(0, size.height() * band / 3, size.width(), size.height() / 3 + 1);
        painter.fillRect(rect, colours[band]);
    }
    return picture;
}

QImage desktopPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(20, 50, 140));
    sky.setColorAt(1, QColor(240, 160, 90));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(250, 240, 210));
    painter.drawEllipse(
        QPoint(size.width() * 3 / 4, size.height() / 4), size.height() / 8, size.height() / 8);
    // Painting has to be finished before the pixels are changed directly through scanLine().
    painter.end();
    // A fixed seed gives the same noise on each run.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); y += 3) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        // A value below 32 flips at most the low five bits, so just blue changes.
        for (int x = 0; x < size.width(); ++x)
            line[x] ^= random.bounded(32);
    }
    return picture;
}

} // namespace PictureFixtures
