/*
 * Checks that decoding a touchpad frame keeps the fingers' ids and positions in order, leaves out
 * palms, and gives nothing for an empty or overfull frame.
 */
#include "shell/TrackpadContactFrame.h"

#include <gtest/gtest.h>

using Tool = TouchpadContact::Tool;

namespace {

// Even the seventeenth finger (i = 16) lies at 0.8, 0.2, inside the surface, so only the count can
// reject that frame.
QList<TouchpadContact> fingers(int count)
{
    QList<TouchpadContact> result;
    for (int i = 0; i < count; ++i)
        result.append({i + 10, 0.05 * i, 1.0 - 0.05 * i, Tool::Finger});
    return result;
}

TEST(TrackpadContactFrame, KeepsTheFingersOfFramesOfOneToSixteenContacts)
{
    struct Row
    {
        const char *name;
        QList<TouchpadContact> contacts;
        QList<PinchContact> expected;
    };
    QList<PinchContact> sixteen;
    for (const TouchpadContact &contact : fingers(16))
        sixteen.append({contact.trackingId, contact.x, contact.y});
    // A frame of seventeen is dropped whole, not cut to sixteen.
    const Row rows[] = {
        {"no contact", {}, {}},
        {"one finger", {{7, 0.25, 0.75, Tool::Finger}}, {{7, 0.25, 0.75}}},
        {"sixteen fingers", fingers(16), sixteen},
        {"seventeen fingers", fingers(17), {}},
        {"a palm among fingers",
            {{1, 0.1, 0.2, Tool::Finger}, {2, 0.5, 0.5, Tool::Palm}, {3, 0.3, 0.4, Tool::Finger}},
            {{1, 0.1, 0.2}, {3, 0.3, 0.4}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TrackpadContactFrame::decode(row.contacts), row.expected);
    }
}

} // namespace
