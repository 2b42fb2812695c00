#pragma once

#include "session/ColorScheme.h"

#include <QPalette>
#include <QString>

#include <optional>

// Whether the program's own icon takes its dark variant: the decision in three levels and
// the readers of its first and last level.
namespace DarkAppearance {

// GNOME's stored colour scheme (the text of "color-scheme" in "org.gnome.desktop.interface",
// such as "prefer-dark"), or none where that setting is not installed.
std::optional<QString> storedColorScheme();

// Light text on a dark window: what a desktop's dark theme gives the application's palette.
bool paletteIsDark(const QPalette &palette);

// The scheme the desktop states, the first of these two levels that has an answer (true for
// dark; none when neither states one):
//  1. a stored colour scheme that states a preference: "prefer-dark" is dark and
//     "prefer-light" light, in any letter case; "default", any other text or none has no
//     answer (it is what GNOME stores for its light look and other desktops leave alone);
//  2. the portal's colour scheme: dark or light when it prefers one.
std::optional<bool> stated(const std::optional<QString> &storedColorScheme, ColorScheme portalScheme);

// The decision, first level that has an answer wins:
//  1. and 2. stated(), above;
//  3. the palette: paletteIsDark.
bool decide(const std::optional<QString> &storedColorScheme, ColorScheme portalScheme, bool paletteIsDark);

} // namespace DarkAppearance
