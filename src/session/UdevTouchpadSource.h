#pragma once

#include "session/TouchpadSource.h"

#include <QSet>

struct udev;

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

private:
    void reportOnce(const TouchpadDescription &touchpad, const QString &problem);

    struct udev *m_udev = nullptr;
    QSet<QString> m_reported;
};
