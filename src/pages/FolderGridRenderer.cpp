/*
 * Turns folder page content into a grid surface, updating the current one when it already is such
 * a surface and making one otherwise.
 */
#include "pages/FolderGridRenderer.h"

#include "pages/FolderGrid.h"
#include "pages/FolderGridSurface.h"

FolderGridRenderer::FolderGridRenderer(TileContext &context)
    : m_context(context)
{ }

QWidget *FolderGridRenderer::render(const PageContent &content, QWidget *current)
{
    const auto *folder = std::get_if<FolderPageContent>(&content);
    // Other content, or a folder without a model, leaves the current widget untouched.
    if (!folder || !folder->model)
        return current ? current : new QWidget;
    const FolderGrid grid {
        *folder->model, folder->folderID, folder->iconSize, folder->panelWidth, folder->pageIndex};
    if (auto *surface = qobject_cast<FolderGridSurface *>(current)) {
        grid.updateView(*surface);
        return surface;
    }
    return grid.makeView(m_context);
}
