/*
 * Draws the dim, places one content widget and decides which presses and drops belong to the dim.
 * New content, insets, a resize or a layout request all lead to layoutContent(), which sets the
 * content's geometry and then refreshes the click area, so the mask follows the content. Press,
 * move and release share m_pressed and m_pressPosition to recognise a tap.
 */
#include "views/OverlayLayer.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

OverlayLayer::OverlayLayer(double dimOpacity, QWidget *parent)
    : QWidget(parent)
    , m_dimOpacity(dimOpacity)
{
    updateClickArea();
}

void OverlayLayer::setDropHandler(DropHandler handler)
{
    m_dropHandler = std::move(handler);
    setAcceptDrops(bool(m_dropHandler));
}

void OverlayLayer::setContentInsets(const QMarginsF &insets)
{
    if (m_contentInsets == insets)
        return;
    m_contentInsets = insets;
    layoutContent();
}

void OverlayLayer::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content) {
        // Later, not now: the old content may be the sender of what led here.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layoutContent();
        // Changing the parent hides a widget, so it has to be shown again, here after it has its
        // place.
        content->show();
    }
    // Null content skips layoutContent(), so a layer without a dim learns only here to let every
    // click through.
    updateClickArea();
}

bool OverlayLayer::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        layoutContent();
    return QWidget::event(event);
}

void OverlayLayer::layoutContent()
{
    if (!m_content)
        return;
    const QRectF room = QRectF(rect()).marginsRemoved(m_contentInsets);
    const QSizePolicy policy = m_content->sizePolicy();
    const QSize hint = m_content->sizeHint();
    // In a room 800 wide, a content with a hint of 300 that does not expand gets 300 and starts
    // 250 from the room's left edge; with a hint of 1000 it gets 800. Without a valid hint it
    // fills the room.
    const qreal width = (policy.horizontalPolicy() & QSizePolicy::ExpandFlag) || !hint.isValid()
        ? room.width()
        : std::min(qreal(hint.width()), room.width());
    const qreal height = (policy.verticalPolicy() & QSizePolicy::ExpandFlag) || !hint.isValid()
        ? room.height()
        : std::min(qreal(hint.height()), room.height());
    const QRectF placed(room.center() - QPointF(width / 2, height / 2), QSizeF(width, height));
    m_content->setGeometry(placed.toRect());
    updateClickArea();
}

void OverlayLayer::updateClickArea()
{
    if (m_dimOpacity > 0) {
        clearMask();
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        return;
    }
    // An empty layer without a dim is transparent to the mouse as a whole; with content, the mask
    // alone limits where clicks land.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_content);
    if (m_content)
        setMask(m_content->geometry());
}

void OverlayLayer::paintEvent(QPaintEvent *)
{
    if (m_dimOpacity <= 0)
        return;
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(float(m_dimOpacity));
    painter.fillRect(rect(), dim);
}

void OverlayLayer::resizeEvent(QResizeEvent *event)
{
    layoutContent();
    QWidget::resizeEvent(event);
}

void OverlayLayer::mousePressEvent(QMouseEvent *event)
{
    // A click that the content let pass is still the content's, not a tap on the dim.
    const bool onContent = m_content && m_content->geometry().contains(event->position().toPoint());
    m_pressed = event->button() == Qt::LeftButton && !onContent;
    m_pressPosition = event->position();
    // Accepted for every button and also on the content, so that no press travels on to the
    // parent.
    event->accept();
}

void OverlayLayer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    event->accept();
    // One move away ends the tap for good: coming back to the press point before the release does
    // not revive it.
    if (event->position() != m_pressPosition)
        m_pressed = false;
}

void OverlayLayer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool tap = m_pressed && event->button() == Qt::LeftButton && event->position() == m_pressPosition;
    // Cleared before the action runs, so the press is already over whatever the action does to the
    // layer.
    m_pressed = false;
    if (tap && m_tapAction)
        m_tapAction();
}

void OverlayLayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click counts as a press of its own.
    mousePressEvent(event);
}

void OverlayLayer::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void OverlayLayer::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_dropHandler && event->mimeData()->hasText()) {
        // Set explicitly, so the drag is answered as a move even when its source proposed a copy.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void OverlayLayer::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropHandler && event->mimeData()->hasText()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void OverlayLayer::dropEvent(QDropEvent *event)
{
    // Qt names the source of a drag only when it started in this program.
    const bool fromThisProgram = event->source() != nullptr;
    // The handler comes last in the test: it is asked only about data with text, and the drop is
    // accepted only if it answers true.
    if (m_dropHandler && event->mimeData()->hasText() && m_dropHandler(*event->mimeData(), fromThisProgram)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}
