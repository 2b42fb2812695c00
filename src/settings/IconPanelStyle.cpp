#include "settings/IconPanelStyle.h"

#include "views/SystemFont.h"

#include <QLabel>

namespace IconPanelStyle {

QFont headline()
{
    return SystemFont::of(13, QFont::DemiBold);
}

QFont caption()
{
    return SystemFont::of(10);
}

QColor primary(const QPalette &palette, float opacity)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QLabel *label(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace IconPanelStyle
