/*
 * Checks that SystemResumeWatch reports one resume for one completed sleep, with this test playing
 * logind on the session bus. The system bus address is redirected first, then the fake service
 * takes its name, and the watch and a plain counter subscribe before three signals go out. The
 * counter tells when all of them have arrived, so the number of resumes can be judged without a
 * fixed delay.
 */
#include "session/SystemResumeWatch.h"
#include "support/Waiting.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

// Counts every PrepareForSleep that reaches this process, whatever its argument.
class SleepSignalCounter : public QObject
{
    Q_OBJECT

public:
    int count = 0;

public Q_SLOTS:
    void received(bool) { ++count; }
};

namespace {

// The test process's "system bus" is the session bus of the run, where a fake logind can
// own the name and send the signal.
TEST(SystemResumeWatch, OnlyTheEndOfASleepFromLogindCountsAsAResume)
{
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (session.isEmpty())
        GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    // Has to happen before the first use of the system bus in this process, because Qt opens that
    // connection once and keeps it.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", session);
    QDBusConnection logind
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind"));
    ASSERT_TRUE(logind.registerService(kLogind));

    SystemResumeWatch watch;
    QSignalSpy resumed(&watch, &SystemResumeWatch::resumed);
    ASSERT_TRUE(watch.watchLogind());
    SleepSignalCounter counter;
    ASSERT_TRUE(QDBusConnection::systemBus().connect(
        kLogind, kPath, kManager, QStringLiteral("PrepareForSleep"), &counter, SLOT(received(bool))));

    // The argument is true before a sleep and false after it, so this sequence holds exactly one
    // resume, between two announcements of a sleep.
    for (const bool sleeping : {true, false, true}) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kManager, QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        ASSERT_TRUE(logind.send(signal));
    }

    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.count == 3; }, kDeadlineMs));
    EXPECT_EQ(resumed.count(), 1);

    logind.unregisterService(kLogind);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
}

} // namespace

#include "SystemResumeWatch_test.moc"
