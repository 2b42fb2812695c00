#include "views/SystemFont.h"

#include <QGuiApplication>
#include <QPaintDevice>

#include <algorithm>

namespace SystemFont {

QFont of(int points, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

QFont onDevice(qreal points, QFont::Weight weight, const QPaintDevice &device)
{
    QFont font = QGuiApplication::font();
    const int dpi = std::max(1, device.logicalDpiY());
    font.setPointSizeF(std::max<qreal>(points, 0.1) * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

} // namespace SystemFont
