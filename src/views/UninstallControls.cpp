/*
 * Builds and paints the widgets the uninstall panels are made of. The factory functions configure
 * stock Qt widgets through fonts, palettes and style sheets and hand them to the given parent,
 * which then owns them. The symbol widgets paint themselves by centring a square box in their own
 * rectangle and calling a symbol painter on it. The eliding label keeps its full text apart from
 * the text shown and cuts it again at every resize. The spinner's timer advances a step that the
 * paint event turns into fading spokes, and it runs only between the show and hide events.
 */
#include "views/UninstallControls.h"

#include "views/GlassMaterial.h"
#include "views/LauncherInk.h"
#include "views/StyleSheetText.h"
#include "views/SymbolGlyph.h"
#include "views/SystemFont.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>

namespace UninstallControls {

QColor orange()
{
    return QColor(0xff, 0x9f, 0x0a);
}

QColor green()
{
    return QColor(0x30, 0xd1, 0x58);
}

QColor red()
{
    return QColor(0xff, 0x45, 0x3a);
}

QColor cyan()
{
    return QColor(0x64, 0xd2, 0xff);
}

QColor accent()
{
    return QColor(0x0a, 0x84, 0xff);
}

QPushButton *capsuleButton(const QString &text, const QColor &fill, const QColor &textColour, int horizontal,
    int vertical, int radius, int fontSize, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // QPushButton reads "&" as a mnemonic; outside text must show as it is.
    button->setText(QString(text).replace(u'&', QStringLiteral("&&")));
    button->setFont(SystemFont::of(fontSize));
    button->setCursor(Qt::ArrowCursor);
    // A click leaves the keyboard focus where it is, so the panel around the button keeps
    // receiving its keys.
    button->setFocusPolicy(Qt::NoFocus);
    QColor pressed = fill;
    // A fill of alpha 20 becomes 60 while pressed; an opaque one is capped at 255 and keeps its
    // colour.
    pressed.setAlpha(std::min(255, fill.alpha() + 40));
    QColor disabledText = textColour;
    disabledText.setAlphaF(textColour.alphaF() * 0.4f);
    QColor disabledFill = fill;
    disabledFill.setAlphaF(fill.alphaF() * 0.45f);
    // Each single arg() fills the lowest-numbered marker left, so the calls must stay in the order
    // radius, vertical, horizontal. The style sheet's padding names the vertical inset first, the
    // reverse of this function's parameters.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; "
                       "padding: %4px %5px; } QPushButton:pressed { background: %6; } "
                       "QPushButton:disabled { color: %7; background: %8; }")
            .arg(StyleSheetText::colour(textColour), StyleSheetText::colour(fill))
            .arg(radius)
            .arg(vertical)
            .arg(horizontal)
            .arg(StyleSheetText::colour(pressed), StyleSheetText::colour(disabledText),
                StyleSheetText::colour(disabledFill)));
    return button;
}

QScrollArea *listScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list is resized to the viewport's width, so its rows shrink with the area; with the
    // horizontal bar off, anything wider could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 3px; min-height: "
        "24px; "
        "margin: 0 1px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    return scroll;
}

QLabel *iconLabel(const QImage &image, int side, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(side, side);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A null image leaves the label empty but still at its fixed size, so the layout around it
    // does not shift.
    if (!image.isNull()) {
        // The picture is scaled in device pixels and then tagged with the ratio: at ratio 2 a
        // 48-point icon is up to 96 pixels a side and still covers 48 points.
        const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
        QPixmap pixmap = QPixmap::fromImage(
            image.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        label->setPixmap(pixmap);
    }
    return label;
}

QCheckBox *checkBox(const QString &text, int fontSize, int weight, QWidget *parent)
{
    auto *box = new QCheckBox(QString(text).replace(u'&', QStringLiteral("&&")), parent);
    box->setFont(SystemFont::of(fontSize, QFont::Weight(weight)));
    box->setFocusPolicy(Qt::NoFocus);
    // Its own: the panels' lists lie in scroll areas with style sheets, under which a widget
    // takes the application's palette instead of the glass's.
    box->setPalette(GlassMaterial::darkPalette());
    return box;
}

} // namespace UninstallControls

PaintedSymbol::PaintedSymbol(
    UninstallControls::SymbolPainter painter, qreal side, QColor colour, QSize frame, QWidget *parent)
    : QWidget(parent)
    , m_painter(std::move(painter))
    , m_side(side)
    , m_colour(colour)
{
    setFixedSize(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PaintedSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(QPointF(0, 0), QSizeF(m_side, m_side));
    // Moves the box's centre onto the widget's: a side of 23 in a 28 by 28 frame leaves 2.5 points
    // on each edge.
    m_painter(painter, box.translated(QRectF(rect()).center() - box.center()), m_colour);
}

RoundSymbolButton::RoundSymbolButton(int diameter, int symbolSize, qreal fillOpacity, QWidget *parent)
    : QAbstractButton(parent)
    , m_diameter(diameter)
    , m_symbolSize(symbolSize)
    , m_fillOpacity(fillOpacity)
{
    setFixedSize(diameter, diameter);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize RoundSymbolButton::sizeHint() const
{
    return QSize(m_diameter, m_diameter);
}

void RoundSymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Pressing multiplies the opacity, so 0.05 becomes 0.125; a fill above 0.4 would pass 1 here.
    painter.setBrush(LauncherInk::white(isDown() ? m_fillOpacity * 2.5 : m_fillOpacity));
    painter.drawEllipse(rect());
    const QRectF box(QPointF(0, 0), QSizeF(m_symbolSize, m_symbolSize));
    SymbolGlyph::magnifyingGlass(painter, box.translated(QRectF(rect()).center() - box.center()),
        LauncherInk::white(isEnabled() ? 0.9 : 0.35));
}

bool RoundSymbolButton::hitButton(const QPoint &position) const
{
    // Corners of the square widget do not count as the button: at diameter 24 a point 10 right and
    // 10 below the centre is about 14.1 away, beyond the radius of 12.
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    return std::hypot(offset.x(), offset.y()) <= m_diameter / 2.0;
}

ElidedLabel::ElidedLabel(const QString &text, const QFont &font, qreal opacity, QWidget *parent)
    : QLabel(parent)
    , m_text(text)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, LauncherInk::white(opacity));
    setPalette(palette);
    // Ignored makes layouts disregard the text's width, so a long name or path takes the space
    // left over instead of widening its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setText(m_text);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Cuts from m_text and not from the text shown, so that widening the label brings the middle
    // back.
    setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()));
}

ActivitySpinner::ActivitySpinner(int side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    setFixedSize(side, side);
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    const qreal radius = m_side / 2.0;
    QPen pen;
    // A tenth of the side, but at least 1.5: a side of 24 gives 2.4, and the floor applies below
    // 15.
    pen.setWidthF(std::max(1.5, m_side / 10.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // Age 0 is the brightest spoke. At step 3, spoke 3 has age 0 and opacity 0.9, while spoke
        // 2 has age 11 and opacity 0.25. Adding 12 keeps the remainder from going negative.
        const int age = (spoke - m_step + 12) % 12;
        pen.setColor(LauncherInk::white(0.25 + 0.65 * (11 - age) / 11.0));
        painter.setPen(pen);
        // Each spoke is turned from the upright position; without save and restore the angles
        // would add up.
        painter.save();
        painter.rotate(spoke * 30.0);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.restore();
    }
}

// Nothing turns while the indicator cannot be seen.
void ActivitySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ActivitySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The step is kept, so the next showing goes on from the spoke reached.
    m_timer.stop();
}
