/*
 * Plays a looping preview by letting a frame driver store the time and request a repaint, from
 * which paintEvent() works out where both pages stand. Resizing rebuilds what depends on the size:
 * the key frames, the scaled icons and the frame's two pictures. Showing, resizing, a style change
 * and scrolling can all lead to restartAnimations(), which starts nothing until a layout exists
 * and the preview is visible. A stopped preview is painted by the same code at a negative loop
 * time.
 */
#include "settings/TransitionExampleView.h"

#include "motion/FrameClock.h"
#include "motion/ProjectiveTransform.h"
#include "platform/ApplicationIcon.h"
#include "settings/TransitionExampleIcons.h"
#include "settings/TransitionExampleMetrics.h"
#include "views/GlassMetrics.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <utility>

namespace {

// The loop starts a moment after it is asked to, as the design's animations do, so that the
// first frame drawn is its first frame.
constexpr double kStartDelay = 0.04;

} // namespace

TransitionExampleView::TransitionExampleView(PageTransitionStyle style, QWidget *parent)
    : TransitionExampleView(style, FrameClock::shared(), TransitionExampleIcons::systemIcons(), parent)
{ }

TransitionExampleView::TransitionExampleView(
    PageTransitionStyle style, FrameClock &clock, QList<QImage> icons, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_icons(std::move(icons))
    , m_driver(
          [this](double now) {
              // Painting uses this stored time, so a repaint that comes between two ticks draws
              // the same moment again.
              m_frameTime = now;
              update();
              return m_running;
          },
          clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    observeScrollArea();
}

void TransitionExampleView::setStyle(PageTransitionStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // Before the first layout there is nothing to rebuild: layOut() will read the new style. The
    // icon and frame pictures do not depend on the style and stay.
    if (m_example)
        m_example.emplace(m_style, m_lastSize.width());
    restartAnimations();
}

void TransitionExampleView::restartAnimations()
{
    stopAnimations();
    if (!m_example || !canPlay())
        return;
    m_running = true;
    // If the clock reads 10, the loop begins at 10.04 and a paint before the first tick sees loop
    // time -0.04, still ahead of the start.
    m_loopBegin = m_driver.now() + kStartDelay;
    m_frameTime = m_driver.now();
    m_driver.wake();
}

void TransitionExampleView::stopAnimations()
{
    // Read before it is cleared: only a running loop leaves a moving picture to replace with the
    // resting one.
    const bool wasRunning = m_running;
    m_running = false;
    m_driver.sleep();
    if (wasRunning)
        update();
}

bool TransitionExampleView::canPlay() const
{
    // isVisible() stays true for a preview scrolled out of view; its empty visible region is what
    // tells.
    return width() > 0 && isVisible() && !visibleRegion().isEmpty();
}

bool TransitionExampleView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        observeScrollArea();
    return QWidget::event(event);
}

void TransitionExampleView::observeScrollArea()
{
    // This runs again on each show and parent change, so the old connections go first; otherwise
    // one scroll step would call scrollAreaMoved() several times.
    if (m_scrollArea)
        m_scrollArea->verticalScrollBar()->disconnect(this);
    if (m_scrollArea)
        m_scrollArea->horizontalScrollBar()->disconnect(this);
    m_scrollArea = nullptr;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            m_scrollArea = area;
            break;
        }
    }
    if (!m_scrollArea)
        return;
    for (QScrollBar *bar : {m_scrollArea->verticalScrollBar(), m_scrollArea->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &TransitionExampleView::scrollAreaMoved);
}

void TransitionExampleView::scrollAreaMoved()
{
    // A loop already playing in view is left alone, so scrolling does not keep throwing it back to
    // its start.
    if (!canPlay())
        stopAnimations();
    else if (!m_running)
        restartAnimations();
}

void TransitionExampleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The ancestors may have changed since the preview was made (a card is placed in its
    // grid after it made its preview): look for the scroll area again.
    observeScrollArea();
    restartAnimations();
}

void TransitionExampleView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopAnimations();
}

void TransitionExampleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size() == m_lastSize || width() <= 0 || height() <= 0)
        return;
    m_lastSize = size();
    layOut();
    restartAnimations();
}

void TransitionExampleView::layOut()
{
    m_example.emplace(m_style, m_lastSize.width());
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that the pixel size asked for covers the icon: a height of 50 gives a side of
    // 22, which at a ratio of 1.25 is 27.5, hence 28 pixels.
    const int pixels = int(std::ceil(TransitionExampleMetrics::iconSide(m_lastSize) * ratio));
    m_iconPixmaps.clear();
    for (const QImage &icon : std::as_const(m_icons)) {
        QPixmap pixmap = QPixmap::fromImage(ApplicationIcon::fitted(icon, pixels));
        pixmap.setDevicePixelRatio(ratio);
        m_iconPixmaps.append(pixmap);
    }
    m_fill = framePicture(m_lastSize, ratio, false);
    m_border = framePicture(m_lastSize, ratio, true);
}

void TransitionExampleView::paintEvent(QPaintEvent *)
{
    ++m_framesDrawn;
    if (!m_example)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_fill);
    const QRectF bounds(rect());
    painter.save();
    if (TransitionExampleMetrics::iconsClearCorners(m_lastSize))
        painter.setClipRect(bounds);
    else
        painter.setClipPath(GlassMetrics::roundedRect(bounds, TransitionExampleMetrics::kCornerRadius));
    // Smooth sampling without antialiased edges: an icon's picture has a transparent margin,
    // so its edges show nothing, and an antialiased transformed picture costs the raster
    // engine some forty times as much.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const PageTransitionExample::Frame look = m_example->frameAt(m_running ? m_frameTime - m_loopBegin : -1);
    const QPointF centre = bounds.center();
    for (int page = 0; page < 2; ++page) {
        const PageTransitionExample::PageLook &pageLook = look.pages[page];
        if (pageLook.opacity <= 0 || !ProjectiveTransform::showsFront(pageLook.transform))
            continue;
        painter.setOpacity(pageLook.opacity);
        // A page that only slides is drawn at whole device pixels: a copy, where a picture
        // placed between pixels must be resampled.
        const bool slidesOnly = pageLook.transform == Transform3D() && look.iconAngle == 0;
        // The left factor applies first: the page slides, then turns about its own moved centre.
        // In a preview 200 wide with an offset of 50 that centre is at x = 150.
        const QTransform pageTransform = QTransform::fromTranslate(pageLook.offsetX, 0)
            * ProjectiveTransform::toQTransform(
                pageLook.transform, QPointF(centre.x() + pageLook.offsetX, centre.y()));
        for (int slot = 0; slot < TransitionExampleMetrics::kIconsPerPage; ++slot) {
            // Slot 2 of page 1 is icon 6; a shorter icon list leaves the remaining slots empty.
            const qsizetype index = page * TransitionExampleMetrics::kIconsPerPage + slot;
            if (index >= m_iconPixmaps.size())
                break;
            const QPixmap &icon = m_iconPixmaps[index];
            const QRectF iconRect = TransitionExampleMetrics::iconRect(m_lastSize, slot);
            if (slidesOnly) {
                const qreal ratio = icon.devicePixelRatio();
                const QPointF origin = iconRect.topLeft() + QPointF(pageLook.offsetX, 0);
                // The page drawn before may have left its transform on the painter.
                painter.resetTransform();
                // At a ratio of 2, x = 10.3 becomes 20.6 pixels, rounds to 21 and is drawn at
                // 10.5.
                painter.drawPixmap(
                    QPointF(std::round(origin.x() * ratio) / ratio, std::round(origin.y() * ratio) / ratio),
                    icon);
                continue;
            }
            QTransform iconTransform = pageTransform;
            // The icon spins about its own centre first and then moves with its page.
            if (look.iconAngle != 0)
                iconTransform = ProjectiveTransform::toQTransform(
                                    Transform3D::rotation(look.iconAngle, 0, 0, 1), iconRect.center())
                    * pageTransform;
            painter.setTransform(iconTransform);
            painter.drawPixmap(iconRect, icon, QRectF(QPointF(), icon.size()));
        }
    }

    // Restored rather than reset: a painter whose clipping was switched off draws the border
    // through a path many times as slow.
    painter.restore();
    // The restore also lifted the clip, the page's opacity and its transform, so the border is
    // drawn whole over both pages.
    painter.drawPixmap(0, 0, m_border);
}

QPixmap TransitionExampleView::framePicture(QSize size, qreal pixelRatio, bool border)
{
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    if (border) {
        // Half the line width inward, 0.5, puts the stroke's outer side on the edge; the radius
        // shrinks with it from 9 to 8.5.
        const qreal inset = TransitionExampleMetrics::kBorderWidth / 2;
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, TransitionExampleMetrics::kBorderOpacity),
            TransitionExampleMetrics::kBorderWidth));
        painter.drawPath(GlassMetrics::roundedRect(
            bounds.adjusted(inset, inset, -inset, -inset), TransitionExampleMetrics::kCornerRadius - inset));
    } else {
        painter.fillPath(GlassMetrics::roundedRect(bounds, TransitionExampleMetrics::kCornerRadius),
            QColor::fromRgbF(0, 0, 0, TransitionExampleMetrics::kFillOpacity));
    }
    return picture;
}
