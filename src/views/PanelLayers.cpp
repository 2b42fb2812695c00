#include "views/PanelLayers.h"

#include "model/LauncherModel.h"
#include "views/FolderOutsideDrop.h"
#include "views/FolderPanel.h"
#include "views/LauncherView.h"
#include "views/PageOverview.h"
#include "views/PageReorderGridSurface.h"
#include "views/RenamePanel.h"
#include "views/UninstallPanel.h"
#include "views/UninstallResultPanel.h"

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
    // The confirmation panel is made anew for each application; the result panel follows
    // the report the model holds.
    view.setLayerContent(LauncherLayer::UninstallPanel, [&view](QWidget *parent) -> QWidget * {
        return new UninstallPanel(
            view.model(), view.modelSync(), view.model().pendingUninstallID().value_or(QString()), parent);
    });
    view.setLayerContent(LauncherLayer::UninstallResult, [&view](QWidget *parent) -> QWidget * {
        return new UninstallResultPanel(view.model(), view.modelSync(), parent);
    });
    view.setFolderDimDrop(FolderOutsideDrop::handler(view.model()));
}

} // namespace PanelLayers
