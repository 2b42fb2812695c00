#include "pages/PageSnapshot.h"

#include "pages/PixmapTiles.h"
#include "platform/PictureArena.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The side of the squares that are tested for content, in device pixels.
constexpr int blockSide = 16;
// The height of the bands a page is painted in, in points.
constexpr int bandPoints = 256;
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

// Which squares of a picture hold a pixel that is not fully transparent, marked band by band,
// and the pieces they make.
class ContentGrid
{
public:
    explicit ContentGrid(QSize pixels)
        : m_width(pixels.width())
        , m_height(pixels.height())
        , m_columns((m_width + blockSide - 1) / blockSide)
        , m_rows((m_height + blockSide - 1) / blockSide)
        , m_filled(std::size_t(std::max(m_columns, 0)) * std::max(m_rows, 0), 0)
    { }

    // Marks the squares that hold anything of `band`, which lies `top` pixels (a multiple of
    // the square's side) down the picture.
    void mark(const QImage &band, int top)
    {
        const int wholeColumns = std::min(band.width(), m_width) / blockSide;
        for (int y = 0; y < band.height() && top + y < m_height; ++y) {
            unsigned char *row = m_filled.data() + std::size_t((top + y) / blockSide) * m_columns;
            // Premultiplied: a fully transparent pixel is all zero, so one OR over a square's line
            // tells whether it holds anything, eight bytes at a time.
            // A line of an odd width starts on four bytes only: the pairs are copied out, which
            // compiles to plain loads without assuming their alignment.
            const uchar *line = band.constScanLine(y);
            for (int column = 0; column < wholeColumns; ++column) {
                if (row[column])
                    continue;
                quint64 p[blockSide / 2];
                std::memcpy(p, line + std::size_t(column) * blockSide * 4, sizeof p);
                row[column] = (p[0] | p[1] | p[2] | p[3] | p[4] | p[5] | p[6] | p[7]) != 0;
            }
            if (wholeColumns < m_columns && !row[wholeColumns]) {
                const uchar *tail = line + std::size_t(wholeColumns) * blockSide * 4;
                const uchar *end = line + std::size_t(m_width) * 4;
                row[wholeColumns] = std::any_of(tail, end, [](uchar byte) { return byte != 0; });
            }
        }
    }

    // Marks what `band` marked, the band lying `top` pixels (a multiple of the square's side)
    // down the picture.
    void mark(const ContentGrid &band, int top)
    {
        const int firstRow = top / blockSide;
        const int rows = std::min(band.m_rows, m_rows - firstRow);
        const int columns = std::min(band.m_columns, m_columns);
        for (int row = 0; row < rows; ++row) {
            const unsigned char *from = band.m_filled.data() + std::size_t(row) * band.m_columns;
            unsigned char *to = m_filled.data() + std::size_t(firstRow + row) * m_columns;
            for (int column = 0; column < columns; ++column)
                to[column] |= from[column];
        }
    }

    // The pieces, as PageSnapshot::contentRects() describes them, top to bottom.
    QList<QRect> boxes() const
    {
        if (m_width <= 0 || m_height <= 0)
            return {};
        // Each group of touching squares (diagonals included) becomes its bounding box, so that
        // an icon is drawn as one piece; boxes that overlap are joined, so that nothing is drawn
        // twice.
        std::vector<int> group(m_filled.size(), -1);
        QList<QRect> boxes; // in squares
        std::vector<std::size_t> pending;
        for (std::size_t start = 0; start < m_filled.size(); ++start) {
            if (!m_filled[start] || group[start] >= 0)
                continue;
            const int label = int(boxes.size());
            QRect box(int(start % m_columns), int(start / m_columns), 1, 1);
            group[start] = label;
            pending.assign(1, start);
            while (!pending.empty()) {
                const std::size_t square = pending.back();
                pending.pop_back();
                const int column = int(square % m_columns);
                const int row = int(square / m_columns);
                box |= QRect(column, row, 1, 1);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = column + dx;
                        const int y = row + dy;
                        if (x < 0 || y < 0 || x >= m_columns || y >= m_rows)
                            continue;
                        const std::size_t next = std::size_t(y) * m_columns + x;
                        if (m_filled[next] && group[next] < 0) {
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

        const QRect bounds(0, 0, m_width, m_height);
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

private:
    int m_width;
    int m_height;
    int m_columns;
    int m_rows;
    std::vector<unsigned char> m_filled;
};

// Copies the pixels of `source` inside `from` to `target`, with their top-left corner at `at`.
void copyInto(QImage &target, QPoint at, const QImage &source, QRect from)
{
    const std::size_t rowBytes = std::size_t(from.width()) * 4;
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(target.scanLine(at.y() + y) + std::size_t(at.x()) * 4,
            source.constScanLine(from.top() + y) + std::size_t(from.left()) * 4, rowBytes);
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
    // The page is painted band by band into a canvas one band high: a page-sized canvas
    // would add a screen's worth of memory for a moment to every batch of pictures. A band
    // starts on a whole point and on a square's edge; where the pixel ratio allows neither,
    // the page is painted whole.
    const qreal bandPixelsExact = bandPoints * ratio;
    const bool banded
        = bandPixelsExact == std::floor(bandPixelsExact) && int(bandPixelsExact) % blockSide == 0;
    const int bandPixels = banded ? std::min(int(bandPixelsExact), pixels.height()) : pixels.height();
    const QSize canvasSize(pixels.width(), bandPixels);
    if (canvas.size() != canvasSize || canvas.format() != QImage::Format_ARGB32_Premultiplied) {
        canvas = PictureArena::reserve(PictureArena::bytesFor(canvasSize))->transparentImage(canvasSize);
        if (canvas.isNull())
            return {};
    }
    canvas.setDevicePixelRatio(ratio);

    // The pieces of the picture live side by side in one stretch of memory as large as the
    // page: the parts cover no more than it does (pieces put together from several parts,
    // which are few, go elsewhere once it is full).
    const std::shared_ptr<PictureArena> arena = PictureArena::reserve(PictureArena::bytesFor(pixels));

    // The parts of each band that hold anything, and which squares of the page do.
    ContentGrid grid(pixels);
    QList<std::pair<QRect, QImage>> parts;
    for (int top = 0; top < pixels.height(); top += bandPixels) {
        const int height = std::min(bandPixels, pixels.height() - top);
        const int topPoints = int(std::lround(top / ratio));
        // The region's top-left corner lands at the canvas's.
        page->render(&canvas, QPoint(), QRegion(0, topPoints, page->width(), int(std::ceil(height / ratio))),
            QWidget::DrawChildren);
        const QImage band(canvas.constBits(), canvas.width(), height, canvas.bytesPerLine(), canvas.format());
        ContentGrid bandGrid(band.size());
        bandGrid.mark(band, 0);
        grid.mark(bandGrid, top);
        for (const QRect &rect : bandGrid.boxes()) {
            QImage part = arena->imageToOverwrite(rect.size());
            copyInto(part, QPoint(), band, rect);
            part.setDevicePixelRatio(ratio);
            parts.append({rect.translated(0, top), std::move(part)});
            // Outside the parts the canvas is transparent already: clearing them leaves all of
            // it so, for the next band and the next picture.
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                std::memset(
                    canvas.scanLine(y) + std::size_t(rect.left()) * 4, 0, std::size_t(rect.width()) * 4);
        }
    }

    PageSnapshot snapshot;
    snapshot.m_ratio = ratio;
    snapshot.m_size = QSizeF(pixels) / ratio;
    // A part lies inside the piece of its group; a piece that more than one band holds is put
    // together from their parts (between them it is transparent).
    for (const QRect &rect : grid.boxes()) {
        QList<qsizetype> inside;
        for (qsizetype index = 0; index < parts.size(); ++index) {
            if (rect.contains(parts.at(index).first))
                inside.append(index);
        }
        if (inside.size() == 1 && parts.at(inside.first()).first == rect) {
            snapshot.m_pieces.append(
                {rect, QPixmap::fromImage(std::move(parts[inside.first()].second), Qt::NoFormatConversion)});
            continue;
        }
        QImage piece = arena->transparentImage(rect.size());
        piece.setDevicePixelRatio(ratio);
        for (const qsizetype index : std::as_const(inside)) {
            const QImage part = std::exchange(parts[index].second, QImage());
            copyInto(piece, parts.at(index).first.topLeft() - rect.topLeft(), part, part.rect());
        }
        snapshot.m_pieces.append({rect, QPixmap::fromImage(std::move(piece), Qt::NoFormatConversion)});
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
    ContentGrid grid(image.size());
    grid.mark(image, 0);
    return grid.boxes();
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
