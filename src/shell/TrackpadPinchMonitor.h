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
// runs, the set of touchpads follows what is connected (checked every kRefreshInterval
// seconds, and from scratch after the computer wakes), each touchpad feeds one pinch and one
// spread detector, and each gesture is reported at most once per kDebounce seconds. When it
// takes over the system gestures, it switches the system's own pinch gestures off while at
// least one touchpad is read, and puts them back otherwise and when it stops.
class TrackpadPinchMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr double kRefreshInterval = 3.0;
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

    // Starts watching; nothing when already running (the takeover choice stays as it was).
    void start(bool takingOverSystemGestures);
    // Stops watching and closes every touchpad. Unless the last start chose not to take over,
    // gives the system its gestures back, also when it was not running: that puts back what an
    // earlier run left switched off.
    void stop();
    bool isRunning() const { return m_running; }
    // The touchpads read now, by identity.
    QStringList deviceIdentities() const;

private:
    struct Device
    {
        std::unique_ptr<TouchpadStream> stream;
        TrackpadPinchDetector pinch {TrackpadPinchDetector::Direction::Inward};
        TrackpadPinchDetector spread {TrackpadPinchDetector::Direction::Outward};
    };

    void refreshDevices(bool restart);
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
    std::map<QString, Device> m_devices;
    double m_lastPinch = -std::numeric_limits<double>::infinity();
    double m_lastSpread = -std::numeric_limits<double>::infinity();
};
