/*
 * Watches the application's native events for a visibility change of the kept window and raises
 * that window when the other one is found above it. watch() has to select these events first;
 * until then the filter passes over everything. Stacking is compared among the root's children, so
 * the other window is first traced up to its ancestor directly below the root.
 */
#include "session/X11StackingGuard.h"

#include "session/XcbReply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uint8_t kEventTypeMask = 0x7f; // without the "sent by a client" bit

// Whether `other` lies above `kept` among `stack`, the root's children from the bottom.
bool liesAbove(const std::vector<xcb_window_t> &stack, xcb_window_t other, xcb_window_t kept)
{
    // A window missing from the stack gives end(), which would compare as lying above everything,
    // so both must be found before the positions count.
    const auto otherAt = std::find(stack.cbegin(), stack.cend(), other);
    const auto keptAt = std::find(stack.cbegin(), stack.cend(), kept);
    return otherAt != stack.cend() && keptAt != stack.cend() && otherAt > keptAt;
}

} // namespace

X11StackingGuard::X11StackingGuard(QWindow &kept, QWindow &below)
    : m_kept(&kept)
    , m_below(&below)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Off X11 m_connection stays null and no filter is installed; watch(), the filter and the
    // destructor test for that.
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11StackingGuard::~X11StackingGuard()
{
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11StackingGuard::watch()
{
    if (!m_connection || !m_kept)
        return;
    // winId() creates the native window if there is none yet. A recreated window has a new id and
    // no longer matches m_watched, so its events are selected afresh.
    const auto kept = xcb_window_t(m_kept->winId());
    if (kept == m_watched)
        return;
    // The event mask is each client's own on a window: Qt's selection is kept, with the
    // visibility news added to it.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, kept), nullptr));
    // m_watched is left as it was, so the next watch() tries again.
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(m_connection, kept, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_watched = kept;
}

bool X11StackingGuard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_connection || m_watched == XCB_WINDOW_NONE || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & kEventTypeMask) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto *visibility = reinterpret_cast<const xcb_visibility_notify_event_t *>(event);
    if (visibility->window == m_watched && visibility->state != XCB_VISIBILITY_UNOBSCURED)
        restackWhenCovered();
    // The guard only looks on: false lets Qt handle the event as well.
    return false;
}

void X11StackingGuard::restackWhenCovered()
{
    // The QPointers turn null when their windows are deleted. A hidden window has no place in the
    // stack worth correcting.
    if (!m_kept || !m_below || !m_kept->isVisible() || !m_below->isVisible())
        return;
    // The kept window needs no such walk: unmanaged, it has no frame and is itself a child of the
    // root.
    const xcb_window_t other = topLevelOf(xcb_window_t(m_below->winId()));
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree || other == XCB_WINDOW_NONE)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree.get()));
    if (!liesAbove(stack, other, m_watched))
        return;
    // With no sibling named, this raises the window to the top of the whole stack. While that
    // order lasts, further visibility news finds the other window below and changes nothing.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, m_watched, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_connection);
}

xcb_window_t X11StackingGuard::topLevelOf(xcb_window_t window) const
{
    // A frame holds the window a level or two down; a window manager nests no deeper.
    for (int depth = 0; depth < 8 && window != XCB_WINDOW_NONE; ++depth) {
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        // For a client inside frame F, the first pass finds F as parent and moves up; the second
        // finds the root as F's parent and returns F. Each level costs a round trip.
        if (tree->parent == m_root)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}
