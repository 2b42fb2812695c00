#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The type and colours shared by the application-icon panels (the crop panel and the icon
// choices of the settings), which sit on dark glass and write in the launcher's white ink
// (LauncherInk) at these opacities.
namespace IconPanelStyle {

// The ink's opacity for secondary texts, and for the explanatory captions of the settings.
inline constexpr qreal kSecondaryOpacity = 0.55;
inline constexpr qreal kCaptionOpacity = 0.76;

// The settings' section headings (13 points, semibold) and captions (10 points).
QFont headline();
QFont caption();

// The accent colour: the palette's highlight, which the desktop's theme sets.
QColor accent(const QPalette &palette);

} // namespace IconPanelStyle
