#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QLabel;
class QWidget;

// The type and colours shared by the application-icon panels (the crop panel and the icon
// choices of the settings). Sizes are in points, one point being one device-independent
// pixel as in the rest of the geometry; colours derive from the palette the panel's glass
// gives its content, so they follow the glass.
namespace IconPanelStyle {

// The opacity of the primary (text) colour for secondary texts, and for explanatory
// captions of the settings.
inline constexpr float kSecondaryOpacity = 0.55f;
inline constexpr float kCaptionOpacity = 0.76f;

// The settings' section headings (13 points, semibold) and captions (10 points).
QFont headline();
QFont caption();

// The primary (text) colour of `palette` at `opacity`.
QColor primary(const QPalette &palette, float opacity = 1);
// The accent colour: the palette's highlight, which the desktop's theme sets.
QColor accent(const QPalette &palette);

// A plain-text label in `font` and the primary colour.
QLabel *label(const QString &text, const QFont &font, QWidget *parent = nullptr);

} // namespace IconPanelStyle
