#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <optional>

// Whether a top-level window's opacity shows on this display. Only an X server with a
// compositing manager blends windows by their opacity; Qt's Wayland and offscreen platforms
// have no window opacity at all (and warn at every attempt), and an X server without a
// compositor ignores it.
namespace WindowOpacity {

// On the program's display: the answer asked for by askAhead() since the last call, else
// asked afresh (a round trip or two on X11).
bool isAvailable();

// Asks the program's display now, without waiting for the answer, so that the next
// isAvailable() finds it arrived: called before work that waits on the display anyway (a
// window shown), it spares the fade that follows its round trips.
void askAhead();

// Sends the window opacities set since the last paint to the program's display now. Qt
// sends its X requests when it paints a window or reads the display's events; a fade of the
// windows' opacity does neither, and its steps would wait in the connection until something
// else happened to come (seconds later, or at the next rescan). Nothing to do off X11.
void sendChanges();

// Whether a compositing manager owns the selection _NET_WM_CM_S<screen> on `connection`,
// asked ahead of the moment the answer is wanted.
class CompositingManagerQuery
{
public:
    CompositingManagerQuery(xcb_connection_t *connection, int screen);
    ~CompositingManagerQuery();
    CompositingManagerQuery(const CompositingManagerQuery &) = delete;
    CompositingManagerQuery &operator=(const CompositingManagerQuery &) = delete;

    // Sends the question without waiting: the selection's owner once its name is known (a
    // question still unanswered is dropped), the name (once) before that.
    void askAhead();
    // The answer to the question asked ahead, when one was; else asked now.
    bool answer();

    xcb_connection_t *connection() const { return m_connection; }

private:
    xcb_atom_t selection();

    xcb_connection_t *m_connection;
    QByteArray m_name;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    std::optional<xcb_intern_atom_cookie_t> m_naming;
    std::optional<xcb_get_selection_owner_cookie_t> m_asking;
};

// Whether a compositing manager owns the selection _NET_WM_CM_S<screen> on `connection`.
bool hasCompositingManager(xcb_connection_t *connection, int screen);

} // namespace WindowOpacity
