#include "shell/LauncherScreen.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "pages/SettingsBackdropGrid.h"
#include "pages/TileContext.h"
#include "platform/DevelopmentPreview.h"
#include "views/LauncherView.h"
#include "views/ModelSync.h"
#include "views/PanelLayers.h"

namespace LauncherScreen {

namespace {

// The still copy of the page behind the settings, laid out like the live page and painted
// again when the model changed while it shows.
void installSettingsBackdropGrid(LauncherView &view, TileContext &tiles, ModelSync &sync)
{
    view.setSettingsBackdropGridFactory([&view, &tiles, &sync](QWidget *parent) -> QWidget * {
        auto *grid = new SettingsBackdropGrid(tiles, parent);
        const auto follow = [grid](const LauncherMetrics::GridMetrics &metrics) {
            grid->setMetrics(metrics.iconSize, metrics.tileWidth);
        };
        follow(view.gridMetrics());
        QObject::connect(&view, &LauncherView::gridMetricsChanged, grid, follow);
        sync.addStep(grid, [grid] {
            if (grid->isVisible())
                grid->update();
        });
        return grid;
    });
}

} // namespace

LauncherView *make(LauncherModel &model, ModelSync &sync, FrameClock *clock, bool developmentPreview)
{
    auto *view = new LauncherView(model, sync, nullptr, clock);
    FrameClock &frames = clock ? *clock : FrameClock::shared();
    auto *tiles = new TileContext(model, frames, view);
    PanelLayers::install(*view, clock);
    installSettingsBackdropGrid(*view, *tiles, sync);
    if (developmentPreview)
        view->setPreviewBuild(PreviewBuild {DevelopmentPreview::build(), DevelopmentPreview::stamp()});
    return view;
}

} // namespace LauncherScreen
