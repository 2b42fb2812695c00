#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

// Tells when the program stops being the active one, as Qt's application state reports it,
// leaving out a report that comes too late to be true. On X11 Qt reports the loss a moment
// (a tenth of a second) after the focus left the program's last window, so that a focus that
// merely moves between its windows is not reported. A window of the program shown within that
// moment (the launcher hidden and called up again at once) has not been given the focus yet
// when the report arrives: the report is about the focus of the window as it was before it
// was hidden, and is left out. The loss that follows the window being given the focus and
// losing it again is reported as usual. A window counts as shown once the program asks for
// it, since the display may report it mapped only after the late report. A keyboard grab
// takes the focus without moving it to another window (a hot key held a moment, a window
// manager's switcher): the loss it brings is left out, unless the focus then leaves for
// another window.
class ApplicationDeactivation : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Calls `deactivated` from the event loop at each reported loss; follows the application's
    // state and window-system events from now on.
    explicit ApplicationDeactivation(std::function<void()> deactivated, QObject *parent = nullptr);
    ~ApplicationDeactivation() override;

    ApplicationDeactivation(const ApplicationDeactivation &) = delete;
    ApplicationDeactivation &operator=(const ApplicationDeactivation &) = delete;

    // What the application's state signal delivers.
    void applicationStateChanged(Qt::ApplicationState state);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_deactivated;
    // Ordinals of the last focus leaving a window of the program for another window and of the
    // last window the window manager can give the focus to being shown, from one count.
    quint64 m_events = 0;
    quint64 m_lastFocusOut = 0;
    quint64 m_lastShownWindow = 0;
    // The ordinal of the last focus-out to a keyboard grab, and whether a report it brought
    // was left out.
    quint64 m_lastGrab = 0;
    bool m_grabReportLeftOut = false;
};
