/*
 * Checks the monitor that reads touchpads, runs pinch and spread detection on their frames, and
 * switches the system's own gestures off while it has a touchpad to read. Fakes of the source and
 * stream share one state object, through which a test lists touchpads, makes calls fail, sends
 * frames and counts opens and closes. A frame goes from the stream's handler into the event loop
 * and is handled there, so a test must process events before it looks at the counters. One test
 * replaces the fakes with recorded events sent through a pipe, and the last one uses the real
 * source of the machine.
 */
#include "session/SystemResumeWatch.h"
#include "session/UdevTouchpadSource.h"
#include "shell/TrackpadPinchMonitor.h"
#include "support/FakeGestureSystem.h"
#include "support/LogCapture.h"
#include "support/PinchHands.h"
#include "support/TouchpadPipe.h"
#include "support/TouchpadRecording.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QMap>
#include <QTest>

#include <gtest/gtest.h>

using PinchHands::hand;

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

// Touchpads that the test connects, removes and drives frame by frame.
struct FakeTouchpads
{
    // What the next listing returns. Changing it has no effect until the monitor lists again after
    // a poll, an announcement or a resume.
    QList<TouchpadDescription> listed;
    bool listFails = false;
    QSet<QString> unreadable; // identities whose open fails
    QSet<QString> refused; // identities whose open fails for want of permission
    bool announces = true; // the source tells of changes (through `changed`)
    // Set by watch() and kept after the monitor stops, so a test can also make an announcement
    // that comes too late.
    std::function<void()> changed;
    int listings = 0;
    QSet<QString> ended; // identities whose open stream has ended
    // Counts failed attempts too, which lets a test see that an unreadable touchpad is tried
    // again.
    QMap<QString, int> openAttempts;
    QMap<QString, int> closes;
    QMap<QString, TouchpadSource::FrameHandler> handlers; // of the open streams

    static TouchpadDescription touchpad(const QString &identity)
    {
        // The path is the same for every fake touchpad; the fakes keep their state by identity
        // alone.
        return {identity, QStringLiteral("/dev/input/event7"), identity};
    }

    // Delivers a frame of `contacts` at `time` to the open stream of `identity`.
    void send(const QString &identity, const QList<PinchContact> &contacts, double time)
    {
        TouchpadFrame frame {time, {}};
        // Each contact is marked as a finger, so decoding does not filter any of them out as a
        // palm.
        for (const PinchContact &contact : contacts)
            frame.contacts.append({contact.id, contact.x, contact.y, TouchpadContact::Tool::Finger});
        // This assertion leaves only send(), not the calling test. It fails when a test sends to a
        // touchpad whose stream was never opened or is already closed.
        ASSERT_TRUE(handlers.contains(identity)) << qPrintable(identity);
        handlers.value(identity)(frame);
    }
};

// An open touchpad whose lifetime is the connection: destroying the stream is what closes it.
class FakeStream final : public TouchpadStream
{
public:
    FakeStream(FakeTouchpads &touchpads, QString identity)
        : m_touchpads(touchpads)
        , m_identity(std::move(identity))
    { }
    ~FakeStream() override
    {
        // Handlers are kept by identity, so the old stream has to be destroyed before the same
        // touchpad is opened again. In the other order this line would remove the handler of the
        // new stream.
        m_touchpads.handlers.remove(m_identity);
        ++m_touchpads.closes[m_identity];
    }
    // Lets a stream end while the monitor still owns it, as when a device stops delivering without
    // having been closed.
    bool isOpen() const override { return !m_touchpads.ended.contains(m_identity); }

private:
    FakeTouchpads &m_touchpads;
    QString m_identity;
};

class FakeSource final : public TouchpadSource
{
public:
    explicit FakeSource(FakeTouchpads &touchpads)
        : m_touchpads(touchpads)
    { }

    std::optional<QList<TouchpadDescription>> list() override
    {
        ++m_touchpads.listings;
        // No list at all means that the listing failed, which the monitor must not take for an
        // empty list, where no touchpad is connected.
        if (m_touchpads.listFails)
            return std::nullopt;
        return m_touchpads.listed;
    }

    std::unique_ptr<TouchpadStream> open(const TouchpadDescription &touchpad, FrameHandler handler) override
    {
        // Counted before the checks below, so refused and unreadable touchpads add to it as well.
        ++m_touchpads.openAttempts[touchpad.identity];
        if (m_touchpads.unreadable.contains(touchpad.identity)
            || m_touchpads.refused.contains(touchpad.identity))
            return nullptr;
        // A reopened touchpad is live again; without this its new stream would at once report that
        // it had ended.
        m_touchpads.ended.remove(touchpad.identity);
        m_touchpads.handlers.insert(touchpad.identity, std::move(handler));
        return std::make_unique<FakeStream>(m_touchpads, touchpad.identity);
    }

    TouchpadProblem problemOpening(const TouchpadDescription &touchpad) const override
    {
        // Only a refusal for want of permission is told apart; other failures to open count as
        // unusable.
        return m_touchpads.refused.contains(touchpad.identity) ? TouchpadProblem::NoPermission
                                                               : TouchpadProblem::Unusable;
    }

    bool watch(std::function<void()> changed) override
    {
        // Returning false tells the monitor that no announcements will come, and it then has to
        // poll.
        if (!m_touchpads.announces)
            return false;
        m_touchpads.changed = std::move(changed);
        return true;
    }

private:
    FakeTouchpads &m_touchpads;
};

const QString kA = QStringLiteral("touchpad-a");
const QString kB = QStringLiteral("touchpad-b");
const QString kC = QStringLiteral("touchpad-c");
const QString kD = QStringLiteral("touchpad-d");

// Holds a monitor built on the fakes but not yet started, so that a test can first set up
// touchpads, failures and saved values.
class TrackpadPinchMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(system.folder.isValid());
        monitor = std::make_unique<TrackpadPinchMonitor>(
            std::make_unique<FakeSource>(touchpads), system.takeover(), clock, &resume);
        monitor->onPinch = [this] { ++pinches; };
        monitor->onSpread = [this] { ++spreads; };
    }

    // Only adds to the list. The monitor learns of it at its next listing, so tests call this
    // before start() or before an announcement or resume.
    void connect(const QString &identity) { touchpads.listed.append(FakeTouchpads::touchpad(identity)); }

    // Frames of one pinch of `fingers` fingers starting at `time`, each handled by the monitor.
    void pinch(const QString &identity, double time, int fingers = 4)
    {
        // 0.3 is the baseline, 0.2 and 0.19 are the two qualifying frames, and the lift re-arms
        // the detector for the next pinch. These times serve detection only; the debounce follows
        // the separate manual clock.
        send(identity, hand(fingers, 0.3), time);
        send(identity, hand(fingers, 0.2), time + 0.1);
        send(identity, hand(fingers, 0.19), time + 0.2);
        send(identity, {}, time + 0.25);
    }
    void spread(const QString &identity, double time)
    {
        // The same pattern opening: 0.2 to 0.26 is a ratio of 1.3, and 0.27 is the second
        // qualifying frame.
        send(identity, hand(5, 0.2), time);
        send(identity, hand(5, 0.26), time + 0.1);
        send(identity, hand(5, 0.27), time + 0.2);
        send(identity, {}, time + 0.25);
    }
    void send(const QString &identity, const QList<PinchContact> &contacts, double time)
    {
        touchpads.send(identity, contacts, time);
        // The handler only queues the frame. Without this call the monitor would not have handled
        // it when the test checks its counters.
        QCoreApplication::processEvents();
    }

    // Declared before the monitor, and therefore destroyed after it: the streams that the monitor
    // still owns write to this object as they close.
    FakeTouchpads touchpads;
    FakeGestureSystem system;
    ManualClock clock {100.0};
    SystemResumeWatch resume;
    std::unique_ptr<TrackpadPinchMonitor> monitor;
    int pinches = 0;
    int spreads = 0;
};

TEST_F(TrackpadPinchMonitorTest, TheSystemGesturesAreOffWhileATouchpadIsRead)
{
    connect(kA);
    monitor->start(true);
    EXPECT_TRUE(monitor->isRunning());
    EXPECT_EQ(monitor->deviceIdentities(), QStringList {kA});
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 0);
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFiveFingerPinch), 0);

    // Stopping both closes the stream and ends the takeover, so the values return to 1 and the
    // backup is gone.
    monitor->stop();
    EXPECT_FALSE(monitor->isRunning());
    EXPECT_EQ(touchpads.closes.value(kA), 1);
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 1);
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFiveFingerPinch), 1);
    EXPECT_FALSE(system.backup().isValid());
}

TEST_F(TrackpadPinchMonitorTest, WithoutATouchpadItWaitsAndSaysSoOnce)
{
    LogCapture log;
    monitor->start(true);
    // Each resume makes the monitor look for touchpads again and find none; the message must not
    // be repeated each time.
    for (int i = 0; i < 3; ++i)
        Q_EMIT resume.resumed();

    EXPECT_TRUE(monitor->isRunning());
    EXPECT_TRUE(monitor->deviceIdentities().isEmpty());
    EXPECT_EQ(log.messages().filter(QStringLiteral("No readable touchpad")).size(), 1);
    // With nothing to read, the system gestures must stay on, or the user would have neither those
    // nor the monitor's.
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 1);

    connect(kA);
    Q_EMIT resume.resumed();
    EXPECT_EQ(monitor->deviceIdentities(), QStringList {kA});
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 0);

    // Losing the last touchpad gives the gestures back although the monitor keeps running.
    touchpads.listed.clear();
    Q_EMIT resume.resumed();
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 1);
}

TEST_F(TrackpadPinchMonitorTest, WithoutTakingOverTheSystemGesturesStayAsTheyAre)
{
    connect(kA);
    monitor->start(false);
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 1);
    // A start while running changes nothing, not even the takeover choice.
    monitor->start(true);
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 1);
    monitor->stop();
    // A run without takeover must leave no trace: a backup stored here could be restored later
    // over values it has nothing to do with.
    EXPECT_TRUE(system.writes.isEmpty());
    EXPECT_FALSE(system.backup().isValid());
}

TEST_F(TrackpadPinchMonitorTest, StoppingWithoutHavingRunPutsBackWhatAnEarlierRunLeftOff)
{
    // An earlier run took over and ended without restoring.
    system.values
        = {{SystemGestureParameters::kFourFingerPinch, 0}, {SystemGestureParameters::kFiveFingerPinch, 0}};
    // The saved 2 differs from the fake's initial 1, so the check below tells a restore from the
    // backup apart from a plain reset.
    system.defaults()->setValue(SystemTilvaneGestureOverride::kBackupKey,
        QStringLiteral(R"({"TrackpadFourFingerPinchGesture":2,"TrackpadFiveFingerPinchGesture":1})"));

    monitor->stop();

    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 2);
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFiveFingerPinch), 1);
}

// A source that cannot announce its touchpads is looked at again every few seconds.
TEST_F(TrackpadPinchMonitorTest, TheTouchpadsFollowWhatIsConnected)
{
    // Must be set before start(): refusing the watch makes the monitor fall back to polling, which
    // this test waits for.
    touchpads.announces = false;
    connect(kA);
    connect(kD);
    monitor->start(true);
    ASSERT_EQ(touchpads.openAttempts.value(kA), 1);

    // D's stream ends, B is connected, C cannot be read, and A appears twice.
    touchpads.ended.insert(kD);
    touchpads.unreadable.insert(kC);
    touchpads.listed = {FakeTouchpads::touchpad(kB), FakeTouchpads::touchpad(kA), FakeTouchpads::touchpad(kC),
        FakeTouchpads::touchpad(kA), FakeTouchpads::touchpad(kD)};
    // Runs the event loop until the poll has happened. B is new in the list, so its first open
    // marks that poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return touchpads.openAttempts.value(kB) == 1; }, kDeadlineMs));
    EXPECT_EQ(touchpads.openAttempts.value(kA), 1) << "kept open";
    EXPECT_EQ(touchpads.openAttempts.value(kC), 1);
    EXPECT_EQ(touchpads.openAttempts.value(kD), 2) << "opened again";
    // The list order was B, A, C, A, D: the identities come back sorted, A appears once despite
    // its two entries, and C is missing because it did not open.
    EXPECT_EQ(monitor->deviceIdentities(), (QStringList {kA, kB, kD}));

    // A is disconnected; C is tried again.
    touchpads.listed
        = {FakeTouchpads::touchpad(kB), FakeTouchpads::touchpad(kC), FakeTouchpads::touchpad(kD)};
    ASSERT_TRUE(QTest::qWaitFor([&] { return touchpads.closes.value(kA) == 1; }, kDeadlineMs));
    // One more attempt for each poll that still lists it: a touchpad that cannot be read is
    // neither given up nor tried repeatedly within one pass.
    EXPECT_EQ(touchpads.openAttempts.value(kC), 2);
    EXPECT_EQ(touchpads.openAttempts.value(kB), 1);
    EXPECT_EQ(monitor->deviceIdentities(), (QStringList {kB, kD}));
}

TEST_F(TrackpadPinchMonitorTest, AnnouncedTouchpadsAreReadWithoutAPollAndTheAvailabilitySaysWhyNot)
{
    using Availability = TrackpadPinchMonitor::Availability;
    QList<Availability> changes;
    // Records the state at the moment of each callback, for comparison with the expected
    // transitions at the end.
    monitor->onAvailabilityChanged = [&] { changes.append(monitor->availability()); };
    EXPECT_EQ(monitor->availability(), Availability::Off);
    touchpads.refused.insert(kA);
    connect(kA);
    monitor->start(true);
    EXPECT_TRUE(monitor->followsAnnouncements());
    EXPECT_EQ(monitor->availability(), Availability::NoPermission);

    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList read;
        Availability availability;
    };
    // The steps build on each other and must keep their order. The first leaves refused A and
    // unusable B, where the missing permission is what gets reported; removeFirst() then unplugs
    // A, and B alone counts as no touchpad.
    const Step steps[] = {
        {"a touchpad that cannot be used joins one that is refused",
            [&] {
                touchpads.unreadable.insert(kB);
                connect(kB);
            },
            {}, Availability::NoPermission},
        {"the refused one is unplugged", [&] { touchpads.listed.removeFirst(); }, {},
            Availability::NoTouchpad},
        {"nothing is left", [&] { touchpads.listed.clear(); }, {}, Availability::NoTouchpad},
        {"a readable one is plugged in", [&] { connect(kC); }, {kC}, Availability::Reading},
        {"a refused one beside it changes nothing", [&] { connect(kA); }, {kC}, Availability::Reading},
    };
    int listings = touchpads.listings;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // udev's announcement is handled at once: no poll, no waiting.
        touchpads.changed();
        // Exactly one more listing for each announcement, with no events processed in between, so
        // the work is done inside the callback itself.
        EXPECT_EQ(touchpads.listings, ++listings);
        EXPECT_EQ(monitor->deviceIdentities(), step.read);
        EXPECT_EQ(monitor->availability(), step.availability);
    }
    monitor->stop();
    EXPECT_EQ(monitor->availability(), Availability::Off);
    // Start, five steps and stop pass through seven states, but three of them equal the one
    // before. The callback reports changes only, which leaves four.
    EXPECT_EQ(changes,
        (QList<Availability> {
            Availability::NoPermission, Availability::NoTouchpad, Availability::Reading, Availability::Off}));

    // An announcement after the stop opens nothing.
    touchpads.changed();
    EXPECT_EQ(touchpads.listings, listings);
    EXPECT_TRUE(monitor->deviceIdentities().isEmpty());
    EXPECT_TRUE(TrackpadPinchMonitor::statusText(Availability::Off).isEmpty());
    EXPECT_TRUE(TrackpadPinchMonitor::statusText(Availability::Reading).isEmpty());
    EXPECT_NE(TrackpadPinchMonitor::statusText(Availability::NoPermission),
        TrackpadPinchMonitor::statusText(Availability::NoTouchpad));
}

TEST_F(TrackpadPinchMonitorTest, AListingThatFailsChangesNothing)
{
    connect(kA);
    monitor->start(true);
    // Set after a successful start, so A is open and the gestures are off when the listing begins
    // to fail.
    touchpads.listFails = true;
    touchpads.listed.clear();
    Q_EMIT resume.resumed();

    // The restart closed A; without a listing nothing is opened and the takeover stays.
    EXPECT_TRUE(monitor->deviceIdentities().isEmpty());
    // A failed listing says nothing about whether touchpads are there, so it must not end the
    // takeover as an empty list would.
    EXPECT_EQ(system.values.value(SystemGestureParameters::kFourFingerPinch), 0);
}

TEST_F(TrackpadPinchMonitorTest, WakingUpOpensEveryTouchpadFromScratch)
{
    connect(kA);
    monitor->start(true);
    // Half a pinch: one qualifying frame.
    send(kA, hand(4, 0.3), 1.0);
    send(kA, hand(4, 0.2), 1.1);

    Q_EMIT resume.resumed();
    // The touchpad is opened a second time although its first stream had not ended: after a
    // wake-up, streams are not reused.
    EXPECT_EQ(touchpads.openAttempts.value(kA), 2);
    EXPECT_EQ(touchpads.closes.value(kA), 1);

    // The new detectors start over: this frame is a baseline, not the second qualifying one.
    send(kA, hand(4, 0.19), 1.2);
    // Had the old detector survived, 0.19 would follow the qualifying 0.2 and report a pinch.
    EXPECT_EQ(pinches, 0);
}

TEST_F(TrackpadPinchMonitorTest, PinchAndSpreadAreReportedByDirection)
{
    connect(kA);
    monitor->start(true);
    struct Row
    {
        const char *name;
        int fingers;
        bool isSpread;
        int pinches;
        int spreads;
    };
    // The last two columns are the expected counts. The zeros matter as much as the ones: a
    // gesture must not also be reported in the other direction.
    const Row rows[] = {
        {"four-finger pinch", 4, false, 1, 0},
        {"five-finger pinch", 5, false, 1, 0},
        {"five-finger spread", 5, true, 0, 1},
    };
    double time = 10;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pinches = spreads = 0;
        // Moves past the debounce; otherwise the second pinch would be swallowed by the first.
        clock.advance(1.0);
        row.isSpread ? spread(kA, time) : pinch(kA, time, row.fingers);
        time += 1;
        EXPECT_EQ(pinches, row.pinches);
        EXPECT_EQ(spreads, row.spreads);
    }
}

TEST_F(TrackpadPinchMonitorTest, EachDirectionIsReportedAtMostOncePerDebounce)
{
    connect(kA);
    connect(kB);
    monitor->start(true);

    // The frame times of A and B are unrelated. After B has reached 20, A goes on at 11, which a
    // detector shared by both would ignore as running backwards; the spread below is seen because
    // each touchpad has its own.
    pinch(kA, 10.0);
    clock.advance(0.5);
    pinch(kB, 20.0);
    EXPECT_EQ(pinches, 1) << "0.5 s later, even on another touchpad";

    // The debounce is per direction.
    spread(kA, 11.0);
    EXPECT_EQ(spreads, 1);

    // The clock now stands 0.8 s after the reported pinch but only 0.3 s after the suppressed one
    // on B. The pinch counts, so a suppressed gesture does not restart the debounce.
    clock.advance(0.3);
    pinch(kA, 12.0);
    EXPECT_EQ(pinches, 2) << "0.8 s after the first";
}

TEST_F(TrackpadPinchMonitorTest, FramesArrivingAfterTheirTouchpadClosedAreDropped)
{
    struct Row
    {
        const char *name;
        std::function<void()> close;
    };
    // Both ways of closing are tried: ending the whole monitor, and losing one touchpad while the
    // monitor runs on.
    const Row rows[] = {
        {"the monitor stopped", [this] { monitor->stop(); }},
        {"the touchpad disconnected",
            [this] {
                touchpads.listed.clear();
                Q_EMIT resume.resumed();
            }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Put back for each row, since the disconnecting row empties the list. The times may start
        // at 1.0 again because each start opens a new stream with new detectors.
        touchpads.listed = {FakeTouchpads::touchpad(kA)};
        monitor->start(true);
        send(kA, hand(4, 0.3), 1.0);
        send(kA, hand(4, 0.2), 1.1);
        // The frame that completes the pinch is read, then its touchpad closes before it is handled.
        touchpads.send(kA, hand(4, 0.19), 1.2);
        row.close();
        QCoreApplication::processEvents();
        EXPECT_EQ(pinches, 0);
        // Needed after the second row's kind of close, where the monitor is still running: a
        // start() while running does nothing, so a row after it would not begin afresh.
        monitor->stop();
    }
}

// The whole way from a touchpad's events to the callbacks: streams that read recorded
// events from pipes.
class PipeTouchpads final : public TouchpadSource
{
public:
    // The one touchpad is always present, so the monitor opens it on start() and the pipe has a
    // reader before events are written.
    std::optional<QList<TouchpadDescription>> list() override { return QList {FakeTouchpads::touchpad(kA)}; }

    std::unique_ptr<TouchpadStream> open(const TouchpadDescription &, FrameHandler handler) override
    {
        // The axis ranges match the 3000 × 2000 surface on which the recorded fingers are placed.
        return pipe.open({5, {0, 3000}, {0, 2000}}, std::move(handler));
    }

    TouchpadPipe pipe;
};

// Fingers of a hand of `count` on a 3000 × 2000 touchpad, `inset` units in from a square
// around the centre.
QList<TouchpadRecording::Finger> fingersAt(int count, int half, int firstId)
{
    // Four corners and a fifth point at the middle of the top edge, so count may be at most 5.
    // With half = 500 the first finger is at 1000, 500 and the third at 2000, 1500; a smaller half
    // brings the fingers closer to the centre at 1500, 1000.
    const QList<QPoint> corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}};
    QList<TouchpadRecording::Finger> fingers;
    for (int i = 0; i < count; ++i)
        fingers.append({i, firstId + i, 1500 + corners[i].x() * half, 1000 + corners[i].y() * half});
    return fingers;
}

TEST(TrackpadPinchMonitorEndToEnd, RecordedEventsOfAPinchAndASpreadReachTheCallbacks)
{
    FakeGestureSystem system;
    ManualClock clock;
    auto source = std::make_unique<PipeTouchpads>();
    // Taken before the source moves into the monitor, which owns it from then on; the pointer is
    // good only while the monitor lives.
    PipeTouchpads *pipes = source.get();
    // Passing no resume watch is allowed; the monitor then runs without restarting on wake-up.
    TrackpadPinchMonitor monitor(std::move(source), system.takeover(), clock, nullptr);
    int pinches = 0;
    int spreads = 0;
    monitor.onPinch = [&] { ++pinches; };
    monitor.onSpread = [&] { ++spreads; };
    monitor.start(true);

    // The hand closes from 500 to 450, 300 and 280, that is to 0.9, 0.6 and 0.56 of its start. The
    // last two are the qualifying pair, and the empty frame lifts the fingers.
    const QList<TouchpadRecording::Frame> pinch = {
        {50.0, fingersAt(4, 500, 20)},
        {50.05, fingersAt(4, 450, 20)},
        {50.1, fingersAt(4, 300, 20)},
        {50.15, fingersAt(4, 280, 20)},
        {50.2, {}},
    };
    ASSERT_TRUE(pipes->pipe.write(TouchpadRecording::bytes(TouchpadRecording::events(pinch))));
    // The bytes are read from the pipe by the event loop, so the result has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pinches == 1; }, kDeadlineMs));

    clock.advance(1.0);
    // Opening from 300 gives ratios of about 1.17, 1.4 and 1.47, so the last two frames with
    // fingers qualify. The ids differ from those of the pinch, as they would for newly placed
    // fingers.
    const QList<TouchpadRecording::Frame> spread = {
        {52.0, fingersAt(5, 300, 30)},
        {52.05, fingersAt(5, 350, 30)},
        {52.1, fingersAt(5, 420, 30)},
        {52.15, fingersAt(5, 440, 30)},
        {52.2, {}},
    };
    ASSERT_TRUE(pipes->pipe.write(TouchpadRecording::bytes(TouchpadRecording::events(spread))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return spreads == 1; }, kDeadlineMs));
    // The spread must not have been counted as a second pinch on its way through.
    EXPECT_EQ(pinches, 1);
}

} // namespace

namespace {

// Runs a monitor with its default parts on the machine's real devices, which makes sense only
// where no touchpad can be read.
TEST(TrackpadPinchMonitorOnThisMachine, WithoutReadableTouchpadsItRunsWithNoDevicesAndSaysSoOnce)
{
    UdevTouchpadSource probe;
    LogCapture log;
    if (const auto listed = probe.list(); listed && !listed->isEmpty()) {
        for (const TouchpadDescription &touchpad : *listed) {
            // Listing is not enough, since a listed touchpad may be closed to this user; only
            // opening it tells. The probing stream is dropped at once, and the skip leaves the
            // test before a monitor could take over the real device.
            if (probe.open(touchpad, [](const TouchpadFrame &) {}))
                GTEST_SKIP() << "this machine has a readable touchpad";
        }
    }

    TrackpadPinchMonitor monitor;
    monitor.start(true);
    // Stopping and starting again looks for touchpads a second time, and the count below shows
    // that even a restart does not repeat the message.
    monitor.stop();
    monitor.start(true);

    EXPECT_TRUE(monitor.isRunning());
    EXPECT_TRUE(monitor.deviceIdentities().isEmpty());
    EXPECT_EQ(log.messages().filter(QStringLiteral("No readable touchpad")).size(), 1);
    // No touchpad was read, so no takeover took place and the shared parameters still hold 1 for
    // both gestures.
    EXPECT_EQ(SystemGestureParameters::shared().read(),
        (SystemGestureParameters::Values {
            {SystemGestureParameters::kFourFingerPinch, 1}, {SystemGestureParameters::kFiveFingerPinch, 1}}));
}

} // namespace
