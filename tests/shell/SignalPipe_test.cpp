/*
 * Raises real signals in the test process and checks that callbacks wait for the event loop, that
 * child programs start with ordinary signal handling, and that default actions come back. The
 * state is read in two ways: sigaction answers for this process, and the masks in /proc serve for
 * both this process and a child. The latter ties these tests to Linux.
 */
#include "shell/SignalPipe.h"
#include "support/Waiting.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

// The signal masks a process reports in /proc/<pid>/status ("SigBlk", "SigIgn", "SigCgt").
struct SignalMasks
{
    quint64 blocked = 0;
    quint64 ignored = 0;
    quint64 caught = 0;

    // Splits a line such as "SigCgt: 0000000000004002" into name and hexadecimal value; 0x4002 has
    // bits 1 and 14 set, which are signals 2 and 15, SIGINT and SIGTERM. Lines with any other
    // number of words are skipped, and a mask that is not found stays 0.
    static SignalMasks parse(const QByteArray &status)
    {
        SignalMasks masks;
        for (const QByteArray &line : status.split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() != 2)
                continue;
            const quint64 value = parts[1].toULongLong(nullptr, 16);
            if (parts[0] == "SigBlk:")
                masks.blocked = value;
            else if (parts[0] == "SigIgn:")
                masks.ignored = value;
            else if (parts[0] == "SigCgt:")
                masks.caught = value;
        }
        return masks;
    }
    // Signal numbers start at 1 but bits at 0: SIGTERM, 15, gives 1 << 14, or 0x4000.
    static quint64 bit(int signal) { return quint64(1) << (signal - 1); }
};

SignalMasks ownMasks()
{
    QFile status(QStringLiteral("/proc/self/status"));
    return status.open(QIODevice::ReadOnly) ? SignalMasks::parse(status.readAll()) : SignalMasks();
}

// What a program started now finds of its signals.
SignalMasks childMasks()
{
    QProcess child;
    // The child reads its own status after exec, which resets caught signals to their default but
    // keeps ignored and blocked ones.
    child.start(QStringLiteral("/bin/cat"), {QStringLiteral("/proc/self/status")});
    if (!child.waitForFinished(kDeadlineMs))
        return {};
    return SignalMasks::parse(child.readAllStandardOutput());
}

bool hasDefaultAction(int signal)
{
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST(SignalPipe, DeliversASignalFromTheEventLoopOncePerDelivery)
{
    SignalPipe pipe;
    int deliveries = 0;
    ASSERT_TRUE(pipe.install(SIGTERM, [&] { ++deliveries; }));
    ::raise(SIGTERM);
    // Not inside the handler: only the event loop runs the callback.
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveries == 1; }, kDeadlineMs));
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    // Both signals were raised before the event loop ran again, and each must still count: 1 + 2 =
    // 3.
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveries == 3; }, kDeadlineMs));

    pipe.cancel(SIGTERM);
    EXPECT_TRUE(hasDefaultAction(SIGTERM));
    EXPECT_FALSE(pipe.isInstalled(SIGTERM));
}

TEST(SignalPipe, ProgramsStartedLaterGetTheDefaultActionsAndNoBlockedSignals)
{
    SignalPipe pipe;
    ASSERT_TRUE(pipe.install(SIGTERM, [] {}));
    ASSERT_TRUE(pipe.install(SIGINT, [] {}));

    const SignalMasks own = ownMasks();
    // Confirms that the handlers are really in place here, so the child's clear bits below mean
    // something.
    EXPECT_TRUE(own.caught & SignalMasks::bit(SIGTERM));
    EXPECT_FALSE(own.blocked & SignalMasks::bit(SIGTERM));
    EXPECT_FALSE(own.ignored & SignalMasks::bit(SIGTERM));

    const SignalMasks child = childMasks();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_FALSE(child.ignored & SignalMasks::bit(signal));
        EXPECT_FALSE(child.blocked & SignalMasks::bit(signal));
        EXPECT_FALSE(child.caught & SignalMasks::bit(signal));
    }
}

TEST(SignalPipe, EndingThePipeGivesEverySignalItsDefaultActionBack)
{
    {
        SignalPipe pipe;
        ASSERT_TRUE(pipe.install(SIGUSR1, [] {}));
        ASSERT_TRUE(pipe.install(SIGINT, [] {}));
        // Shows that the action was changed at all; the scope's end then destroys the pipe without
        // any cancel.
        EXPECT_FALSE(hasDefaultAction(SIGUSR1));
    }
    EXPECT_TRUE(hasDefaultAction(SIGUSR1));
    EXPECT_TRUE(hasDefaultAction(SIGINT));
}

} // namespace
