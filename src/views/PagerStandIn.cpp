#include "views/PagerStandIn.h"

#include "model/LauncherModel.h"
#include "views/LauncherInk.h"
#include "views/ModelSync.h"
#include "views/SystemFont.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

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
    Seen now = seenNow();
    if (now == m_seen)
        return;
    m_seen = now;
    m_stale = true;
    update();
}

void PagerStandIn::resizeEvent(QResizeEvent *event)
{
    m_stale = true;
    QWidget::resizeEvent(event);
}

void PagerStandIn::paintEvent(QPaintEvent *)
{
    if (m_stale || m_rendering.devicePixelRatio() != devicePixelRatioF())
        renderPage();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_rendering);
}

void PagerStandIn::renderPage()
{
    m_stale = false;
    ++m_renderCount;
    const qreal ratio = devicePixelRatioF();
    m_rendering = QPixmap((QSizeF(size()) * ratio).toSize());
    m_rendering.setDevicePixelRatio(ratio);
    m_rendering.fill(Qt::transparent);
    QPainter painter(&m_rendering);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    const int columns = std::max(m_seen.columns, 1);
    const int rows = std::max(m_seen.rows, 1);
    const qreal icon = m_metrics.iconSize;
    const qreal tile = m_metrics.tileWidth;
    const qreal tileHeight = icon + kCaptionRoom;
    const qreal rowGap = std::max((height() - 24) / rows - tileHeight, qreal(12));
    const qreal left = (width() - ((columns - 1) * kColumnGap + columns * tile)) / 2;

    const QList<LayoutItem> items = m_model.itemsOnPage(m_seen.page);
    const QList<LayoutItem> visible = m_model.visibleItems();
    const QFont captionFont = SystemFont::of(13, QFont::Medium);
    const QFontMetricsF captionMetrics(captionFont);
    for (int position = 0; position < items.size(); ++position) {
        const LayoutItem &item = items[position];
        const QRectF frame(left + (kColumnGap + tile) * (position % columns),
            kTopSpace + (rowGap + tileHeight) * (position / columns), tile, tileHeight);
        if (m_seen.selectedIndex && firstPosition(visible, item.id) == *m_seen.selectedIndex) {
            QPainterPath shape;
            shape.addRoundedRect(frame, 15, 15);
            painter.fillPath(shape, LauncherInk::white(0.14));
        }
        const QRectF iconRect(frame.center().x() - icon / 2, frame.top() + 4, icon, icon);
        if (item.isFolder()) {
            QPainterPath shape;
            shape.addRoundedRect(iconRect, 0.23 * icon, 0.23 * icon);
            painter.fillPath(shape, LauncherInk::white(0.12));
        }
        painter.drawImage(iconRect, m_model.tileImage(item));
        if (!m_seen.showNames)
            continue;
        const qreal captionWidth = std::min(tile, qreal(120));
        const QRectF captionRect(
            frame.center().x() - captionWidth / 2, frame.top() + icon + 24.5 - 19.0 / 2, captionWidth, 19);
        // drawText never reads markup or mnemonics: a name shows as it is.
        painter.setFont(captionFont);
        painter.setPen(Qt::white);
        painter.drawText(captionRect, Qt::AlignCenter,
            captionMetrics.elidedText(caption(item), Qt::ElideRight, captionRect.width()));
    }
}
