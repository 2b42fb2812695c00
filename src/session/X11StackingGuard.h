#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

// Keeps a window that no window manager handles (override-redirect) above another top-level
// window of the program. A window manager stacks the windows it manages when it frames them,
// gives them the focus or changes their state, and each time the managed window can come to
// lie over the unmanaged one, which nothing stacks back. The X server reports the covered
// window's visibility: on that news the guard looks at the stack and raises the kept window
// again when the other window (or its frame) is what lies over it. Windows of other programs
// it leaves where they are, so it never fights a notification or a menu for the top.
//
// The server reports a change of visibility only: while another program's window covers
// part of the kept one, a further cover brings no news. Where the server reports none at all
// (a compositing manager redirects every window) the guard sees nothing; the raises at show
// time still hold there.
class X11StackingGuard : public QAbstractNativeEventFilter
{
public:
    // Does nothing off X11. Both windows must outlive the guard or be deleted with it.
    X11StackingGuard(QWindow &kept, QWindow &below);
    ~X11StackingGuard() override;

    X11StackingGuard(const X11StackingGuard &) = delete;
    X11StackingGuard &operator=(const X11StackingGuard &) = delete;

    // Asks the server for the kept window's visibility news, once per native window: call it
    // whenever the kept window is shown.
    void watch();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void restackWhenCovered();
    // The child of the root that holds `window`: its frame where a window manager gave it one.
    xcb_window_t topLevelOf(xcb_window_t window) const;

    QPointer<QWindow> m_kept;
    QPointer<QWindow> m_below;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_watched = XCB_WINDOW_NONE;
};
