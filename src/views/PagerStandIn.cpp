/*
 * Draws one page of tiles from a laid-out list that is kept between paintings. A model change seen
 * in the sync step, new grid metrics or a resize only marks that list stale; the next paint event
 * rebuilds it, so several changes before one painting cost a single layout. The layout works from
 * the snapshot of model values taken at the last sync, and reuses scaled pictures from the layout
 * before.
 */
#include "views/PagerStandIn.h"

#include "model/LauncherModel.h"
#include "views/LauncherInk.h"
#include "views/ModelSync.h"
#include "views/SystemFont.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The height of a tile beyond its icon; the caption line has to end within it.
constexpr qreal kCaptionRoom = 34;
constexpr qreal kColumnGap = 8;
constexpr qreal kTopSpace = 12;

// The first position of `id` in `items`, or -1.
qsizetype firstPosition(const QList<LayoutItem> &items, const QString &id)
{
    const auto found
        = std::find_if(items.cbegin(), items.cend(), [&](const LayoutItem &item) { return item.id == id; });
    return found == items.cend() ? -1 : found - items.cbegin();
}

} // namespace

// The snapshot is read through m_model, so m_model has to stay declared before m_seen in the
// class.
PagerStandIn::PagerStandIn(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_seen(seenNow())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    sync.addStep(this, [this] { this->sync(); });
}

void PagerStandIn::setGridMetrics(const LauncherMetrics::GridMetrics &metrics)
{
    if (m_metrics == metrics)
        return;
    m_metrics = metrics;
    m_stale = true;
    update();
}

QString PagerStandIn::caption(const LayoutItem &item) const
{
    return m_model.title(item);
}

PagerStandIn::Seen PagerStandIn::seenNow() const
{
    const Preferences &preferences = m_model.preferences();
    return Seen {m_model.contentRevision(), m_model.applicationIconRevision(), m_model.page(),
        m_model.selectedIndex(), preferences.showNames, preferences.columns, preferences.rows};
}

void PagerStandIn::sync()
{
    // Sync steps can run for changes that do not touch this page; comparing whole snapshots keeps
    // those from causing a new layout.
    Seen now = seenNow();
    if (now == m_seen)
        return;
    m_seen = now;
    m_stale = true;
    update();
}

void PagerStandIn::resizeEvent(QResizeEvent *event)
{
    // No update() is needed here, as Qt repaints a visible widget that was resized.
    m_stale = true;
    QWidget::resizeEvent(event);
}

void PagerStandIn::paintEvent(QPaintEvent *event)
{
    if (m_stale)
        layOutTiles();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(SystemFont::of(13, QFont::Medium));
    painter.setPen(Qt::white);
    const qreal icon = m_metrics.iconSize;
    for (const Tile &tile : std::as_const(m_tiles)) {
        if (!event->rect().intersects(tile.frame.toAlignedRect()))
            continue;
        if (tile.selected) {
            QPainterPath shape;
            shape.addRoundedRect(tile.frame, 15, 15);
            painter.fillPath(shape, LauncherInk::white(0.14));
        }
        if (tile.folder) {
            QPainterPath shape;
            shape.addRoundedRect(tile.icon, 0.23 * icon, 0.23 * icon);
            painter.fillPath(shape, LauncherInk::white(0.12));
        }
        painter.drawPixmap(tile.icon.topLeft(), tile.picture);
        // drawText never reads markup or mnemonics: a name shows as it is.
        if (!tile.caption.isEmpty())
            painter.drawText(tile.captionRect, Qt::AlignCenter, tile.caption);
    }
}

QPixmap PagerStandIn::scaledPicture(const QImage &image, const QHash<qint64, QPixmap> &previous)
{
    const qreal ratio = devicePixelRatioF();
    // The side is in device pixels: an icon of 64 at ratio 2 is scaled to 128 pixels, and the
    // ratio set on the pixmap makes it draw at 64 again.
    const int side = qRound(m_metrics.iconSize * ratio);
    QPixmap picture = previous.value(image.cacheKey());
    if (picture.isNull() || picture.width() != side) {
        picture
            = QPixmap::fromImage(image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        picture.setDevicePixelRatio(ratio);
    }
    // Reused pictures are inserted too, because layOutTiles() emptied the hash; otherwise they
    // would be scaled again at the next layout.
    m_scaledPictures.insert(image.cacheKey(), picture);
    return picture;
}

void PagerStandIn::layOutTiles()
{
    m_stale = false;
    ++m_renderCount;
    m_tiles.clear();
    // Only the pictures of the page shown are kept.
    const QHash<qint64, QPixmap> previous = std::exchange(m_scaledPictures, {});

    // At least one column and row, since both are divisors below.
    const int columns = std::max(m_seen.columns, 1);
    const int rows = std::max(m_seen.rows, 1);
    const qreal icon = m_metrics.iconSize;
    const qreal tile = m_metrics.tileWidth;
    const qreal tileHeight = icon + kCaptionRoom;
    // Each row gets an equal share of the height less 24. With a height of 824, 4 rows and an icon
    // of 96, the share is 200 and the tile 130, which leaves a gap of 70. Below a gap of 12 the
    // rows stop closing up and run past the bottom instead.
    const qreal rowGap = std::max((height() - 24) / rows - tileHeight, qreal(12));
    // Centres the columns: 5 tiles of 120 with 4 gaps of 8 take 632, so a width of 1000 leaves 184
    // on the left.
    const qreal left = (width() - ((columns - 1) * kColumnGap + columns * tile)) / 2;

    const QList<LayoutItem> items = m_model.itemsOnPage(m_seen.page);
    const QList<LayoutItem> visible = m_model.visibleItems();
    const QFontMetricsF captionMetrics(SystemFont::of(13, QFont::Medium));
    for (int position = 0; position < items.size(); ++position) {
        const LayoutItem &item = items[position];
        Tile placed;
        // Filled row by row: with 5 columns, position 7 lands in column 2 of row 1, both counted
        // from 0.
        placed.frame = QRectF(left + (kColumnGap + tile) * (position % columns),
            kTopSpace + (rowGap + tileHeight) * (position / columns), tile, tileHeight);
        // The selected index counts in the visible items, not in this page's, so the item is
        // looked up there by its id.
        placed.selected = m_seen.selectedIndex && firstPosition(visible, item.id) == *m_seen.selectedIndex;
        placed.folder = item.isFolder();
        placed.icon = QRectF(placed.frame.center().x() - icon / 2, placed.frame.top() + 4, icon, icon);
        placed.picture = scaledPicture(m_model.tileImage(item), previous);
        if (m_seen.showNames) {
            const qreal captionWidth = std::min(tile, qreal(120));
            // With an icon of 96 the line starts at 96 + 24.5 - 9.5 = 111 and ends at 130, the
            // tile's bottom edge.
            placed.captionRect = QRectF(placed.frame.center().x() - captionWidth / 2,
                placed.frame.top() + icon + 24.5 - 19.0 / 2, captionWidth, 19);
            placed.caption = captionMetrics.elidedText(caption(item), Qt::ElideRight, captionWidth);
        }
        m_tiles.append(placed);
    }
}
