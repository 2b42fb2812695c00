#pragma once

class FrameClock;
class LauncherModel;
class LauncherView;
class ModelSync;

// Builds the launcher window's content: the root view with every panel the program has put
// into its layers, so that the delegate and the tests get the same screen.
namespace LauncherScreen {

// The root view of `model`, following it through the window's `sync`: the page overview,
// the open folder and the rename alert in their layers, the still page behind the settings
// and, in a development preview, the build badge. Its animations run on `clock` (the
// program's frame clock when null), which must outlive it.
LauncherView *make(LauncherModel &model, ModelSync &sync, FrameClock *clock, bool developmentPreview);

} // namespace LauncherScreen
