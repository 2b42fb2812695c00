/*
 * Feeds timed frames of finger positions to a pinch detector and compares its answer to each frame
 * with an expected list. A detector works in one direction and carries state from frame to frame:
 * the baseline taken from a set of fingers, whether the previous frame qualified, and whether the
 * gesture was already reported. Each row therefore runs in order on a detector of its own. The
 * rows set the limits on spread, ratio, sliding, time and finger count mostly by changing one
 * quantity at a time.
 */
#include "shell/TrackpadPinchDetector.h"
#include "support/PinchHands.h"

#include <gtest/gtest.h>

#include <limits>

using Direction = TrackpadPinchDetector::Direction;
using PinchHands::hand;

namespace {

struct Frame
{
    double time;
    QList<PinchContact> contacts;
};

// The detector's answers to `frames`, in order.
QList<bool> answers(Direction direction, const QList<Frame> &frames)
{
    // A new detector for each row, so no baseline or earlier report carries over between rows.
    TrackpadPinchDetector detector(direction);
    QList<bool> result;
    for (const Frame &frame : frames)
        result.append(detector.update(frame.contacts, frame.time));
    return result;
}

// A frame without contacts, which stands for all fingers having left the surface.
const QList<PinchContact> kLifted;

struct Row
{
    const char *name;
    Direction direction;
    QList<Frame> frames;
    QList<bool> expected;
};

// The whole answer list is compared, so a gesture reported a frame too early, too late or twice
// fails the row.
void check(const QList<Row> &rows)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(answers(row.direction, row.frames), row.expected);
    }
}

TEST(TrackpadPinchDetector, RecognisesAPinchOnceOnTwoQualifyingFramesInARow)
{
    // In the first row 0.3 is the baseline, 0.2 qualifies once, and 0.19 is the second in a row
    // and gives the only true; closing further stays silent. In the third row 0.28 is just 0.02
    // below the baseline and breaks the run, so the count starts again at 1.3 and completes at
    // 1.4.
    check({
        {"four fingers closing from 0.3 to 0.2, then further", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {1.2, hand(4, 0.19)}, {1.3, hand(4, 0.15)},
                {1.4, hand(4, 0.1)}},
            {false, false, true, false, false}},
        {"five fingers closing", Direction::Inward,
            {{1.0, hand(5, 0.3)}, {1.1, hand(5, 0.2)}, {1.2, hand(5, 0.2)}}, {false, false, true}},
        {"one qualifying frame between two that fail", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {1.2, hand(4, 0.28)}, {1.3, hand(4, 0.2)},
                {1.4, hand(4, 0.2)}},
            {false, false, false, false, true}},
        {"lifting re-arms it", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {1.2, hand(4, 0.2)}, {1.25, kLifted},
                {1.3, hand(4, 0.3, 0.5, 0.5, 9)}, {1.4, hand(4, 0.2, 0.5, 0.5, 9)},
                {1.5, hand(4, 0.2, 0.5, 0.5, 9)}},
            {false, false, true, false, false, false, true}},
        {"a pause of more than 0.35 s re-arms it", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {1.2, hand(4, 0.2)}, {1.6, hand(4, 0.3)},
                {1.7, hand(4, 0.2)}, {1.8, hand(4, 0.2)}},
            {false, false, true, false, false, true}},
    });
}

TEST(TrackpadPinchDetector, RecognisesAFiveFingerSpread)
{
    // Opening from 0.2 to 0.245 changes the spread by 0.045 at a ratio of 1.225 and is not enough,
    // whereas 0.26 is. Four fingers are refused here even at 0.5, although they are accepted for a
    // pinch.
    check({
        {"opening from 0.2 to 0.26 (ratio 1.3, change 0.06)", Direction::Outward,
            {{1.0, hand(5, 0.2)}, {1.1, hand(5, 0.26)}, {1.2, hand(5, 0.26)}}, {false, false, true}},
        {"opening from 0.2 to 0.245 (ratio 1.225)", Direction::Outward,
            {{1.0, hand(5, 0.2)}, {1.1, hand(5, 0.245)}, {1.2, hand(5, 0.245)}}, {false, false, false}},
        {"four fingers opening wide", Direction::Outward,
            {{1.0, hand(4, 0.2)}, {1.1, hand(4, 0.5)}, {1.2, hand(4, 0.5)}}, {false, false, false}},
        {"five fingers pinching", Direction::Outward,
            {{1.0, hand(5, 0.3)}, {1.1, hand(5, 0.2)}, {1.2, hand(5, 0.2)}}, {false, false, false}},
        {"a pinch detector sees five fingers opening", Direction::Inward,
            {{1.0, hand(5, 0.2)}, {1.1, hand(5, 0.26)}, {1.2, hand(5, 0.26)}}, {false, false, false}},
    });
}

TEST(TrackpadPinchDetector, NeedsTheGestureWithinItsTimeWindow)
{
    QList<Frame> slow;
    // Gives frames at 1.0, 1.2 and so on up to 2.4. Steps of 0.2 s stay below the 0.35 s pause
    // that would start a new baseline, so the time keeps counting from 1.0.
    for (double time = 1.0; time < 2.55; time += 0.2)
        slow.append({time, hand(4, 0.3)});
    slow += {{2.55, hand(4, 0.2)}, {2.6, hand(4, 0.2)}};
    QList<bool> none(slow.size(), false);

    // The slow hand closes at 2.55, already 1.55 s after its first frame. In the second row the
    // completing frame comes at 2.5, exactly 1.5 s after the first, and still counts. In the last
    // row both closed frames come within 0.03 s of the baseline.
    check({
        {"taking 1.6 s from the first frame of those fingers", Direction::Inward, slow, none},
        {"within 1.5 s", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.3, hand(4, 0.3)}, {1.6, hand(4, 0.3)}, {1.9, hand(4, 0.3)},
                {2.2, hand(4, 0.3)}, {2.45, hand(4, 0.2)}, {2.5, hand(4, 0.2)}},
            {false, false, false, false, false, false, true}},
        {"sooner than 0.04 s", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.01, hand(4, 0.2)}, {1.03, hand(4, 0.2)}}, {false, false, false}},
    });
}

TEST(TrackpadPinchDetector, IgnoresHandsThatDoNotMakeAPinch)
{
    // Each of these hands has one defect and is otherwise regular, so a refusal can only come from
    // that defect.
    QList<PinchContact> sameIdTwice = hand(4, 0.3);
    sameIdTwice[3].id = sameIdTwice[0].id;
    QList<PinchContact> offTheSurface = hand(4, 0.2);
    offTheSurface[0].x = 1.2;
    QList<PinchContact> notANumber = hand(4, 0.2);
    notANumber[1].y = std::numeric_limits<double>::quiet_NaN();

    // The first row shrinks from 0.11 to 0.05, a change of 0.06 that would do from a wider start,
    // so it is the small baseline that refuses it. In the last two rows the bad frame discards the
    // baseline of 0.3; the next 0.2 becomes the new one, and a further 0.2 shows no change against
    // it.
    check({
        {"a baseline spread below 0.12", Direction::Inward,
            {{1.0, hand(4, 0.11)}, {1.1, hand(4, 0.05)}, {1.2, hand(4, 0.05)}}, {false, false, false}},
        {"the hand sliding 0.25 while pinching", Direction::Inward,
            {{1.0, hand(4, 0.3, 0.4, 0.5)}, {1.1, hand(4, 0.2, 0.65, 0.5)}, {1.2, hand(4, 0.2, 0.65, 0.5)}},
            {false, false, false}},
        {"the hand sliding 0.2 while pinching", Direction::Inward,
            {{1.0, hand(4, 0.3, 0.4, 0.5)}, {1.1, hand(4, 0.2, 0.6, 0.5)}, {1.2, hand(4, 0.2, 0.6, 0.5)}},
            {false, false, true}},
        {"a change below 0.055", Direction::Inward,
            {{1.0, hand(4, 0.2)}, {1.1, hand(4, 0.15)}, {1.2, hand(4, 0.15)}}, {false, false, false}},
        {"three fingers", Direction::Inward, {{1.0, hand(3, 0.3)}, {1.1, hand(3, 0.2)}, {1.2, hand(3, 0.2)}},
            {false, false, false}},
        {"six fingers", Direction::Inward, {{1.0, hand(6, 0.3)}, {1.1, hand(6, 0.2)}, {1.2, hand(6, 0.2)}},
            {false, false, false}},
        {"a finger given twice starts no baseline", Direction::Inward,
            {{1.0, sameIdTwice}, {1.1, hand(4, 0.2)}, {1.2, hand(4, 0.2)}}, {false, false, false}},
        {"a finger off the surface drops the baseline", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, offTheSurface}, {1.2, hand(4, 0.2)}, {1.3, hand(4, 0.2)}},
            {false, false, false, false}},
        {"a position that is not a number drops the baseline", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, notANumber}, {1.2, hand(4, 0.2)}, {1.3, hand(4, 0.2)}},
            {false, false, false, false}},
    });
}

TEST(TrackpadPinchDetector, AFingerAddedStartsANewBaseline)
{
    QList<PinchContact> fiveClosed = hand(5, 0.2);
    // The fifth finger makes 0.2 the new baseline at 1.2 and discards the qualifying frame before
    // it. The pinch is then measured from there: 0.14 is 0.06 less, and its second frame at 1.5
    // completes it.
    check({
        {"fifth finger after one qualifying frame", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {1.2, fiveClosed}, {1.3, fiveClosed},
                {1.4, hand(5, 0.14)}, {1.5, hand(5, 0.14)}},
            {false, false, false, false, false, true}},
    });
}

TEST(TrackpadPinchDetector, IgnoresTimesThatAreNotFiniteOrRunBackwards)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The frame with the bad time is a lift, which would reset the detector if it were handled.
    // The true at 1.2 shows that it was skipped whole: baseline and first qualifying frame both
    // survive.
    check({
        {"a frame from the past between two qualifying ones", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {0.5, kLifted}, {1.2, hand(4, 0.2)}},
            {false, false, false, true}},
        {"an infinite time", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {infinity, kLifted}, {1.2, hand(4, 0.2)}},
            {false, false, false, true}},
        {"a time that is not a number", Direction::Inward,
            {{1.0, hand(4, 0.3)}, {1.1, hand(4, 0.2)}, {std::numeric_limits<double>::quiet_NaN(), kLifted},
                {1.2, hand(4, 0.2)}},
            {false, false, false, true}},
    });
}

} // namespace
