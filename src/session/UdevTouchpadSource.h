#pragma once

#include "session/TouchpadSource.h"

#include <QMap>
#include <QSet>

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// The system's touchpads: input devices that udev marks ID_INPUT_TOUCHPAD=1 (never one that
// is also a keyboard), read through libevdev with the multitouch protocol B. Devices are
// opened read-only with the user's own rights and never grabbed, so every other program
// keeps receiving their events; a device the user may not read is skipped.
class UdevTouchpadSource final : public TouchpadSource
{
public:
    UdevTouchpadSource();
    ~UdevTouchpadSource() override;
    UdevTouchpadSource(const UdevTouchpadSource &) = delete;
    UdevTouchpadSource &operator=(const UdevTouchpadSource &) = delete;

    // Touchpads with an event node under /dev/input; nullopt without udev.
    std::optional<QList<TouchpadDescription>> list() override;
    // nullptr for a node outside /dev/input, one that cannot be opened, is not a multitouch
    // (protocol B) touchpad or has letter keys. Each touchpad's failure is logged once.
    std::unique_ptr<TouchpadStream> open(const TouchpadDescription &touchpad, FrameHandler handler) override;
    // NoPermission when the device node refused the user.
    TouchpadProblem problemOpening(const TouchpadDescription &touchpad) const override;
    // Listens to udev's announcements of input devices (after udev has applied its rules,
    // so a device announced is as readable as it will get); false without udev.
    bool watch(std::function<void()> changed) override;

    // Whether udev's announcement of `action` ("add", "remove", "change", ...) for the
    // device at `deviceNode` may change the touchpads: one of an input event node that is a
    // touchpad, or the removal of any event node (it may have been one).
    static bool concernsTouchpads(const QString &action, const QString &deviceNode, bool isTouchpad);

private:
    void reportOnce(const TouchpadDescription &touchpad, const QString &problem);
    void receiveAnnouncements();

    struct udev *m_udev = nullptr;
    QSet<QString> m_reported;
    QMap<QString, TouchpadProblem> m_problems; // by identity, of the last failed open
    struct udev_monitor *m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_announcements;
    std::function<void()> m_changed;
};
