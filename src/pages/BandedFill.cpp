#include "pages/BandedFill.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace BandedFill {

namespace {

// Spans a band may give, with room below the engine's threshold of 96.
constexpr int spansPerBand = 88;

// The part of `polygon` on one side of the line where its x (`vertical`) or its y equals `at`:
// beyond it (greater) when `keepBeyond`, before it otherwise.
QPolygonF cut(const QPolygonF &polygon, bool vertical, double at, bool keepBeyond)
{
    const auto along = [vertical](const QPointF &point) { return vertical ? point.x() : point.y(); };
    QPolygonF kept;
    const qsizetype count = polygon.size();
    for (qsizetype index = 0; index < count; ++index) {
        const QPointF &from = polygon.at(index);
        const QPointF &to = polygon.at((index + 1) % count);
        const bool fromKept = keepBeyond ? along(from) >= at : along(from) <= at;
        const bool toKept = keepBeyond ? along(to) >= at : along(to) <= at;
        if (fromKept)
            kept.append(from);
        if (fromKept != toKept) {
            const QPointF crossing = from + (at - along(from)) / (along(to) - along(from)) * (to - from);
            kept.append(vertical ? QPointF(at, crossing.y()) : QPointF(crossing.x(), at));
        }
    }
    return kept;
}

// The part of `polygon` between the lines where its x (`vertical`) or its y equals `from`
// and `to`.
QPolygonF slice(const QPolygonF &polygon, bool vertical, double from, double to)
{
    return cut(cut(polygon, vertical, from, true), vertical, to, false);
}

// What the rows of a polygon in device pixels give the engine: how many spans each row may
// give at most (one for the inside, and one for every pixel an edge touches in that row: the
// engine gives a span for each run of pixels of one coverage), and where a cut along the
// boundary between two rows crosses nothing but vertical edges. Such a cut keeps every edge
// point where it was, so the parts give the very pixels of the whole.
struct Rows
{
    int top = 0;
    std::vector<int> spans;
    std::vector<bool> exactCut; // by boundary, 0 (the top) to spans.size() (the bottom)

    explicit Rows(const QPolygonF &polygon)
    {
        const QRectF bounds = polygon.boundingRect();
        top = int(std::floor(bounds.top()));
        const int count = std::max(int(std::ceil(bounds.bottom())) - top, 1);
        spans.assign(std::size_t(count), 1);
        exactCut.assign(std::size_t(count) + 1, true);
        for (qsizetype index = 0; index < polygon.size(); ++index) {
            QPointF from = polygon.at(index);
            QPointF to = polygon.at((index + 1) % polygon.size());
            if (from.y() > to.y())
                std::swap(from, to);
            const double rise = to.y() - from.y();
            const auto xAt = [&](double y) {
                return rise > 0 ? from.x() + (y - from.y()) / rise * (to.x() - from.x()) : to.x();
            };
            // A level edge on the bottom boundary lies in no row.
            const int first = std::min(int(std::floor(from.y())), top + count - 1);
            const int last = std::clamp(int(std::ceil(to.y())), first + 1, top + count);
            for (int row = first; row < last; ++row) {
                const double left = xAt(std::max<double>(row, from.y()));
                const double right = rise > 0 ? xAt(std::min<double>(row + 1, to.y())) : from.x();
                spans[std::size_t(row - top)] += int(std::abs(std::floor(right) - std::floor(left))) + 1;
                if (row > first && from.x() != to.x())
                    exactCut[std::size_t(row - top)] = false;
            }
        }
    }

    int count() const { return int(spans.size()); }
    int spansBetween(int first, int last) const
    {
        return std::accumulate(spans.begin() + first, spans.begin() + last, 0);
    }
};

// The column boundaries from `left` to `left + width` where a cut of `polygon` crosses nothing
// but level edges.
std::vector<bool> exactColumnCuts(const QPolygonF &polygon, int left, int width)
{
    std::vector<bool> exact(std::size_t(width) + 1, true);
    for (qsizetype index = 0; index < polygon.size(); ++index) {
        const QPointF &from = polygon.at(index);
        const QPointF &to = polygon.at((index + 1) % polygon.size());
        if (from.y() == to.y())
            continue;
        const double low = std::min(from.x(), to.x());
        const double high = std::max(from.x(), to.x());
        for (int x = std::max(int(std::floor(low)) + 1, left); x < high && x <= left + width; ++x)
            exact[std::size_t(x - left)] = false;
    }
    return exact;
}

} // namespace

QPolygonF engineOutline(const QPainterPath &path, double deviceScale)
{
    // The engine flattens a curve in the path's coordinates until its control points lie
    // within a quarter of a device pixel of the chord; QPainterPath flattens with half a unit
    // of the coordinates it maps to, the same measure at twice the device scale.
    const double scale = 2 * std::max(deviceScale, 1e-6);
    QPolygonF outline = path.toFillPolygon(QTransform::fromScale(scale, scale));
    if (outline.size() > 1 && outline.first() == outline.last())
        outline.removeLast();
    for (QPointF &point : outline)
        point /= scale;
    return outline;
}

void fill(QPainter &painter, const QPolygonF &outline, const QColor &colour)
{
    const QTransform device = painter.deviceTransform();
    // A shape scaled to nothing covers nothing.
    if (outline.size() < 3 || !device.isInvertible())
        return;
    // Upright, the shape is cut only where that keeps its pixels: between rows along its
    // vertical edges, between columns along its level ones.
    const bool upright = device.type() <= QTransform::TxScale;
    const QPolygonF shown = device.map(outline);
    // The parts are drawn in device pixels where the painter can be set to draw in them
    // exactly (whole offsets, whole pixel ratios), so that every point of the outline reaches
    // the engine as it does filled whole; in the painter's coordinates otherwise.
    painter.save();
    painter.resetTransform();
    painter.setWorldTransform(painter.deviceTransform().inverted());
    const bool inDevicePixels = painter.deviceTransform().isIdentity();
    if (!inDevicePixels) {
        painter.restore();
        painter.save();
    }
    const QTransform back = inDevicePixels ? QTransform() : device.inverted();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](QPolygonF part) {
        // A cut through a corner gives that corner twice.
        part.erase(std::unique(part.begin(), part.end()), part.end());
        if (part.size() > 1 && part.first() == part.last())
            part.removeLast();
        if (part.size() < 3)
            return;
        // The engine fills a polygon of four points that is an upright rectangle with another
        // rasterizer, which rounds coverage apart from the one that fills the whole outline; a
        // corner given twice (but not first and last) keeps it on the outline's.
        if (part.size() == 4)
            part.prepend(part.first());
        painter.drawPolygon(inDevicePixels ? part : back.map(part));
    };
    // A part with too many spans on too few rows (a nearly level edge turned, the rounded
    // corners of an upright shape) is cut into columns of whole pixels, which give a span a
    // pixel at most.
    const auto drawInColumns = [&](const QPolygonF &part, int spans) {
        const QRectF across = part.boundingRect();
        const int left = int(std::floor(across.left()));
        const int width = int(std::ceil(across.right())) - left;
        if (!upright) {
            const int columns = (width + spansPerBand - 3) / (spansPerBand - 2);
            for (int column = 0; column < columns; ++column)
                draw(slice(
                    part, true, left + width * column / columns, left + width * (column + 1) / columns));
            return;
        }
        // Upright, at the exact cuts nearest to even shares.
        const std::vector<bool> exact = exactColumnCuts(part, left, width);
        const int columns = std::min((spans + spansPerBand - 1) / spansPerBand, width);
        int from = left;
        for (int column = 1; column < columns; ++column) {
            const int even = left + width * column / columns;
            int nearest = -1;
            for (int x = from + 1; x < left + width; ++x) {
                if (exact[std::size_t(x - left)]
                    && (nearest < 0 || std::abs(x - even) < std::abs(nearest - even)))
                    nearest = x;
            }
            if (nearest < 0)
                break;
            draw(slice(part, true, from, nearest));
            from = nearest;
        }
        draw(slice(part, true, from, left + width));
    };

    const Rows rows(shown);
    for (int first = 0; first < rows.count();) {
        int last = first + 1;
        for (int given = rows.spans[std::size_t(first)];
             last < rows.count() && given + rows.spans[std::size_t(last)] <= spansPerBand; ++last)
            given += rows.spans[std::size_t(last)];
        if (last < rows.count() && !rows.exactCut[std::size_t(last)]) {
            // Back to the last exact cut within the band; upright, on to the next if none.
            int exact = last;
            while (exact > first && !rows.exactCut[std::size_t(exact)])
                --exact;
            if (exact > first) {
                last = exact;
            } else if (upright) {
                while (last < rows.count() && !rows.exactCut[std::size_t(last)])
                    ++last;
            }
        }
        const QPolygonF part = slice(shown, false, rows.top + first, rows.top + last);
        const int spans = rows.spansBetween(first, last);
        if (spans <= spansPerBand)
            draw(part);
        else
            drawInColumns(part, spans);
        first = last;
    }
    painter.restore();
}

} // namespace BandedFill
