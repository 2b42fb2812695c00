#pragma once

#include <QColor>
#include <QPalette>

class QPainter;
class QPainterPath;

// The translucent materials of the launcher's chrome, painted: the regular material that
// small floating controls sit on (light or dark with its surroundings, or dark when forced)
// and the dark material of whole panels. They tint what lies behind them; the wallpaper
// below is already blurred, so no blur of their own is needed.
namespace GlassMaterial {

// The two materials.
enum class Kind {
    Regular, // floating controls: the editing bar, the toast, the page overview's button
    Panel, // whole panels: folder, settings, icon crop, uninstall
};

// The fill of `kind` in a dark or a light surrounding (panels are always dark).
QColor fill(Kind kind, bool dark);

// Fills `shape` with the material, antialiased.
void paint(QPainter &painter, const QPainterPath &shape, Kind kind, bool dark);

// Whether a palette reads as dark: light text on a dark window.
bool isDark(const QPalette &palette);

// The palette of everything inside dark glass: the complete dark scheme (SchemePalette),
// so that Qt's own controls there (buttons, check boxes, menus of a combo box, steppers,
// fields, scroll bars) are drawn dark and legible whatever the application's scheme.
QPalette darkPalette();

} // namespace GlassMaterial
