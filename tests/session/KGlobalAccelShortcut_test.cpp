/*
 * Runs the shortcut client against a fake kglobalaccel on a private bus, so the desktop's own
 * shortcuts play no part. A test binds a combination and then looks at both ends: the calls that
 * the fake recorded, and the held, activated and failed signals that spies caught. Replies and
 * signals cross the bus asynchronously, so a test waits for an outcome before it compares. SetUp()
 * connects the program only; each test decides when, or whether, the service appears.
 */
#include "session/KGlobalAccelShortcut.h"
#include "support/FakeKGlobalAccel.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// An upper bound for a stuck test; a wait ends as soon as its condition holds.
constexpr int kDeadlineMs = 30000;
const QString kAppId = QStringLiteral("local.vantor.tilvane");

// The program and the service on a bus of the test's own.
class KGlobalAccelShortcutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isReady()) << bus.error().toStdString();
        // The connection is optional because it can be opened only after the bus is known to run.
        program.emplace(bus.connect(QStringLiteral("kglobalaccel-program")));
    }

    // With takesCombinations false the fake answers but does not grant the combination, which the
    // client must report as a failure.
    void startService(bool takesCombinations = true)
    {
        service = std::make_unique<FakeKGlobalAccel>(
            bus.connect(QStringLiteral("fake-kglobalaccel")), takesCombinations);
        ASSERT_TRUE(service->isExported());
    }

    // Declared first so that it is destroyed last, after the connection and the service that use
    // it.
    PrivateBus bus;
    std::optional<QDBusConnection> program;
    std::unique_ptr<FakeKGlobalAccel> service;
};

TEST_F(KGlobalAccelShortcutTest, GivesTheProgramsActionTheCombinationAndTakesItBackForNone)
{
    startService();
    KGlobalAccelShortcut shortcut(kAppId, *program);
    QSignalSpy held(&shortcut, &HotKeyService::held);
    const QStringList actionId {kAppId, QStringLiteral("toggle-launcher"), QStringLiteral("Tilvane"),
        QStringLiteral("显示或隐藏Tilvane")};

    shortcut.bind(HotKeyCombination::forShortcut(QStringLiteral("controlOptionSpace")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kDeadlineMs));
    QList<FakeKGlobalAccel::Call> calls = service->calls();
    // Checked with ASSERT because the at() calls below need both entries. Registration has to come
    // first, and both calls must name the same action.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(0).method, QStringLiteral("doRegister"));
    EXPECT_EQ(qdbus_cast<QStringList>(calls.at(0).arguments.value(0)), actionId);
    EXPECT_EQ(calls.at(1).method, QStringLiteral("setShortcut"));
    EXPECT_EQ(qdbus_cast<QStringList>(calls.at(1).arguments.value(0)), actionId);
    // Control becomes CTRL and Option becomes ALT, and modifiers and key are combined into one
    // integer in a list of one.
    EXPECT_EQ(qdbus_cast<QList<int>>(calls.at(1).arguments.value(1)),
        QList<int> {int(Qt::CTRL | Qt::ALT | Qt::Key_Space)});

    shortcut.bind(std::nullopt);
    // The two calls from the first bind() plus the one that gives the key back make three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->calls().size() == 3; }, kDeadlineMs));
    calls = service->calls();
    EXPECT_EQ(calls.at(2).method, QStringLiteral("unregister"));
    EXPECT_EQ(calls.at(2).arguments, (QList<QVariant> {kAppId, QStringLiteral("toggle-launcher")}));
}

TEST_F(KGlobalAccelShortcutTest, APressOfItsActionIsAPressAndOthersAreNot)
{
    startService();
    // No bind() follows: the client hears presses from its construction on.
    KGlobalAccelShortcut shortcut(kAppId, *program);
    QSignalSpy pressed(&shortcut, &HotKeyService::activated);
    // A D-Bus object path may not contain dots, so those of the id turn into underscores.
    EXPECT_EQ(KGlobalAccelShortcut::componentPath(kAppId), QStringLiteral("/component/local_vantor_tilvane"));
    // The first press differs in the action and the second in the component, so a client that
    // compared just one of them would count too many.
    service->press(kAppId, QStringLiteral("something-else"));
    service->press(QStringLiteral("org.kde.other"), QStringLiteral("toggle-launcher"));
    service->press(kAppId, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed.isEmpty(); }, kDeadlineMs));
    // The service's signals arrive in order: the two before were judged first.
    EXPECT_EQ(pressed.size(), 1);
}

TEST_F(KGlobalAccelShortcutTest, FailsWhereTheServiceDoesNotRunOrGivesTheCombinationToAnotherAction)
{
    // Startable on this bus, but not running: it is not started.
    const QString marker = QDir::home().filePath(QStringLiteral("kglobalaccel-started"));
    // Starting the service would run touch and leave the marker file, which makes an unwanted
    // start visible.
    ASSERT_TRUE(
        bus.addStartableService(KGlobalAccelShortcut::serviceName(), QStringLiteral("/bin/touch ") + marker));
    {
        // The inner scope ends this client before the fake starts, so only the second client talks
        // to it.
        KGlobalAccelShortcut shortcut(kAppId, *program);
        QSignalSpy failed(&shortcut, &HotKeyService::failed);
        shortcut.bind(HotKeyCombination::forShortcut(QStringLiteral("f4")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, kDeadlineMs));
        EXPECT_EQ(failed.constFirst().constFirst().toString().toStdString(), "kglobalaccel does not run");
        EXPECT_FALSE(QFile::exists(marker));
    }

    startService(false);
    KGlobalAccelShortcut shortcut(kAppId, *program);
    QSignalSpy held(&shortcut, &HotKeyService::held);
    QSignalSpy failed(&shortcut, &HotKeyService::failed);
    shortcut.bind(HotKeyCombination::forShortcut(QStringLiteral("f4")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, kDeadlineMs));
    EXPECT_TRUE(held.isEmpty());
}

TEST_F(KGlobalAccelShortcutTest, TheServiceLeavingTheBusFailsTheKeyItHeld)
{
    startService();
    KGlobalAccelShortcut shortcut(kAppId, *program);
    QSignalSpy held(&shortcut, &HotKeyService::held);
    QSignalSpy failed(&shortcut, &HotKeyService::failed);
    shortcut.bind(HotKeyCombination::forShortcut(QStringLiteral("commandShiftSpace")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kDeadlineMs));
    // Destroying the fake takes its name off the bus. The failure must follow from that alone,
    // without another bind().
    service.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, kDeadlineMs));
    EXPECT_EQ(failed.constFirst().constFirst().toString().toStdString(), "kglobalaccel left the bus");
}

} // namespace
