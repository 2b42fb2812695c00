#include "views/PageOverviewCards.h"

#include "platform/BackgroundTask.h"
#include "platform/PictureArena.h"
#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"
#include "views/OverviewMetrics.h"
#include "views/PageThumbnail.h"
#include "views/SoftShadow.h"
#include "views/SystemFont.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>

namespace {

constexpr qreal kDotSize = 5;
constexpr qreal kDotSpacing = 6;
// The shadow under a card's picture.
constexpr qreal kShadowRadius = 12;
constexpr QPointF kShadowOffset(0, 6);
// Room around a card's picture for its shadow in the shared layers, in points: more than the
// shadow's blur and offset reach.
constexpr qreal kLayerMargin = 32;

QColor shadowColour()
{
    return QColor::fromRgbF(0, 0, 0, 0.18f);
}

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

// The border of a page's picture: bright and 2 wide on the current page, faint and 1 wide
// elsewhere.
void strokeBorder(QPainter &painter, const QRectF &picture, bool current)
{
    if (current)
        strokeInside(painter, picture, LauncherInk::white(0.9), 2);
    else
        strokeInside(painter, picture, LauncherInk::white(0.2), 1);
}

// The caption "第 n 页" below a page's picture.
void paintPageCaption(
    QPainter &painter, const QRectF &card, const QRectF &picture, qreal lineHeight, int index, bool current)
{
    const QRectF line(
        card.left(), picture.bottom() + OverviewMetrics::kCaptionSpacing, card.width(), lineHeight);
    paintCaption(painter, line, PageOverviewCards::pageCaption(index), current, current ? 1.0 : 0.65);
}

// Whether `rect` reaches into a corner of the rounded rectangle of `picture` that its
// rounding cuts off.
bool reachesRoundedCorner(const QRectF &rect, const QRectF &picture)
{
    const qreal r = PageOverviewCards::kCornerRadius;
    const QRectF corners[] = {
        {picture.left(), picture.top(), r, r},
        {picture.right() - r, picture.top(), r, r},
        {picture.left(), picture.bottom() - r, r, r},
        {picture.right() - r, picture.bottom() - r, r, r},
    };
    for (const QRectF &corner : corners) {
        if (rect.intersects(corner))
            return true;
    }
    return false;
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
    SoftShadow::paint(painter, rounded, shadowColour(), kShadowRadius, kShadowOffset);
    painter.save();
    painter.setClipPath(rounded, Qt::IntersectClip);
    thumbnail.paint(painter, picture);
    painter.restore();
    strokeBorder(painter, picture, current);
    painter.restore();
    paintPageCaption(painter, card, picture, lineHeight, index, current);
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

namespace PageOverviewCards {

SharedLayers::SharedLayers(QSizeF screenSize, LauncherWallpaper wallpaper)
    : m_screenSize(screenSize)
    , m_wallpaper(std::move(wallpaper))
{ }

namespace {

// Where a card at `card` on a device of `ratio` lies within a device pixel, under `transform`.
QPointF pixelOffsetOf(const QPointF &card, const QTransform &transform, qreal ratio)
{
    const QPointF devicePoint = transform.map(card) * ratio;
    return devicePoint - QPointF(std::floor(devicePoint.x()), std::floor(devicePoint.y()));
}

} // namespace

void SharedLayers::prepare(const QRectF &card, qreal ratio, const PageThumbnail &thumbnail)
{
    const QPointF offset = pixelOffsetOf(card.topLeft(), QTransform(), ratio);
    if ((m_layers && fits(*m_layers, card.size(), offset, ratio))
        || (m_preparing && fits(*m_preparing, card.size(), offset, ratio)))
        return;
    // One on its way for another size runs on by itself and is dropped.
    ++m_layerPaintings;
    m_preparing = Preparing {card.size(), offset, ratio,
        QtConcurrent::run(QThreadPool::globalInstance(), &SharedLayers::paintLayers, m_screenSize,
            captionHeight(), card.size(), offset, ratio, thumbnail.groundOnly())};
}

const SharedLayers::Layers &SharedLayers::layers(
    QSizeF cardSize, QPointF pixelOffset, qreal ratio, const PageThumbnail &thumbnail)
{
    if (m_layers && fits(*m_layers, cardSize, pixelOffset, ratio))
        return *m_layers;
    if (m_preparing && fits(*m_preparing, cardSize, pixelOffset, ratio)) {
        m_layers = std::exchange(m_preparing, std::nullopt)->layers.result();
        return *m_layers;
    }
    ++m_layerPaintings;
    m_layers = paintLayers(m_screenSize, captionHeight(), cardSize, pixelOffset, ratio, thumbnail);
    return *m_layers;
}

SharedLayers::Layers SharedLayers::paintLayers(QSizeF screenSize, qreal captionHeight, QSizeF cardSize,
    QPointF pixelOffset, qreal ratio, const PageThumbnail &thumbnail)
{
    // The layers are painted with the card's top-left corner as far into a device pixel as it
    // lies on the card's device, so that they land on whole pixels there.
    const qreal margin = std::ceil(kLayerMargin * ratio) / ratio;
    const QRectF card(QPointF(margin, margin) + pixelOffset / ratio, cardSize);
    const QRectF picture = OverviewMetrics::pictureRect(card, screenSize, captionHeight);
    const QSize pixels = (QSizeF(card.right() + margin, card.bottom() + margin) * ratio).toSize();
    // The three layers side by side, in memory that comes in huge pages where the system
    // gives them: hundreds of small pages would each cost a fault at the first card.
    const std::shared_ptr<PictureArena> arena
        = PictureArena::reserve(3 * PictureArena::bytesFor(pixels), PictureArena::Use::Filled);
    const auto canvas = [&] {
        QImage image = arena->transparentImage(pixels);
        image.setDevicePixelRatio(ratio);
        return image;
    };
    Layers made {cardSize, pixelOffset, ratio, -card.topLeft(), canvas(), canvas(), canvas()};
    const auto paintBorder = [&picture](QImage &layer, bool current) {
        return [&layer, &picture, current] {
            QPainter painter(&layer);
            painter.setRenderHint(QPainter::Antialiasing);
            strokeBorder(painter, picture, current);
        };
    };
    // The borders are stroked on the pool while this thread paints the shadow and the ground.
    BackgroundTask::runAll({
        [&] {
            const QPainterPath rounded = GlassMetrics::roundedRect(picture, kCornerRadius);
            QPainter painter(&made.under);
            painter.setRenderHint(QPainter::Antialiasing);
            SoftShadow::paint(painter, rounded, shadowColour(), kShadowRadius, kShadowOffset);
            painter.setClipPath(rounded, Qt::IntersectClip);
            painter.setClipRect(picture, Qt::IntersectClip);
            thumbnail.paintGround(painter, picture);
        },
        paintBorder(made.border, false),
        paintBorder(made.currentBorder, true),
    });
    return made;
}

void SharedLayers::paintPage(
    QPainter &painter, const QRectF &card, const PageThumbnail &thumbnail, int index, bool current)
{
    const QTransform &transform = painter.worldTransform();
    QPaintDevice *device = painter.device();
    if (transform.type() > QTransform::TxTranslate || !device || !(thumbnail.wallpaper() == m_wallpaper)) {
        PageOverviewCards::paintPage(painter, card, thumbnail, index, current, m_screenSize);
        return;
    }
    const qreal ratio = device->devicePixelRatioF();
    const Layers &shared
        = layers(card.size(), pixelOffsetOf(card.topLeft(), transform, ratio), ratio, thumbnail);
    const QPointF layerOrigin = card.topLeft() + shared.origin;

    const qreal lineHeight = captionHeight();
    const QRectF picture = OverviewMetrics::pictureRect(card, m_screenSize, lineHeight);
    painter.save();
    painter.drawImage(layerOrigin, shared.under);
    if (const auto pictures = thumbnail.arrivedPictures(ratio)) {
        painter.save();
        // The items stay clear of the rounded corners but where a page holds more of them
        // than its grid: only then are they cut along the rounding rather than the picture's
        // edges.
        painter.setRenderHint(QPainter::Antialiasing);
        if (reachesRoundedCorner(thumbnail.itemsBounds(picture, *device), picture))
            painter.setClipPath(GlassMetrics::roundedRect(picture, kCornerRadius), Qt::IntersectClip);
        else
            painter.setClipRect(picture, Qt::IntersectClip);
        thumbnail.paintItems(painter, picture, *pictures);
        painter.restore();
    }
    painter.drawImage(layerOrigin, current ? shared.currentBorder : shared.border);
    painter.restore();
    paintPageCaption(painter, card, picture, lineHeight, index, current);
}

} // namespace PageOverviewCards
