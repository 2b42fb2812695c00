#include "views/SystemFont.h"

#include <QGuiApplication>

namespace SystemFont {

QFont of(int points, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

} // namespace SystemFont
