#include "views/SystemFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintDevice>

#include <algorithm>

namespace SystemFont {

namespace {

// A CJK face draws Latin letters too; the reverse falls back glyph by glyph to another face
// with other metrics, which shifts the Chinese characters off the Latin baseline.
const QString kCoveringFamily = QStringLiteral("Noto Sans CJK SC");

QFont base()
{
    QFont font = QGuiApplication::font();
    font.setFamilies({family()});
    return font;
}

} // namespace

QString family()
{
    static const bool installed = QFontDatabase::families().contains(kCoveringFamily);
    return installed ? kCoveringFamily : QGuiApplication::font().family();
}

QFont of(int points, QFont::Weight weight)
{
    QFont font = base();
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

QFont onDevice(qreal points, QFont::Weight weight, const QPaintDevice &device)
{
    QFont font = base();
    const int dpi = std::max(1, device.logicalDpiY());
    font.setPointSizeF(std::max<qreal>(points, 0.1) * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

void applyToApplication()
{
    QGuiApplication::setFont(base());
}

} // namespace SystemFont
