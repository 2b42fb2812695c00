/*
 * Draws one page of icons with their captions. show() only records the ids and sizes and schedules
 * a repaint; paintEvent() asks the model for each picture and name as it draws, so a change in the
 * model appears at the next repaint.
 */
#include "views/FolderMembersGrid.h"

#include "model/LauncherModel.h"
#include "views/FolderPanelMetrics.h"
#include "views/LauncherInk.h"
#include "views/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr int kCaptionSize = 13;
constexpr qreal kCaptionGap = 6;

} // namespace

FolderMembersGrid::FolderMembersGrid(LauncherModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FolderMembersGrid::show(const QStringList &ids, qreal iconSize, qreal panelWidth)
{
    // A shorter list is kept whole. ids() returns this cut list, not the one passed in.
    m_ids = ids.mid(0, FolderPanelMetrics::kPageSize);
    m_iconSize = iconSize;
    m_panelWidth = panelWidth;
    update();
}

void FolderMembersGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont font = SystemFont::of(kCaptionSize, QFont::Medium);
    const QFontMetricsF metrics(font);
    const qreal cellWidth = FolderPanelMetrics::cellWidth(m_panelWidth);
    painter.setFont(font);
    painter.setPen(LauncherInk::white(0.92));
    for (int k = 0; k < m_ids.size(); ++k) {
        const QPointF centre = FolderPanelMetrics::cellCentre(k, m_panelWidth, m_iconSize);
        // The icon and a 34-point allowance are centred on the cell together: with an icon of 64
        // and a centre at y = 100 the icon runs from 51 to 115 and the caption starts at 121.
        const qreal top = centre.y() - (m_iconSize + 34) / 2;
        const QRectF icon(centre.x() - m_iconSize / 2, top, m_iconSize, m_iconSize);
        const QImage picture = m_model.icon(m_ids[k]);
        // An icon without a picture leaves its place blank but keeps its caption.
        if (!picture.isNull())
            painter.drawImage(icon, picture);
        const QString caption = metrics.elidedText(m_model.displayName(m_ids[k]), Qt::ElideRight, cellWidth);
        painter.drawText(
            QRectF(centre.x() - cellWidth / 2, icon.bottom() + kCaptionGap, cellWidth, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
}
