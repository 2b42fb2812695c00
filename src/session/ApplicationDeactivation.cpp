#include "session/ApplicationDeactivation.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <utility>

namespace {

constexpr uint8_t kEventTypeMask = 0x7f; // without the "sent by a client" bit

} // namespace

ApplicationDeactivation::ApplicationDeactivation(std::function<void()> deactivated, QObject *parent)
    : QObject(parent)
    , m_deactivated(std::move(deactivated))
{
    if (!qGuiApp)
        return;
    qGuiApp->installNativeEventFilter(this);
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
    if (state == Qt::ApplicationActive)
        return;
    // A window shown since the focus last left waits for the focus the window manager gives
    // it; the report is about the time before it was shown.
    if (m_lastShownWindow > m_lastFocusOut)
        return;
    if (m_deactivated)
        m_deactivated();
}

bool ApplicationDeactivation::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & kEventTypeMask) {
    case XCB_FOCUS_OUT:
        // Sent only because the pointer lies over the window while the focus is elsewhere:
        // Qt does not count it either.
        if (reinterpret_cast<const xcb_focus_out_event_t *>(event)->detail != XCB_NOTIFY_DETAIL_POINTER)
            m_lastFocusOut = ++m_events;
        break;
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
