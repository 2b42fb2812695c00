/*
 * Stacks preview, title and detail in a vertical layout and keeps the checkmark outside it, so the
 * checkmark has to be placed by hand on each resize. The button's checked flag is the one record
 * of being chosen: setSelected() writes it, and paintEvent() reads it to pick the fill and the
 * outline. Resizing also refits the detail line, since the card may become narrower than its text.
 */
#include "settings/TransitionCard.h"

#include "settings/SettingsPanelMetrics.h"
#include "settings/SettingsSymbols.h"
#include "settings/SettingsText.h"
#include "settings/TransitionExampleView.h"
#include "views/GlassMetrics.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace SettingsPanelMetrics;

// The preview is made without a parent; the constructor it is handed to adopts it.
TransitionCard::TransitionCard(PageTransitionStyle style, QWidget *parent)
    : TransitionCard(style, new TransitionExampleView(style), parent)
{ }

TransitionCard::TransitionCard(PageTransitionStyle style, TransitionExampleView *preview, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_preview(preview)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("页面切换效果：") + PageTransitionStyles::title(style));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *stack = new QVBoxLayout(this);
    const int padding = int(kCardPadding);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(int(kCardInnerSpacing));
    m_preview->setParent(this);
    m_preview->setFixedHeight(int(kCardPreviewHeight));
    stack->addWidget(m_preview);
    m_title = SettingsText::label(
        PageTransitionStyles::title(style), SettingsText::font(kCardTitleSize, QFont::DemiBold), 1, this);
    stack->addWidget(m_title);
    m_detail = SettingsText::label(
        PageTransitionStyles::detail(style), SettingsText::caption2(), SettingsText::kSecondaryOpacity, this);
    stack->addWidget(m_detail);
    m_checkmark = new QLabel(this);
    m_checkmark->setFixedSize(int(kCheckmarkSide), int(kCheckmarkSide));
    m_checkmark->hide();
    // With the children ignoring the mouse, a press anywhere on the card reaches the button
    // itself.
    for (QWidget *child : {static_cast<QWidget *>(m_preview), static_cast<QWidget *>(m_title),
             static_cast<QWidget *>(m_detail), static_cast<QWidget *>(m_checkmark)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// nextCheckState() is empty, so a click leaves the checked flag alone and the choice changes
// through this call. The checkmark is rendered anew on each selection, with the accent colour and
// pixel ratio of that moment.
void TransitionCard::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    if (selected) {
        m_checkmark->setPixmap(SettingsSymbols::pixmap(SettingsSymbols::checkmarkCircleFill, kCheckmarkSide,
            SettingsText::accent(), devicePixelRatioF()));
        m_checkmark->raise();
    }
    m_checkmark->setVisible(selected);
    update();
}

QSize TransitionCard::sizeHint() const
{
    return QSize(layout()->sizeHint().width(), layout()->sizeHint().height());
}

QSize TransitionCard::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the card below its texts' natural width; the height stays
    // what the contents need.
    return QSize(0, layout()->minimumSize().height());
}

void TransitionCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_checkmark->move(checkmarkFrame(size()).topLeft().toPoint());
    fitDetail();
}

void TransitionCard::fitDetail()
{
    const qreal width = this->width() - 2 * kCardPadding;
    if (width <= 0)
        return;
    // Fits from the style's full text and base font, not from what the label holds, so a card that
    // widens again regains what a narrower width took away.
    const auto fitted = SettingsText::fitLine(
        PageTransitionStyles::detail(m_style), SettingsText::caption2(), width, kDetailMinimumScale);
    m_detail->setFont(fitted.font);
    m_detail->setText(fitted.text);
}

void TransitionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const bool selected = isChecked();
    painter.fillPath(GlassMetrics::roundedRect(bounds, kCardRadius),
        selected ? SettingsText::accent(kCardSelectedFill) : SettingsText::primary(kCardFill));
    if (selected) {
        // Stroked inside the edge: a one-point line whose outer side is the card's edge.
        painter.setPen(QPen(SettingsText::accent(kCardSelectedStroke), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(GlassMetrics::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5));
    }
}
