#include "session/ApplicationDeactivation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <utility>

namespace {

constexpr uint8_t kEventTypeMask = 0x7f; // without the "sent by a client" bit

// Menus and tooltips, which no window manager handles, never take the focus.
bool takesFocus(Qt::WindowFlags flags)
{
    const Qt::WindowType type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    return type != Qt::Popup && type != Qt::ToolTip && !(flags & Qt::BypassWindowManagerHint);
}

} // namespace

ApplicationDeactivation::ApplicationDeactivation(std::function<void()> deactivated, QObject *parent)
    : QObject(parent)
    , m_deactivated(std::move(deactivated))
{
    if (!qGuiApp)
        return;
    qGuiApp->installNativeEventFilter(this);
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        &ApplicationDeactivation::applicationStateChanged);
}

ApplicationDeactivation::~ApplicationDeactivation()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void ApplicationDeactivation::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        m_grabReportLeftOut = false;
        return;
    }
    // The focus went to a keyboard grab, such as the one of a held hot key, not to another
    // window: it comes back when the grab ends.
    if (m_lastGrab > m_lastFocusOut) {
        m_grabReportLeftOut = true;
        return;
    }
    // A window shown since the focus last left waits for the focus the window manager gives
    // it; the report is about the time before it was shown.
    if (m_lastShownWindow > m_lastFocusOut)
        return;
    if (m_deactivated)
        m_deactivated();
}

bool ApplicationDeactivation::eventFilter(QObject *watched, QEvent *event)
{
    // A window is shown at once; the display reports it mapped a while later, which may be
    // after a late report arrived.
    if (event->type() == QEvent::Show && watched->isWindowType()
        && takesFocus(static_cast<const QWindow *>(watched)->flags()))
        m_lastShownWindow = ++m_events;
    return false;
}

bool ApplicationDeactivation::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & kEventTypeMask) {
    case XCB_FOCUS_OUT: {
        const auto *focusOut = reinterpret_cast<const xcb_focus_out_event_t *>(event);
        // Sent only because the pointer lies over the window while the focus is elsewhere:
        // Qt does not count it either.
        if (focusOut->detail == XCB_NOTIFY_DETAIL_POINTER)
            break;
        if (focusOut->mode == XCB_NOTIFY_MODE_GRAB) {
            m_lastGrab = ++m_events;
            break;
        }
        m_lastFocusOut = ++m_events;
        // The focus leaves for another window while a grab holds the keyboard (a window
        // manager's switcher): Qt reported the loss when the grab began, and reports none now.
        if (std::exchange(m_grabReportLeftOut, false))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_deactivated)
                        m_deactivated();
                },
                Qt::QueuedConnection);
        break;
    }
    case XCB_MAP_NOTIFY:
        // Menus and tooltips, which no window manager handles, never take the focus.
        if (!reinterpret_cast<const xcb_map_notify_event_t *>(event)->override_redirect)
            m_lastShownWindow = ++m_events;
        break;
    default:
        break;
    }
    return false;
}
