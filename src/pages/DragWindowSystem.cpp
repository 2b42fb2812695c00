/*
 * Asks the X server directly for the pointer's state and for a running compositing manager. Both
 * queries wait for the server's reply, which the caller of xcb must free, and both have an answer
 * for when Qt does not run on X11.
 */
#include "pages/DragWindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>

namespace DragWindowSystem {

namespace {

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_screen_t *firstScreen(xcb_connection_t *connection)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data : nullptr;
}

} // namespace

std::optional<PointerState> queryPointer()
{
    xcb_connection_t *connection = x11Connection();
    // Without X11, Qt answers from the events it has handled, so the button state is only as fresh
    // as the last of them.
    if (!connection)
        return PointerState {bool(QGuiApplication::mouseButtons() & Qt::LeftButton), QCursor::pos()};
    xcb_screen_t *screen = firstScreen(connection);
    if (!screen)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply)
        return std::nullopt;
    // The server counts device pixels; Qt's global coordinates are device-independent.
    const qreal ratio = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1;
    // Button 1 is the left button in X's numbering. At a pixel ratio of 2, a root x of 300 becomes
    // 150.
    const PointerState state {
        (reply->mask & XCB_BUTTON_MASK_1) != 0, QPointF(reply->root_x / ratio, reply->root_y / ratio)};
    std::free(reply);
    return state;
}

bool supportsOverlayWindow()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    // A compositing manager for screen 0 announces itself by owning this selection.
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
    // The 1 asks for the atom only if it already exists; a name nobody has interned comes back as
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    // The atom outlives the manager that used it, so only a current owner shows that one is
    // running.
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
}

} // namespace DragWindowSystem
