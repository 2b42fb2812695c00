#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The text styles the settings panel and the permission centre share. Sizes are in points,
// a point being one device-independent pixel as in the rest of the geometry.
namespace SettingsText {

// Explanatory captions draw the primary colour at this opacity.
inline constexpr qreal kCaptionOpacity = 0.76;
// The secondary foreground (a card's detail).
inline constexpr qreal kSecondaryOpacity = 0.55;

// The application's font at `points` and `weight` (SystemFont::of).
QFont font(int points, QFont::Weight weight = QFont::Normal);
// Section headings.
QFont headline();
// Ordinary text and controls.
QFont body();
// Explanatory captions.
QFont caption();
// The smallest text: a transition card's detail.
QFont caption2();
// The caption in a fixed-width face: the data location.
QFont monospacedCaption();

// The accent colour of selections on dark glass.
QColor accent(qreal opacity = 1);
// The primary foreground at `opacity`: the panels are always dark glass, so this is the text
// colour of the dark palette.
QColor primary(qreal opacity = 1);

// A label of plain text (never read as markup) in `font`, drawn in the primary colour at
// `opacity`.
QLabel *label(const QString &text, const QFont &font, qreal opacity = 1, QWidget *parent = nullptr);
// A section heading.
QLabel *heading(const QString &text, QWidget *parent = nullptr);
// An explanatory caption, wrapped across lines.
QLabel *caption(const QString &text, QWidget *parent = nullptr);
// An empty element `height` points high that ends a section.
QWidget *gap(qreal height, QWidget *parent = nullptr);

// A single line of text made to fit a width.
struct FittedLine
{
    QFont font;
    QString text;
};
// `text` in `font` shrunk as far as `minimumScale` of its size to fit `width`, and cut with
// an ellipsis at its end when it still does not fit.
FittedLine fitLine(const QString &text, const QFont &font, qreal width, qreal minimumScale);

// Draws `label` in the primary colour at `opacity`; its other colours stay inherited.
void setForegroundOpacity(QLabel *label, qreal opacity);

} // namespace SettingsText
