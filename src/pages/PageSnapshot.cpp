#include "pages/PageSnapshot.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The side of the squares that are tested for content, in device pixels.
constexpr int blockSide = 16;
// The largest piece drawn with one affine map in a projective placement, in points: an icon
// fits in one, and the affine stand-in stays within about a pixel of the exact map for the
// flip's perspective.
constexpr double largestPiece = 192;

// The affine map that agrees with `map` at the centre of `piece` and in its slopes across
// the piece (central differences over its half sizes).
QTransform localAffine(const QTransform &map, const QRectF &piece)
{
    const QPointF centre = piece.center();
    const double hx = std::max(piece.width() / 2, 0.5);
    const double hy = std::max(piece.height() / 2, 0.5);
    const QPointF mapped = map.map(centre);
    const QPointF dx = (map.map(centre + QPointF(hx, 0)) - map.map(centre - QPointF(hx, 0))) / (2 * hx);
    const QPointF dy = (map.map(centre + QPointF(0, hy)) - map.map(centre - QPointF(0, hy))) / (2 * hy);
    return QTransform(dx.x(), dx.y(), dy.x(), dy.y(), mapped.x() - dx.x() * centre.x() - dy.x() * centre.y(),
        mapped.y() - dx.y() * centre.x() - dy.y() * centre.y());
}

} // namespace

PageSnapshot::PageSnapshot(QImage image)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_contentRects = findContent(image);
    m_pixmap = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
}

PageSnapshot PageSnapshot::of(QWidget *page)
{
    if (!page || page->width() <= 0 || page->height() <= 0)
        return {};
    const qreal ratio = page->devicePixelRatioF();
    QImage image((QSizeF(page->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    page->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return PageSnapshot(std::move(image));
}

QSizeF PageSnapshot::size() const
{
    return m_pixmap.deviceIndependentSize();
}

QList<QRect> PageSnapshot::findContent(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return {};
    const int columns = (width + blockSide - 1) / blockSide;
    const int rows = (height + blockSide - 1) / blockSide;
    std::vector<bool> filled(std::size_t(columns) * rows, false);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const std::size_t rowStart = std::size_t(y / blockSide) * columns;
        for (int column = 0; column < columns; ++column) {
            if (filled[rowStart + column])
                continue;
            const int end = std::min((column + 1) * blockSide, width);
            for (int x = column * blockSide; x < end; ++x) {
                if (line[x] >> 24) {
                    filled[rowStart + column] = true;
                    break;
                }
            }
        }
    }

    // Runs of filled squares per row; a run that repeats exactly in the next row grows
    // downward instead of starting a new rectangle.
    QList<QRect> done;
    QList<QRect> open; // in squares
    for (int row = 0; row < rows; ++row) {
        QList<QRect> next;
        for (int column = 0; column < columns;) {
            if (!filled[std::size_t(row) * columns + column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && filled[std::size_t(row) * columns + column])
                ++column;
            const auto continued = std::find_if(open.begin(), open.end(),
                [&](const QRect &rect) { return rect.left() == first && rect.right() == column - 1; });
            if (continued != open.end()) {
                QRect grown = *continued;
                grown.setBottom(row);
                next.append(grown);
                open.erase(continued);
            } else {
                next.append(QRect(first, row, column - first, 1));
            }
        }
        done.append(open);
        open = next;
    }
    done.append(open);

    const QRect bounds(0, 0, width, height);
    QList<QRect> rects;
    rects.reserve(done.size());
    for (const QRect &squares : std::as_const(done))
        rects.append(QRect(squares.x() * blockSide, squares.y() * blockSide, squares.width() * blockSide,
            squares.height() * blockSide)
                         .intersected(bounds));
    std::sort(rects.begin(), rects.end(),
        [](const QRect &a, const QRect &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return rects;
}

void PageSnapshot::draw(QPainter &painter, const QTransform &placement, double opacity) const
{
    if (m_pixmap.isNull() || !(opacity > 0))
        return;
    const qreal ratio = m_pixmap.devicePixelRatio();
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
    const QTransform base = painter.worldTransform();
    const bool moved = placement.type() <= QTransform::TxTranslate;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !moved || base.type() > QTransform::TxTranslate);
    if (placement.type() != QTransform::TxProject) {
        painter.setWorldTransform(placement * base);
        for (const QRect &source : m_contentRects)
            painter.drawPixmap(QRectF(QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio),
                m_pixmap, QRectF(source));
    } else {
        const int pieceSide = std::max(int(largestPiece * ratio), blockSide);
        for (const QRect &source : m_contentRects) {
            for (int y = source.top(); y <= source.bottom(); y += pieceSide) {
                for (int x = source.left(); x <= source.right(); x += pieceSide) {
                    const QRect piece = QRect(x, y, pieceSide, pieceSide).intersected(source);
                    const QRectF target(QPointF(piece.topLeft()) / ratio, QSizeF(piece.size()) / ratio);
                    painter.setWorldTransform(localAffine(placement, target) * base);
                    painter.drawPixmap(target, m_pixmap, QRectF(piece));
                }
            }
        }
    }
    painter.restore();
}
