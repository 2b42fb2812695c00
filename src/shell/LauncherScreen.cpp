#include "shell/LauncherScreen.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "pages/SettingsBackdropGrid.h"
#include "pages/TileContext.h"
#include "platform/DevelopmentPreview.h"
#include "settings/AppearanceTab.h"
#include "settings/ApplicationIconSection.h"
#include "settings/IconCropPanel.h"
#include "settings/PermissionCenterPanel.h"
#include "settings/SettingsPanel.h"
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

// The settings panel is made anew each time it opens, so its appearance tab gets the icon
// choices then, drawn for the appearance of that moment.
void installSettings(
    LauncherView &view, LauncherModel &model, ModelSync &sync, std::function<bool()> darkAppearance)
{
    view.setLayerContent(LauncherLayer::Settings,
        [&model, &sync, darkAppearance = std::move(darkAppearance)](QWidget *parent) -> QWidget * {
            auto *panel = new SettingsPanel(model, sync, parent);
            auto *icons = new ApplicationIconSection(model, sync);
            icons->setDarkAppearance(darkAppearance && darkAppearance());
            panel->appearanceTab()->setIconSection(icons);
            return panel;
        });
    view.setLayerContent(LauncherLayer::PermissionCenter,
        [&model, &sync](QWidget *parent) { return new PermissionCenterPanel(model, sync, parent); });
}

} // namespace

LauncherView *make(LauncherModel &model, ModelSync &sync, FrameClock *clock, bool developmentPreview,
    std::function<bool()> darkAppearance)
{
    auto *view = new LauncherView(model, sync, nullptr, clock);
    PanelLayers::install(*view, clock);
    view->setLayerContent(LauncherLayer::IconCrop, IconCropPanel::layerContent(*view));
    installSettings(*view, model, sync, std::move(darkAppearance));
    // The backdrop draws the pictures the pages already hold.
    installSettingsBackdropGrid(*view, view->tileContext(), sync);
    if (developmentPreview)
        view->setPreviewBuild(PreviewBuild {DevelopmentPreview::build(), DevelopmentPreview::stamp()});
    return view;
}

} // namespace LauncherScreen
