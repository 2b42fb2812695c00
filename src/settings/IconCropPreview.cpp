/*
 * Draws the picture in a rounded square and turns left-button drags into signals. The mouse
 * handlers only emit translations from the press point; the picture moves when the receiver
 * answers with setCrop(), which schedules a repaint. Painting takes a picture of suitable
 * resolution from pictureFor(), which keeps the reduced copies it makes in m_reduced for later
 * repaints.
 */
#include "settings/IconCropPreview.h"

#include "settings/IconCropMetrics.h"
#include "views/LauncherInk.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The backing under transparent parts and the border: the ink at these opacities.
constexpr qreal kBackingOpacity = 0.08;
constexpr qreal kBorderOpacity = 0.2;
constexpr qreal kBorderWidth = 1;

} // namespace

IconCropPreview::IconCropPreview(const QImage &image, qreal side, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_side(side)
{
    setFixedSize(sizeHint());
    setCursor(Qt::OpenHandCursor);
}

void IconCropPreview::setCrop(qreal zoom, QPointF offset)
{
    // A drag held against its limit keeps sending the same clamped offset, which needs no repaint.
    if (m_zoom == zoom && m_offset == offset)
        return;
    m_zoom = zoom;
    m_offset = offset;
    update();
}

QSize IconCropPreview::sizeHint() const
{
    const int side = int(std::ceil(m_side));
    return QSize(side, side);
}

const QImage &IconCropPreview::pictureFor(qreal pixelsPerImagePixel)
{
    // Smooth drawing reads two source pixels per screen pixel at most; a picture reduced
    // further first would shimmer while it moves.
    int halvings = 0;
    // Finds the most halvings that leave at least one picture pixel per screen pixel: 0.2 gives 2,
    // since 0.2 * 4 = 0.8 fits and 0.2 * 8 = 1.6 does not. The cap of 12 bounds the loop and the
    // shift.
    while (pixelsPerImagePixel > 0 && pixelsPerImagePixel * (1 << (halvings + 1)) <= 1 && halvings < 12)
        ++halvings;
    if (halvings == 0)
        return m_image;
    auto found = m_reduced.find(halvings);
    if (found == m_reduced.end()) {
        // A narrow picture keeps at least one pixel per side, where 3 >> 2 would give 0.
        const QSize size(std::max(1, m_image.width() >> halvings), std::max(1, m_image.height() >> halvings));
        found = m_reduced.insert(
            halvings, m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return found.value();
}

void IconCropPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, m_side, m_side);
    const qreal radius = IconCropMetrics::previewCornerRadius(m_side);
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);
    painter.fillPath(shape, LauncherInk::white(kBackingOpacity));

    const QRectF drawn = IconCropMetrics::imageRect(m_image.size(), m_zoom, m_offset, m_side);
    if (!drawn.isEmpty()) {
        // The clip applies to the picture alone; restore() drops it before the border is stroked.
        painter.save();
        painter.setClipPath(shape);
        // Counted in device pixels: a 3200-pixel-wide picture drawn 320 points wide at a device
        // ratio of 2 gives 640 / 3200 = 0.2. An empty picture has an empty rectangle and never
        // reaches this division.
        const QImage &picture = pictureFor(drawn.width() * devicePixelRatioF() / m_image.width());
        painter.drawImage(drawn, picture);
        painter.restore();
    }

    // Stroked inside the edge: the pen runs half its width in from the square.
    painter.setPen(QPen(LauncherInk::white(kBorderOpacity), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kBorderWidth / 2;
    painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

void IconCropPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_pressPosition = event->position();
    setCursor(Qt::ClosedHandCursor);
    Q_EMIT dragChanged(QPointF());
}

void IconCropPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    Q_EMIT dragChanged(event->position() - m_pressPosition);
}

void IconCropPreview::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button in the middle of a drag does not end it.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    // The final position goes out before dragEnded(), because the panel then takes the offset it
    // holds as the start of the next drag.
    Q_EMIT dragChanged(event->position() - m_pressPosition);
    Q_EMIT dragEnded();
}
