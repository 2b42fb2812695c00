#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QLabel;
class QPushButton;
class QWidget;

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

// A label showing `text` as it is in `font`, in the ink at `opacity`.
QLabel *label(const QString &text, const QFont &font, qreal opacity, QWidget *parent);

// How a push button of the panels looks: a standard one on faint ink, a prominent one (the
// panel's default action) in the accent colour, or a plain one that is only text in the
// accent colour.
enum class ButtonLook { Standard, Prominent, Plain };

// A push button titled `text` (one of the panels' own titles) in `look`, for dark glass;
// dimmed while disabled.
QPushButton *button(const QString &text, ButtonLook look, QWidget *parent = nullptr);

} // namespace IconPanelStyle
