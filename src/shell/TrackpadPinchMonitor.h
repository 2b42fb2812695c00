#pragma once

#include "platform/Clock.h"
#include "session/TouchpadSource.h"
#include "shell/PinchContact.h"
#include "shell/SystemTilvaneGestureOverride.h"
#include "shell/TrackpadPinchDetector.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <limits>
#include <map>
#include <memory>

class SystemResumeWatch;

// Watches every touchpad for a four- or five-finger pinch and a five-finger spread. While it
// runs, the set of touchpads follows what is connected (as the source announces it, or
// checked every kRefreshInterval seconds from a source that cannot announce, and from
// scratch after the computer wakes), each touchpad feeds one pinch and one spread detector,
// and each gesture is reported at most once per kDebounce seconds. When it takes over the
// system gestures, it switches the system's own pinch gestures off while at least one
// touchpad is read, and puts them back otherwise and when it stops. It tells whether the
// gestures can work at all (availability()), so that the settings can say why not.
class TrackpadPinchMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr double kRefreshInterval = 3.0;

    // Whether the gestures can be recognised.
    enum class Availability {
        Off, // not running
        Reading, // at least one touchpad is read
        NoTouchpad, // none is connected, or none that can be used
        NoPermission, // touchpads are connected, but the user may not read them
    };
    // What the settings say under the gesture's switch: empty while it is off or works.
    static QString statusText(Availability availability);
    static constexpr double kDebounce = 0.7; // seconds, strictly more, per direction

    // The system's touchpads, the system gestures in the user defaults, the steady clock and
    // logind's wake-up signal.
    explicit TrackpadPinchMonitor(QObject *parent = nullptr);
    // `resume` (not owned; may be null) tells when the computer woke up; `clock` must
    // outlive the monitor.
    TrackpadPinchMonitor(std::unique_ptr<TouchpadSource> source, SystemTilvaneGestureOverride systemGesture,
        const Clock &clock, SystemResumeWatch *resume, QObject *parent = nullptr);
    ~TrackpadPinchMonitor() override;

    // Called on the main thread when a pinch is recognised.
    std::function<void()> onPinch;
    // Called on the main thread when a spread is recognised.
    std::function<void()> onSpread;
    // Called on the main thread when availability() changes.
    std::function<void()> onAvailabilityChanged;

    // Starts watching; nothing when already running (the takeover choice stays as it was).
    void start(bool takingOverSystemGestures);
    // Stops watching and closes every touchpad. Unless the last start chose not to take over,
    // gives the system its gestures back, also when it was not running: that puts back what an
    // earlier run left switched off.
    void stop();
    bool isRunning() const { return m_running; }
    // The touchpads read now, by identity.
    QStringList deviceIdentities() const;
    Availability availability() const { return m_availability; }
    // The source announces its touchpads, so nothing is checked periodically.
    bool followsAnnouncements() const { return m_watching; }

private:
    struct Device
    {
        std::unique_ptr<TouchpadStream> stream;
        TrackpadPinchDetector pinch {TrackpadPinchDetector::Direction::Inward};
        TrackpadPinchDetector spread {TrackpadPinchDetector::Direction::Outward};
    };

    void refreshDevices(bool restart);
    void setAvailability(Availability availability);
    void handleFrame(const QString &identity, const QList<PinchContact> &contacts, double timestamp);

    std::unique_ptr<TouchpadSource> m_source;
    SystemTilvaneGestureOverride m_systemGesture;
    const Clock &m_clock;
    QPointer<SystemResumeWatch> m_resume;
    QMetaObject::Connection m_resumeConnection;
    QTimer m_refreshTimer;
    bool m_running = false;
    bool m_takesOverSystemGestures = true;
    bool m_reportedNoDevices = false;
    bool m_watching = false;
    Availability m_availability = Availability::Off;
    std::map<QString, Device> m_devices;
    double m_lastPinch = -std::numeric_limits<double>::infinity();
    double m_lastSpread = -std::numeric_limits<double>::infinity();
};
