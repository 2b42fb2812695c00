/*
 * Tests how the desktop shell reacts to what the session offers: no tray, no shortcut service, or
 * a fake GlobalShortcuts portal. The portal test plays both sides in one process: the system
 * registers a hot key, the fake records the binding, and an activation sent for the recorded
 * session must come back as a call of the registered callback. Those steps travel over the session
 * bus, so the test polls for each result up to a shared deadline instead of checking at once.
 */
#include "shell/DesktopShellSystem.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/Waiting.h"

#include <QDBusConnection>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
const QString kAppId = QStringLiteral("local.vantor.tilvane");

// Stock GNOME has no tray, and neither has the offscreen platform.
TEST(DesktopShellSystem, WithoutATrayNoStatusItemIsMadeAndNothingIsSaid)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    // Capturing starts before the system is constructed, so a message from its constructor would
    // fail the test too.
    LogCapture log;
    QMenu menu;
    DesktopShellSystem system(kAppId, QStringLiteral("/usr/bin/tilvane"));
    system.showStatusItem(&menu);
    EXPECT_FALSE(system.hasStatusItem());
    // Removing an item that was never made must be harmless and just as silent.
    system.removeStatusItem();
    EXPECT_TRUE(log.messages().isEmpty()) << qPrintable(log.messages().join(u'\n'));
}

// A Wayland session: no X server sees the keys, so the desktop's service takes them.
class DesktopShellSystemOnWayland : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here returns before the environment is changed, and the test body does not run.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
        environment.set("XDG_SESSION_TYPE", QStringLiteral("wayland"));
        // Not GNOME: without a portal or kglobalaccel nothing answers.
        environment.set("XDG_CURRENT_DESKTOP", QStringLiteral("KDE"));
    }

    ScopedEnvironment environment;
};

TEST_F(DesktopShellSystemOnWayland, WithoutAnyServiceNoToastBlamesTheCombination)
{
    DesktopShellSystem system(kAppId, QStringLiteral("/usr/bin/tilvane"));
    for (const char *shortcut : {"commandShiftSpace", "controlOptionSpace", "f4", "none", "other"}) {
        SCOPED_TRACE(shortcut);
        // An empty result means there is no complaint to show, and it is expected even for "none"
        // and "other".
        EXPECT_EQ(system.registerHotKey(QString::fromLatin1(shortcut), [] {}), std::nullopt);
    }
    system.unregisterHotKey();
}

TEST_F(DesktopShellSystemOnWayland, ThePortalHoldsTheKeyAndItsActivationIsAPress)
{
    // A connection of its own, under its own name, keeps the fake apart from the default session
    // bus connection. The optional lets the test drop this handle before closing the connection by
    // name.
    std::optional<QDBusConnection> portalBus(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-desktop-portal")));
    auto portal = std::make_unique<FakeGlobalShortcutsPortal>(
        *portalBus, QStringLiteral("org.freedesktop.portal.Desktop"));
    if (!portal->isExported())
        GTEST_SKIP() << "a desktop portal already runs on this bus";

    {
        // The inner block ends the system's life while the portal still runs, so that the portal
        // can see the session close.
        DesktopShellSystem system(kAppId, QStringLiteral("/usr/bin/tilvane"));
        int presses = 0;
        EXPECT_EQ(
            system.registerHotKey(QStringLiteral("commandShiftSpace"), [&] { ++presses; }), std::nullopt);
        // An empty result from registering does not prove the key is bound; only the portal's
        // record does. Waiting also runs the event loop, which delivers the D-Bus traffic.
        ASSERT_TRUE(QTest::qWaitFor([&] { return portal->record().bindings.size() == 1; }, kDeadlineMs));
        EXPECT_EQ(portal->record().registeredAppId, kAppId);
        EXPECT_EQ(
            portal->record().bindings.constFirst().properties.value(QStringLiteral("preferred_trigger")),
            QStringLiteral("CTRL+SHIFT+space"));

        portal->activate(portal->record().bindings.constFirst().session, QStringLiteral("toggle-launcher"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, kDeadlineMs));

        // A changed preference binds the new combination.
        EXPECT_EQ(system.registerHotKey(QStringLiteral("f4"), [&] { ++presses; }), std::nullopt);
        // The record keeps the first binding at index 0, so the new one makes the count 2 and sits
        // at index 1; its activation takes presses from 1 to 2.
        ASSERT_TRUE(QTest::qWaitFor([&] { return portal->record().bindings.size() == 2; }, kDeadlineMs));
        EXPECT_EQ(portal->record().bindings.at(1).properties.value(QStringLiteral("preferred_trigger")),
            QStringLiteral("F4"));
        portal->activate(portal->record().bindings.at(1).session, QStringLiteral("toggle-launcher"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, kDeadlineMs));
    }
    // The program's end closes its session.
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal->record().openSessions.isEmpty(); }, kDeadlineMs));
    // The order matters: the fake goes before its connection, and Qt closes a named connection
    // only once no QDBusConnection object refers to it.
    portal.reset();
    portalBus.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop-portal"));
}

} // namespace
