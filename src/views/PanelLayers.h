#pragma once

class FrameClock;
class LauncherView;

// Puts the panels of the page overview, the open folder, the rename alert and the two
// uninstall panels into the launcher view's layers, and makes the folder's dim take icons dragged out of the folder.
namespace PanelLayers {

// Installs the five layers' contents and the folder dim's drop handler on `view`. The
// panels' animations run on `clock` (the program's frame clock when none is given), which
// must outlive the view.
void install(LauncherView &view, FrameClock *clock = nullptr);

} // namespace PanelLayers
