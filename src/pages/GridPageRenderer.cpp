/*
 * Maps launcher page content onto grid pages, reusing the current widget when it is one, and
 * passes on whether a page is live. Releasing unused resources acts on the shared tile context,
 * not on a single page.
 */
#include "pages/GridPageRenderer.h"

#include "pages/LauncherGridPage.h"
#include "pages/TileContext.h"

#include <QWidget>

GridPageRenderer::GridPageRenderer(TileContext &context)
    : m_context(context)
{ }

QWidget *GridPageRenderer::render(const PageContent &content, QWidget *current)
{
    const auto *launcher = std::get_if<LauncherPageContent>(&content);
    // Content of another kind keeps the current widget, or gets a blank one if there is none.
    if (!launcher)
        return current ? current : new QWidget;
    auto *page = qobject_cast<LauncherGridPage *>(current);
    if (!page) {
        page = new LauncherGridPage(m_context);
        // Set before configure(), so that the new page receives its content while not live.
        page->setLive(false);
    }
    LauncherGridPage::Content shown;
    shown.iconSize = launcher->iconSize;
    shown.tileWidth = launcher->tileWidth;
    shown.items = launcher->items;
    shown.selectedIndex = launcher->selectedIndex;
    shown.revision = qint64(launcher->revision);
    shown.editing = launcher->editing;
    page->configure(shown);
    return page;
}

void GridPageRenderer::setLive(QWidget *page, bool live)
{
    // Blank pages are ignored here.
    if (auto *grid = qobject_cast<LauncherGridPage *>(page))
        grid->setLive(live);
}

void GridPageRenderer::releaseUnused()
{
    // The tiles kept for pages built next go first, with the pictures only they still show.
    m_context.spareTiles().empty();
    m_context.keepOnlyWatchedPictures();
}
