#pragma once

#include <QList>
#include <QtGlobal>

// One contact that a touchpad reports in a frame.
struct TouchpadContact
{
    // What touches the surface: a finger, or a palm the touchpad recognised as one.
    enum class Tool { Finger, Palm };

    qint32 trackingId = -1; // stable while the contact stays down
    // Position normalised to the touchpad's declared range: 0 at its minimum, 1 at its
    // maximum; y grows towards the user. A touchpad that reports beyond its range gives
    // values outside 0…1.
    double x = 0;
    double y = 0;
    Tool tool = Tool::Finger;

    friend bool operator==(const TouchpadContact &, const TouchpadContact &) = default;
};

// Every contact on a touchpad at one moment, as the multitouch protocol completes it.
struct TouchpadFrame
{
    double timestamp = 0; // seconds on the monotonic clock of the kernel's input events
    QList<TouchpadContact> contacts; // in slot order

    friend bool operator==(const TouchpadFrame &, const TouchpadFrame &) = default;
};
