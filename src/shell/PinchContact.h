#pragma once

#include <QtGlobal>

// One finger on a touchpad, as the pinch recognition sees it.
struct PinchContact
{
    qint32 id = 0; // stable while the finger stays down
    double x = 0; // normalised to the touchpad surface, 0…1
    double y = 0;

    friend bool operator==(const PinchContact &, const PinchContact &) = default;
};
