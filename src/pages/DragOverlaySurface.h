#pragma once

#include <QWidget>

// The content of the overlay window in which a dragged icon floats: transparent, and clicks
// pass through it.
class DragOverlaySurface : public QWidget
{
    Q_OBJECT

public:
    explicit DragOverlaySurface(QWidget *parent = nullptr);
};
