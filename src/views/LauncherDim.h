#pragma once

// The opacities of the black layers that dim the launcher under each panel or mode. Each
// dim is plain black over the whole window it lies in; the launcher window and the backdrop
// strip over the menu bar use the same six, so that the strip darkens together with the
// screen below it and nothing marks where the two windows meet. The alerts (the rename alert
// and the permission centre) dim neither: a dim of the strip alone would lay a dark band
// over the top of the screen.
namespace LauncherDim {

inline constexpr double pageOverview = 0.12;
inline constexpr double folder = 0.35;
inline constexpr double settings = 0.52;
inline constexpr double iconCrop = 0.48;
inline constexpr double uninstall = 0.4;
inline constexpr double uninstallResult = 0.45;

} // namespace LauncherDim
