#include "pages/BandedFill.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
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

// How many spans each device row from `top` on may give at most: one for the inside, and
// one for every pixel an edge of `polygon` touches in that row (the engine gives a span for
// each run of pixels of one coverage).
std::vector<int> spansByRow(const QPolygonF &polygon, int top, int rows)
{
    std::vector<int> spans(std::size_t(rows), 1);
    const qsizetype count = polygon.size();
    for (qsizetype index = 0; index < count; ++index) {
        QPointF from = polygon.at(index);
        QPointF to = polygon.at((index + 1) % count);
        if (from.y() > to.y())
            std::swap(from, to);
        const double rise = to.y() - from.y();
        const auto xAt = [&](double y) {
            return rise > 0 ? from.x() + (y - from.y()) / rise * (to.x() - from.x()) : to.x();
        };
        const int first = std::max(int(std::floor(from.y())), top);
        const int last = std::min(int(std::ceil(to.y())), top + rows);
        for (int row = first; row < last; ++row) {
            const double left = xAt(std::max<double>(row, from.y()));
            const double right = rise > 0 ? xAt(std::min<double>(row + 1, to.y())) : from.x();
            spans[std::size_t(row - top)] += int(std::abs(std::floor(right) - std::floor(left))) + 1;
        }
    }
    return spans;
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
    const QPolygonF shown = device.map(outline);
    const QRectF bounds = shown.boundingRect();
    const int top = int(std::floor(bounds.top()));
    const int rows = int(std::ceil(bounds.bottom())) - top;
    const std::vector<int> spans = spansByRow(shown, top, rows);
    const QTransform back = device.inverted();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&](const QPolygonF &part) {
        if (part.size() >= 3)
            painter.drawPolygon(back.map(part));
    };
    int first = 0;
    int given = 0;
    for (int row = 0; row <= rows; ++row) {
        const bool full = row < rows && row > first && given + spans[std::size_t(row)] > spansPerBand;
        if (row == rows || full) {
            const QPolygonF part = slice(shown, false, top + first, top + row);
            if (given <= spansPerBand) {
                draw(part);
            } else {
                // A single row along a nearly level edge: cut it into columns of whole pixels,
                // which give a span a pixel at most.
                const QRectF across = part.boundingRect();
                const int left = int(std::floor(across.left()));
                const int width = int(std::ceil(across.right())) - left;
                const int columns = (width + spansPerBand - 3) / (spansPerBand - 2);
                for (int column = 0; column < columns; ++column)
                    draw(slice(
                        part, true, left + width * column / columns, left + width * (column + 1) / columns));
            }
            first = row;
            given = 0;
        }
        if (row < rows)
            given += spans[std::size_t(row)];
    }
    painter.restore();
}

} // namespace BandedFill
