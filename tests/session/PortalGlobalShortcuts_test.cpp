/*
 * Runs the portal shortcut client against a fake GlobalShortcuts portal on a private bus. bind()
 * leads to a session with one binding in it; the fake's record shows the calls, bindings and
 * sessions, and spies on held, failed and activated show what the program is told. All of this is
 * asynchronous, so tests wait for a signal or a record entry. Where something must not happen, a
 * later event or a ping marks the point by which it would have shown.
 */
#include "session/PortalGlobalShortcuts.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/PrivateBus.h"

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
const QString kService = PortalGlobalShortcuts::serviceName();
const QString kAppId = QStringLiteral("local.vantor.tilvane");

// The program and a fake portal on a bus of the test's own.
class PortalGlobalShortcutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isReady()) << bus.error().toStdString();
        program.emplace(bus.connect(QStringLiteral("portal-program")));
    }

    void startPortal(FakeGlobalShortcutsPortal::Behaviour behaviour = {})
    {
        // The new fake is built before the pointer lets go of an old one. A second call therefore
        // needs portal.reset() first, or two fakes would want the same service name.
        portal = std::make_unique<FakeGlobalShortcutsPortal>(
            bus.connect(QStringLiteral("fake-shortcuts")), kService, behaviour);
        ASSERT_TRUE(portal->isExported());
    }

    static std::optional<HotKeyCombination> combination(const char *shortcut)
    {
        return HotKeyCombination::forShortcut(QString::fromLatin1(shortcut));
    }

    // Lets every signal the portal sent so far arrive: the portal answers a ping only after
    // sending them, and the bus keeps their order.
    void settle()
    {
        const QDBusMessage ping
            = QDBusMessage::createMethodCall(kService, FakeGlobalShortcutsPortal::objectPath(),
                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        // The blocking call returns with the reply but does not run the event loop, so signals
        // that came in meanwhile are still queued. The two passes below deliver them, the second
        // taking what the first one queued.
        program->call(ping, QDBus::Block, kDeadlineMs);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    bool waitForBindings(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return portal->record().bindings.size() >= count; }, kDeadlineMs);
    }

    // Declared first so that it outlives the program's connection and the fake portal.
    PrivateBus bus;
    std::optional<QDBusConnection> program;
    std::unique_ptr<FakeGlobalShortcutsPortal> portal;
};

TEST_F(PortalGlobalShortcutsTest, BindsTheCombinationUnderTheProgramsIdAndRebindsOnEveryChange)
{
    startPortal();
    PortalGlobalShortcuts shortcuts(kAppId, *program);
    QSignalSpy held(&shortcuts, &HotKeyService::held);

    shortcuts.bind(combination("commandShiftSpace"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kDeadlineMs));
    // The id is made known before anything else, so the session is the program's.
    EXPECT_EQ(portal->record().calls.mid(0, 3),
        (QStringList {
            QStringLiteral("Register"), QStringLiteral("CreateSession"), QStringLiteral("BindShortcuts")}));
    EXPECT_EQ(portal->record().registeredAppId, kAppId);
    const FakeGlobalShortcutsPortal::Binding first = portal->record().bindings.constFirst();
    EXPECT_EQ(first.id, QStringLiteral("toggle-launcher"));
    // Command comes out as CTRL here, and so does Control in the second combination below; Option
    // comes out as ALT.
    EXPECT_EQ(first.properties.value(QStringLiteral("preferred_trigger")).toString(),
        QStringLiteral("CTRL+SHIFT+space"));
    EXPECT_FALSE(first.properties.value(QStringLiteral("description")).toString().isEmpty());
    // The client must have taken over the very session that the portal bound the shortcut in.
    EXPECT_EQ(shortcuts.sessionHandle(), first.session);
    ASSERT_EQ(shortcuts.boundShortcuts().size(), 1);
    EXPECT_EQ(shortcuts.boundShortcuts().constFirst().id, QStringLiteral("toggle-launcher"));

    // A changed preference: the old session goes, a new one holds the new combination.
    shortcuts.bind(combination("controlOptionSpace"));
    // A replaced combination is reported as held once more, so the count goes from one to two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2; }, kDeadlineMs));
    ASSERT_EQ(portal->record().bindings.size(), 2);
    EXPECT_EQ(
        portal->record().bindings.at(1).properties.value(QStringLiteral("preferred_trigger")).toString(),
        QStringLiteral("CTRL+ALT+space"));
    EXPECT_NE(portal->record().bindings.at(1).session, first.session);
    // Waited for separately, because held for the new session does not tell whether the old one
    // has been closed yet.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return portal->record().closedSessions.contains(first.session); }, kDeadlineMs));
    // The id belongs to the bus connection and not to a session, so the second bind() must not
    // register it again.
    EXPECT_EQ(portal->record().calls.count(QStringLiteral("Register")), 1);

    // None: the session closes and nothing is bound again.
    const QString second = portal->record().bindings.at(1).session;
    shortcuts.bind(std::nullopt);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return portal->record().closedSessions.contains(second); }, kDeadlineMs));
    // With no session left the handle is empty again.
    EXPECT_TRUE(shortcuts.sessionHandle().isEmpty());
    EXPECT_EQ(portal->record().bindings.size(), 2);
}

TEST_F(PortalGlobalShortcutsTest, TheSessionsActivationOfItsShortcutIsAPressAndNothingElseIs)
{
    startPortal();
    PortalGlobalShortcuts shortcuts(kAppId, *program);
    QSignalSpy held(&shortcuts, &HotKeyService::held);
    QSignalSpy pressed(&shortcuts, &HotKeyService::activated);
    shortcuts.bind(combination("f4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kDeadlineMs));
    // Kept beyond the life of this session, to send an activation in its name after it has been
    // closed.
    const QString session = portal->record().bindings.constFirst().session;

    portal->activate(session, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 1; }, kDeadlineMs));

    // Another session's shortcut, or another shortcut, is not ours.
    portal->activate(
        QStringLiteral("/org/freedesktop/portal/desktop/session/other/s"), QStringLiteral("toggle-launcher"));
    portal->activate(session, QStringLiteral("something-else"));
    // Signals arrive in order: once the last one counted, the two before it have been judged.
    portal->activate(session, QStringLiteral("toggle-launcher"));
    // Two is the first press plus the marker; if the two between them counted as well, it would be
    // four.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() >= 2; }, kDeadlineMs));
    // A wrongly counted activation would end the wait above early, with later ones still on their
    // way. Settling lets them arrive, so that the exact count below catches them.
    settle();
    EXPECT_EQ(pressed.size(), 2);

    // A closed session's shortcut no longer counts; the new session's does.
    shortcuts.bind(std::nullopt);
    // Bound again without waiting for the close, so the client has to cope with the old session
    // ending while the new one is being set up.
    shortcuts.bind(combination("f4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2; }, kDeadlineMs));
    const QString next = portal->record().bindings.at(1).session;
    // The old session's activation goes first. Once the new one's has counted, the old one has
    // been judged, and the total must be 2 + 1 = 3.
    portal->activate(session, QStringLiteral("toggle-launcher"));
    portal->activate(next, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() >= 3; }, kDeadlineMs));
    settle();
    EXPECT_EQ(pressed.size(), 3);
}

// Each way a portal cannot hold the key for the program fails the binding, and nothing stays
// bound under an empty id.
TEST_F(PortalGlobalShortcutsTest, APortalThatCannotBindUnderTheProgramsIdFails)
{
    struct Row
    {
        const char *name;
        bool portalRuns;
        FakeGlobalShortcutsPortal::Behaviour behaviour;
        QString appId;
        bool sandboxed;
        bool holds;
    };
    // The same portal without a registry fails the plain program and serves the sandboxed one, so
    // that pair of rows differs in the sandboxed flag and the result only. A portal that answers
    // the binding without naming a shortcut counts as not holding the key.
    const Row rows[] = {
        {"a portal with the registry", true, {}, kAppId, false, true},
        // xdg-desktop-portal before 1.18 (Debian 12): it would bind under an empty id.
        {"no registry", true, {.hasRegistry = false}, kAppId, false, false},
        // A sandbox's id is known to the portal without the registry.
        {"no registry, sandboxed", true, {.hasRegistry = false}, kAppId, true, true},
        {"bound without shortcuts", true, {.answersWithShortcuts = false}, kAppId, false, false},
        {"no app id", true, {}, QString(), false, false},
        {"no portal", false, {}, kAppId, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.portalRuns)
            startPortal(row.behaviour);
        // The empty braces leave the time limits at their defaults.
        PortalGlobalShortcuts shortcuts(row.appId, *program, kService, {}, row.sandboxed);
        QSignalSpy held(&shortcuts, &HotKeyService::held);
        QSignalSpy failed(&shortcuts, &HotKeyService::failed);
        shortcuts.bind(combination("commandShiftSpace"));
        // Either signal ends the wait, so a wrong outcome shows at once in the counts below
        // instead of as a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !held.isEmpty() || !failed.isEmpty(); }, kDeadlineMs));
        EXPECT_EQ(held.size(), row.holds ? 1 : 0);
        EXPECT_EQ(failed.size(), row.holds ? 0 : 1);
        if (portal) {
            // A copy of the record as it is now. The wait for closed sessions further down asks
            // the portal anew, because this copy would not change.
            const FakeGlobalShortcutsPortal::Record record = portal->record();
            if (!row.behaviour.hasRegistry && !row.sandboxed)
                EXPECT_FALSE(record.calls.contains(QStringLiteral("BindShortcuts")));
            // A failed binding leaves no session open.
            if (!row.holds)
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return portal->record().openSessions.isEmpty(); }, kDeadlineMs));
        }
        // Frees the service name for the next row's fake, and leaves no portal for the row that
        // wants none. The client still lives at this point, but its signals have been counted.
        portal.reset();
    }
}

TEST_F(PortalGlobalShortcutsTest, APortalThatDoesNotAnswerInTimeOrLeavesTheBusFails)
{
    // The portal is on the bus and receives calls but does not answer them, unlike the row above
    // where there is none.
    startPortal({.holdsAnswers = true});
    {
        // The client's limits of 200 ms lie far below the test's 30 seconds, so it is the client
        // that gives up and not the wait.
        PortalGlobalShortcuts shortcuts(kAppId, *program, kService, {.replyMs = 200, .bindingMs = 200});
        QSignalSpy failed(&shortcuts, &HotKeyService::failed);
        shortcuts.bind(combination("commandShiftSpace"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, kDeadlineMs));
        // Shows that the failure came from an unanswered call and not from one that was never
        // made.
        EXPECT_GE(portal->heldCalls(), 1);
    }
    // From here on the portal answers, so the second client can get its key held.
    portal->answerHeld();

    // This client has the default limits. It must first hold the key, so that its failure can only
    // come from the portal leaving.
    PortalGlobalShortcuts shortcuts(kAppId, *program);
    QSignalSpy held(&shortcuts, &HotKeyService::held);
    QSignalSpy failed(&shortcuts, &HotKeyService::failed);
    shortcuts.bind(combination("commandShiftSpace"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, kDeadlineMs));
    portal.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, kDeadlineMs));
    EXPECT_EQ(failed.constFirst().constFirst().toString().toStdString(), "the portal left the bus");
}

} // namespace
