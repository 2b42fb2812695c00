/*
 * Paints an alert's plate and builds its labels and buttons in colours taken from the widget's
 * palette. Buttons carry their colours in style sheets, which do not follow the palette, so each
 * one is remembered with its look and styled again when the palette changes. The plate reads its
 * scheme at every paint and needs only a repaint.
 */
#include "views/AlertBox.h"

#include "views/GlassMetrics.h"
#include "views/SchemePalette.h"
#include "views/StyleSheetText.h"
#include "views/SystemFont.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kButtonFontSize = 13;
constexpr int kButtonMinimumHeight = 28;

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

AlertBox::AlertBox(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{ }

bool AlertBox::isDark() const
{
    return SchemePalette::isDark(palette());
}

QColor AlertBox::fill(bool dark)
{
    return dark ? QColor(44, 44, 48) : QColor(242, 242, 244);
}

QColor AlertBox::outline(bool dark)
{
    return dark ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 38);
}

QColor AlertBox::destructive(bool dark)
{
    return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

// The label gets the box as parent but no position; placing it is up to the caller, as with
// button().
QLabel *AlertBox::label(const QString &text, const QFont &font)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QPushButton *AlertBox::button(const QString &text, ButtonLook look)
{
    auto *button = new QPushButton(this);
    // Qt takes a single "&" in a button's text as a shortcut mark, so "Save & Quit" is passed as
    // "Save && Quit" to show one.
    button->setText(QString(text).replace(u'&', QStringLiteral("&&")));
    button->setFont(SystemFont::of(kButtonFontSize, QFont::Medium));
    button->setMinimumHeight(kButtonMinimumHeight);
    button->setCursor(Qt::ArrowCursor);
    // Held through a QPointer, so a button deleted elsewhere turns null here instead of dangling.
    m_buttons.append({button, look});
    styleButton(button, look);
    return button;
}

void AlertBox::styleButton(QPushButton *button, ButtonLook look) const
{
    const bool dark = isDark();
    // The Active group is named explicitly, so the colours do not depend on whether the window was
    // active at the moment of styling.
    const QColor text = palette().color(QPalette::Active, QPalette::WindowText);
    const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
    QColor colour = text;
    QColor background = dark ? withAlpha(Qt::white, 0.14) : withAlpha(Qt::black, 0.06);
    QColor pressed = dark ? withAlpha(Qt::white, 0.26) : withAlpha(Qt::black, 0.14);
    QColor border = dark ? withAlpha(Qt::white, 0.08) : withAlpha(Qt::black, 0.14);
    // Standard buttons keep the translucent tints above; the other looks take an opaque fill with
    // white text.
    if (look != ButtonLook::Standard) {
        const QColor fill = look == ButtonLook::Prominent ? accent : destructive(dark);
        colour = Qt::white;
        background = fill;
        // A factor of 125 divides the brightness by 1.25: the light destructive red goes from 255
        // to 204 in its strongest channel. The border, at 110, darkens less.
        pressed = fill.darker(125);
        border = fill.darker(110);
    }
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 7px; "
                       "padding: 4px 14px; } QPushButton:pressed { background: %4; } "
                       "QPushButton:disabled { color: %5; }")
            .arg(StyleSheetText::colour(colour), StyleSheetText::colour(background),
                StyleSheetText::colour(border), StyleSheetText::colour(pressed),
                StyleSheetText::colour(withAlpha(colour, 0.35))));
}

void AlertBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark();
    // The hairline lies inside the edge, over the plate.
    const QRectF bounds(rect());
    painter.fillPath(GlassMetrics::roundedRect(bounds, m_radius), fill(dark));
    painter.setPen(QPen(outline(dark), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path, so the path moves in by half: in a box 300 wide it
    // runs from 0.5 to 299.5 and the line covers 0 to 300. The radius shrinks equally to keep the
    // corners parallel.
    painter.drawPath(GlassMetrics::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5));
}

void AlertBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The box inherits its palette, so a scheme change set further up arrives here as this event.
    if (event->type() != QEvent::PaletteChange)
        return;
    for (const auto &[button, look] : m_buttons) {
        if (button)
            styleButton(button, look);
    }
    update();
}

// The alert takes every click inside it; none reaches the page beneath.
void AlertBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

// QWidget ignores mouse events by default, which would hand them to the parent, hence the explicit
// accept in each handler.
void AlertBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void AlertBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void AlertBox::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}
