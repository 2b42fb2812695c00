/*
 * Finds out whether the display has a compositing manager in two X requests: one turns the
 * selection's name into an atom, the next asks for that atom's owner. The functions for the
 * program's display share one query object, so a question sent by askAhead() is collected by the
 * next isAvailable(). Each pending request is held as a cookie in an optional, which is emptied or
 * replaced once its reply is read or discarded.
 */
#include "session/WindowOpacity.h"

#include "session/XcbReply.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace WindowOpacity {
namespace {

// The screen number of an X display name ("host:display.screen"), 0 when it names none.
int screenOf(const QByteArray &display)
{
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon + 1);
    // For "a.b:0.1" the colon is at 3, so the search starts at 4, passes over the dot in the host
    // and yields screen 1. Without a colon the search would start at 0 and find a host's dot,
    // hence the separate test.
    if (colon < 0 || dot < 0)
        return 0;
    bool valid = false;
    const int screen = display.mid(dot + 1).toInt(&valid);
    return valid ? screen : 0;
}

// The question on the program's display, made for its connection.
CompositingManagerQuery *programQuery()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    static std::unique_ptr<CompositingManagerQuery> query;
    // The query outlives the call so that its atom and a pending question carry over. Another
    // connection needs a new one, since cookies belong to the connection that issued them.
    if (!query || query->connection() != x11->connection())
        query = std::make_unique<CompositingManagerQuery>(x11->connection(), screenOf(qgetenv("DISPLAY")));
    return query.get();
}

} // namespace

bool isAvailable()
{
    CompositingManagerQuery *query = programQuery();
    return query && query->answer();
}

void askAhead()
{
    if (CompositingManagerQuery *query = programQuery())
        query->askAhead();
}

void sendChanges()
{
    if (CompositingManagerQuery *query = programQuery())
        xcb_flush(query->connection());
}

CompositingManagerQuery::CompositingManagerQuery(xcb_connection_t *connection, int screen)
    : m_connection(connection)
    , m_name("_NET_WM_CM_S" + QByteArray::number(screen))
{ }

CompositingManagerQuery::~CompositingManagerQuery()
{
    if (m_naming)
        xcb_discard_reply(m_connection, m_naming->sequence);
    if (m_asking)
        xcb_discard_reply(m_connection, m_asking->sequence);
}

void CompositingManagerQuery::askAhead()
{
    // A name asked for before has arrived by now, or is about to.
    if (m_selection == XCB_ATOM_NONE && !m_naming) {
        // With the atom still unknown only the name can be sent; the answer() that follows then
        // has one round trip left, for the owner.
        m_naming = xcb_intern_atom(m_connection, false, uint16_t(m_name.size()), m_name.constData());
    } else if (selection() != XCB_ATOM_NONE) {
        if (m_asking)
            xcb_discard_reply(m_connection, m_asking->sequence);
        m_asking = xcb_get_selection_owner(m_connection, m_selection);
    }
    xcb_flush(m_connection);
}

bool CompositingManagerQuery::answer()
{
    if (!m_asking) {
        const xcb_atom_t name = selection();
        if (name == XCB_ATOM_NONE)
            return false;
        m_asking = xcb_get_selection_owner(m_connection, name);
    }
    // The exchange empties the cookie, because a reply can be taken only once; the next call asks
    // anew. A failed request gives null and counts as no compositor.
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, *std::exchange(m_asking, std::nullopt), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

xcb_atom_t CompositingManagerQuery::selection()
{
    if (m_selection != XCB_ATOM_NONE)
        return m_selection;
    // Named once: an atom stays as long as the display runs.
    if (!m_naming)
        m_naming = xcb_intern_atom(m_connection, false, uint16_t(m_name.size()), m_name.constData());
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(m_connection, *std::exchange(m_naming, std::nullopt), nullptr));
    // After a failure the atom stays XCB_ATOM_NONE and m_naming is empty, so the next call sends
    // the name again.
    m_selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    return m_selection;
}

bool hasCompositingManager(xcb_connection_t *connection, int screen)
{
    return CompositingManagerQuery(connection, screen).answer();
}

} // namespace WindowOpacity
