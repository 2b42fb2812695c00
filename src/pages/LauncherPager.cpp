/*
 * Builds the surface for the launcher's pages and ties it to the model in both directions:
 * configure() hands it the model and tile sizes, while hooks stored on the model pass wheel,
 * swipe, drag and reset input back to it.
 */
#include "pages/LauncherPager.h"

#include "model/LauncherModel.h"
#include "pages/GridPageRenderer.h"
#include "pages/IconPictureCache.h"
#include "pages/PagingSurface.h"
#include "pages/TileContext.h"

#include <QNativeGestureEvent>
#include <QPointer>
#include <QWheelEvent>

PagingSurface *LauncherPager::makeView(TileContext &context, QWidget *parent) const
{
    auto *surface = new PagingSurface(context.clock(), parent);
    surface->setPageRenderer(std::make_shared<GridPageRenderer>(context));
    // A picture decoded after its page was built shows on the live page, not in the page's
    // picture taken before.
    QObject::connect(
        &context.pictures(), &IconPictureCache::pictureReady, surface, &PagingSurface::discardPagePictures);
    // The surface may ask after the picture cache is destroyed; the QPointer is null by then and
    // the answer becomes false.
    surface->setPicturesPending([pictures = QPointer<IconPictureCache>(&context.pictures())] {
        return pictures && pictures->pendingCount() > 0;
    });
    surface->configure(model, iconSize, tileWidth);
    const QPointer<PagingSurface> weak(surface);
    // Each hook is a single slot on the model, so making another surface for the same model takes
    // the input away from the earlier one.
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
