/*
 * Feeds kernel multitouch events one by one into TouchpadFrameAssembler and compares the frames
 * that come out. Position, tracking id and tool events change the state of the current slot, and a
 * SYN_REPORT completes a frame with the contacts then touching, their positions scaled to the
 * ranges of the geometry. Slot state lasts from frame to frame, so the recordings can leave out
 * what has not changed. Which geometries are usable at all is checked separately.
 */
#include "session/TouchpadFrameAssembler.h"
#include "support/TouchpadRecording.h"

#include <gtest/gtest.h>

#include <linux/input.h>

using TouchpadRecording::event;
using Tool = TouchpadContact::Tool;

namespace {

// The y range is half the x range, so scaling with the wrong axis would show: 100 is 0.1 in x but
// 0.2 in y.
const TouchpadGeometry kGeometry {5, {0, 1000}, {0, 500}};

// The frames that `events` complete.
QList<TouchpadFrame> assemble(TouchpadFrameAssembler &assembler, const QList<input_event> &events)
{
    QList<TouchpadFrame> frames;
    for (const input_event &one : events) {
        // Most events only change state and give nothing; a value comes back when an event
        // completes a frame.
        if (const std::optional<TouchpadFrame> frame = assembler.feed(one))
            frames.append(*frame);
    }
    return frames;
}

// Uses a new assembler for each call, so no slot state is left from an earlier recording.
QList<TouchpadFrame> assemble(const QList<input_event> &events, const TouchpadGeometry &geometry = kGeometry)
{
    TouchpadFrameAssembler assembler(geometry);
    return assemble(assembler, events);
}

TEST(TouchpadGeometry, NeedsSlotsAndAxesWithARange)
{
    struct Row
    {
        const char *name;
        TouchpadGeometry geometry;
        bool valid;
    };
    // An axis needs a maximum above its minimum. A range from 0 to 0 would leave nothing to divide
    // by when a position is scaled, and one from 500 to 0 would turn the axis round.
    const Row rows[] = {
        {"a touchpad", kGeometry, true},
        {"negative minimum", {2, {-4000, 4000}, {-300, 300}}, true},
        {"no slots (protocol A)", {-1, {0, 1000}, {0, 500}}, false},
        {"zero slots", {0, {0, 1000}, {0, 500}}, false},
        {"too many slots", {TouchpadGeometry::kMaxSlots + 1, {0, 1000}, {0, 500}}, false},
        {"flat x axis", {5, {0, 0}, {0, 500}}, false},
        {"inverted y axis", {5, {0, 1000}, {500, 0}}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.geometry.isValid(), row.valid);
    }
}

// A recording as the kernel sends it: two fingers land, the second moves, the first lifts.
TEST(TouchpadFrameAssembler, ARecordedStreamBecomesOneFramePerReport)
{
    // The first finger comes without a slot event and goes into slot 0, which is current at the
    // start. The move at 10.0125 names no slot either and belongs to slot 1, chosen in the report
    // before. The key event adds no contact.
    const QList<input_event> recording = {
        event(10.0, EV_ABS, ABS_MT_TRACKING_ID, 41),
        event(10.0, EV_ABS, ABS_MT_POSITION_X, 250),
        event(10.0, EV_ABS, ABS_MT_POSITION_Y, 100),
        event(10.0, EV_ABS, ABS_MT_SLOT, 1),
        event(10.0, EV_ABS, ABS_MT_TRACKING_ID, 42),
        event(10.0, EV_ABS, ABS_MT_POSITION_X, 750),
        event(10.0, EV_ABS, ABS_MT_POSITION_Y, 400),
        event(10.0, EV_KEY, BTN_TOOL_DOUBLETAP, 1),
        event(10.0, EV_SYN, SYN_REPORT, 0),
        event(10.0125, EV_ABS, ABS_MT_POSITION_X, 700),
        event(10.0125, EV_SYN, SYN_REPORT, 0),
        event(10.025, EV_ABS, ABS_MT_SLOT, 0),
        event(10.025, EV_ABS, ABS_MT_TRACKING_ID, -1),
        event(10.025, EV_SYN, SYN_REPORT, 0),
    };
    // 250 of 1000 gives x 0.25 and 100 of 500 gives y 0.2. The move to 700 changes only the x of
    // contact 42, and tracking id -1 then empties slot 0, so contact 42 remains alone.
    const QList<TouchpadFrame> expected = {
        {10.0, {{41, 0.25, 0.2, Tool::Finger}, {42, 0.75, 0.8, Tool::Finger}}},
        {10.0125, {{41, 0.25, 0.2, Tool::Finger}, {42, 0.7, 0.8, Tool::Finger}}},
        {10.025, {{42, 0.7, 0.8, Tool::Finger}}},
    };

    const QList<TouchpadFrame> frames = assemble(recording);

    // Must stop the test on a difference, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(frames.size(), expected.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(frames[i].timestamp, expected[i].timestamp, 1e-6);
        ASSERT_EQ(frames[i].contacts.size(), expected[i].contacts.size());
        for (qsizetype j = 0; j < frames[i].contacts.size(); ++j) {
            EXPECT_EQ(frames[i].contacts[j].trackingId, expected[i].contacts[j].trackingId);
            EXPECT_DOUBLE_EQ(frames[i].contacts[j].x, expected[i].contacts[j].x);
            EXPECT_DOUBLE_EQ(frames[i].contacts[j].y, expected[i].contacts[j].y);
        }
    }
}

TEST(TouchpadFrameAssembler, PositionsAreNormalisedToTheDeclaredRange)
{
    struct Row
    {
        const char *name;
        TouchpadGeometry geometry;
        int x, y;
        double expectedX, expectedY;
    };
    // The result is the distance from the minimum divided by the length of the range: 0 between
    // -4000 and 4000 gives 4000 / 8000 = 0.5. Values outside are not clamped, so 1100 of 1000
    // gives 1.1 and -50 of 500 gives -0.1.
    const Row rows[] = {
        {"minimum corner", {1, {-4000, 4000}, {-300, 300}}, -4000, -300, 0.0, 0.0},
        {"maximum corner", {1, {-4000, 4000}, {-300, 300}}, 4000, 300, 1.0, 1.0},
        {"centre", {1, {-4000, 4000}, {-300, 300}}, 0, 0, 0.5, 0.5},
        {"beyond the declared range", {1, {0, 1000}, {0, 500}}, 1100, -50, 1.1, -0.1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<TouchpadFrame> frames
            = assemble(TouchpadRecording::events({{1.0, {{0, 7, row.x, row.y}}}}), row.geometry);
        ASSERT_EQ(frames.size(), 1);
        ASSERT_EQ(frames[0].contacts.size(), 1);
        EXPECT_DOUBLE_EQ(frames[0].contacts[0].x, row.expectedX);
        EXPECT_DOUBLE_EQ(frames[0].contacts[0].y, row.expectedY);
    }
}

TEST(TouchpadFrameAssembler, APalmIsMarkedAndTheToolStaysWithTheSlot)
{
    TouchpadFrameAssembler assembler(kGeometry);
    const QList<TouchpadFrame> frames = assemble(assembler,
        {
            event(1.0, EV_ABS, ABS_MT_TRACKING_ID, 3),
            event(1.0, EV_ABS, ABS_MT_TOOL_TYPE, MT_TOOL_PALM),
            event(1.0, EV_SYN, SYN_REPORT, 0),
            event(1.1, EV_ABS, ABS_MT_TRACKING_ID, -1),
            event(1.1, EV_SYN, SYN_REPORT, 0),
            // The kernel repeats no unchanged value: the next palm in this slot comes without a tool.
            event(1.2, EV_ABS, ABS_MT_TRACKING_ID, 4),
            event(1.2, EV_SYN, SYN_REPORT, 0),
            event(1.3, EV_ABS, ABS_MT_TOOL_TYPE, MT_TOOL_FINGER),
            event(1.3, EV_SYN, SYN_REPORT, 0),
        });

    ASSERT_EQ(frames.size(), 4);
    ASSERT_EQ(frames[0].contacts.size(), 1);
    EXPECT_EQ(frames[0].contacts[0].tool, Tool::Palm);
    // A lift gives an empty frame and not a missing one, so the receiver learns that the contact
    // has gone.
    EXPECT_TRUE(frames[1].contacts.isEmpty());
    ASSERT_EQ(frames[2].contacts.size(), 1);
    EXPECT_EQ(frames[2].contacts[0].tool, Tool::Palm);
    ASSERT_EQ(frames[3].contacts.size(), 1);
    EXPECT_EQ(frames[3].contacts[0].tool, Tool::Finger);
}

TEST(TouchpadFrameAssembler, EventsOfSlotsTheTouchpadDoesNotHaveAreIgnored)
{
    // The geometry has slots 0 to 4, so 5 is just past the end. Events after a bad slot number
    // must be dropped and not fall to the slot used before; otherwise id 10 or 11 would replace 9,
    // and x would become 0.9.
    const QList<TouchpadFrame> frames = assemble({
        event(1.0, EV_ABS, ABS_MT_TRACKING_ID, 9),
        event(1.0, EV_ABS, ABS_MT_POSITION_X, 100),
        event(1.0, EV_ABS, ABS_MT_SLOT, 5),
        event(1.0, EV_ABS, ABS_MT_TRACKING_ID, 10),
        event(1.0, EV_ABS, ABS_MT_POSITION_X, 900),
        event(1.0, EV_ABS, ABS_MT_SLOT, -1),
        event(1.0, EV_ABS, ABS_MT_TRACKING_ID, 11),
        event(1.0, EV_ABS, ABS_MT_SLOT, 70000),
        event(1.0, EV_ABS, ABS_MT_POSITION_Y, 5),
        event(1.0, EV_SYN, SYN_REPORT, 0),
    });

    ASSERT_EQ(frames.size(), 1);
    ASSERT_EQ(frames[0].contacts.size(), 1);
    EXPECT_EQ(frames[0].contacts[0].trackingId, 9);
    EXPECT_DOUBLE_EQ(frames[0].contacts[0].x, 0.1);
    // No y was sent for slot 0, so it keeps its initial 0; the 5 sent after slot 70000 would have
    // given 0.01.
    EXPECT_DOUBLE_EQ(frames[0].contacts[0].y, 0.0);
}

TEST(TouchpadFrameAssembler, AfterDroppedEventsContactsReturnOnlyWithNewTrackingIds)
{
    TouchpadFrameAssembler assembler(kGeometry);
    QList<input_event> stream = TouchpadRecording::events({{1.0, {{0, 1, 100, 100}, {1, 2, 200, 200}}}});
    // SYN_DROPPED says that the kernel's queue overflowed and events were lost, so the contacts
    // known until then can no longer be relied on.
    stream += {
        event(1.1, EV_SYN, SYN_DROPPED, 0),
        // Lost half of a report: whatever it says is not trusted.
        event(1.1, EV_ABS, ABS_MT_SLOT, 2),
        event(1.1, EV_ABS, ABS_MT_TRACKING_ID, 3),
        event(1.1, EV_SYN, SYN_REPORT, 0),
        event(1.2, EV_ABS, ABS_MT_SLOT, 1),
        event(1.2, EV_ABS, ABS_MT_POSITION_X, 300),
        event(1.2, EV_SYN, SYN_REPORT, 0),
        event(1.3, EV_ABS, ABS_MT_TRACKING_ID, 4),
        event(1.3, EV_SYN, SYN_REPORT, 0),
    };

    const QList<TouchpadFrame> frames = assemble(assembler, stream);

    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames[0].contacts.size(), 2);
    EXPECT_TRUE(frames[1].contacts.isEmpty());
    // A new position alone does not bring back the contact of slot 1; that takes a new tracking
    // id.
    EXPECT_TRUE(frames[2].contacts.isEmpty());
    ASSERT_EQ(frames[3].contacts.size(), 1);
    EXPECT_EQ(frames[3].contacts[0].trackingId, 4);
    // The position sent at 1.2 was stored although the slot had no contact, so id 4 starts at 300
    // of 1000 without sending an x of its own.
    EXPECT_DOUBLE_EQ(frames[3].contacts[0].x, 0.3);
}

TEST(TouchpadFrameAssembler, AStateReadAtOpeningIsContinued)
{
    TouchpadFrameAssembler assembler(kGeometry);
    assembler.setSlot(0, {5, 100, 50, false});
    assembler.setSlot(3, {6, 900, 450, false});
    // The first event below names no slot, so without this line x 800 would go to slot 0 and move
    // contact 5 instead of contact 6.
    assembler.setCurrentSlot(3);

    const QList<TouchpadFrame> frames = assemble(assembler,
        {
            event(2.0, EV_ABS, ABS_MT_POSITION_X, 800),
            event(2.0, EV_SYN, SYN_REPORT, 0),
        });

    ASSERT_EQ(frames.size(), 1);
    // Contact 5 sent no event, yet it is still touching and so belongs in the frame.
    ASSERT_EQ(frames[0].contacts.size(), 2);
    EXPECT_EQ(frames[0].contacts[0].trackingId, 5);
    EXPECT_EQ(frames[0].contacts[1].trackingId, 6);
    EXPECT_DOUBLE_EQ(frames[0].contacts[1].x, 0.8);
    // Comes from the state set above, 450 of 500, since the report changed only x.
    EXPECT_DOUBLE_EQ(frames[0].contacts[1].y, 0.9);
}

} // namespace
