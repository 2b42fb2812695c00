#pragma once

class IconSurface;
class QMouseEvent;
class QPixmap;

// A view that runs the drags of the icon cells inside it (the launcher's paging surface,
// an open folder's grid). A cell whose press moves far enough hands its drag to the nearest
// enclosing widget that implements this, and starts a system drag of its own only when
// there is none.
class IconDragHandler
{
public:
    virtual ~IconDragHandler() = default;

    // Takes over the drag of `source`'s icon showing `image`; `event` is the mouse move
    // that crossed the threshold (valid during the call only). The handler owns the drag
    // from now on and calls source.finishInternalDrag() when it is over, also when it
    // refuses to start it; until then the cell starts no other drag.
    virtual void beginIconDrag(IconSurface &source, const QPixmap &image, const QMouseEvent &event) = 0;
};
