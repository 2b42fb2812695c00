/*
 * Sets up a widget that paints no background and ignores the mouse.
 */
#include "pages/DragOverlaySurface.h"

DragOverlaySurface::DragOverlaySurface(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}
