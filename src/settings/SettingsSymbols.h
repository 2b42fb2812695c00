#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

#include <functional>

class QPainter;

// The symbols of the settings panel beside those of the launcher's chrome (SymbolGlyph, whose
// three-by-three grid marks the tab "外观与布局"), drawn with paths so that they scale with their box and
// need no icon font. Each draws inside `box` (a square, its side the symbol's size) in
// `colour`, antialiased, and leaves the painter as it found it.
namespace SettingsSymbols {

// A symbol drawn in a box: one of the functions below.
using Symbol = std::function<void(QPainter &painter, const QRectF &box, const QColor &colour)>;

// `symbol` drawn on a transparent pixmap `side` points square at `pixelRatio`, for labels and
// buttons that show a picture.
QPixmap pixmap(const Symbol &symbol, qreal side, const QColor &colour, qreal pixelRatio);

// An outlined square with two shorter edges stacked above it: the tab "应用管理".
void squareStack(QPainter &painter, const QRectF &box, const QColor &colour);
// A flat outlined drive with a light: the tab "数据与关于".
void externalDrive(QPainter &painter, const QRectF &box, const QColor &colour);
// An outlined folder with its tab: an extra application folder.
void folder(QPainter &painter, const QRectF &box, const QColor &colour);
// A ring with a bar across: the button that removes a folder.
void minusCircle(QPainter &painter, const QRectF &box, const QColor &colour);
// A filled disc with a check mark cut out of it: the chosen transition card.
void checkmarkCircleFill(QPainter &painter, const QRectF &box, const QColor &colour);

} // namespace SettingsSymbols
