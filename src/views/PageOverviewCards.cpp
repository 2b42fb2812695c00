#include "views/PageOverviewCards.h"

#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"
#include "views/OverviewMetrics.h"
#include "views/PageThumbnail.h"
#include "views/SoftShadow.h"
#include "views/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kDotSize = 5;
constexpr qreal kDotSpacing = 6;

QFont captionFont()
{
    return SystemFont::of(PageOverviewCards::kCaptionFontSize, QFont::Medium);
}

// The caption line under a picture: an optional dot and the text, centred as one.
void paintCaption(QPainter &painter, const QRectF &line, const QString &text, bool dot, double opacity)
{
    const QFont font = captionFont();
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(text);
    const qreal width = textWidth + (dot ? kDotSize + kDotSpacing : 0);
    qreal x = line.center().x() - width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(LauncherInk::white(opacity));
        painter.drawEllipse(QRectF(x, line.center().y() - kDotSize / 2, kDotSize, kDotSize));
        x += kDotSize + kDotSpacing;
    }
    painter.setFont(font);
    painter.setPen(LauncherInk::white(opacity));
    painter.drawText(
        QRectF(x, line.top(), textWidth + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

// A border stroked inside the edge of the rounded rectangle of `rect`.
void strokeInside(QPainter &painter, const QRectF &rect, const QColor &colour, qreal width)
{
    const qreal inset = width / 2;
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(GlassMetrics::roundedRect(
        rect.adjusted(inset, inset, -inset, -inset), PageOverviewCards::kCornerRadius - inset));
}

} // namespace

namespace PageOverviewCards {

QString pageCaption(int index)
{
    return QStringLiteral("第 %1 页").arg(index + 1);
}

QString addCaption()
{
    return QStringLiteral("新增页面");
}

qreal captionHeight()
{
    return QFontMetricsF(captionFont()).height();
}

void paintPage(QPainter &painter, const QRectF &card, const PageThumbnail &thumbnail, int index, bool current,
    QSizeF screenSize)
{
    const qreal lineHeight = captionHeight();
    const QRectF picture = OverviewMetrics::pictureRect(card, screenSize, lineHeight);
    const QPainterPath rounded = GlassMetrics::roundedRect(picture, kCornerRadius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    SoftShadow::paint(painter, rounded, QColor::fromRgbF(0, 0, 0, 0.18f), 12, QPointF(0, 6));
    painter.save();
    painter.setClipPath(rounded, Qt::IntersectClip);
    thumbnail.paint(painter, picture);
    painter.restore();
    if (current)
        strokeInside(painter, picture, LauncherInk::white(0.9), 2);
    else
        strokeInside(painter, picture, LauncherInk::white(0.2), 1);
    painter.restore();

    const QRectF line(
        card.left(), picture.bottom() + OverviewMetrics::kCaptionSpacing, card.width(), lineHeight);
    paintCaption(painter, line, pageCaption(index), current, current ? 1.0 : 0.65);
}

void paintAdd(QPainter &painter, const QRectF &card, QSizeF screenSize)
{
    const qreal lineHeight = captionHeight();
    const QRectF picture = OverviewMetrics::pictureRect(card, screenSize, lineHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassMetrics::roundedRect(picture, kCornerRadius), LauncherInk::white(0.06));
    strokeInside(painter, picture, LauncherInk::white(0.16), 1);
    // The plus of a 28-point light symbol.
    const qreal arm = 28 * 0.36;
    const QPointF centre = picture.center();
    painter.setPen(QPen(LauncherInk::white(0.75), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    painter.restore();

    const QRectF line(
        card.left(), picture.bottom() + OverviewMetrics::kCaptionSpacing, card.width(), lineHeight);
    paintCaption(painter, line, addCaption(), false, 0.65);
}

} // namespace PageOverviewCards
