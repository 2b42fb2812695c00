#include "pages/LauncherPager.h"

#include "model/LauncherModel.h"
#include "pages/PagingSurface.h"

#include <QNativeGestureEvent>
#include <QPointer>
#include <QWheelEvent>

PagingSurface *LauncherPager::makeView(QWidget *parent) const
{
    auto *surface = new PagingSurface(parent);
    surface->configure(model, iconSize, tileWidth);
    const QPointer<PagingSurface> weak(surface);
    model.onPagingScroll = [weak](QWheelEvent *event) {
        if (weak && event)
            weak->scroll(*event);
    };
    model.onPagingSwipe = [weak](QNativeGestureEvent *event) {
        if (weak && event)
            weak->swipe(*event);
    };
    model.onPagingDrag = [weak](qreal translation, bool ended) {
        if (weak)
            weak->drag(translation, ended);
    };
    model.onPagingReset = [weak] {
        if (weak)
            weak->reset();
    };
    return surface;
}

void LauncherPager::updateView(PagingSurface &surface) const
{
    surface.configure(model, iconSize, tileWidth);
}
