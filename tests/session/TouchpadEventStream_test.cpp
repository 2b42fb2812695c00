/*
 * Runs TouchpadEventStream on a pipe instead of a device, to check what becomes of events that
 * arrive in bulk, in odd pieces or cut short. Recorded finger positions are turned into input
 * events and then into bytes for the pipe; the stream reads them while the event loop runs, and
 * its callback appends each finished frame to the fixture's list.
 */
#include "session/TouchpadEventStream.h"
#include "support/TouchpadPipe.h"
#include "support/TouchpadRecording.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
const TouchpadGeometry kGeometry {5, {0, 1000}, {0, 1000}};

// A touchpad stream reading a pipe that the test writes recorded events into.
class TouchpadEventStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stream = pipe.open(kGeometry, [this](const TouchpadFrame &frame) { frames.append(frame); });
        ASSERT_TRUE(stream);
    }

    void write(const QByteArray &bytes) { ASSERT_TRUE(pipe.write(bytes)); }

    bool waitForFrames(qsizetype count)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, kDeadlineMs);
    }

    TouchpadPipe pipe;
    std::unique_ptr<TouchpadEventStream> stream;
    QList<TouchpadFrame> frames;
};

// Four fingers closing in over `count` frames, 12.5 ms apart.
QList<TouchpadRecording::Frame> pinchFrames(int count)
{
    QList<TouchpadRecording::Frame> result;
    for (int i = 0; i < count; ++i) {
        // The inset grows by 10 units a frame: at i = 2 it is 220, which puts finger 0 at x 220
        // and finger 1 at 780.
        const int inset = 200 + i * 10;
        result.append({5.0 + i * 0.0125,
            {{0, 100, inset, inset}, {1, 101, 1000 - inset, inset}, {2, 102, inset, 1000 - inset},
                {3, 103, 1000 - inset, 1000 - inset}}});
    }
    return result;
}

TEST_F(TouchpadEventStreamTest, ARecordedStreamArrivesAsItsFramesInOrder)
{
    // More events than the reader buffers at once.
    const QList<TouchpadRecording::Frame> recorded = pinchFrames(40);
    write(TouchpadRecording::bytes(TouchpadRecording::events(recorded)));

    ASSERT_TRUE(waitForFrames(recorded.size()));
    ASSERT_EQ(frames.size(), recorded.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // Event times are kept in whole microseconds, hence the tolerance.
        EXPECT_NEAR(frames[i].timestamp, recorded[i].time, 1e-6);
        ASSERT_EQ(frames[i].contacts.size(), 4);
        EXPECT_EQ(frames[i].contacts[3].trackingId, 103);
        EXPECT_DOUBLE_EQ(frames[i].contacts[3].x, recorded[i].fingers[3].x / 1000.0);
    }
    EXPECT_TRUE(stream->isOpen());
}

TEST_F(TouchpadEventStreamTest, RecordsSplitAcrossReadsAreJoined)
{
    const QByteArray bytes = TouchpadRecording::bytes(TouchpadRecording::events(pinchFrames(3)));
    // Odd pieces, each read on its own before the next is written.
    for (qsizetype offset = 0; offset < bytes.size(); offset += 7) {
        write(bytes.mid(offset, 7));
        QCoreApplication::processEvents();
    }

    ASSERT_TRUE(waitForFrames(3));
    EXPECT_EQ(frames.size(), 3);
    // The inset of the third frame, 220 of 1000.
    EXPECT_DOUBLE_EQ(frames[2].contacts[0].x, 0.22);
}

TEST_F(TouchpadEventStreamTest, AStreamCutShortEndsWithoutAHalfRecord)
{
    const QByteArray bytes = TouchpadRecording::bytes(TouchpadRecording::events(pinchFrames(2)));
    const qsizetype firstFrame = TouchpadRecording::bytes(TouchpadRecording::events(pinchFrames(1))).size();
    // The second frame lacks half of its SYN_REPORT.
    write(bytes.left(bytes.size() - qsizetype(sizeof(input_event)) / 2));
    // Closing the writing end gives the reader an end of file, which is what has to close the
    // stream.
    pipe.closeWriter();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !stream->isOpen(); }, kDeadlineMs));
    ASSERT_GT(bytes.size(), firstFrame);
    // The second frame never got its complete end mark, so only the first may be delivered.
    EXPECT_EQ(frames.size(), 1);
}

} // namespace
