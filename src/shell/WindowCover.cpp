#include "shell/WindowCover.h"

#include "platform/PictureArena.h"
#include "views/AccessibilityHiding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <utility>

WindowCover::WindowCover(QWidget *window)
    : QWidget(window)
{
    // It paints every pixel it covers, so the widgets beneath are not painted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only a picture of the widgets beneath: assistive technology finds them themselves.
    AccessibilityHiding::enable(*this);
    AccessibilityHiding::setHidden(*this, true);
    hide();
    // A widget's repaint is asked of its window: the one sign that the children changed.
    window->installEventFilter(this);
}

void WindowCover::begin(const QPixmap &picture)
{
    m_picture = picture;
    m_scale = 1;
    m_opacity = 1;
    cover(Mode::Still);
    update();
}

void WindowCover::follow(double opacity)
{
    if (m_mode != Mode::Still && m_mode != Mode::Following) {
        m_picture = QPixmap();
        m_stale = true;
        m_scale = 1;
        cover(Mode::Following);
    }
    setOpacity(opacity);
}

void WindowCover::setScale(double scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    update();
}

void WindowCover::setOpacity(double opacity)
{
    bool changed = opacity != m_opacity;
    m_opacity = opacity;
    // Nothing of the picture shows at 0.
    if (opacity > 0 && takePictureIfStale())
        changed = true;
    if (changed)
        paintNow();
}

void WindowCover::prepare()
{
    m_preparing = false;
    if (takePictureIfStale() && m_opacity > 0)
        paintNow();
}

bool WindowCover::takePictureIfStale()
{
    // A hidden window shows nothing.
    if (m_mode != Mode::Following || !m_stale || !parentWidget()->isVisible())
        return false;
    takePictureOfWindow();
    m_stale = false;
    // A repaint asked for before now is in the picture already: it is carried out here, so
    // that only what changes from now on counts.
    m_painting = true;
    QCoreApplication::sendPostedEvents(parentWidget(), QEvent::UpdateRequest);
    m_painting = false;
    return true;
}

void WindowCover::setUnderlay(const QPixmap &picture, QPoint origin)
{
    if (picture.cacheKey() == m_underlay.cacheKey() && origin == m_underlayOrigin)
        return;
    m_underlay = picture;
    m_underlayOrigin = origin;
    if (isCovering())
        update();
}

void WindowCover::rest()
{
    if (m_mode == Mode::Off)
        return;
    // A repaint asked for since the last picture and not yet carried out marks the picture
    // stale here, while the cover still follows.
    if (m_mode == Mode::Following)
        QCoreApplication::sendPostedEvents(parentWidget(), QEvent::UpdateRequest);
    const bool pictureWasStale = m_mode == Mode::Following && m_stale;
    // Stays in place, painting nothing and hiding nothing: hiding it would repaint every
    // widget beneath, and the window shows them already as the last picture had them.
    m_mode = Mode::Resting;
    m_picture = QPixmap();
    m_opacity = 1;
    m_scale = 1;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Unless something beneath changed after it: a widget's repaint asked for while the cover
    // lay over it was used up without painting the widget (the cover hid it).
    if (pictureWasStale)
        parentWidget()->update();
}

void WindowCover::end()
{
    hide();
    m_mode = Mode::Off;
    m_picture = QPixmap();
    m_stale = true;
    m_scale = 1;
    m_opacity = 1;
}

void WindowCover::takePictureOfWindow()
{
    QWidget *window = parentWidget();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = window->size() * ratio;
    // A picture of the same size is painted over: a new one would pay for its first write
    // again, a fault for each page of a screen-sized buffer (a new one comes in huge pages
    // where the system gives them, far fewer faults). Else the old picture goes first: two
    // screen-sized pictures at once would raise the process's peak memory.
    if (m_picture.size() != pixels) {
        m_picture = QPixmap();
        QImage canvas = PictureArena::reserve(PictureArena::bytesFor(pixels), PictureArena::Use::Filled)
                            ->imageToOverwrite(pixels);
        m_picture = QPixmap::fromImage(std::move(canvas), Qt::NoFormatConversion);
    }
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    QPainter painter(&m_picture);
    painter.fillRect(QRect(QPoint(0, 0), window->size()), beneath());
    renderChildren(painter, QRegion());
}

void WindowCover::renderChildren(QPainter &painter, const QRegion &region) const
{
    // In stacking order, bottom first.
    for (QObject *object : parentWidget()->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child == this || child->isWindow() || child->isHidden())
            continue;
        const QRegion part = region.isEmpty() ? QRegion() : region.translated(-child->pos()) & child->rect();
        if (!region.isEmpty() && part.isEmpty())
            continue;
        // A part is drawn with its bounding rectangle's corner at the offset.
        child->render(&painter, child->pos() + part.boundingRect().topLeft(), part,
            QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

bool WindowCover::eventFilter(QObject *watched, QEvent *event)
{
    if (m_mode == Mode::Following && !m_painting && event->type() == QEvent::UpdateRequest) {
        if (!canCatchChanges()) {
            m_stale = true;
            return QWidget::eventFilter(watched, event);
        }
        // What the children changed is painted where it changed, beneath a cover that lets
        // them show for this once: the cover, painted over the same region, learns the region
        // and paints it into its picture too. Taking a picture of the whole window instead
        // would cost several frames' time.
        m_catching = true;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        static_cast<QObject *>(watched)->event(event);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_catching = false;
        // Widgets are not rendered while the window paints: the picture takes the change
        // after, and the cover shows it at once.
        const QRegion caught = std::exchange(m_caught, QRegion());
        if (!caught.isEmpty()) {
            paintIntoPicture(caught);
            m_painting = true;
            repaint(caught);
            m_painting = false;
        }
        return true;
    }
    if (m_mode != Mode::Off && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_stale = true;
    }
    return QWidget::eventFilter(watched, event);
}

void WindowCover::paintEvent(QPaintEvent *event)
{
    if (!isCovering())
        return;
    // The children painted the region beneath just now: the cover paints over it and takes
    // the change into its picture once the window has painted.
    const bool overChildren = m_catching;
    if (overChildren)
        m_caught += event->region();
    QPainter painter(this);
    // A window shown with nothing of its content yet: the picture is taken on the next turn
    // of the event loop, once the window is up (its first paint asks every widget again), so
    // that the first frame showing the content only blends it.
    if (m_mode == Mode::Following && m_stale && m_opacity <= 0 && !m_preparing) {
        m_preparing = true;
        QMetaObject::invokeMethod(this, &WindowCover::prepare, Qt::QueuedConnection);
    }
    if (!m_underlay.isNull()) {
        // Copied, not blended: the cheapest way to fill the window.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(m_underlayOrigin, m_underlay);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (overChildren || !backingStoreIsCleared(painter)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), beneath());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (m_picture.isNull() || m_opacity <= 0)
        return;
    painter.setOpacity(m_opacity);
    if (qFuzzyCompare(m_scale, 1.0)) {
        painter.drawPixmap(QPoint(0, 0), m_picture);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(rect().size()) * m_scale;
    const QRectF target(QPointF(rect().width() - size.width(), rect().height() - size.height()) / 2, size);
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}

void WindowCover::cover(Mode mode)
{
    const bool shown = m_mode != Mode::Off;
    m_mode = mode;
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (shown && geometry() == parentWidget()->rect())
        return;
    setGeometry(parentWidget()->rect());
    raise();
    show();
}

void WindowCover::paintNow()
{
    if (!isVisible())
        return;
    // Children's changes not painted yet go into the picture first: the repaint below would
    // use them up unseen.
    if (m_mode == Mode::Following)
        QCoreApplication::sendPostedEvents(parentWidget(), QEvent::UpdateRequest);
    // A repaint asks the window for it at once: not a sign of the children changing.
    m_painting = true;
    repaint();
    m_painting = false;
}

bool WindowCover::canCatchChanges() const
{
    // The picture is drawn unscaled, so that its pixels and the window's are the same.
    return !m_stale && !m_picture.isNull() && qFuzzyCompare(m_scale, 1.0) && parentWidget()->isVisible();
}

void WindowCover::paintIntoPicture(const QRegion &region)
{
    QPainter painter(&m_picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : region)
        painter.fillRect(rect, beneath());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    renderChildren(painter, region);
}

bool WindowCover::backingStoreIsCleared(QPainter &painter) const
{
    // A translucent window's backing store with an alpha channel is cleared before each
    // paint; filling it again would cost a third of a frame. One without alpha (X11 without
    // an alpha visual, offscreen) keeps the last frame and is filled here.
    if (!parentWidget()->testAttribute(Qt::WA_TranslucentBackground) || !painter.paintEngine())
        return false;
    const QPaintDevice *device = painter.paintEngine()->paintDevice();
    return device && device->devType() == QInternal::Image
        && static_cast<const QImage *>(device)->hasAlphaChannel();
}

QBrush WindowCover::beneath() const
{
    const QWidget *window = parentWidget();
    if (window->testAttribute(Qt::WA_TranslucentBackground))
        return Qt::transparent;
    return window->palette().brush(window->backgroundRole());
}
