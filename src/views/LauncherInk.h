#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

// The launcher draws its texts and symbols in white at a few opacities over the darkened
// wallpaper.
namespace LauncherInk {

// White at `opacity` (0 to 1).
QColor white(qreal opacity = 1);

// A label in `font`, white at `opacity`, that shows its text as it is (never markup, never a
// mnemonic) and takes no clicks.
QLabel *plainLabel(QWidget *parent, const QFont &font, qreal opacity = 1);

} // namespace LauncherInk
