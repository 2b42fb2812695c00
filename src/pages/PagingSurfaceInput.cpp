/*
 * Turns wheel, swipe and mouse input into calls on the paging engine and hands the actions it
 * returns to apply(), which moves or settles the strip. Mouse events pass through eventFilter()
 * first: a left press on the surface or a descendant is sent to whatever hitTarget() names, and
 * the moves and release that follow go to the same widget. Presses that end up at the surface
 * start either a page drag or, if the pointer hardly moves, a click on empty space. Both mouse
 * drags and outside callers use drag(), whose state lives in m_mouseTranslation between calls.
 */
#include "model/LauncherModel.h"
#include "pages/IconSurface.h"
#include "pages/PageHost.h"
#include "pages/PagingSurface.h"
#include "pages/SwipePagingInput.h"
#include "pages/WheelPagingInput.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <utility>

namespace {

// A mouse drag on the surface turns pages once it has moved this far from the press.
constexpr double pageDragThreshold = 8;
// Pages drawn farther than this from rest count as moving for clicks.
constexpr double movingDistance = 2;

// The first icon cell under `widget` (itself, then its children in order, depth first) that
// claims `globalPoint`, or what it names. Hidden widgets take no clicks.
QWidget *iconTarget(QWidget *widget, QPointF globalPoint)
{
    if (widget->isHidden())
        return nullptr;
    // A cell ends the descent: its children are not searched, and a null answer lets the caller's
    // loop go on to the next sibling.
    if (auto *cell = qobject_cast<IconSurface *>(widget))
        return cell->target(widget->mapFromGlobal(globalPoint));
    for (QObject *child : widget->children()) {
        if (!child->isWidgetType())
            continue;
        if (QWidget *found = iconTarget(static_cast<QWidget *>(child), globalPoint))
            return found;
    }
    return nullptr;
}

// `event` as `receiver` would get it, its position in the receiver's coordinates.
QMouseEvent retargeted(const QMouseEvent &event, QWidget *receiver)
{
    // Only the local position is recomputed. The scene position stays as it was, so distances
    // measured from it do not depend on which widget first received the event.
    return QMouseEvent(event.type(), receiver->mapFromGlobal(event.globalPosition()), event.scenePosition(),
        event.globalPosition(), event.button(), event.buttons(), event.modifiers(), event.pointingDevice());
}

} // namespace

double PagingSurface::startingOffset() const
{
    // The distance of the strip from the page's rest, positive to the right: on page 2 with width
    // 1000 and the strip shown at −1900 this is 2000 − 1900 = 100. Using the displayed origin lets
    // a gesture that interrupts a settle start from where the pages are seen.
    return m_engine.page() * double(width()) + displayedOrigin();
}

void PagingSurface::scroll(const QWheelEvent &event)
{
    if (!m_inputEnabled || width() <= 0)
        return;
    const PagingEngine::Input input = WheelPagingInput::fromEvent(event);
    // Read before the engine runs, since the input may change its page.
    const int pageBefore = m_engine.page();
    const PagingEngine::Actions actions = m_engine.scroll(input, startingOffset());
    apply(actions);
    if (input.phase != PagingEngine::Phase::None)
        return;
    // A settle on the page the notch started from means that no page was turned.
    for (const PagingEngine::Action &action : actions) {
        if (action.kind == PagingEngine::Action::Kind::Settle && action.page == pageBefore) {
            pulseMagicEdgeTilt(input.x, input.y, pageBefore);
            break;
        }
    }
}

void PagingSurface::swipe(const QNativeGestureEvent &event)
{
    // Every event reaches the recogniser, so that it sees whole gesture sequences.
    const std::optional<double> swiped = m_touchpadSwipe.take(event);
    if (!m_inputEnabled || !swiped)
        return;
    const double delta = *swiped;
    const int pageBefore = m_engine.page();
    const PagingEngine::Actions actions = m_engine.legacySwipe(delta, SwipePagingInput::time(event));
    apply(actions);
    for (const PagingEngine::Action &action : actions) {
        if (action.kind == PagingEngine::Action::Kind::Settle && action.page == pageBefore) {
            pulseMagicEdgeTilt(delta, 0, pageBefore);
            break;
        }
    }
}

void PagingSurface::drag(double translation, bool ended)
{
    if (!m_inputEnabled)
        return;
    const double time = now();
    // The engine takes increments while callers pass totals: calls with 10 and then 25 give
    // updates of 10 and 15. The first call has no earlier total, so its whole translation is
    // applied.
    double previous = 0;
    if (!m_mouseTranslation)
        m_engine.begin(time, startingOffset());
    else
        previous = *m_mouseTranslation;
    m_mouseTranslation = translation;
    apply(m_engine.update(translation - previous, 0, time));
    if (ended) {
        apply(m_engine.finish(time, false));
        m_mouseTranslation.reset();
    }
}

void PagingSurface::reset()
{
    // The new generation keeps the end of an earlier settle from clearing m_animating for a later
    // one.
    ++m_animationGeneration;
    m_animating = false;
    m_mouseTranslation.reset();
    // The engine is brought in line first, because the start page, the flip's target and the strip
    // origin below are all read back from it.
    m_engine.configure(currentPage(), int(m_hosts.size()), width());
    m_engine.reset();
    m_spinStartPage = m_engine.page();
    m_cubeTargetPage = m_engine.page();
    m_spinTouchedByMove = false;
    removeStripAnimations();
    m_stripOrigin = -m_engine.page() * double(width());
    updatePageVisuals(m_stripOrigin, 0);
}

bool PagingSurface::pagesMoving() const
{
    if (m_engine.isTracking())
        return true;
    // The slow tail of a settle does not hold back clicks: on page 1 with width 1000, a strip
    // shown at −995 is 5 points off and moving, at −999 it counts as at rest.
    return m_animating && std::abs(width() * double(m_engine.page()) + displayedOrigin()) > movingDistance;
}

QWidget *PagingSurface::hitTarget(QPointF point) const
{
    if (!m_inputEnabled)
        return nullptr;
    if (!QRectF(rect()).contains(point))
        return nullptr;
    auto *self = const_cast<PagingSurface *>(this);
    if (pagesMoving())
        return self;
    const int page = m_engine.page();
    if (page >= 0 && page < m_hosts.size()) {
        if (QWidget *found = iconTarget(m_hosts.at(page), mapToGlobal(point)))
            return found;
    }
    return self;
}

void PagingSurface::mousePressEvent(QMouseEvent *event)
{
    // With input off the pages' own content and the views around take the mouse.
    if (event->button() != Qt::LeftButton || !m_inputEnabled) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_nativeDragStart = event->scenePosition();
    event->accept();
}

void PagingSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_nativeDragStart)
        return;
    const QPointF moved = event->scenePosition() - *m_nativeDragStart;
    // The threshold counts both axes but only x turns pages: a move of (6, 6) is about 8.5 points
    // long and starts a drag of 6. Once begun, the drag also follows the pointer back inside the
    // threshold.
    if (!m_mouseTranslation && std::hypot(moved.x(), moved.y()) < pageDragThreshold)
        return;
    drag(moved.x(), false);
}

void PagingSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_nativeDragStart) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF start = *m_nativeDragStart;
    m_nativeDragStart.reset();
    // A release that ends a page drag is not also a click, even if the pointer came back to where
    // it was pressed.
    if (m_mouseTranslation) {
        drag(event->scenePosition().x() - start.x(), true);
        return;
    }
    // A click on empty space.
    if (!m_model)
        return;
    // Ending edit mode comes first, so hiding the launcher then takes a second click. A folder's
    // surface does not hide it.
    if (m_model->isEditing())
        m_model->setIsEditing(false);
    else if (!m_folderID && m_model->onHide)
        m_model->onHide();
}

bool PagingSurface::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a double click arrives as this type instead of a press, so it has to be
    // routed like one.
    case QEvent::MouseButtonDblClick:
        noteInput();
        return routeMouse(watched, event);
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return routeMouse(watched, event);
    case QEvent::KeyPress:
        noteInput();
        return false;
    case QEvent::Paint:
        noteRepaintOf(watched);
        return false;
    case QEvent::Wheel:
    case QEvent::NativeGesture:
        noteInput();
        return handleFolderScroll(watched, event);
    default:
        return false;
    }
}

bool PagingSurface::routeMouse(QObject *watched, QEvent *event)
{
    // Forwarded events pass through this filter again; the flag lets them reach their target
    // instead of being routed a second time.
    if (m_forwardingMouse || !watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool press
        = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;

    if (!press) {
        // The rest of a press the surface routed goes where the press went, whichever widget
        // Qt's own grab would give it to. A move without a button held means that the press
        // is over (its release went elsewhere).
        QWidget *target = m_routedMouseTarget.data();
        if (target && event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
            m_routedMouseTarget.clear();
            return false;
        }
        // isAncestorOf() is false for the surface itself, hence the separate test. Widgets outside
        // the surface keep their events even while a route is set.
        if (!target || receiver == target || (receiver != this && !isAncestorOf(receiver)))
            return false;
        QMouseEvent routed = retargeted(*mouse, target);
        // With several buttons down the route lasts until the last one comes up.
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
            m_routedMouseTarget.clear();
        forwardMouse(target, routed);
        return true;
    }

    if (mouse->button() != Qt::LeftButton || (receiver != this && !isAncestorOf(receiver)))
        return false;
    // A release delivered straight to the target returns above without clearing the route, so an
    // old one may still be set here.
    m_routedMouseTarget.clear();
    QWidget *target = hitTarget(mapFromGlobal(mouse->globalPosition()));
    if (!target || target == receiver)
        return false;
    // Stored before the press is delivered: if handling it destroys the target, the guarded
    // pointer becomes null and later events are not sent to a dead widget.
    m_routedMouseTarget = target;
    QMouseEvent routed = retargeted(*mouse, target);
    forwardMouse(target, routed);
    return true;
}

void PagingSurface::forwardMouse(QWidget *target, QMouseEvent &event)
{
    // The earlier value is put back rather than false, so that a nested forward does not end the
    // outer one's protection.
    const bool forwarding = std::exchange(m_forwardingMouse, true);
    QCoreApplication::sendEvent(target, &event);
    m_forwardingMouse = forwarding;
}

bool PagingSurface::handleFolderScroll(QObject *watched, QEvent *event)
{
    // Matching only the window's own handle takes the event once, before Qt passes it on to the
    // widgets inside.
    if (!m_folderScrollMonitor || !window() || watched != window()->windowHandle())
        return false;
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (!SwipePagingInput::isSwipeInput(gesture->gestureType())
            || !rect().contains(mapFromGlobal(gesture->globalPosition()).toPoint()))
            return false;
        // The gesture is consumed even when it completes no swipe, so the widgets below do not see
        // parts of a sequence.
        swipe(*gesture);
        return true;
    }
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!rect().contains(mapFromGlobal(wheel->globalPosition()).toPoint()))
        return false;
    scroll(*wheel);
    return true;
}
