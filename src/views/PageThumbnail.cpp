/*
 * Paints the miniature of one launcher page in two layers: the ground (wallpaper, shade and
 * capsule), then the icons with their captions. The ground is painted at once, while the items
 * wait until the pictures of all of them are there, so a page never shows half its icons. Sizes
 * and positions derive from the frame's size through the metrics, in coordinates that start at the
 * frame's top-left corner. Painting the items and measuring their bounds go through the same
 * layout, which keeps the two in agreement.
 */
#include "views/PageThumbnail.h"

#include "model/FolderTile.h"
#include "model/LauncherModel.h"
#include "pages/IconPictureCache.h"
#include "views/CaptionText.h"
#include "views/FolderPanelMetrics.h"
#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"
#include "views/PageOverviewPictures.h"
#include "views/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kShade = 0.12;
constexpr double kCapsuleOpacity = 0.25;
constexpr double kCaptionOpacity = 0.8;
constexpr qreal kCaptionSpacing = 2;

} // namespace

// Derives the measures from the card's size. For 200 by 136 with 5 columns and 4 rows the grid is
// 172 by 100, a cell 34.4 by 25, the icon min(21.3, 16.25) = 16.25 and the caption font 4.128.
PageThumbnail::Metrics PageThumbnail::Metrics::of(QSizeF size, int columns, int rows)
{
    Metrics m;
    m.size = size;
    m.columns = std::max(columns, 1);
    m.gridWidth = size.width() * 0.86;
    // The floor of 1 keeps cells from getting a zero or negative height in a card 36 or less high.
    m.gridHeight = std::max<qreal>(size.height() - 36, 1);
    m.cellWidth = m.gridWidth / m.columns;
    m.cellHeight = m.gridHeight / std::max(rows, 1);
    m.iconSize = std::min(m.cellWidth * 0.62, m.cellHeight * 0.65);
    m.captionFontSize = std::clamp<qreal>(m.cellWidth * 0.12, 3, 5);
    return m;
}

QPointF PageThumbnail::Metrics::cellCentre(int index) const
{
    const int column = index % columns;
    const int row = index / columns;
    // The 0.07 is half of the width the grid leaves free (1 - 0.86), which centres the grid. In
    // the 200 by 136 example, index 6 is column 1, row 1: x = 14 + 34.4 * 1.5 = 65.6 and y = 25 *
    // 1.42 + 23 = 58.5.
    return QPointF(size.width() * 0.07 + cellWidth * (column + 0.5), cellHeight * (row + 0.42) + 23);
}

QRectF PageThumbnail::Metrics::capsule() const
{
    const qreal width = size.width() * 0.26;
    return QRectF(size.width() * 0.5 - width / 2, 12 - 3, width, 6);
}

PageThumbnail::PageThumbnail(LauncherModel *model, QList<LayoutItem> items, int columns, int rows,
    LauncherWallpaper wallpaper, std::shared_ptr<IconPictureCache> pictures,
    std::shared_ptr<PageOverviewPictures> decoded)
    : m_model(model)
    , m_items(std::move(items))
    , m_columns(columns)
    , m_rows(rows)
    , m_wallpaper(std::move(wallpaper))
    , m_pictures(std::move(pictures))
    , m_decoded(std::move(decoded))
{ }

void PageThumbnail::paint(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    // Intersecting keeps a clip the caller has already set, and the restore below brings that clip
    // back.
    painter.setClipRect(frame, Qt::IntersectClip);
    paintGround(painter, frame);
    // Without a full set the ground stands alone until a later paint finds the pictures arrived.
    if (const auto pictures = arrivedPictures(painter.device()->devicePixelRatioF()))
        paintItems(painter, frame, *pictures);
    painter.restore();
}

void PageThumbnail::paintGround(QPainter &painter, const QRectF &frame) const
{
    const Metrics metrics = Metrics::of(frame.size(), m_columns, m_rows);
    painter.save();
    m_wallpaper.paint(painter, frame);
    painter.fillRect(frame, QColor::fromRgbF(0, 0, 0, float(kShade)));
    // The wallpaper and shade above take the frame in the painter's coordinates; the capsule is
    // measured from the card's corner, so the origin moves only now.
    painter.translate(frame.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassMetrics::capsule(metrics.capsule()), LauncherInk::white(kCapsuleOpacity));
    painter.restore();
}

namespace {

// What the items of a miniature are laid out with on one device.
struct ItemLayout
{
    PageThumbnail::Metrics metrics;
    QFont font;
    qreal captionHeight = 0;
    qreal stackHeight = 0;

    // Members initialise in declaration order: the caption height needs the font, and the stack
    // height needs the caption height. Reordering the fields would read unset values.
    ItemLayout(const PageThumbnail::Metrics &m, const QPaintDevice &device)
        : metrics(m)
        , font(SystemFont::onDevice(m.captionFontSize, QFont::Normal, device))
        , captionHeight(QFontMetricsF(font, &device).height())
        , stackHeight(m.iconSize + kCaptionSpacing + captionHeight)
    { }

    // The top of the stack of the item at `index`, in the miniature's coordinates.
    qreal top(int index) const { return metrics.cellCentre(index).y() - stackHeight / 2; }
    // The caption line of the item at `index`.
    QRectF captionRect(int index) const
    {
        const QPointF centre = metrics.cellCentre(index);
        const qreal width = metrics.cellFrameWidth();
        return QRectF(
            centre.x() - width / 2, top(index) + metrics.iconSize + kCaptionSpacing, width, captionHeight);
    }
    // The icon square of the item at `index`.
    QRectF iconSquare(int index) const
    {
        const QPointF centre = metrics.cellCentre(index);
        return QRectF(centre.x() - metrics.iconSize / 2, top(index), metrics.iconSize, metrics.iconSize);
    }
};

} // namespace

// Gives one picture per item in item order, since the painting matches them by index, or nothing
// while one is still awaited.
std::optional<QList<QImage>> PageThumbnail::arrivedPictures(qreal devicePixelRatio) const
{
    QList<QImage> pictures;
    pictures.reserve(m_items.size());
    if (!m_pictures) {
        for (const LayoutItem &item : m_items)
            pictures.append(m_model ? m_model->tileImage(item) : QImage());
        return pictures;
    }
    // Every picture is asked for, so that all of them are on their way.
    bool arrived = true;
    for (const LayoutItem &item : m_items) {
        if (!item.isFolder()) {
            // An already decoded picture is preferred; it leaves the cache unasked and does not
            // hold the page back.
            if (const std::optional<QImage> decoded
                = m_decoded ? m_decoded->picture(item.id, devicePixelRatio) : std::nullopt) {
                pictures.append(*decoded);
                continue;
            }
            const std::optional<IconPicture> picture = m_pictures->picture(item.id, devicePixelRatio);
            arrived = arrived && picture;
            // A null image keeps the place, so later pictures stay aligned with their items.
            pictures.append(picture ? picture->pixmap.toImage() : QImage());
            continue;
        }
        const QStringList members = FolderPanelMetrics::shownMembers(*m_model, item);
        if (const std::optional<QImage> decoded
            = m_decoded ? m_decoded->folderPicture(item.id, members, devicePixelRatio) : std::nullopt) {
            pictures.append(*decoded);
            continue;
        }
        // The request stands left of the && so that it runs even after an earlier picture was
        // missing.
        for (const QString &member : members.mid(0, FolderTile::kMaxShownIcons))
            arrived = m_pictures->picture(member, devicePixelRatio).has_value() && arrived;
        // Composed once every member is there; until then nothing is painted anyway.
        pictures.append(arrived
                ? m_pictures->folderPicture(item.id, members, devicePixelRatio).pixmap.toImage()
                : QImage());
    }
    if (!arrived)
        return std::nullopt;
    return pictures;
}

// Unites whole icon squares and caption lines, whatever the pictures' shapes or the titles'
// lengths. The device matters because the caption height comes from its font metrics.
QRectF PageThumbnail::itemsBounds(const QRectF &frame, const QPaintDevice &device) const
{
    if (!m_model || m_items.isEmpty())
        return {};
    const ItemLayout layout(Metrics::of(frame.size(), m_columns, m_rows), device);
    QRectF bounds;
    for (int i = 0; i < m_items.size(); ++i)
        bounds |= layout.iconSquare(i) | layout.captionRect(i);
    return bounds.translated(frame.topLeft());
}

void PageThumbnail::paintItems(QPainter &painter, const QRectF &frame, const QList<QImage> &pictures) const
{
    if (!m_model || m_items.isEmpty())
        return;
    const ItemLayout layout(Metrics::of(frame.size(), m_columns, m_rows), *painter.device());
    const QFontMetricsF fontMetrics(layout.font, painter.device());
    painter.save();
    painter.translate(frame.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(layout.font);
    painter.setPen(LauncherInk::white(kCaptionOpacity));
    const qreal iconSize = layout.metrics.iconSize;
    for (int i = 0; i < m_items.size(); ++i) {
        const QImage picture = pictures.value(i);
        // A null picture leaves out the icon alone; the caption below is still drawn.
        if (!picture.isNull()) {
            // Scaled to fit the icon square, keeping the picture's shape.
            const QSizeF fitted
                = QSizeF(picture.size()).scaled(QSizeF(iconSize, iconSize), Qt::KeepAspectRatio);
            // A 64 by 32 picture in a 16 point square becomes 16 by 8 and starts 4 points below
            // the square's top.
            const QRectF square = layout.iconSquare(i);
            const QRectF target(square.center().x() - fitted.width() / 2,
                square.top() + (iconSize - fitted.height()) / 2, fitted.width(), fitted.height());
            painter.drawImage(target, picture);
        }
        const QRectF captionRect = layout.captionRect(i);
        const QString caption
            = CaptionText::elided(fontMetrics, m_model->title(m_items[i]), captionRect.width());
        painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
    painter.restore();
}
