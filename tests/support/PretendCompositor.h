#pragma once

#include "session/XcbReply.h"

#include <QByteArray>

#include <xcb/xcb.h>

// A window on a test's own connection that plays a compositing manager of screen `screen`:
// a compositor owns the selection _NET_WM_CM_S<screen> while it runs. Tests on a shared
// display take a screen number of their own, so that no other test sees a compositor come
// and go.
class PretendCompositor
{
public:
    PretendCompositor(xcb_connection_t *connection, int screen)
        : m_connection(connection)
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, false, uint16_t(name.size()), name.constData()), nullptr));
        m_selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~PretendCompositor() { xcb_destroy_window(m_connection, m_window); }

    bool isReady() const { return m_selection != XCB_ATOM_NONE; }
    void run(bool running)
    {
        xcb_set_selection_owner(
            m_connection, running ? m_window : xcb_window_t(XCB_WINDOW_NONE), m_selection, XCB_CURRENT_TIME);
    }

private:
    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};
