/*
 * Paints a page of launcher items onto one widget, without a child widget per item. Each paint
 * reads the items, preferences and hidden applications from the model anew; only the icon size and
 * tile width are kept here. Pictures come from the context's shared cache, whose ready signal asks
 * for another paint, so one that was missing can appear later.
 */
#include "pages/SettingsBackdropGrid.h"

#include "model/LauncherModel.h"
#include "pages/GridPageMetrics.h"
#include "pages/IconCellMetrics.h"
#include "pages/TileContext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr qreal kPlateRadiusRatio = 0.23;
const QColor kPlate = QColor::fromRgbF(1, 1, 1, 0.12f);

} // namespace

SettingsBackdropGrid::SettingsBackdropGrid(TileContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The overload without arguments is chosen, so an arriving picture repaints the whole widget,
    // whether or not this page shows it.
    connect(&context.pictures(), &IconPictureCache::pictureReady, this, qOverload<>(&QWidget::update));
}

void SettingsBackdropGrid::setMetrics(qreal iconSize, qreal tileWidth)
{
    m_iconSize = iconSize;
    m_tileWidth = tileWidth;
    update();
}

void SettingsBackdropGrid::paintEvent(QPaintEvent *)
{
    LauncherModel &model = m_context.model();
    const Preferences &preferences = model.preferences();
    const QList<LayoutItem> items = model.pageItems();
    const qreal ratio = devicePixelRatioF();
    const QFont font = IconCellMetrics::captionFont();
    const QFontMetricsF metrics(font);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int index = 0; index < items.size(); ++index) {
        const LayoutItem &item = items[index];
        const QRectF slot = GridPageMetrics::slot(
            index, QSizeF(size()), preferences.columns, preferences.rows, m_iconSize, m_tileWidth);
        // Centred across the tile, 4 below the slot's top: an icon of 90 in a tile of 140 starts
        // 25 in from the slot's left edge.
        const QRectF picture(
            slot.x() + m_tileWidth / 2 - m_iconSize / 2, slot.y() + 4, m_iconSize, m_iconSize);
        IconPicture shown;
        if (item.isFolder()) {
            const qreal radius = kPlateRadiusRatio * m_iconSize;
            QPainterPath plate;
            plate.addRoundedRect(picture, radius, radius);
            painter.fillPath(plate, kPlate);
            QStringList members;
            // Members that are hidden or have no record stay out of the folder's picture; the
            // others keep their order.
            for (const QString &member : item.apps) {
                if (model.records().contains(member) && !model.hidden().contains(member))
                    members << member;
            }
            shown = m_context.pictures().folderPicture(item.id, members, ratio);
        } else {
            // An absent picture becomes an empty one, whose null pixmap is skipped below while the
            // title is still drawn.
            shown = m_context.pictures().picture(item.id, ratio).value_or(IconPicture());
        }
        if (!shown.pixmap.isNull()) {
            painter.drawPixmap(IconCellMetrics::aspectFit(shown.pixmap.deviceIndependentSize(), picture),
                shown.pixmap, QRectF(shown.pixmap.rect()));
        }
        if (preferences.showNames) {
            const qreal width = std::min(m_tileWidth, IconCellMetrics::kCaptionMaxWidth);
            // The caption is centred 24.5 below the icon size: 114.5 under the slot's top for an
            // icon of 90.
            const QRectF title(slot.x() + m_tileWidth / 2 - width / 2,
                slot.y() + m_iconSize + 24.5 - IconCellMetrics::kCaptionHeight / 2, width,
                IconCellMetrics::kCaptionHeight);
            painter.drawText(
                title, Qt::AlignCenter, metrics.elidedText(model.title(item), Qt::ElideRight, width));
        }
    }
}
