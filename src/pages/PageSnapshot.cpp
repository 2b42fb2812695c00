#include "pages/PageSnapshot.h"

#include "pages/PixmapTiles.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The side of the squares that are tested for content, in device pixels.
constexpr int blockSide = 16;
static_assert(blockSide == 16, "a square's line is read as eight pairs of pixels");
// The largest piece drawn with one affine map in a projective placement, in points: a tile
// fits in one, so that no seam runs through an icon, and the affine stand-in stays within a
// few pixels of the exact map for the flip's perspective.
constexpr double largestPiece = 384;

// The affine map closest to `map` over `piece`: fitted to the four corners of the piece
// (least squares), so that its error is split between the corners and the middle instead of
// growing toward the corners.
QTransform localAffine(const QTransform &map, const QRectF &piece)
{
    const QPointF topLeft = map.map(piece.topLeft());
    const QPointF topRight = map.map(piece.topRight());
    const QPointF bottomLeft = map.map(piece.bottomLeft());
    const QPointF bottomRight = map.map(piece.bottomRight());
    const double width = std::max(piece.width(), 1.0);
    const double height = std::max(piece.height(), 1.0);
    const QPointF dx = (topRight + bottomRight - topLeft - bottomLeft) / (2 * width);
    const QPointF dy = (bottomLeft + bottomRight - topLeft - topRight) / (2 * height);
    const QPointF centre = piece.center();
    const QPointF mapped = (topLeft + topRight + bottomLeft + bottomRight) / 4;
    return QTransform(dx.x(), dx.y(), dy.x(), dy.y(), mapped.x() - dx.x() * centre.x() - dy.x() * centre.y(),
        mapped.y() - dx.y() * centre.x() - dy.y() * centre.y());
}

} // namespace

PageSnapshot::PageSnapshot(const QImage &image)
{
    if (image.isNull())
        return;
    const QImage premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_ratio = premultiplied.devicePixelRatio();
    m_size = premultiplied.deviceIndependentSize();
    for (const QRect &rect : findContent(premultiplied))
        m_pieces.append({rect, QPixmap::fromImage(premultiplied.copy(rect), Qt::NoFormatConversion)});
}

PageSnapshot PageSnapshot::of(QWidget *page, QImage &canvas)
{
    if (!page || page->width() <= 0 || page->height() <= 0)
        return {};
    const qreal ratio = page->devicePixelRatioF();
    const QSize pixels = (QSizeF(page->size()) * ratio).toSize();
    if (canvas.size() != pixels || canvas.format() != QImage::Format_ARGB32_Premultiplied) {
        // Zeroed memory from the system is the transparent ground: a new canvas needs no fill.
        const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
        void *memory = std::calloc(std::size_t(bytesPerLine) * pixels.height(), 1);
        if (!memory)
            return {};
        canvas = QImage(
            static_cast<uchar *>(memory), pixels.width(), pixels.height(), bytesPerLine,
            QImage::Format_ARGB32_Premultiplied, [](void *data) { std::free(data); }, memory);
    }
    canvas.setDevicePixelRatio(ratio);
    page->render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    PageSnapshot snapshot(canvas);
    // Outside the pieces the canvas is transparent already: clearing them leaves all of it so.
    for (const Piece &piece : std::as_const(snapshot.m_pieces)) {
        for (int y = piece.source.top(); y <= piece.source.bottom(); ++y)
            std::memset(canvas.scanLine(y) + std::size_t(piece.source.left()) * 4, 0,
                std::size_t(piece.source.width()) * 4);
    }
    return snapshot;
}

QList<QRect> PageSnapshot::contentRects() const
{
    QList<QRect> rects;
    rects.reserve(m_pieces.size());
    for (const Piece &piece : m_pieces)
        rects.append(piece.source);
    return rects;
}

QList<QRect> PageSnapshot::findContent(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return {};
    const int columns = (width + blockSide - 1) / blockSide;
    const int rows = (height + blockSide - 1) / blockSide;
    std::vector<unsigned char> filled(std::size_t(columns) * rows, 0);
    const int wholeColumns = width / blockSide;
    for (int y = 0; y < height; ++y) {
        unsigned char *row = filled.data() + std::size_t(y / blockSide) * columns;
        // Premultiplied: a fully transparent pixel is all zero, so one OR over a square's line
        // tells whether it holds anything, eight bytes at a time.
        // A line of an odd width starts on four bytes only: the pairs are copied out, which
        // compiles to plain loads without assuming their alignment.
        const uchar *line = image.constScanLine(y);
        for (int column = 0; column < wholeColumns; ++column) {
            if (row[column])
                continue;
            quint64 p[blockSide / 2];
            std::memcpy(p, line + std::size_t(column) * blockSide * 4, sizeof p);
            row[column] = (p[0] | p[1] | p[2] | p[3] | p[4] | p[5] | p[6] | p[7]) != 0;
        }
        if (wholeColumns < columns && !row[wholeColumns]) {
            const uchar *tail = line + std::size_t(wholeColumns) * blockSide * 4;
            const uchar *end = line + std::size_t(width) * 4;
            row[wholeColumns] = std::any_of(tail, end, [](uchar byte) { return byte != 0; });
        }
    }

    // Each group of touching squares (diagonals included) becomes its bounding box, so that
    // an icon is drawn as one piece; boxes that overlap are joined, so that nothing is drawn
    // twice.
    std::vector<int> group(filled.size(), -1);
    QList<QRect> boxes; // in squares
    std::vector<std::size_t> pending;
    for (std::size_t start = 0; start < filled.size(); ++start) {
        if (!filled[start] || group[start] >= 0)
            continue;
        const int label = int(boxes.size());
        QRect box(int(start % columns), int(start / columns), 1, 1);
        group[start] = label;
        pending.assign(1, start);
        while (!pending.empty()) {
            const std::size_t square = pending.back();
            pending.pop_back();
            const int column = int(square % columns);
            const int row = int(square / columns);
            box |= QRect(column, row, 1, 1);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = column + dx;
                    const int y = row + dy;
                    if (x < 0 || y < 0 || x >= columns || y >= rows)
                        continue;
                    const std::size_t next = std::size_t(y) * columns + x;
                    if (filled[next] && group[next] < 0) {
                        group[next] = label;
                        pending.push_back(next);
                    }
                }
            }
        }
        boxes.append(box);
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (qsizetype a = 0; a < boxes.size() && !joined; ++a) {
            for (qsizetype b = a + 1; b < boxes.size(); ++b) {
                if (boxes.at(a).intersects(boxes.at(b))) {
                    boxes[a] |= boxes.at(b);
                    boxes.removeAt(b);
                    joined = true;
                    break;
                }
            }
        }
    }

    const QRect bounds(0, 0, width, height);
    QList<QRect> rects;
    rects.reserve(boxes.size());
    for (const QRect &squares : std::as_const(boxes))
        rects.append(QRect(squares.x() * blockSide, squares.y() * blockSide, squares.width() * blockSide,
            squares.height() * blockSide)
                         .intersected(bounds));
    std::sort(rects.begin(), rects.end(),
        [](const QRect &a, const QRect &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return rects;
}

void PageSnapshot::draw(QPainter &painter, const QTransform &placement, double opacity) const
{
    if (m_pieces.isEmpty() || !(opacity > 0))
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
    const QTransform base = painter.worldTransform();
    const bool moved = placement.type() <= QTransform::TxTranslate;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !moved || base.type() > QTransform::TxTranslate);
    const bool projective = placement.type() == QTransform::TxProject;
    if (!projective)
        painter.setWorldTransform(placement * base);
    const int pieceSide = std::max(int(largestPiece * m_ratio), blockSide);
    for (const Piece &piece : m_pieces) {
        // A piece larger than a tile is cut, so that the affine stand-in stays close.
        for (int y = 0; y < piece.source.height(); y += pieceSide) {
            for (int x = 0; x < piece.source.width(); x += pieceSide) {
                const QRect part
                    = QRect(x, y, pieceSide, pieceSide).intersected(QRect(QPoint(), piece.source.size()));
                if (projective) {
                    const QRectF target(QPointF(piece.source.topLeft() + part.topLeft()) / m_ratio,
                        QSizeF(part.size()) / m_ratio);
                    painter.setWorldTransform(localAffine(placement, target) * base);
                }
                PixmapTiles::draw(painter,
                    QRectF(QPointF(piece.source.topLeft() + part.topLeft()) / m_ratio,
                        QSizeF(part.size()) / m_ratio),
                    piece.picture, QRectF(part));
            }
        }
    }
    painter.restore();
}
