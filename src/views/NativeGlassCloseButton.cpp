#include "views/NativeGlassCloseButton.h"

#include "views/GlassMetrics.h"

#include <QPainter>

#include <cmath>

namespace {

// The x-mark fills this share of its symbol square, drawn with strokes of this share of
// the symbol's size (a medium weight).
constexpr qreal kMarkExtent = 0.72;
constexpr qreal kMarkStroke = 0.125;
// The circle behind the glyph: the text colour at this opacity.
constexpr float kBackingOpacity = 0.1f;
// The glyph while the button is held down.
constexpr qreal kPressedOpacity = 0.55;

} // namespace

NativeGlassCloseButton::NativeGlassCloseButton(
    const QString &accessibilityLabel, std::function<void()> action, qreal size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
{
    setAccessibleName(accessibilityLabel);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize NativeGlassCloseButton::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

bool NativeGlassCloseButton::hitButton(const QPoint &position) const
{
    return GlassMetrics::closeButtonContains(m_size, position);
}

void NativeGlassCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF button(0, 0, m_size, m_size);
    QColor backing = palette().color(QPalette::WindowText);
    backing.setAlphaF(kBackingOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backing);
    painter.drawEllipse(button);

    const QRectF glyph = GlassMetrics::closeGlyphFrame(button);
    const qreal extent = GlassMetrics::kCloseSymbolSide * kMarkExtent / 2;
    const QPointF centre = glyph.center();
    if (isDown())
        painter.setOpacity(kPressedOpacity);
    painter.setPen(QPen(palette().color(QPalette::WindowText), GlassMetrics::kCloseSymbolSide * kMarkStroke,
        Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-extent, -extent), centre + QPointF(extent, extent));
    painter.drawLine(centre + QPointF(-extent, extent), centre + QPointF(extent, -extent));
}
