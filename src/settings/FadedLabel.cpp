/*
 * Derives a label's text colour from its parent's palette, at construction and again on each
 * parent or palette change.
 */
#include "settings/FadedLabel.h"

#include "settings/IconPanelStyle.h"

#include <QApplication>
#include <QEvent>

FadedLabel::FadedLabel(const QString &text, const QFont &font, float opacity, QWidget *parent)
    : QLabel(text, parent)
    , m_opacity(opacity)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    takeColour();
}

void FadedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        takeColour();
}

void FadedLabel::takeColour()
{
    if (m_settingPalette)
        return;
    // Taken from the parent, since the label's own WindowText already holds the colour set here
    // last time.
    const QPalette surroundings = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own = palette();
    const QColor colour = IconPanelStyle::primary(surroundings, m_opacity);
    if (own.color(QPalette::WindowText) == colour)
        return;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        own.setColor(group, QPalette::WindowText, colour);
    // setPalette sends a PaletteChange, which comes back here through changeEvent; the flag ends
    // that nested call at once.
    m_settingPalette = true;
    setPalette(own);
    m_settingPalette = false;
}
