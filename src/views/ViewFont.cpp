#include "views/ViewFont.h"

#include <QGuiApplication>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace ViewFont {

QFont system(qreal size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    return font;
}

QFont system(qreal size, QFont::Weight weight, const QPaintDevice &device)
{
    QFont font = QGuiApplication::font();
    // Qt turns points into pixels with the device's logical resolution; going the other
    // way here makes the text exactly `size` pixels on any device.
    const int dpi = std::max(1, device.logicalDpiY());
    font.setPointSizeF(std::max<qreal>(size, 0.1) * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

} // namespace ViewFont
