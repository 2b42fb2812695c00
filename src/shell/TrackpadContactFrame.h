#pragma once

#include "session/TouchpadFrame.h"
#include "shell/PinchContact.h"

#include <QList>

// Turns the contacts of one touchpad frame into the fingers the pinch recognition counts.
namespace TrackpadContactFrame {

// Frames with more contacts than this are not trusted.
constexpr int kMaxContacts = 16;

// The fingers of `contacts`, in order: none for an empty frame or one of more than
// kMaxContacts contacts; palms are left out.
QList<PinchContact> decode(const QList<TouchpadContact> &contacts);

} // namespace TrackpadContactFrame
