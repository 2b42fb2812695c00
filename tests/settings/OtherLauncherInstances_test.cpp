/*
 * Puts two copies of the launcher on the session bus and checks whom a hide request reaches. A
 * copy takes a bus name on a private connection and stores what arrives at its exported object.
 * The test then calls hide() on one copy's connection and compares the returned names with the
 * requests stored by the other. Requests arrive through the event loop, so the test waits before
 * it reads them.
 */
#include "session/InstanceBusObject.h"
#include "settings/OtherLauncherInstances.h"
#include "support/Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A copy of the launcher on a connection of its own: it owns `identifier` and counts the
// requests it receives.
class RunningCopy
{
public:
    RunningCopy(const QString &identifier, const QString &connectionName)
        : m_connectionName(connectionName)
        , m_object([this](InstanceRequest request) { m_requests.append(request); })
    {
        // The connection name must differ between copies alive at the same time: Qt returns the
        // existing connection for a name in use, and both would then share one bus identity.
        m_bus.emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName));
        // The object is exported before the name is taken, so whoever sees the name can already
        // call it.
        m_bus->registerObject(InstanceBusObject::objectPath(), &m_object, QDBusConnection::ExportAllSlots);
        m_owns = m_bus->registerService(identifier);
    }
    ~RunningCopy()
    {
        // The handle goes first, because Qt keeps a named connection open while a QDBusConnection
        // still refers to it.
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    bool owns() const { return m_owns; }
    const QList<InstanceRequest> &requests() const { return m_requests; }
    const QDBusConnection &bus() const { return *m_bus; }

private:
    QString m_connectionName;
    QList<InstanceRequest> m_requests;
    InstanceBusObject m_object;
    std::optional<QDBusConnection> m_bus;
    bool m_owns = false;
};

class OtherLauncherInstancesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    }
};

TEST_F(OtherLauncherInstancesTest, AsksTheOtherCopiesToHideButNotItself)
{
    // This process is the program; a development preview runs beside it.
    RunningCopy self(QStringLiteral("local.vantor.tilvane"), QStringLiteral("self"));
    RunningCopy preview(QStringLiteral("local.vantor.tilvane.preview"), QStringLiteral("preview"));
    ASSERT_TRUE(self.owns() && preview.owns());

    EXPECT_EQ(OtherLauncherInstances::hide(self.bus()),
        QStringList {QStringLiteral("local.vantor.tilvane.preview")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.requests().isEmpty(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(preview.requests(), QList<InstanceRequest> {InstanceRequest::HideForOtherInstance});
    // One more turn of the event loop lets a request already queued for the caller itself be
    // counted before the check.
    QTest::qWait(0);
    EXPECT_TRUE(self.requests().isEmpty());

    // Seen from the preview, the program is the other copy.
    EXPECT_EQ(
        OtherLauncherInstances::hide(preview.bus()), QStringList {QStringLiteral("local.vantor.tilvane")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !self.requests().isEmpty(); }, TestWait::kDeadlineMs));
}

TEST_F(OtherLauncherInstancesTest, NamesNobodyOwnsAreLeftAlone)
{
    RunningCopy self(QStringLiteral("local.vantor.tilvane"), QStringLiteral("alone"));
    ASSERT_TRUE(self.owns());
    EXPECT_TRUE(OtherLauncherInstances::hide(self.bus()).isEmpty());
    EXPECT_TRUE(OtherLauncherInstances::hide(QDBusConnection(QStringLiteral("not connected"))).isEmpty());
}

} // namespace
