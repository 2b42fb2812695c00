/*
 * Sets a window's EWMH states and desktop in the way its map state calls for: direct property
 * writes while it is unmapped, client messages to the root window once it is mapped. apply()
 * gathers the attributes, the root and the atoms, then picks the way. Both ways walk kStates, and
 * Atoms::states follows its order index by index. A hint not asked for is taken off, while states
 * outside the table are left alone. AllDesktops is handled apart from the table because it is a
 * desktop number, not a state atom.
 */
#include "session/X11WindowHints.h"

#include "session/XcbReply.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace X11WindowHints {
namespace {

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
// EWMH client-message actions and the source "normal application".
constexpr uint32_t kRemove = 0;
constexpr uint32_t kAdd = 1;
constexpr uint32_t kSourceApplication = 1;

struct StateAtom
{
    Hint hint;
    const char *name;
};

constexpr std::array<StateAtom, 5> kStates {{
    {Hint::Above, "_NET_WM_STATE_ABOVE"},
    {Hint::Sticky, "_NET_WM_STATE_STICKY"},
    {Hint::SkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
    {Hint::SkipPager, "_NET_WM_STATE_SKIP_PAGER"},
    {Hint::FullScreen, "_NET_WM_STATE_FULLSCREEN"},
}};

struct Atoms
{
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t wmDesktop = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
    std::array<xcb_atom_t, kStates.size()> states {};
};

Atoms internAtoms(xcb_connection_t *connection)
{
    // The false has the server create a name it does not know yet, so XCB_ATOM_NONE comes back
    // only when the request itself fails.
    const auto request = [connection](const char *name) {
        return xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name);
    };
    const auto answer = [connection](xcb_intern_atom_cookie_t cookie) {
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // All requests first, then all answers: one round trip instead of eight.
    const xcb_intern_atom_cookie_t wmState = request("_NET_WM_STATE");
    const xcb_intern_atom_cookie_t wmDesktop = request("_NET_WM_DESKTOP");
    const xcb_intern_atom_cookie_t currentDesktop = request("_NET_CURRENT_DESKTOP");
    std::array<xcb_intern_atom_cookie_t, kStates.size()> states;
    for (size_t i = 0; i < kStates.size(); ++i)
        states[i] = request(kStates[i].name);
    Atoms atoms;
    atoms.wmState = answer(wmState);
    atoms.wmDesktop = answer(wmDesktop);
    atoms.currentDesktop = answer(currentDesktop);
    for (size_t i = 0; i < kStates.size(); ++i)
        atoms.states[i] = answer(states[i]);
    return atoms;
}

// The window's _NET_WM_STATE without the states managed here.
std::vector<xcb_atom_t> otherStates(xcb_connection_t *connection, xcb_window_t window, const Atoms &atoms)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection,
        xcb_get_property(connection, false, window, atoms.wmState, XCB_ATOM_ATOM, 0, 1024), nullptr));
    std::vector<xcb_atom_t> kept;
    // A window without the property answers with type none and format 0; the list then starts out
    // empty.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return kept;
    const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes hold three atoms.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t)); ++i) {
        // Dropping the managed states here lets writeProperties() append just the wanted ones: an
        // old hint disappears and a repeated one is not listed twice.
        if (std::find(atoms.states.begin(), atoms.states.end(), values[i]) == atoms.states.end())
            kept.push_back(values[i]);
    }
    return kept;
}

uint32_t currentDesktop(xcb_connection_t *connection, xcb_window_t root, const Atoms &atoms)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection,
        xcb_get_property(connection, false, root, atoms.currentDesktop, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // A root without the property gives a length of 0, and desktop 0, the first, is assumed. One
    // CARDINAL takes 4 bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
}

// An unmapped window: the properties themselves, which the window manager reads at map time.
void writeProperties(xcb_connection_t *connection, xcb_window_t window, const Atoms &atoms, Hints hints)
{
    // The other states have to be read before the write below, which replaces the whole list.
    std::vector<xcb_atom_t> states = otherStates(connection, window, atoms);
    for (size_t i = 0; i < kStates.size(); ++i) {
        if (hints.testFlag(kStates[i].hint))
            states.push_back(atoms.states[i]);
    }
    if (states.empty())
        xcb_delete_property(connection, window, atoms.wmState);
    else
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.wmState, XCB_ATOM_ATOM, 32,
            uint32_t(states.size()), states.data());
    // Without the hint the property is removed rather than set to a number, which leaves the
    // choice of desktop to the window manager.
    if (hints.testFlag(Hint::AllDesktops))
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.wmDesktop, XCB_ATOM_CARDINAL, 32,
            1, &kAllDesktops);
    else
        xcb_delete_property(connection, window, atoms.wmDesktop);
}

void sendToWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root,
    xcb_atom_t type, std::array<uint32_t, 5> data)
{
    // xcb_send_event() reads 32 bytes from the pointer, exactly the size of this structure;
    // zeroing it leaves no stray bytes in the unset fields.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    // The message goes to the root, where the window manager listens through the substructure
    // masks; event.window tells it which window is meant.
    xcb_send_event(connection, false, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&event));
}

// A mapped window belongs to the window manager: ask it, as EWMH prescribes.
void requestFromWindowManager(
    xcb_connection_t *connection, xcb_window_t window, xcb_window_t root, const Atoms &atoms, Hints hints)
{
    // One message goes out for each state. Remove is sent even for a state the window may not
    // have, so the current states need not be read first.
    for (size_t i = 0; i < kStates.size(); ++i) {
        const uint32_t action = hints.testFlag(kStates[i].hint) ? kAdd : kRemove;
        sendToWindowManager(connection, window, root, atoms.wmState,
            {action, atoms.states[i], XCB_ATOM_NONE, kSourceApplication, 0});
    }
    // Leaving all desktops means moving to a particular one, so the window is sent to the desktop
    // now in front: with desktop 2 current, the message carries 2. Only this case costs the extra
    // round trip of reading it.
    const uint32_t desktop
        = hints.testFlag(Hint::AllDesktops) ? kAllDesktops : currentDesktop(connection, root, atoms);
    sendToWindowManager(connection, window, root, atoms.wmDesktop, {desktop, kSourceApplication, 0, 0, 0});
}

} // namespace

Hints launcherHints()
{
    return Hint::Above | Hint::Sticky | Hint::SkipTaskbar | Hint::SkipPager | Hint::AllDesktops;
}

Result apply(QWindow &window, Hints hints)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return Result::NotX11;
    apply(x11->connection(), xcb_window_t(window.winId()), hints);
    return Result::Applied;
}

void apply(xcb_connection_t *connection, xcb_window_t window, Hints hints)
{
    // Both questions are sent ahead of the atom requests, so their replies arrive along with the
    // atoms instead of costing round trips of their own.
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, window);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, window);
    const Atoms atoms = internAtoms(connection);
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    // A window that no longer exists gives null replies; nothing is changed then.
    if (!attributes || !geometry)
        return;
    // A window that is mapped inside an unmapped parent is unviewable, not unmapped, and so takes
    // the message path.
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED)
        writeProperties(connection, window, atoms, hints);
    else
        requestFromWindowManager(connection, window, geometry->root, atoms, hints);
    xcb_flush(connection);
}

} // namespace X11WindowHints
