#pragma once

#include <QString>

class QFontMetricsF;

// Captions cut to the line they are drawn on.
namespace CaptionText {

// `text` elided at its end to at most `width` points in the font of `metrics`, as
// QFontMetricsF::elidedText() gives it. Laying a text out to measure it costs far more than
// adding up the advances of its characters: a text of plain characters whose advances fit
// with room to spare is taken as it is without being laid out.
QString elided(const QFontMetricsF &metrics, const QString &text, qreal width);

} // namespace CaptionText
