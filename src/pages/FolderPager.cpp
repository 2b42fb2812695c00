/*
 * Builds a folder's paging surface on the shared clock, giving it its page renderer before the
 * first configuration, and passes later values through the same update path.
 */
#include "pages/FolderPager.h"

#include "pages/FolderGridRenderer.h"
#include "pages/PagingSurface.h"
#include "pages/TileContext.h"

PagingSurface *FolderPager::makeView(TileContext &context, QWidget *parent) const
{
    auto *surface = new PagingSurface(context.clock(), parent);
    surface->setPageRenderer(std::make_shared<FolderGridRenderer>(context));
    updateView(*surface);
    return surface;
}

void FolderPager::updateView(PagingSurface &surface) const
{
    surface.configureFolder(model, folderID, page, iconSize, width, onPage);
}
