/*
 * Filters one frame's contacts by tool, keeping the tracking id and position of each finger.
 */
#include "shell/TrackpadContactFrame.h"

namespace TrackpadContactFrame {

QList<PinchContact> decode(const QList<TouchpadContact> &contacts)
{
    QList<PinchContact> fingers;
    // An oversized frame yields no fingers at all rather than its first sixteen.
    if (contacts.isEmpty() || contacts.size() > kMaxContacts)
        return fingers;
    for (const TouchpadContact &contact : contacts) {
        if (contact.tool == TouchpadContact::Tool::Finger)
            fingers.append(PinchContact {contact.trackingId, contact.x, contact.y});
    }
    return fingers;
}

} // namespace TrackpadContactFrame
