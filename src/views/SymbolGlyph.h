#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The few symbols of the launcher's chrome, drawn with paths so that they scale with their
// box and need no icon font. Each fills or strokes inside `box` (a square, its side the
// symbol's font size) in `colour`, antialiased, and leaves the painter as it found it.
namespace SymbolGlyph {

// A lens with a handle towards the bottom right: the search field's symbol.
void magnifyingGlass(QPainter &painter, const QRectF &box, const QColor &colour);
// A filled disc with an x cut out of it: the search field's clear button.
void xmarkCircleFill(QPainter &painter, const QRectF &box, const QColor &colour);
// A ring around three dots: the settings button.
void ellipsisCircle(QPainter &painter, const QRectF &box, const QColor &colour);
// Nine small squares in three rows: the empty launcher.
void squareGrid3x3(QPainter &painter, const QRectF &box, const QColor &colour);

} // namespace SymbolGlyph
