#include "settings/SettingsText.h"

#include "views/GlassMaterial.h"
#include "views/SystemFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>

#include <cmath>

namespace SettingsText {

namespace {

constexpr int kHeadlineSize = 13;
constexpr int kBodySize = 13;
constexpr int kCaptionSize = 10;
constexpr int kCaption2Size = 10;

} // namespace

QFont font(int points, QFont::Weight weight)
{
    return SystemFont::of(points, weight);
}

QFont headline()
{
    return font(kHeadlineSize, QFont::Bold);
}

QFont body()
{
    return font(kBodySize);
}

QFont caption()
{
    return font(kCaptionSize);
}

QFont caption2()
{
    return font(kCaption2Size);
}

QFont monospacedCaption()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kCaptionSize);
    return font;
}

QColor accent(qreal opacity)
{
    QColor colour(10, 132, 255);
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor primary(qreal opacity)
{
    QColor colour = GlassMaterial::darkPalette().color(QPalette::WindowText);
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

FittedLine fitLine(const QString &text, const QFont &font, qreal width, qreal minimumScale)
{
    const qreal fullSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    QFont fitted = font;
    // Whole pixel sizes from the full size down to the smallest allowed.
    for (int size = int(fullSize); size >= int(std::ceil(fullSize * minimumScale)); --size) {
        fitted.setPixelSize(size);
        if (QFontMetricsF(fitted).horizontalAdvance(text) <= width)
            return {fitted, text};
    }
    return {fitted, QFontMetricsF(fitted).elidedText(text, Qt::ElideRight, width)};
}

void setForegroundOpacity(QLabel *label, qreal opacity)
{
    // A palette that sets this one role: the label inherits every other one.
    QPalette palette;
    palette.setColor(QPalette::WindowText, primary(opacity));
    label->setPalette(palette);
    // Inside a button (a transition card) a label takes the button's background role and so
    // would write in the button text colour, the full primary colour.
    label->setForegroundRole(QPalette::WindowText);
}

QLabel *label(const QString &text, const QFont &font, qreal opacity, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    if (opacity < 1)
        setForegroundOpacity(label, opacity);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return label(text, headline(), 1, parent);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    QLabel *line = label(text, SettingsText::caption(), kCaptionOpacity, parent);
    line->setWordWrap(true);
    return line;
}

QWidget *gap(qreal height, QWidget *parent)
{
    auto *space = new QWidget(parent);
    space->setFixedHeight(int(std::lround(height)));
    return space;
}

} // namespace SettingsText
