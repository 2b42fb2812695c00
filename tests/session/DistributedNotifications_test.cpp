/*
 * Posts notifications over the session bus and checks what an observing instance hears, what the
 * message looks like on the bus and what happens without a bus. The fixture pairs an observer with
 * a poster on a bus connection of its own. Tests register callbacks through record(), post, and
 * usually call settle() before they compare the shared received list. One test starts this binary
 * again through ChildRoles, to post from a process that ends at once.
 */
#include "ChildRole.h"
#include "session/DistributedNotifications.h"
#include "support/LogCapture.h"
#include "support/Waiting.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

// Keeps every bus message delivered to it.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> messages;

public Q_SLOTS:
    // Taking the whole QDBusMessage lets QtDBus deliver a signal of any signature, so a test can
    // look at the signature and arguments itself. The string-based SLOT() connection needs this to
    // be a real slot, hence Q_OBJECT and the .moc include at the end.
    void receive(const QDBusMessage &message) { messages.append(message); }
};

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
// Carries the object to post from the parent test into the child's role, through the child's
// environment.
const char *const kObjectVariable = "TILVANE_TEST_NOTIFICATION_OBJECT";

// A process that posts and ends at once, as a second start does.
bool postAndExitRole()
{
    DistributedNotifications notifications;
    // Flushed, because std::_Exit follows: no event loop runs again and no destructor is called
    // that could still send a waiting message.
    notifications.post(DistributedNotifications::iconChangedName(), qEnvironmentVariable(kObjectVariable),
        DistributedNotifications::Delivery::Flushed);
    // Does not return, so the role gives no answer of its own; the 0 here is the exit code the
    // parent test checks.
    ChildRoles::exitAtOnce(0);
}

// The initialiser runs before main(), so the role is registered by the time the environment looks
// it up. The pointer exists only to give the call a place.
[[maybe_unused]] const auto *const roles = ChildRoles::install({
    {QStringLiteral("post-and-exit"), postAndExitRole},
});

// One observed notification.
struct Received
{
    // The notification's name, or the tag given to record() when several observers share a name.
    QString name;
    QString object;
    bool operator==(const Received &) const = default;
};

class DistributedNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
        // A connection of its own, so that what the poster sends reaches the observer through the
        // bus and not within one connection.
        poster.emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("poster")));
        // The observer's match rule reaches the bus without an answer, so a post sent right
        // after the first observe() can pass before it; post until one is heard.
        const QString ready = QStringLiteral("local.vantor.tilvane.test.ready");
        bool heard = false;
        const auto id = observer.observe(ready, [&heard](const QString &) { heard = true; });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // qWaitFor() calls this again and again while it processes events, so a ready post
                // goes out on each round until one has come back.
                if (!heard)
                    poster->post(ready);
                return heard;
            },
            kDeadlineMs));
        observer.removeObserver(id);
    }

    void TearDown() override
    {
        // The poster goes before the connection it was built on is closed. This also runs after a
        // skipped SetUp(), when the optional is still empty and the reset does nothing.
        poster.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("poster"));
    }

    DistributedNotifications::ObserverId record(const QString &name, QString tag = {})
    {
        // Name and tag are captured by value, since the callback runs long after record() has
        // returned.
        return observer.observe(name, [this, name, tag](const QString &object) {
            received.append({tag.isEmpty() ? name : tag, object});
        });
    }

    // Posts a last notification and waits for it, so that everything posted before has
    // arrived or never will.
    void settle()
    {
        // The bus keeps the order of messages from one connection, so the sentinel cannot overtake
        // the poster's earlier posts. It says nothing about posts from other connections.
        const QString sentinel = QStringLiteral("local.vantor.tilvane.test.sentinel");
        const auto id = record(sentinel);
        poster->post(sentinel);
        // Searched anew each time, because an append to received may invalidate iterators. With
        // show, icon, sentinel, other in the list it finds index 2, and the erase below leaves
        // show and icon.
        const auto sentinelAt = [&] {
            return std::find_if(received.cbegin(), received.cend(),
                [&](const Received &each) { return each.name == sentinel; });
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return sentinelAt() != received.cend(); }, kDeadlineMs));
        // What came after the sentinel was posted after it, by this test or by anything else
        // on the bus: not part of what the test waited for.
        received.erase(sentinelAt(), received.cend());
        // Otherwise a second settle() in the same test would record its sentinel twice.
        observer.removeObserver(id);
    }

    DistributedNotifications observer;
    // Empty until SetUp() has found a bus, and reset by hand in TearDown().
    std::optional<DistributedNotifications> poster;
    QList<Received> received;
};

TEST_F(DistributedNotificationsTest, AnObserverHearsItsNamesWithTheirObjects)
{
    record(DistributedNotifications::showName());
    record(DistributedNotifications::iconChangedName());

    poster->post(DistributedNotifications::showName());
    poster->post(DistributedNotifications::themeChangedName()); // nobody observes it here
    poster->post(DistributedNotifications::iconChangedName(), QStringLiteral("/opt/Tilvane.app"));
    settle();

    // The list is compared whole: the unobserved theme notification would show up as an extra
    // entry between these two.
    EXPECT_EQ(received,
        (QList<Received> {{DistributedNotifications::showName(), QString()},
            {DistributedNotifications::iconChangedName(), QStringLiteral("/opt/Tilvane.app")}}));
}

TEST_F(DistributedNotificationsTest, EveryObserverOfANameHearsItInOrderUntilRemoved)
{
    const QString name = DistributedNotifications::themeChangedName();
    const auto first = record(name, QStringLiteral("first"));
    record(name, QStringLiteral("second"));

    poster->post(name);
    settle();
    EXPECT_EQ(received, (QList<Received> {{QStringLiteral("first"), {}}, {QStringLiteral("second"), {}}}));

    received.clear();
    observer.removeObserver(first);
    poster->post(name);
    settle();
    EXPECT_EQ(received, (QList<Received> {{QStringLiteral("second"), {}}}));
}

// One message is due to two callbacks, and the first removes the second before its turn. The
// removal has to take effect in the delivery already under way, not just for the next message.
TEST_F(DistributedNotificationsTest, AnObserverMayRemoveAnotherWhileBeingCalled)
{
    const QString name = DistributedNotifications::showName();
    // Captured by reference: the first callback is registered while this is still 0, but reads the
    // id assigned below once a message arrives.
    DistributedNotifications::ObserverId second = 0;
    observer.observe(name, [&](const QString &) {
        received.append({QStringLiteral("first"), {}});
        observer.removeObserver(second);
    });
    second = record(name, QStringLiteral("second"));

    poster->post(name);
    settle();
    EXPECT_EQ(received, (QList<Received> {{QStringLiteral("first"), {}}}));
}

TEST_F(DistributedNotificationsTest, ThePostingProcessHearsItsOwnPosts)
{
    record(DistributedNotifications::showName());
    observer.post(DistributedNotifications::showName(), QStringLiteral("self"));
    settle();
    EXPECT_EQ(received, (QList<Received> {{DistributedNotifications::showName(), QStringLiteral("self")}}));
}

TEST_F(DistributedNotificationsTest, OnTheBusAPostIsOneBroadcastSignalOfNameAndObject)
{
    // Any program can listen with a plain match rule: no sender, no destination.
    QDBusConnection listener
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener"));
    // Listens on a bare connection without DistributedNotifications, so the message is checked as
    // any other program would see it.
    SignalRecorder recorder;
    ASSERT_TRUE(listener.connect(QString(), DistributedNotifications::objectPath(),
        DistributedNotifications::interfaceName(), DistributedNotifications::signalName(), &recorder,
        SLOT(receive(QDBusMessage))));

    poster->post(DistributedNotifications::iconChangedName(), QStringLiteral("/opt/Tilvane.app"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.messages.isEmpty(); }, kDeadlineMs));
    const QDBusMessage message = recorder.messages.first();
    EXPECT_EQ(message.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(message.signature(), QStringLiteral("ss"));
    EXPECT_EQ(message.arguments(),
        (QVariantList {DistributedNotifications::iconChangedName(), QStringLiteral("/opt/Tilvane.app")}));
    QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
}

TEST_F(DistributedNotificationsTest, APostFromAProcessThatExitsAtOnceArrives)
{
    // Registered before the child starts, so that its single post finds an observer.
    record(DistributedNotifications::iconChangedName());
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kObjectVariable), QStringLiteral("/opt/Tilvane.app"));
    const auto child = ChildRoles::start(QStringLiteral("post-and-exit"), environment);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->state() == QProcess::NotRunning; }, kDeadlineMs));
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
    // The end of the child and the arrival of its signal are separate events, in either order.
    // settle() would not help: its sentinel comes from the poster's connection, which has no fixed
    // order with the child's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, kDeadlineMs));
    EXPECT_EQ(received,
        (QList<Received> {
            {DistributedNotifications::iconChangedName(), QStringLiteral("/opt/Tilvane.app")}}));
}

TEST(DistributedNotificationsWithoutABus, PostsAreDroppedSilentlyAndNothingIsHeard)
{
    // Naming a connection that was never opened gives a disconnected object, so this test needs no
    // bus and does without the fixture.
    const QDBusConnection noBus(QStringLiteral("not-connected"));
    ASSERT_FALSE(noBus.isConnected());
    LogCapture log;
    DistributedNotifications notifications(noBus);
    int heard = 0;
    notifications.observe(DistributedNotifications::showName(), [&](const QString &) { ++heard; });
    notifications.post(DistributedNotifications::showName());
    notifications.post(DistributedNotifications::iconChangedName(), QStringLiteral("/opt/Tilvane.app"),
        DistributedNotifications::Delivery::Flushed);
    // Gives anything queued a chance to be delivered, so that a count of 0 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
}

} // namespace

#include "DistributedNotifications_test.moc"
