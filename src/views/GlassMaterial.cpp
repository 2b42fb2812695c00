/*
 * Picks a translucent fill by kind and scheme and paints shapes with it, leaving the palette
 * questions to SchemePalette.
 */
#include "views/GlassMaterial.h"

#include "views/SchemePalette.h"

#include <QPainter>
#include <QPainterPath>

namespace GlassMaterial {

QColor fill(Kind kind, bool dark)
{
    switch (kind) {
    case Kind::Panel:
        return QColor(28, 28, 30, 214);
    case Kind::Regular:
        break;
    }
    return dark ? QColor(44, 44, 48, 184) : QColor(246, 246, 248, 190);
}

void paint(QPainter &painter, const QPainterPath &shape, Kind kind, bool dark)
{
    // The antialiasing hint is part of the painter's state, so saving and restoring keeps it from
    // leaking into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill(kind, dark));
    painter.restore();
}

bool isDark(const QPalette &palette)
{
    return SchemePalette::isDark(palette);
}

QPalette darkPalette()
{
    return SchemePalette::dark();
}

} // namespace GlassMaterial
