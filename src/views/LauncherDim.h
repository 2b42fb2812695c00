#pragma once

// The opacities of the black layers that dim the launcher under each panel or mode. Each
// dim is plain black over the whole window it lies in; the launcher window uses six of them
// and the backdrop strip over the menu bar repeats all eight, so that the strip darkens
// together with the screen below it.
namespace LauncherDim {

inline constexpr double pageOverview = 0.12;
inline constexpr double folder = 0.35;
inline constexpr double settings = 0.52;
inline constexpr double permissions = 0.6; // the backdrop strip only
inline constexpr double iconCrop = 0.48;
inline constexpr double rename = 0.35; // the backdrop strip only
inline constexpr double uninstall = 0.4;
inline constexpr double uninstallResult = 0.45;

} // namespace LauncherDim
