/*
 * Measures and paints a tab as one centred group of symbol and title. sizeHint() and paintEvent()
 * build on the same constants and font, so a change to the spacing of one has to be matched in the
 * other. Being checkable only enables the tinted state: clicks do not toggle it, and the owner has
 * to call setChecked().
 */
#include "settings/SettingsTabButton.h"

#include "settings/SettingsPanelMetrics.h"
#include "settings/SettingsText.h"
#include "views/GlassMetrics.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

using namespace SettingsPanelMetrics;

SettingsTabButton::SettingsTabButton(const QString &title, SettingsSymbols::Symbol symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
{
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setFont(SettingsText::font(kTabTitleSize, QFont::Medium));
    setCursor(Qt::ArrowCursor);
}

QSize SettingsTabButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = kTabButtonPadding.left() + kTabSymbolSide + kTabSymbolSpacing
        + metrics.horizontalAdvance(text()) + kTabButtonPadding.right();
    // The minimum height wins until the padded content exceeds it: text 16 high needs 9 + 16 + 9 =
    // 34 and still gets 38.
    const qreal height = std::max(kTabButtonMinimumHeight,
        kTabButtonPadding.top() + std::max(metrics.height(), kTabSymbolSide) + kTabButtonPadding.bottom());
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void SettingsTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (isChecked())
        painter.fillPath(
            GlassMetrics::roundedRect(bounds, kTabButtonRadius), SettingsText::accent(kTabSelectedOpacity));

    const QColor colour = SettingsText::primary(isDown() ? 0.6 : 1);
    const QFontMetricsF metrics(font());
    const qreal contentWidth = kTabSymbolSide + kTabSymbolSpacing + metrics.horizontalAdvance(text());
    // Centring the group rather than starting at the padding keeps it in the middle when a layout
    // makes the button wider than its hint.
    const qreal left = bounds.center().x() - contentWidth / 2;
    const QRectF symbolBox(left, bounds.center().y() - kTabSymbolSide / 2, kTabSymbolSide, kTabSymbolSide);
    // Calling an empty std::function would throw, so a tab without a symbol just leaves its space
    // blank.
    if (m_symbol)
        m_symbol(painter, symbolBox, colour);
    painter.setPen(colour);
    painter.setFont(font());
    const QRectF textBox(symbolBox.right() + kTabSymbolSpacing, bounds.top(),
        bounds.right() - symbolBox.right() - kTabSymbolSpacing, bounds.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
