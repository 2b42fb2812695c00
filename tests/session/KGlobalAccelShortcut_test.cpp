#include "session/KGlobalAccelShortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDeadlineMs = 30000;
const QString kAppId = QStringLiteral("local.vantor.tilvane");

// KDE's global-shortcut service on the test bus: it records the calls it gets and answers
// them as the service does, on a thread of its own (the program waits for its answers).
class FakeKGlobalAccel : public QDBusVirtualObject
{
public:
    struct Call
    {
        QString method;
        QList<QVariant> arguments;
    };

    FakeKGlobalAccel()
    {
        m_thread.start();
        moveToThread(&m_thread);
    }
    ~FakeKGlobalAccel() override
    {
        m_thread.quit();
        m_thread.wait();
    }

    QList<Call> calls() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_calls.append({message.member(), message.arguments()});
        }
        if (message.member() == u"setShortcut")
            connection.send(message.createReply(QVariant::fromValue(QList<int>())));
        else if (message.member() == u"unregister")
            connection.send(message.createReply(true));
        else
            connection.send(message.createReply());
        return true;
    }

private:
    mutable QMutex m_mutex;
    QList<Call> m_calls;
    QThread m_thread;
};

class KGlobalAccelShortcutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
        serviceBus.emplace(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-kglobalaccel")));
        ASSERT_TRUE(serviceBus->registerVirtualObject(KGlobalAccelShortcut::objectPath(), &service));
        if (!serviceBus->registerService(KGlobalAccelShortcut::serviceName()))
            GTEST_SKIP() << "kglobalaccel already runs on this bus";
    }

    void TearDown() override
    {
        if (!serviceBus)
            return;
        serviceBus->unregisterService(KGlobalAccelShortcut::serviceName());
        serviceBus->unregisterObject(KGlobalAccelShortcut::objectPath());
        serviceBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-kglobalaccel"));
    }

    std::optional<QDBusConnection> serviceBus;
    FakeKGlobalAccel service;
};

TEST_F(KGlobalAccelShortcutTest, GivesTheProgramsActionTheCombinationAndTakesItBackForNone)
{
    EXPECT_TRUE(KGlobalAccelShortcut::isOffered());
    KGlobalAccelShortcut shortcut(kAppId);
    const QStringList actionId {kAppId, QStringLiteral("toggle-launcher"), QStringLiteral("Tilvane"),
        QStringLiteral("显示或隐藏Tilvane")};

    shortcut.bind(HotKeyCombination::forShortcut(QStringLiteral("controlOptionSpace")));
    QList<FakeKGlobalAccel::Call> calls = service.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(0).method, QStringLiteral("doRegister"));
    EXPECT_EQ(qdbus_cast<QStringList>(calls.at(0).arguments.value(0)), actionId);
    EXPECT_EQ(calls.at(1).method, QStringLiteral("setShortcut"));
    EXPECT_EQ(qdbus_cast<QStringList>(calls.at(1).arguments.value(0)), actionId);
    EXPECT_EQ(qdbus_cast<QList<int>>(calls.at(1).arguments.value(1)),
        QList<int> {int(Qt::CTRL | Qt::ALT | Qt::Key_Space)});

    shortcut.bind(std::nullopt);
    calls = service.calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.at(2).method, QStringLiteral("unregister"));
    EXPECT_EQ(calls.at(2).arguments, (QList<QVariant> {kAppId, QStringLiteral("toggle-launcher")}));
}

TEST_F(KGlobalAccelShortcutTest, APressOfItsActionIsAPressAndOthersAreNot)
{
    KGlobalAccelShortcut shortcut(kAppId);
    QSignalSpy pressed(&shortcut, &HotKeyService::activated);
    EXPECT_EQ(KGlobalAccelShortcut::componentPath(kAppId), QStringLiteral("/component/local_vantor_tilvane"));
    const auto press = [&](const QString &component, const QString &action) {
        QDBusMessage signal = QDBusMessage::createSignal(KGlobalAccelShortcut::componentPath(kAppId),
            QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"));
        signal << component << action << qlonglong(0);
        serviceBus->send(signal);
    };
    press(kAppId, QStringLiteral("something-else"));
    press(QStringLiteral("org.kde.other"), QStringLiteral("toggle-launcher"));
    press(kAppId, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed.isEmpty(); }, kDeadlineMs));
    // The service's signals arrive in order: the two before were judged first.
    EXPECT_EQ(pressed.size(), 1);
}

} // namespace
