#pragma once

#include <QPointF>

class QWidget;

// What the pager asks of an icon cell on a hosted page when it routes a click.
class PageIconCell
{
public:
    virtual ~PageIconCell() = default;

    // The widget a click at `point` (in the cell's own coordinates) belongs to: the cell, a
    // part of it, or null when the point misses the cell's icon and caption.
    virtual QWidget *target(QPointF point) = 0;
};
