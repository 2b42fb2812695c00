/*
 * Draws a row of page dots and reports clicks on them. Painting and hit testing derive from the
 * same frame positions, so a click matches what is seen. The count and the selection are set at
 * construction and the size is fixed from them.
 */
#include "views/FolderPageDots.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal kFrame = 18;
constexpr qreal kDot = 8;
constexpr qreal kSpacing = 2;
constexpr qreal kSideRoom = 4;
constexpr qreal kHeight = 24;

} // namespace

FolderPageDots::FolderPageDots(
    int count, int selection, std::function<void(int)> select, const QString &labelPrefix, QWidget *parent)
    : QWidget(parent)
    , m_count(std::max(count, 0))
    , m_selection(selection)
    , m_select(std::move(select))
{
    // The selection counts from zero, the announced page from one.
    setAccessibleName(labelPrefix + QStringLiteral("第 %1 页").arg(selection + 1));
    setFixedSize(sizeHint());
}

QSize FolderPageDots::sizeHint() const
{
    // Three dots take 54 + 4 + 8 = 66. The inner maximum keeps an empty row at 8 instead of
    // subtracting a gap.
    const qreal width = kFrame * m_count + kSpacing * std::max(m_count - 1, 0) + 2 * kSideRoom;
    return QSize(int(width), int(kHeight));
}

int FolderPageDots::dotAt(QPointF point) const
{
    for (int i = 0; i < m_count; ++i) {
        // Frames repeat every 20 points: the first spans x from 4 to 22 and the second from 24 to
        // 42, so x = 23 hits neither.
        const QRectF frame(kSideRoom + i * (kFrame + kSpacing), (kHeight - kFrame) / 2, kFrame, kFrame);
        if (frame.contains(point))
            return i;
    }
    return -1;
}

void FolderPageDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        const QPointF centre(kSideRoom + i * (kFrame + kSpacing) + kFrame / 2, kHeight / 2);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, i == m_selection ? 0.95f : 0.38f));
        painter.drawEllipse(centre, kDot / 2, kDot / 2);
    }
}

void FolderPageDots::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would pass to the parent, and the release would follow it there.
    event->accept();
}

void FolderPageDots::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the place of the release counts, so sliding from one dot to another chooses the second.
    const int dot = dotAt(event->position());
    if (event->button() == Qt::LeftButton && dot >= 0 && m_select)
        m_select(dot);
}
