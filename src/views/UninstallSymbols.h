#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The symbols of the uninstall panels, drawn with paths inside a square `box` (its side the
// symbol's font size) in `colour`; each leaves the painter as it found it.
namespace UninstallSymbols {

// A folder outline ("folder") and a filled folder ("folder.fill").
void folder(QPainter &painter, const QRectF &box, const QColor &colour);
void folderFill(QPainter &painter, const QRectF &box, const QColor &colour);
// A page with a folded corner ("doc").
void doc(QPainter &painter, const QRectF &box, const QColor &colour);
// A ring with an "i" ("info.circle").
void infoCircle(QPainter &painter, const QRectF &box, const QColor &colour);
// A filled disc with a check mark cut out ("checkmark.circle.fill").
void checkmarkCircleFill(QPainter &painter, const QRectF &box, const QColor &colour);
// A lens with an exclamation mark inside ("exclamationmark.magnifyingglass").
void exclamationMagnifier(QPainter &painter, const QRectF &box, const QColor &colour);

} // namespace UninstallSymbols
