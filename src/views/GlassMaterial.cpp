#include "views/GlassMaterial.h"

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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill(kind, dark));
    painter.restore();
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor text(Qt::white);
    QColor secondary(Qt::white);
    secondary.setAlphaF(0.55f);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, secondary);
    palette.setColor(QPalette::Disabled, QPalette::Text, secondary);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, secondary);
    palette.setColor(QPalette::Window, QColor(30, 30, 32));
    palette.setColor(QPalette::Base, QColor(38, 38, 42));
    palette.setColor(QPalette::AlternateBase, QColor(48, 48, 52));
    palette.setColor(QPalette::Button, QColor(58, 58, 62));
    palette.setColor(QPalette::ToolTipBase, QColor(48, 48, 52));
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

} // namespace GlassMaterial
