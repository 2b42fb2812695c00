#include "views/PanelLayers.h"

#include "model/LauncherModel.h"
#include "views/FolderOutsideDrop.h"
#include "views/FolderPanel.h"
#include "views/LauncherView.h"
#include "views/PageOverview.h"
#include "views/PageReorderGridSurface.h"
#include "views/RenamePanel.h"

namespace PanelLayers {

void install(LauncherView &view, FrameClock *clock)
{
    view.setLayerContent(LauncherLayer::PageOverview, [&view, clock](QWidget *parent) -> QWidget * {
        auto *surface
            = clock ? new PageReorderGridSurface(*clock, SteadyClock::shared()) : new PageReorderGridSurface;
        return new PageOverview(view.model(), view.modelSync(), surface, parent);
    });
    view.setLayerContent(LauncherLayer::OpenFolder,
        [&view, clock](QWidget *parent) -> QWidget * { return new FolderPanel(view, parent, clock); });
    // The layer is up only while a rename is asked for, and is made anew for each target.
    view.setLayerContent(LauncherLayer::RenameAlert, [&view](QWidget *parent) -> QWidget * {
        return new RenamePanel(view.model(), view.model().renameTarget().value_or(QString()), parent);
    });
    view.setFolderDimDrop(FolderOutsideDrop::handler(view.model()));
}

} // namespace PanelLayers
