/*
 * Keeps a stream and two detectors, one for spreads and one for pinches, for every touchpad it can
 * open, and reports gestures through callbacks. refreshDevices() is the centre: start, device
 * changes, the fallback timer and resume all lead to it, and it settles the open devices, the
 * system gesture takeover and the availability together. Frames are decoded in the stream's
 * callback, then queued to handleFrame(), which feeds the detectors. m_running gates both paths,
 * so late calls after stop() do nothing.
 */
#include "shell/TrackpadPinchMonitor.h"

#include "session/SystemResumeWatch.h"
#include "session/UdevTouchpadSource.h"
#include "shell/TrackpadContactFrame.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(pinchLog, "tilvane.pinch")

} // namespace

TrackpadPinchMonitor::TrackpadPinchMonitor(QObject *parent)
    : TrackpadPinchMonitor(std::make_unique<UdevTouchpadSource>(), SystemTilvaneGestureOverride(),
        SteadyClock::shared(), new SystemResumeWatch, parent)
{
    // Only this constructor adopts the resume watch; one passed to the other constructor gets no
    // parent here.
    m_resume->setParent(this);
    m_resume->watchLogind();
}

TrackpadPinchMonitor::TrackpadPinchMonitor(std::unique_ptr<TouchpadSource> source,
    SystemTilvaneGestureOverride systemGesture, const Clock &clock, SystemResumeWatch *resume,
    QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_systemGesture(std::move(systemGesture))
    , m_clock(clock)
    , m_resume(resume)
{
    m_refreshTimer.setInterval(int(kRefreshInterval * 1000));
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshDevices(false); });
}

TrackpadPinchMonitor::~TrackpadPinchMonitor()
{
    // Puts the system gestures back if they were taken over. The availability callback may run
    // from here too.
    stop();
}

QString TrackpadPinchMonitor::statusText(Availability availability)
{
    switch (availability) {
    case Availability::NoTouchpad:
        return QStringLiteral("未找到可读取的触控板，手势暂时无法使用。");
    case Availability::NoPermission:
        return QStringLiteral(
            "没有读取触控板的权限（触控板设备只对 root 和 input 组开放），手势暂时无法使用。");
    case Availability::Off:
    case Availability::Reading:
        break;
    }
    return {};
}

QStringList TrackpadPinchMonitor::deviceIdentities() const
{
    QStringList identities;
    for (const auto &[identity, device] : m_devices)
        identities.append(identity);
    return identities;
}

void TrackpadPinchMonitor::start(bool takingOverSystemGestures)
{
    if (m_running)
        return;
    m_takesOverSystemGestures = takingOverSystemGestures;
    m_running = true;
    // m_watching outlives stop(), so a restart does not register a second watch; refreshes it asks
    // for while stopped return early.
    if (!m_watching)
        m_watching = m_source->watch([this] { refreshDevices(false); });
    refreshDevices(false);
    // Polling is only the fallback for when the source cannot announce changes.
    if (!m_watching)
        m_refreshTimer.start();
    if (m_resume)
        m_resumeConnection
            = connect(m_resume.data(), &SystemResumeWatch::resumed, this, [this] { refreshDevices(true); });
}

void TrackpadPinchMonitor::stop()
{
    // Cleared first, so that frames still queued and refreshes that arrive later are ignored.
    m_running = false;
    m_refreshTimer.stop();
    disconnect(m_resumeConnection);
    m_devices.clear();
    if (m_takesOverSystemGestures)
        m_systemGesture.restore();
    setAvailability(Availability::Off);
}

void TrackpadPinchMonitor::setAvailability(Availability availability)
{
    if (m_availability == availability)
        return;
    // Stored before the call, so the callback already sees the new state; it runs as a copy and
    // may therefore replace onAvailabilityChanged.
    m_availability = availability;
    if (const auto changed = onAvailabilityChanged)
        changed();
}

void TrackpadPinchMonitor::refreshDevices(bool restart)
{
    // After a resume, dropping the devices forces every stream to be opened anew, with fresh
    // detectors.
    if (restart)
        m_devices.clear();
    if (!m_running)
        return;
    const std::optional<QList<TouchpadDescription>> listed = m_source->list();
    // A failed listing is not an empty one: availability and the system gestures stay as they are.
    if (!listed)
        return;

    std::map<QString, Device> devices;
    bool refused = false;
    for (const TouchpadDescription &touchpad : *listed) {
        // The identity is the map's key, so an empty or repeated one is skipped.
        if (touchpad.identity.isEmpty() || devices.count(touchpad.identity))
            continue;
        if (auto known = m_devices.find(touchpad.identity);
            known != m_devices.end() && known->second.stream->isOpen()) {
            // Moves the whole entry, detectors included, so a refresh in mid-gesture loses no
            // progress. A stream that is no longer open falls through and is opened again.
            devices.insert(m_devices.extract(known));
            continue;
        }
        const QString identity = touchpad.identity;
        std::unique_ptr<TouchpadStream> stream
            = m_source->open(touchpad, [this, identity](const TouchpadFrame &frame) {
                  // Decoded here, handled on the next turn of the event loop, where a frame
                  // of a touchpad that has been closed meanwhile is dropped.
                  QMetaObject::invokeMethod(
                      this,
                      [this, identity, contacts = TrackpadContactFrame::decode(frame.contacts),
                          timestamp = frame.timestamp] { handleFrame(identity, contacts, timestamp); },
                      Qt::QueuedConnection);
              });
        if (!stream) {
            // One refusal for lack of permission is remembered, but it shows in the status only if
            // no touchpad opens.
            refused = refused || m_source->problemOpening(touchpad) == TouchpadProblem::NoPermission;
            continue;
        }
        Device device;
        device.stream = std::move(stream);
        devices.emplace(identity, std::move(device));
    }
    // What is left in m_devices has gone away; its streams close with it.
    m_devices = std::move(devices);

    // Logged once per spell without touchpads, not at every poll.
    if (m_devices.empty() && !m_reportedNoDevices) {
        qCInfo(pinchLog) << "No readable touchpad: pinch recognition waits for one";
        m_reportedNoDevices = true;
    } else if (!m_devices.empty()) {
        m_reportedNoDevices = false;
    }

    // With no touchpad to read, the system's gestures are given back rather than left off with
    // nothing in their place. Repeating activate() at each refresh is harmless, since it keeps an
    // existing backup.
    if (m_takesOverSystemGestures) {
        if (m_devices.empty())
            m_systemGesture.restore();
        else
            m_systemGesture.activate();
    }
    setAvailability(!m_devices.empty() ? Availability::Reading
            : refused                  ? Availability::NoPermission
                                       : Availability::NoTouchpad);
}

void TrackpadPinchMonitor::handleFrame(
    const QString &identity, const QList<PinchContact> &contacts, double timestamp)
{
    if (!m_running)
        return;
    // Looked up by identity, because the touchpad may have gone between queuing and this call.
    const auto found = m_devices.find(identity);
    if (found == m_devices.end())
        return;
    Device &device = found->second;
    if (device.spread.update(contacts, timestamp)) {
        const double now = m_clock.now();
        // The time of the last spread is shared by all touchpads, so two of them cannot report
        // within kDebounce of each other. A gesture suppressed here is spent: its detector has
        // already triggered.
        if (now - m_lastSpread > kDebounce) {
            m_lastSpread = now;
            if (onSpread)
                onSpread();
        }
    }
    // The spread callback may have stopped the monitor or closed the touchpad.
    const auto still = m_devices.find(identity);
    if (!m_running || still == m_devices.end())
        return;
    // Pinches have their own debounce time, so a pinch may directly follow a spread.
    if (still->second.pinch.update(contacts, timestamp)) {
        const double now = m_clock.now();
        if (now - m_lastPinch > kDebounce) {
            m_lastPinch = now;
            if (onPinch)
                onPinch();
        }
    }
}
