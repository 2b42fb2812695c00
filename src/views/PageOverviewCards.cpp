#include "views/PageOverviewCards.h"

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

// The add card's picture: a faint rounded field with a plus.
void paintAddField(QPainter &painter, const QRectF &picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        GlassMetrics::roundedRect(picture, PageOverviewCards::kCornerRadius), LauncherInk::white(0.06));
    strokeInside(painter, picture, LauncherInk::white(0.16), 1);
    // The plus of a 28-point light symbol.
    const qreal arm = 28 * 0.36;
    const QPointF centre = picture.center();
    painter.setPen(QPen(LauncherInk::white(0.75), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    painter.restore();
}

void paintAddCaption(QPainter &painter, const QRectF &card, const QRectF &picture, qreal lineHeight)
{
    const QRectF line(
        card.left(), picture.bottom() + OverviewMetrics::kCaptionSpacing, card.width(), lineHeight);
    paintCaption(painter, line, PageOverviewCards::addCaption(), false, 0.65);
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
    paintAddField(painter, picture);
    paintAddCaption(painter, card, picture, lineHeight);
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
    if ((m_layers && m_layers->fits(card.size(), offset, ratio))
        || (m_preparing && m_preparing->layers.fits(card.size(), offset, ratio)))
        return;
    // One on its way for another size runs on by itself and is dropped.
    m_preparing = startPainting(card.size(), offset, ratio, thumbnail);
}

const SharedLayers::Layers *SharedLayers::readyLayers(QSizeF cardSize, QPointF pixelOffset, qreal ratio)
{
    if (m_layers && m_layers->fits(cardSize, pixelOffset, ratio))
        return &*m_layers;
    if (m_preparing && m_preparing->layers.fits(cardSize, pixelOffset, ratio)) {
        m_layers = std::exchange(m_preparing, std::nullopt)->finish();
        return &*m_layers;
    }
    return nullptr;
}

const SharedLayers::Layers &SharedLayers::layers(
    QSizeF cardSize, QPointF pixelOffset, qreal ratio, const PageThumbnail &thumbnail)
{
    if (const Layers *ready = readyLayers(cardSize, pixelOffset, ratio))
        return *ready;
    m_layers = startPainting(cardSize, pixelOffset, ratio, thumbnail).finish();
    return *m_layers;
}

SharedLayers::Layers SharedLayers::Painting::finish()
{
    for (QFuture<void> &part : parts)
        part.waitForFinished();
    return std::move(layers);
}

namespace {

// Where a picture's pixels lie, for a painter on another thread: painters on one picture
// object cannot work at once, painters on two that share the pixels can, each in rows of its
// own. Each takes a picture object of its own there, which no copy shares (a painter on a
// shared one would paint a copy of its own).
struct Pixels
{
    uchar *bits = nullptr;
    QSize size;
    qsizetype bytesPerLine = 0;
    qreal ratio = 1;

    explicit Pixels(QImage &image)
        : bits(image.bits())
        , size(image.size())
        , bytesPerLine(image.bytesPerLine())
        , ratio(image.devicePixelRatio())
    { }

    QImage picture() const
    {
        QImage image(bits, size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        return image;
    }
};

// The part of `image` from device row `top` to `bottom`, in its points.
QRectF rowsOf(const QImage &image, int top, int bottom)
{
    const qreal ratio = image.devicePixelRatio();
    return QRectF(0, top / ratio, image.width() / ratio, (bottom - top) / ratio);
}

} // namespace

SharedLayers::Painting SharedLayers::startPainting(
    QSizeF cardSize, QPointF pixelOffset, qreal ratio, const PageThumbnail &thumbnail)
{
    ++m_layerPaintings;
    // The layers are painted with the card's top-left corner as far into a device pixel as it
    // lies on the card's device, so that they land on whole pixels there.
    const qreal margin = std::ceil(kLayerMargin * ratio) / ratio;
    const QRectF card(QPointF(margin, margin) + pixelOffset / ratio, cardSize);
    const QRectF picture = OverviewMetrics::pictureRect(card, m_screenSize, captionHeight());
    const QSize pixels = (QSizeF(card.right() + margin, card.bottom() + margin) * ratio).toSize();
    // The layers side by side, in memory that comes in huge pages where the system gives
    // them: hundreds of small pages would each cost a fault at the first card.
    const std::shared_ptr<PictureArena> arena
        = PictureArena::reserve(4 * PictureArena::bytesFor(pixels), PictureArena::Use::Filled);
    const auto canvas = [&] {
        QImage image = arena->transparentImage(pixels);
        image.setDevicePixelRatio(ratio);
        return image;
    };
    Painting painting {
        {cardSize, pixelOffset, ratio, -card.topLeft(), canvas(), canvas(), canvas(), canvas()}, {}};
    Layers &made = painting.layers;

    // The parts are painted on threads of Qt's global pool, where the raster engine paints
    // each fill itself instead of handing parts of it to other threads of that pool and
    // waiting for them. The shadow and the ground, the most work, are split by rows. Each
    // part holds the arena, so that a painting dropped before its end writes nowhere.
    const PageThumbnail ground = thumbnail.groundOnly();
    const auto underRows = [arena, ground, picture](Pixels layer, QRectF rows) {
        return [arena, ground, picture, layer, rows] {
            const QPainterPath rounded = GlassMetrics::roundedRect(picture, kCornerRadius);
            QImage canvas = layer.picture();
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(rows);
            SoftShadow::paint(painter, rounded, shadowColour(), kShadowRadius, kShadowOffset);
            painter.setClipPath(rounded, Qt::IntersectClip);
            painter.setClipRect(picture, Qt::IntersectClip);
            ground.paintGround(painter, picture);
        };
    };
    const auto paintOn = [arena, picture](Pixels layer, void (*paint)(QPainter &, const QRectF &)) {
        return [arena, picture, layer, paint] {
            QImage canvas = layer.picture();
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(painter, picture);
        };
    };
    const int middle = made.under.height() / 2;
    const std::function<void()> parts[] = {
        underRows(Pixels(made.under), rowsOf(made.under, 0, middle)),
        underRows(Pixels(made.under), rowsOf(made.under, middle, made.under.height())),
        paintOn(Pixels(made.border),
            [](QPainter &painter, const QRectF &at) { strokeBorder(painter, at, false); }),
        paintOn(Pixels(made.currentBorder),
            [](QPainter &painter, const QRectF &at) { strokeBorder(painter, at, true); }),
        paintOn(Pixels(made.addField), &paintAddField),
    };
    // Leaving the pool room for what the GUI thread hands it meanwhile.
    const int threads
        = std::clamp(QThreadPool::globalInstance()->maxThreadCount() / 2, 1, int(std::size(parts)));
    for (int thread = 0; thread < threads; ++thread) {
        std::vector<std::function<void()>> share;
        for (std::size_t part = std::size_t(thread); part < std::size(parts); part += std::size_t(threads))
            share.push_back(parts[part]);
        painting.parts.append(QtConcurrent::run(QThreadPool::globalInstance(), [share = std::move(share)] {
            for (const std::function<void()> &part : share)
                part();
        }));
    }
    return painting;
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

void SharedLayers::paintAdd(QPainter &painter, const QRectF &card)
{
    const QTransform &transform = painter.worldTransform();
    QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1;
    const Layers *shared = transform.type() > QTransform::TxTranslate || !device
        ? nullptr
        : readyLayers(card.size(), pixelOffsetOf(card.topLeft(), transform, ratio), ratio);
    if (!shared) {
        PageOverviewCards::paintAdd(painter, card, m_screenSize);
        return;
    }
    const qreal lineHeight = captionHeight();
    painter.drawImage(card.topLeft() + shared->origin, shared->addField);
    paintAddCaption(painter, card, OverviewMetrics::pictureRect(card, m_screenSize, lineHeight), lineHeight);
}

} // namespace PageOverviewCards
