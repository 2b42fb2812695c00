#include "views/PageThumbnail.h"

#include "model/LauncherModel.h"
#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"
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

PageThumbnail::Metrics PageThumbnail::Metrics::of(QSizeF size, int columns, int rows)
{
    Metrics m;
    m.size = size;
    m.columns = std::max(columns, 1);
    m.gridWidth = size.width() * 0.86;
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
    return QPointF(size.width() * 0.07 + cellWidth * (column + 0.5), cellHeight * (row + 0.42) + 23);
}

QRectF PageThumbnail::Metrics::capsule() const
{
    const qreal width = size.width() * 0.26;
    return QRectF(size.width() * 0.5 - width / 2, 12 - 3, width, 6);
}

PageThumbnail::PageThumbnail(
    LauncherModel *model, QList<LayoutItem> items, int columns, int rows, LauncherWallpaper wallpaper)
    : m_model(model)
    , m_items(std::move(items))
    , m_columns(columns)
    , m_rows(rows)
    , m_wallpaper(std::move(wallpaper))
{ }

void PageThumbnail::paint(QPainter &painter, const QRectF &frame) const
{
    const Metrics metrics = Metrics::of(frame.size(), m_columns, m_rows);
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    m_wallpaper.paint(painter, frame);
    painter.fillRect(frame, QColor::fromRgbF(0, 0, 0, float(kShade)));
    painter.translate(frame.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassMetrics::capsule(metrics.capsule()), LauncherInk::white(kCapsuleOpacity));

    if (m_model && !m_items.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QFont font = SystemFont::onDevice(metrics.captionFontSize, QFont::Normal, *painter.device());
        const QFontMetricsF fontMetrics(font, painter.device());
        const qreal captionHeight = fontMetrics.height();
        const qreal stackHeight = metrics.iconSize + kCaptionSpacing + captionHeight;
        const qreal frameWidth = metrics.cellFrameWidth();
        painter.setFont(font);
        painter.setPen(LauncherInk::white(kCaptionOpacity));
        for (int i = 0; i < m_items.size(); ++i) {
            const QPointF centre = metrics.cellCentre(i);
            const qreal top = centre.y() - stackHeight / 2;
            const QImage picture = m_model->tileImage(m_items[i]);
            if (!picture.isNull()) {
                // Scaled to fit the icon square, keeping the picture's shape.
                const QSizeF fitted
                    = QSizeF(picture.size())
                          .scaled(QSizeF(metrics.iconSize, metrics.iconSize), Qt::KeepAspectRatio);
                const QRectF target(centre.x() - fitted.width() / 2,
                    top + (metrics.iconSize - fitted.height()) / 2, fitted.width(), fitted.height());
                painter.drawImage(target, picture);
            }
            const QString caption
                = fontMetrics.elidedText(m_model->title(m_items[i]), Qt::ElideRight, frameWidth);
            const QRectF captionRect(centre.x() - frameWidth / 2, top + metrics.iconSize + kCaptionSpacing,
                frameWidth, captionHeight);
            painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption);
        }
    }
    painter.restore();
}
