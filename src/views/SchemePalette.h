#pragma once

#include <QPalette>

// The two complete palettes the launcher draws with: the light and the dark colour scheme.
// Every role of every colour group is set, so that a widget given one inherits nothing from
// the desktop's theme and Qt's own controls (drawn by the Fusion style, which takes all its
// colours from the palette) look alike on every desktop. The application takes the one of
// the desktop's scheme; the content of dark glass always takes the dark one.
namespace SchemePalette {

QPalette light();
QPalette dark();
// dark() when `dark`, else light().
QPalette of(bool dark);

// Whether `palette` reads as dark: light text on a dark window.
bool isDark(const QPalette &palette);

} // namespace SchemePalette
