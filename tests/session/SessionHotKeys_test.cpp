#include "ChildRole.h"
#include "session/BusCall.h"
#include "session/GnomeCustomKeybinding.h"
#include "session/KGlobalAccelShortcut.h"
#include "session/PortalGlobalShortcuts.h"
#include "session/SessionHotKeys.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/FakeKGlobalAccel.h"
#include "support/KeyfileSettings.h"
#include "support/LogCapture.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr int kDeadlineMs = 30000;
const QString kAppId = QStringLiteral("local.vantor.tilvane");
const QString kProgram = QStringLiteral("/opt/tilvane/tilvane");
using Route = SessionHotKeys::Route;

// A service that dies of SIGABRT at the first call it gets, as kglobalaccel did when a GNOME
// session started it: it runs in a child process on the bus that DBUS_SESSION_BUS_ADDRESS
// names, under the name and at the path the two variables below give.
const char *const kCrashingName = "TILVANE_TEST_CRASHING_NAME";
const char *const kCrashingPath = "TILVANE_TEST_CRASHING_PATH";

class CrashingService : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { std::abort(); }
};

[[maybe_unused]] const auto *const roles = ChildRoles::install({
    {QStringLiteral("crashing-service"),
        [] {
            CrashingService service;
            QDBusConnection bus = QDBusConnection::sessionBus();
            if (!bus.registerVirtualObject(
                    qEnvironmentVariable(kCrashingPath), &service, QDBusConnection::SubPath)
                || !bus.registerService(qEnvironmentVariable(kCrashingName)))
                return false;
            std::printf("ready\n");
            std::fflush(stdout);
            QEventLoop loop;
            QTimer::singleShot(4 * kDeadlineMs, &loop, &QEventLoop::quit);
            loop.exec();
            return true;
        }},
});

// How the portal of a row behaves.
enum class Portal {
    None,
    Binds,
    // xdg-desktop-portal before 1.18 (Debian 12): no registry for the program's id.
    WithoutRegistry,
    // Binds, but answers with no shortcut (KDE's backend given an empty id).
    BindsNothing,
    // Never answers the binding.
    Silent,
    // The user refused when the desktop asked.
    Declined,
    Crashes,
};

// How kglobalaccel of a row behaves.
enum class KGlobalAccel {
    None,
    Runs,
    // Installed (the bus could start it), not running.
    Startable,
    Crashes,
};

// The program and the desktop's services on a bus of the test's own, which starts nothing the
// machine has installed.
class SessionHotKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kKeyfileSettings);
        ASSERT_TRUE(bus.isReady()) << bus.error().toStdString();
        // No entry of ours from an earlier test.
        if (GnomeCustomKeybinding::isOffered())
            GnomeCustomKeybinding(kProgram).bind(std::nullopt);
        program.emplace(bus.connect(QStringLiteral("session-hot-keys-program")));
    }

    void TearDown() override
    {
        for (const auto &child : crashing) {
            if (child->state() != QProcess::NotRunning) {
                child->kill();
                child->waitForFinished(kDeadlineMs);
            }
        }
    }

    // The portal first, as a desktop's session starts them.
    void startServices(Portal portalBehaviour, KGlobalAccel kglobalaccelBehaviour)
    {
        startPortal(portalBehaviour);
        if (!HasFatalFailure())
            startKGlobalAccel(kglobalaccelBehaviour);
    }

    void startPortal(Portal behaviour)
    {
        switch (behaviour) {
        case Portal::None:
            return;
        case Portal::Crashes:
            startCrashing(PortalGlobalShortcuts::serviceName(), PortalGlobalShortcuts::objectPath());
            return;
        default:
            break;
        }
        portal = std::make_unique<FakeGlobalShortcutsPortal>(bus.connect(QStringLiteral("fake-portal")),
            PortalGlobalShortcuts::serviceName(),
            FakeGlobalShortcutsPortal::Behaviour {.hasRegistry = behaviour != Portal::WithoutRegistry,
                .answersWithShortcuts = behaviour != Portal::BindsNothing,
                .answersBindings = behaviour != Portal::Silent,
                .bindingResponse = behaviour == Portal::Declined ? 1u : 0u});
        ASSERT_TRUE(portal->isExported());
    }

    void startKGlobalAccel(KGlobalAccel behaviour)
    {
        switch (behaviour) {
        case KGlobalAccel::None:
            return;
        case KGlobalAccel::Runs:
            kglobalaccel
                = std::make_unique<FakeKGlobalAccel>(bus.connect(QStringLiteral("fake-kglobalaccel")));
            ASSERT_TRUE(kglobalaccel->isExported());
            return;
        case KGlobalAccel::Startable:
            ASSERT_TRUE(bus.addStartableService(
                KGlobalAccelShortcut::serviceName(), QStringLiteral("/bin/touch ") + startedMarker()));
            return;
        case KGlobalAccel::Crashes:
            startCrashing(KGlobalAccelShortcut::serviceName(), KGlobalAccelShortcut::objectPath());
            return;
        }
    }

    void startCrashing(const QString &name, const QString &path)
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QString::fromLatin1(kCrashingName), name);
        environment.insert(QString::fromLatin1(kCrashingPath), path);
        crashing.push_back(ChildRoles::start(QStringLiteral("crashing-service"), environment));
        QProcess &child = *crashing.back();
        // After what the test framework prints.
        bool ready = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                while (child.canReadLine())
                    ready = ready || child.readLine().trimmed() == "ready";
                return ready || child.state() == QProcess::NotRunning;
            },
            kDeadlineMs));
        ASSERT_TRUE(ready) << child.readAllStandardError().toStdString();
    }

    // A file that a started kglobalaccel leaves.
    static QString startedMarker() { return QDir::home().filePath(QStringLiteral("kglobalaccel-started")); }

    // Binds `shortcut` and waits until a route holds it or none does.
    static std::optional<Route> bind(SessionHotKeys &hotKeys, const char *shortcut)
    {
        QSignalSpy held(&hotKeys, &HotKeyService::held);
        QSignalSpy failed(&hotKeys, &HotKeyService::failed);
        QSignalSpy declined(&hotKeys, &HotKeyService::declined);
        hotKeys.bind(HotKeyCombination::forShortcut(QString::fromLatin1(shortcut)));
        if (!QTest::qWaitFor(
                [&] { return !held.isEmpty() || !failed.isEmpty() || !declined.isEmpty(); }, kDeadlineMs)) {
            ADD_FAILURE() << "no route held the key, and none failed";
            return std::nullopt;
        }
        EXPECT_EQ(held.size() + failed.size() + declined.size(), 1);
        return hotKeys.holder();
    }

    PrivateBus bus;
    std::optional<QDBusConnection> program;
    std::unique_ptr<FakeGlobalShortcutsPortal> portal;
    std::unique_ptr<FakeKGlobalAccel> kglobalaccel;
    std::vector<std::unique_ptr<QProcess>> crashing;
};

// The tests that use the run's own session bus (scripts/run-tests) rely on it starting nothing
// of the machine: with KDE's or GNOME's packages installed, a call to a name nobody owns would
// start the machine's kglobalaccel or portal on it.
TEST(SessionHotKeysRoutes, TheRunsSessionBusCanStartNoneOfTheMachinesServices)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    const QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("ListActivatableNames"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(list, QDBus::Block, kDeadlineMs);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toStringList(), QStringList {QStringLiteral("org.freedesktop.DBus")})
        << "run the suite with scripts/run-tests, or dbus-run-session "
           "--config-file=tests/support/session-bus.conf";
}

TEST(SessionHotKeysRoutes, TheDesktopNameListDecidesTheRoutes)
{
    const struct
    {
        const char *desktop;
        QList<Route> routes;
    } rows[] = {
        {"KDE", {Route::Portal, Route::KGlobalAccel}},
        {"kde", {Route::Portal, Route::KGlobalAccel}},
        {"GNOME", {Route::Portal, Route::GnomeKeybinding}},
        {"ubuntu:GNOME", {Route::Portal, Route::GnomeKeybinding}},
        {"GNOME-Classic:GNOME", {Route::Portal, Route::GnomeKeybinding}},
        {"GNOME-Flashback-ish", {Route::Portal}},
        {"sway", {Route::Portal}},
        {"Hyprland", {Route::Portal}},
        {"", {Route::Portal}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.desktop);
        EXPECT_EQ(SessionHotKeys::routesFor(QString::fromLatin1(row.desktop)), row.routes);
    }
}

// Each desktop with each way its services can fail: the route that holds the key in the end,
// and no service of another desktop ever started or asked.
TEST_F(SessionHotKeysTest, TheDesktopAndTheServicesThatAnswerDecideWhichRouteHoldsTheKey)
{
    struct Row
    {
        const char *name;
        const char *desktop;
        Portal portal;
        KGlobalAccel kglobalaccel;
        std::optional<Route> holder;
    };
    const Row rows[] = {
        {"Plasma with a portal that binds", "KDE", Portal::Binds, KGlobalAccel::Runs, Route::Portal},
        {"Plasma on Debian 12: portal without registry", "KDE", Portal::WithoutRegistry, KGlobalAccel::Runs,
            Route::KGlobalAccel},
        {"Plasma: the portal binds nothing", "KDE", Portal::BindsNothing, KGlobalAccel::Runs,
            Route::KGlobalAccel},
        {"Plasma: the portal never answers", "KDE", Portal::Silent, KGlobalAccel::Runs, Route::KGlobalAccel},
        {"Plasma: the portal crashes", "KDE", Portal::Crashes, KGlobalAccel::Runs, Route::KGlobalAccel},
        {"Plasma without a portal", "KDE", Portal::None, KGlobalAccel::Runs, Route::KGlobalAccel},
        {"Plasma: kglobalaccel crashes", "KDE", Portal::WithoutRegistry, KGlobalAccel::Crashes, std::nullopt},
        {"Plasma: kglobalaccel not running", "KDE", Portal::None, KGlobalAccel::Startable, std::nullopt},
        {"GNOME 48 with the portal", "GNOME", Portal::Binds, KGlobalAccel::None, Route::Portal},
        {"GNOME 43 with KDE's packages installed", "ubuntu:GNOME", Portal::WithoutRegistry,
            KGlobalAccel::Startable, Route::GnomeKeybinding},
        {"GNOME 43 with kglobalaccel running", "GNOME", Portal::None, KGlobalAccel::Runs,
            Route::GnomeKeybinding},
        {"GNOME: the portal crashes", "GNOME", Portal::Crashes, KGlobalAccel::None, Route::GnomeKeybinding},
        // No keybinding of GNOME's own then: the user said no.
        {"GNOME 48: the user declines", "GNOME", Portal::Declined, KGlobalAccel::None, std::nullopt},
        {"Plasma: the user declines", "KDE", Portal::Declined, KGlobalAccel::Runs, std::nullopt},
        {"sway with KDE's packages installed", "sway", Portal::None, KGlobalAccel::Startable, std::nullopt},
        {"sway with kglobalaccel running", "sway", Portal::None, KGlobalAccel::Runs, std::nullopt},
        {"Hyprland with a portal that binds", "Hyprland", Portal::Binds, KGlobalAccel::Runs, Route::Portal},
    };
    const bool gnomeInstalled = GnomeCustomKeybinding::isOffered();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.holder == Route::GnomeKeybinding && !gnomeInstalled) {
            ADD_FAILURE() << "GNOME's media-keys schemas are not installed (scripts/install-deps)";
            continue;
        }
        QFile::remove(startedMarker());
        startServices(row.portal, row.kglobalaccel);
        if (HasFatalFailure())
            return;

        // A binding the user never sees answered waits no longer than this.
        SessionHotKeys hotKeys(
            kAppId, kProgram, *program, QString::fromLatin1(row.desktop), {.bindingMs = 500});
        LogCapture log;
        EXPECT_EQ(bind(hotKeys, "commandShiftSpace"), row.holder);

        EXPECT_FALSE(QFile::exists(startedMarker())) << "kglobalaccel was started";
        // Asked only where it ends up holding the key.
        if (kglobalaccel && row.holder != Route::KGlobalAccel) {
            EXPECT_TRUE(kglobalaccel->calls().isEmpty());
        }
        if (portal && row.portal == Portal::WithoutRegistry) {
            EXPECT_FALSE(portal->record().calls.contains(QStringLiteral("BindShortcuts")));
        }
        if (gnomeInstalled) {
            EXPECT_EQ(GnomeCustomKeybinding::entryPaths().contains(GnomeCustomKeybinding::entryPath()),
                row.holder == Route::GnomeKeybinding);
        }
        // The log names the route that holds the key, or says that none does and why.
        const QString logged = row.holder ? QStringLiteral("is held by ") + hotKeys.name()
            : row.portal == Portal::Declined
            ? QStringLiteral("The user declined the hot key")
            : QStringLiteral("bind the desktop's own shortcut to ") + kProgram;
        EXPECT_TRUE(log.contains(logged)) << log.messages().join(u'\n').toStdString();

        hotKeys.bind(std::nullopt);
        portal.reset();
        kglobalaccel.reset();
        // The service crashed at the call it got.
        for (const auto &child : crashing) {
            EXPECT_TRUE(child->state() == QProcess::NotRunning || child->waitForFinished(kDeadlineMs));
            EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
        }
        crashing.clear();
        ASSERT_TRUE(bus.removeStartableServices());
    }
}

TEST_F(SessionHotKeysTest, APortalThatLeavesAfterBindingHandsTheKeyToKGlobalAccelWhosePressesCount)
{
    startPortal(Portal::Binds);
    startKGlobalAccel(KGlobalAccel::Runs);
    SessionHotKeys hotKeys(kAppId, kProgram, *program, QStringLiteral("KDE"));
    QSignalSpy pressed(&hotKeys, &HotKeyService::activated);
    QSignalSpy held(&hotKeys, &HotKeyService::held);
    ASSERT_EQ(bind(hotKeys, "f4"), Route::Portal);
    portal->activate(portal->record().bindings.constFirst().session, PortalGlobalShortcuts::shortcutId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 1; }, kDeadlineMs));

    portal.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hotKeys.holder() == Route::KGlobalAccel; }, kDeadlineMs));
    ASSERT_GE(kglobalaccel->calls().size(), 2);
    EXPECT_EQ(
        qdbus_cast<QList<int>>(kglobalaccel->calls().at(1).arguments.value(1)), QList<int> {int(Qt::Key_F4)});
    kglobalaccel->press(kAppId, KGlobalAccelShortcut::actionName());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 2; }, kDeadlineMs));

    // A new combination goes to the route that holds the key; the ones before it failed.
    startPortal(Portal::Binds);
    EXPECT_EQ(bind(hotKeys, "controlOptionSpace"), Route::KGlobalAccel);
    EXPECT_TRUE(portal->record().calls.isEmpty());
    EXPECT_EQ(qdbus_cast<QList<int>>(kglobalaccel->calls().constLast().arguments.value(1)),
        QList<int> {(Qt::CTRL | Qt::ALT | Qt::Key_Space).toCombined()});

    // None gives the key back.
    hotKeys.bind(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return kglobalaccel->calls().constLast().method == QStringLiteral("unregister"); },
        kDeadlineMs));
    EXPECT_EQ(hotKeys.holder(), std::nullopt);
}

// What happens to the desktop's services after the program bound the key: which one leaves
// the bus (none, or the one that holds the key), and which come onto it, one after the other.
enum class Leaves { Nothing, Portal, KGlobalAccel };

// Every route failed at first, or failed when its service left; a service that then comes
// onto the bus is asked, and holds the key, and its presses count.
TEST_F(SessionHotKeysTest, AServiceThatComesOntoTheBusAfterEveryRouteFailedTakesTheKey)
{
    struct Row
    {
        const char *name;
        const char *desktop;
        Portal portal;
        KGlobalAccel kglobalaccel;
        Leaves leaves;
        Portal portalLater;
        KGlobalAccel kglobalaccelLater;
        Route holder;
    };
    const Row rows[] = {
        {"Plasma: kglobalaccel starts after the program", "KDE", Portal::WithoutRegistry, KGlobalAccel::None,
            Leaves::Nothing, Portal::None, KGlobalAccel::Runs, Route::KGlobalAccel},
        {"Plasma: kglobalaccel restarts", "KDE", Portal::WithoutRegistry, KGlobalAccel::Runs,
            Leaves::KGlobalAccel, Portal::None, KGlobalAccel::Runs, Route::KGlobalAccel},
        // The late portal fails as before; kglobalaccel after it holds the key.
        {"Plasma: a portal without registry, then kglobalaccel, start late", "KDE", Portal::None,
            KGlobalAccel::None, Leaves::Nothing, Portal::WithoutRegistry, KGlobalAccel::Runs,
            Route::KGlobalAccel},
        {"Plasma: a portal that binds starts late", "KDE", Portal::None, KGlobalAccel::None, Leaves::Nothing,
            Portal::Binds, KGlobalAccel::None, Route::Portal},
        {"sway: the portal starts after the program", "sway", Portal::None, KGlobalAccel::None,
            Leaves::Nothing, Portal::Binds, KGlobalAccel::None, Route::Portal},
        // A new portal process, which has to be told the program's id again.
        {"sway: the portal restarts", "sway", Portal::Binds, KGlobalAccel::None, Leaves::Portal,
            Portal::Binds, KGlobalAccel::None, Route::Portal},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startServices(row.portal, row.kglobalaccel);
        if (HasFatalFailure())
            return;
        SessionHotKeys hotKeys(
            kAppId, kProgram, *program, QString::fromLatin1(row.desktop), {.bindingMs = 500});
        QSignalSpy failed(&hotKeys, &HotKeyService::failed);
        QSignalSpy pressed(&hotKeys, &HotKeyService::activated);
        LogCapture log;
        const std::optional<Route> first = bind(hotKeys, "f4");
        if (row.leaves == Leaves::Portal) {
            ASSERT_EQ(first, Route::Portal);
            portal.reset();
        } else if (row.leaves == Leaves::KGlobalAccel) {
            ASSERT_EQ(first, Route::KGlobalAccel);
            kglobalaccel.reset();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, kDeadlineMs))
            << log.messages().join(u'\n').toStdString();
        ASSERT_EQ(hotKeys.holder(), std::nullopt);

        portal.reset();
        startServices(row.portalLater, row.kglobalaccelLater);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return hotKeys.holder() == row.holder; }, kDeadlineMs))
            << log.messages().join(u'\n').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("came onto the bus")));
        EXPECT_TRUE(log.contains(QStringLiteral("is held by ") + hotKeys.name()));

        if (row.holder == Route::Portal) {
            const FakeGlobalShortcutsPortal::Record record = portal->record();
            EXPECT_EQ(record.registeredAppId, kAppId);
            portal->activate(record.bindings.constLast().session, PortalGlobalShortcuts::shortcutId());
        } else {
            EXPECT_EQ(kglobalaccel->calls().constFirst().method, QStringLiteral("doRegister"));
            kglobalaccel->press(kAppId, KGlobalAccelShortcut::actionName());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() == 1; }, kDeadlineMs));

        hotKeys.bind(std::nullopt);
        portal.reset();
        kglobalaccel.reset();
    }
}

// Where the user declined the key, where it was given back, and where a route holds it, a
// service coming onto the bus is not asked.
TEST_F(SessionHotKeysTest, AServiceThatComesOntoTheBusIsNotAskedWhereNoRouteIsWanted)
{
    struct Row
    {
        const char *name;
        Portal portal;
        KGlobalAccel kglobalaccel;
        bool givenBack;
        // The service that comes: the portal (one that binds), else kglobalaccel.
        bool portalComes;
        // The route named once it came.
        QString routeName;
    };
    const Row rows[] = {
        {"the user declined in the portal", Portal::Declined, KGlobalAccel::None, false, false,
            QStringLiteral("the GlobalShortcuts portal")},
        {"the key was given back", Portal::WithoutRegistry, KGlobalAccel::None, true, false,
            QStringLiteral("no service")},
        {"kglobalaccel holds the key", Portal::None, KGlobalAccel::Runs, false, true,
            QStringLiteral("kglobalaccel")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startServices(row.portal, row.kglobalaccel);
        if (HasFatalFailure())
            return;
        SessionHotKeys hotKeys(kAppId, kProgram, *program, QStringLiteral("KDE"), {.bindingMs = 500});
        bind(hotKeys, "f4");
        if (row.givenBack)
            hotKeys.bind(std::nullopt);
        QSignalSpy held(&hotKeys, &HotKeyService::held);
        QSignalSpy failed(&hotKeys, &HotKeyService::failed);
        LogCapture log;

        // Seen by the program's connection once a watcher of the test's on it hears of it:
        // both hear of it from the same message.
        QDBusServiceWatcher seen(
            row.portalComes ? PortalGlobalShortcuts::serviceName() : KGlobalAccelShortcut::serviceName(),
            *program, QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy appeared(&seen, &QDBusServiceWatcher::serviceRegistered);
        portal.reset();
        if (row.portalComes)
            startPortal(Portal::Binds);
        else
            startKGlobalAccel(KGlobalAccel::Runs);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !appeared.isEmpty(); }, kDeadlineMs));
        QCoreApplication::processEvents();

        EXPECT_FALSE(log.contains(QStringLiteral("came onto the bus")))
            << log.messages().join(u'\n').toStdString();
        EXPECT_EQ(hotKeys.name(), row.routeName);
        EXPECT_TRUE(held.isEmpty());
        EXPECT_TRUE(failed.isEmpty());

        hotKeys.bind(std::nullopt);
        portal.reset();
        kglobalaccel.reset();
    }
}

// gnome-settings-daemon hears of a keybinding written on another bus only at its next start.
TEST_F(SessionHotKeysTest, OnGnomeTheLogSaysWhenTheSettingsDaemonIsNotOnTheProgramsBus)
{
    if (!GnomeCustomKeybinding::isOffered())
        GTEST_SKIP() << "GNOME's media-keys schemas are not installed (scripts/install-deps)";
    const QString notHere = QStringLiteral("media keys are not on this session bus");
    QDBusConnection daemon = bus.connect(QStringLiteral("settings-daemon"));
    for (const bool daemonRuns : {false, true}) {
        SCOPED_TRACE(daemonRuns ? "daemon on the bus" : "no daemon on the bus");
        if (daemonRuns) {
            ASSERT_TRUE(daemon.registerService(GnomeCustomKeybinding::mediaKeysService()));
        }
        SessionHotKeys hotKeys(kAppId, kProgram, *program, QStringLiteral("GNOME"));
        LogCapture log;
        ASSERT_EQ(bind(hotKeys, "f4"), Route::GnomeKeybinding);
        // Answers on one connection are handled in order: once a call sent after the
        // program's question is answered, so is the question.
        bool answered = false;
        QObject context;
        BusCall::send(*program,
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"),
                QStringLiteral("Ping")),
            kDeadlineMs, &context, [&](const QDBusMessage &) { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kDeadlineMs));
        EXPECT_EQ(log.contains(notHere), !daemonRuns) << log.messages().join(u'\n').toStdString();
        hotKeys.bind(std::nullopt);
    }
}

} // namespace
