/*
 * Finds touchpads through udev and reads them through libevdev. list() describes the touchpads
 * connected now, and open() checks one of them, seeds an assembler with its present contacts and
 * gives both to a TouchpadEventStream. watch() listens for udev's announcements and calls back
 * when a touchpad may have changed, leaving it to the caller to list again. Failures of open() are
 * kept per identity, for problemOpening() and so that each is logged once until the touchpad
 * opens.
 */
#include "session/UdevTouchpadSource.h"

#include "session/TouchpadEventStream.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <libudev.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

Q_LOGGING_CATEGORY(touchpadLog, "tilvane.touchpad")

bool isEventNode(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral("^/dev/input/event[0-9]+$"));
    return pattern.match(path).hasMatch();
}

bool propertyIsOne(udev_device *device, const char *name)
{
    const char *value = udev_device_get_property_value(device, name);
    return value && std::strcmp(value, "1") == 0;
}

// Reads through libevdev, which after SYN_DROPPED queries the device and replays the
// changes it missed as ordinary events, so the assembler never sees the drop.
class LibevdevEventReader final : public InputEventReader
{
public:
    // Takes ownership of the libevdev device but not of its descriptor, which has to stay open for
    // as long as events are read.
    explicit LibevdevEventReader(libevdev *device)
        : m_device(device)
    { }
    ~LibevdevEventReader() override { libevdev_free(m_device); }

    // Switches between two ways of reading: normal, and syncing after a drop. During a sync
    // libevdev marks each replayed change with the SYNC status, so that status means an event to
    // deliver while m_syncing is set and the start of a sync while it is not.
    Status next(input_event &event) override
    {
        for (;;) {
            const int result = libevdev_next_event(
                m_device, m_syncing ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL, &event);
            if (result == LIBEVDEV_READ_STATUS_SUCCESS)
                return Status::Event;
            if (result == LIBEVDEV_READ_STATUS_SYNC) {
                // The first answer is the SYN_DROPPED itself; the replayed changes follow.
                if (m_syncing)
                    return Status::Event;
                m_syncing = true;
                continue;
            }
            if (result == -EAGAIN) {
                // During a sync this answer means that the replay is complete, not that the device
                // has no more input, so normal reading is tried before Drained is reported.
                if (m_syncing) {
                    m_syncing = false;
                    continue;
                }
                return Status::Drained;
            }
            if (result == -EINTR)
                continue;
            // Other errors, such as -ENODEV after the touchpad is unplugged, end the stream for
            // good.
            return Status::Ended;
        }
    }

private:
    libevdev *m_device;
    bool m_syncing = false;
};

bool hasCode(libevdev *device, unsigned int type, unsigned int code)
{
    return libevdev_has_event_code(device, type, code) == 1;
}

} // namespace

UdevTouchpadSource::UdevTouchpadSource()
    : m_udev(udev_new())
{ }

UdevTouchpadSource::~UdevTouchpadSource()
{
    // The notifier goes first because it watches the monitor's socket, which closes with the
    // monitor's last reference.
    m_announcements.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

bool UdevTouchpadSource::concernsTouchpads(const QString &action, const QString &deviceNode, bool isTouchpad)
{
    if (!isEventNode(deviceNode))
        return false;
    // A removal counts for every event node, whether or not the announcement still carries the
    // touchpad property. The cost is at most a needless new listing.
    return isTouchpad || action == u"remove";
}

bool UdevTouchpadSource::watch(std::function<void()> changed)
{
    // A source has one monitor, so a second call answers false and leaves the first callback in
    // place.
    if (!m_udev || m_monitor)
        return false;
    // The "udev" group announces devices after udev has processed its rules, so the properties
    // tested later are already set.
    udev_monitor *monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!monitor)
        return false;
    // The monitor is stored only once it works; on failure it is released here and watch() can be
    // tried again.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "input", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
        udev_monitor_unref(monitor);
        return false;
    }
    m_monitor = monitor;
    m_changed = std::move(changed);
    m_announcements = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor), QSocketNotifier::Read);
    QObject::connect(m_announcements.get(), &QSocketNotifier::activated, m_announcements.get(),
        [this] { receiveAnnouncements(); });
    return true;
}

void UdevTouchpadSource::receiveAnnouncements()
{
    // The monitor's socket does not block: read everything announced so far, then answer once.
    bool concerned = false;
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        const char *action = udev_device_get_action(device);
        const char *node = udev_device_get_devnode(device);
        concerned
            = concernsTouchpads(QString::fromLatin1(action ? action : ""),
                  node ? QFile::decodeName(node) : QString(), propertyIsOne(device, "ID_INPUT_TOUCHPAD"))
            || concerned;
        udev_device_unref(device);
    }
    // Several announcements read in one go lead to a single callback, for instance when a touchpad
    // shows up with other input devices.
    if (concerned && m_changed)
        m_changed();
}

TouchpadProblem UdevTouchpadSource::problemOpening(const TouchpadDescription &touchpad) const
{
    return m_problems.value(touchpad.identity, TouchpadProblem::Unusable);
}

std::optional<QList<TouchpadDescription>> UdevTouchpadSource::list()
{
    if (!m_udev)
        return std::nullopt;
    udev_enumerate *enumerate = udev_enumerate_new(m_udev);
    if (!enumerate)
        return std::nullopt;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_add_match_property(enumerate, "ID_INPUT_TOUCHPAD", "1");
    if (udev_enumerate_scan_devices(enumerate) < 0) {
        udev_enumerate_unref(enumerate);
        return std::nullopt;
    }
    QList<TouchpadDescription> touchpads;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        // A device can disappear between the scan and this lookup; it is skipped and the rest of
        // the list stands.
        udev_device *device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        const char *node = udev_device_get_devnode(device);
        const QString path = node ? QFile::decodeName(node) : QString();
        // The subsystem also lists parent devices and other nodes without an event interface, so
        // the path is tested as well as the properties. Devices that udev also marks as keyboards
        // are left out.
        if (isEventNode(path) && propertyIsOne(device, "ID_INPUT_TOUCHPAD")
            && !propertyIsOne(device, "ID_INPUT_KEYBOARD")) {
            // The name belongs to the parent input device. The parent is borrowed from the child
            // and is not unreferenced; its strings are copied before the child is released.
            udev_device *parent = udev_device_get_parent(device);
            const char *name = parent ? udev_device_get_sysattr_value(parent, "name") : nullptr;
            touchpads.append(TouchpadDescription {QFile::decodeName(udev_device_get_syspath(device)), path,
                name ? QString::fromUtf8(name) : QString()});
        }
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return touchpads;
}

std::unique_ptr<TouchpadStream> UdevTouchpadSource::open(
    const TouchpadDescription &touchpad, FrameHandler handler)
{
    // Assumes the general problem first, so each early return below leaves a fitting answer for
    // problemOpening(). Only a refused permission replaces it, and success removes it.
    m_problems.insert(touchpad.identity, TouchpadProblem::Unusable);
    if (!isEventNode(touchpad.devicePath)) {
        reportOnce(touchpad, QStringLiteral("not an input event device"));
        return nullptr;
    }
    // Without O_NONBLOCK a read with no events waiting would block the event loop instead of
    // giving -EAGAIN. O_CLOEXEC keeps the descriptor from programs that this process starts.
    FileDescriptor fd(
        ::open(QFile::encodeName(touchpad.devicePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        // errno is copied at once, before later calls can overwrite it.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            m_problems.insert(touchpad.identity, TouchpadProblem::NoPermission);
        reportOnce(touchpad, QString::fromLocal8Bit(std::strerror(error)));
        return nullptr;
    }
    libevdev *device = nullptr;
    if (const int result = libevdev_new_from_fd(fd.get(), &device); result < 0) {
        reportOnce(touchpad, QString::fromLocal8Bit(std::strerror(-result)));
        return nullptr;
    }
    // From here on the reader frees the libevdev device on every return. It is declared after fd,
    // so on an early return it goes before the descriptor closes.
    auto reader = std::make_unique<LibevdevEventReader>(device);

    // libevdev answers -1 slots for a device that has none, which isValid() rejects.
    const TouchpadGeometry geometry {libevdev_get_num_slots(device),
        {libevdev_get_abs_minimum(device, ABS_MT_POSITION_X),
            libevdev_get_abs_maximum(device, ABS_MT_POSITION_X)},
        {libevdev_get_abs_minimum(device, ABS_MT_POSITION_Y),
            libevdev_get_abs_maximum(device, ABS_MT_POSITION_Y)}};
    const bool multitouch = hasCode(device, EV_ABS, ABS_MT_SLOT)
        && hasCode(device, EV_ABS, ABS_MT_TRACKING_ID) && hasCode(device, EV_ABS, ABS_MT_POSITION_X)
        && hasCode(device, EV_ABS, ABS_MT_POSITION_Y);
    if (!multitouch || !geometry.isValid()) {
        reportOnce(touchpad, QStringLiteral("not a multitouch touchpad"));
        return nullptr;
    }
    // Tested on the device's own key codes, apart from the udev property that list() looks at, so
    // it also covers a description that did not come from list().
    if (hasCode(device, EV_KEY, KEY_A) || hasCode(device, EV_KEY, KEY_SPACE)) {
        reportOnce(touchpad, QStringLiteral("it has keyboard keys"));
        return nullptr;
    }
    // Event times on the monotonic clock, so that a change of the wall clock cannot make a
    // gesture look long or run backwards; without it the detectors still ignore time going back.
    libevdev_set_clock_id(device, CLOCK_MONOTONIC);

    TouchpadFrameAssembler assembler(geometry);
    // The kernel sends only changes, so fingers already resting on the touchpad would be missing
    // without this seed. An empty slot has tracking id -1, and a device without tool types reads
    // as 0, which counts as a finger.
    for (int slot = 0; slot < geometry.slotCount; ++slot) {
        assembler.setSlot(slot,
            {libevdev_get_slot_value(device, unsigned(slot), ABS_MT_TRACKING_ID),
                libevdev_get_slot_value(device, unsigned(slot), ABS_MT_POSITION_X),
                libevdev_get_slot_value(device, unsigned(slot), ABS_MT_POSITION_Y),
                libevdev_get_slot_value(device, unsigned(slot), ABS_MT_TOOL_TYPE) == MT_TOOL_PALM});
    }
    assembler.setCurrentSlot(libevdev_get_current_slot(device));
    qCInfo(touchpadLog).noquote() << "Reading touchpad" << touchpad.name << touchpad.devicePath;
    // Forgetting the earlier report lets a later failure of the same touchpad be logged again.
    m_reported.remove(touchpad.identity);
    m_problems.remove(touchpad.identity);
    return std::make_unique<TouchpadEventStream>(
        std::move(fd), std::move(reader), std::move(assembler), std::move(handler));
}

void UdevTouchpadSource::reportOnce(const TouchpadDescription &touchpad, const QString &problem)
{
    // Keyed by identity alone, so repeated attempts stay quiet even when the problem differs from
    // the one first logged.
    if (m_reported.contains(touchpad.identity))
        return;
    m_reported.insert(touchpad.identity);
    qCInfo(touchpadLog).noquote() << "Cannot read touchpad" << touchpad.name << touchpad.devicePath << '-'
                                  << problem;
}
