#include "session/PortalGlobalShortcuts.h"
#include "support/FakeGlobalShortcutsPortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDeadlineMs = 30000;
const QString kService = QStringLiteral("local.vantor.tilvane.test.GlobalShortcutsPortal");
const QString kAppId = QStringLiteral("local.vantor.tilvane");

// A fake portal on a connection of its own on the run's session bus.
class PortalGlobalShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
        portalBus.emplace(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-shortcuts")));
        portal = std::make_unique<FakeGlobalShortcutsPortal>(*portalBus, kService);
        ASSERT_TRUE(portal->isExported());
    }

    void TearDown() override
    {
        portal.reset();
        portalBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-shortcuts"));
    }

    static std::optional<HotKeyCombination> combination(const char *shortcut)
    {
        return HotKeyCombination::forShortcut(QString::fromLatin1(shortcut));
    }

    // Lets every signal the portal sent so far arrive: the portal answers a ping only after
    // sending them, and the bus keeps their order.
    static void settle()
    {
        const QDBusMessage ping
            = QDBusMessage::createMethodCall(kService, FakeGlobalShortcutsPortal::objectPath(),
                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QDBusConnection::sessionBus().call(ping, QDBus::Block, kDeadlineMs);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    bool waitForBindings(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return portal->record().bindings.size() >= count; }, kDeadlineMs);
    }

    std::optional<QDBusConnection> portalBus;
    std::unique_ptr<FakeGlobalShortcutsPortal> portal;
};

TEST_F(PortalGlobalShortcutsTest, BindsTheCombinationUnderTheProgramsIdAndRebindsOnEveryChange)
{
    EXPECT_TRUE(PortalGlobalShortcuts::isOffered(QDBusConnection::sessionBus(), kService));
    PortalGlobalShortcuts shortcuts(kAppId, QDBusConnection::sessionBus(), kService);

    shortcuts.bind(combination("commandShiftSpace"));
    ASSERT_TRUE(waitForBindings(1));
    // The id is made known before anything else, so the session is the program's.
    EXPECT_EQ(portal->record().calls.mid(0, 3),
        (QStringList {
            QStringLiteral("Register"), QStringLiteral("CreateSession"), QStringLiteral("BindShortcuts")}));
    EXPECT_EQ(portal->record().registeredAppId, kAppId);
    const FakeGlobalShortcutsPortal::Binding first = portal->record().bindings.constFirst();
    EXPECT_EQ(first.id, QStringLiteral("toggle-launcher"));
    EXPECT_EQ(first.properties.value(QStringLiteral("preferred_trigger")).toString(),
        QStringLiteral("CTRL+SHIFT+space"));
    EXPECT_FALSE(first.properties.value(QStringLiteral("description")).toString().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shortcuts.sessionHandle() == first.session; }, kDeadlineMs));

    // A changed preference: the old session goes, a new one holds the new combination.
    shortcuts.bind(combination("controlOptionSpace"));
    ASSERT_TRUE(waitForBindings(2));
    EXPECT_EQ(
        portal->record().bindings.at(1).properties.value(QStringLiteral("preferred_trigger")).toString(),
        QStringLiteral("CTRL+ALT+space"));
    EXPECT_NE(portal->record().bindings.at(1).session, first.session);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return portal->record().closedSessions.contains(first.session); }, kDeadlineMs));
    EXPECT_EQ(portal->record().calls.count(QStringLiteral("Register")), 1);

    // None: the session closes and nothing is bound again.
    const QString second = portal->record().bindings.at(1).session;
    shortcuts.bind(std::nullopt);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return portal->record().closedSessions.contains(second); }, kDeadlineMs));
    EXPECT_TRUE(shortcuts.sessionHandle().isEmpty());
    EXPECT_EQ(portal->record().bindings.size(), 2);
}

TEST_F(PortalGlobalShortcutsTest, TheSessionsActivationOfItsShortcutIsAPressAndNothingElseIs)
{
    PortalGlobalShortcuts shortcuts(kAppId, QDBusConnection::sessionBus(), kService);
    QSignalSpy pressed(&shortcuts, &HotKeyService::activated);
    shortcuts.bind(combination("f4"));
    ASSERT_TRUE(waitForBindings(1));
    const QString session = portal->record().bindings.constFirst().session;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortcuts.sessionHandle() == session; }, kDeadlineMs));

    portal->activate(session, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 1; }, kDeadlineMs));

    // Another session's shortcut, or another shortcut, is not ours.
    portal->activate(
        QStringLiteral("/org/freedesktop/portal/desktop/session/other/s"), QStringLiteral("toggle-launcher"));
    portal->activate(session, QStringLiteral("something-else"));
    // Signals arrive in order: once the last one counted, the two before it have been judged.
    portal->activate(session, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() >= 2; }, kDeadlineMs));
    settle();
    EXPECT_EQ(pressed.size(), 2);

    // A closed session's shortcut no longer counts; the new session's does.
    shortcuts.bind(std::nullopt);
    shortcuts.bind(combination("f4"));
    ASSERT_TRUE(waitForBindings(2));
    const QString next = portal->record().bindings.at(1).session;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortcuts.sessionHandle() == next; }, kDeadlineMs));
    portal->activate(session, QStringLiteral("toggle-launcher"));
    portal->activate(next, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() >= 3; }, kDeadlineMs));
    settle();
    EXPECT_EQ(pressed.size(), 3);
}

TEST(PortalGlobalShortcutsOffered, APortalWithoutTheInterfaceOrNoPortalIsNotOffered)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    EXPECT_FALSE(PortalGlobalShortcuts::isOffered(
        QDBusConnection::sessionBus(), QStringLiteral("local.vantor.tilvane.test.NoPortal")));
    EXPECT_FALSE(PortalGlobalShortcuts::isOffered(QDBusConnection(QStringLiteral("never-connected"))));
}

} // namespace
