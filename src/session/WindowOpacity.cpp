#include "session/WindowOpacity.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <memory>

namespace WindowOpacity {
namespace {

// The screen number of an X display name ("host:display.screen"), 0 when it names none.
int screenOf(const QByteArray &display)
{
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool valid = false;
    const int screen = display.mid(dot + 1).toInt(&valid);
    return valid ? screen : 0;
}

} // namespace

bool isAvailable()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    return hasCompositingManager(x11->connection(), screenOf(qgetenv("DISPLAY")));
}

bool hasCompositingManager(xcb_connection_t *connection, int screen)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, true, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    // An atom nobody has named yet cannot be a selection anybody owns.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace WindowOpacity
