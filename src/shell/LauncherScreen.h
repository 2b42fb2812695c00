#pragma once

#include <functional>

class FrameClock;
class LauncherModel;
class LauncherView;
class ModelSync;

// Builds the launcher window's content: the root view with every panel the program has put
// into its layers, so that the delegate and the tests get the same screen.
namespace LauncherScreen {

// The root view of `model`, following it through the window's `sync`: the page overview,
// the open folder, the icon crop, the rename alert, the uninstall panels, the settings with
// the icon choices (drawn for `darkAppearance`, read whenever the settings open; light when
// empty) and the permission centre in their layers, the still page behind the settings and,
// in a development preview, the build badge. Its animations run on `clock` (the program's
// frame clock when null), which must outlive it.
LauncherView *make(LauncherModel &model, ModelSync &sync, FrameClock *clock, bool developmentPreview,
    std::function<bool()> darkAppearance = {});

} // namespace LauncherScreen
