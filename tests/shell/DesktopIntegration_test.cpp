#include "SampleApps.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/FakeKGlobalAccel.h"
#include "support/TestDesktop.h"

#include <QBuffer>
#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The program on a real desktop: the xfwm4 window manager with an xfce4-panel of 28 points
// along the top of a 1280 × 800 screen.
class UnderAWindowManagerWithATopPanel : public DesktopTest
{
protected:
    void SetUp() override
    {
        if (const auto reason = TestDesktop::windowManagerSkipReason())
            GTEST_SKIP() << reason->toStdString();
        DesktopTest::SetUp();
    }

    TestDesktop::Options desktopOptions() const override
    {
        TestDesktop::Options options;
        options.topPanelHeight = 28;
        options.xfceDesktop = true;
        return options;
    }
};

// The launcher's background: the gradient under its veil, dark blue-violet; the panel is grey.
bool showsLauncherBackground(const QColor &colour)
{
    return colour.blue() > colour.green() && colour.blue() > 20 && colour.lightness() < 160;
}

TEST_F(UnderAWindowManagerWithATopPanel, TheLauncherCoversTheWholeScreenAndASecondStartToggles)
{
    desktop().addApplication(QStringLiteral("Notes"));
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();

    // The window manager gives the launcher the whole screen, above the panel, and the backdrop
    // lies over the panel's strip, above the launcher.
    EXPECT_TRUE(TestDesktop::waitUntil([&] {
        const auto launcher = desktop().shownWindow(TestDesktop::kLauncherTitle);
        return launcher && launcher->geometry == QRect(0, 0, 1280, 800);
    })) << desktop().shownWindow(TestDesktop::kLauncherTitle)->geometry.width();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kBackdropTitle)) << program->output().toStdString();
    const QRect strip = desktop().shownWindow(TestDesktop::kBackdropTitle)->geometry;
    EXPECT_EQ(strip.topLeft(), QPoint(0, 0));
    EXPECT_EQ(strip.width(), 1280);
    EXPECT_GE(strip.height(), 28);
    // Over the launcher, which the window manager lifted over everything.
    EXPECT_TRUE(TestDesktop::waitUntil([&] {
        const QStringList order = desktop().stackingOrder();
        return order.lastIndexOf(TestDesktop::kBackdropTitle)
            > order.lastIndexOf(TestDesktop::kLauncherTitle);
    })) << desktop().stackingOrder().join(u',').toStdString();
    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 10), showsLauncherBackground));
    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 795), showsLauncherBackground));
    desktop().keepScreenshot(QStringLiteral("xfwm4-shown"));

    // A second start while it is shown hides it; a third shows it again.
    for (const bool shownAfter : {false, true}) {
        SCOPED_TRACE(shownAfter ? "third start" : "second start");
        auto again = desktop().start();
        ASSERT_TRUE(again->waitForExit()) << again->output().toStdString();
        EXPECT_EQ(again->exitCode(), 0) << again->output().toStdString();
        if (shownAfter)
            EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
                << program->output().toStdString();
        else
            EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle))
                << program->output().toStdString();
    }
    EXPECT_TRUE(TestDesktop::waitUntil([&] {
        const auto launcher = desktop().shownWindow(TestDesktop::kLauncherTitle);
        return launcher && launcher->geometry == QRect(0, 0, 1280, 800);
    }));
    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 10), showsLauncherBackground));
    desktop().keepScreenshot(QStringLiteral("xfwm4-shown-again"));
    EXPECT_TRUE(program->isRunning());
}

TEST_F(UnderAWindowManagerWithATopPanel, CtrlShiftSpaceStillTogglesTheLauncher)
{
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    // Once the window manager is done placing the window: while it holds the keyboard, a key
    // reaches no one else.
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return desktop().focusedWindowTitle() == TestDesktop::kLauncherTitle;
    })) << desktop().focusedWindowTitle().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 10), showsLauncherBackground))
        << program->output().toStdString();
}

TEST_F(UnderAWindowManagerWithATopPanel, AnotherWindowTakingTheFocusHidesTheLauncher)
{
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return desktop().focusedWindowTitle() == TestDesktop::kLauncherTitle;
    })) << desktop().focusedWindowTitle().toStdString();

    const QString other = QStringLiteral("Another program");
    const quint32 window = desktop().openOtherWindow(other);
    ASSERT_TRUE(desktop().waitForWindowShown(other));
    ASSERT_TRUE(desktop().xdotool({QStringLiteral("windowactivate"), QString::number(window)}));
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    EXPECT_TRUE(program->isRunning());
}

// A 1440 × 900 screen where nothing reserves an edge (stock GNOME, an auto-hiding panel).
class WithNothingReserved : public DesktopTest
{
protected:
    TestDesktop::Options desktopOptions() const override { return {QSize(1440, 900), 0}; }
};

// The longest run of `colour` along the line of `count` pixels from `start` in steps of `step`.
int longestRun(const QImage &image, QPoint start, QPoint step, int count, const QColor &colour)
{
    int longest = 0;
    int run = 0;
    for (QPoint p = start; count-- > 0; p += step) {
        const QColor pixel = image.pixelColor(p);
        const bool same = std::abs(pixel.red() - colour.red()) <= 8
            && std::abs(pixel.green() - colour.green()) <= 8 && std::abs(pixel.blue() - colour.blue()) <= 8;
        run = same ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(WithNothingReserved, TheIconsOfASixByFiveGridAre94PointsAndTheLastRowShowsWhole)
{
    // An application whose icon is one solid square, so that its drawn size can be measured.
    const QColor solid(0xe0, 0x20, 0x30);
    QImage icon(256, 256, QImage::Format_ARGB32);
    icon.fill(solid);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(icon.save(&buffer, "PNG"));
    SampleApps::BundleSpec spec;
    spec.path = QStringLiteral("Solid.app");
    spec.info = SampleApps::standardInfo(QStringLiteral("Zz Solid"), QStringLiteral("org.example.Solid"));
    spec.info.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("Solid.png"));
    spec.icon = SampleApps::IconFormat::None;
    spec.resources = {{QStringLiteral("Solid.png"), png}};
    ASSERT_FALSE(SampleApps::writeBundle(desktop().applicationsFolder(), spec).isEmpty());
    // Twenty-nine names before it fill the page up to its last cell, in the fifth row.
    for (int i = 1; i < 30; ++i)
        desktop().addApplication(QStringLiteral("App %1").arg(i, 2, 10, QLatin1Char('0')));

    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    // The icon's longest runs of the solid colour across and down are its width and height: the
    // whole square shows, so the fifth row lies above the page dots and nothing cuts it off.
    int width = 0;
    int height = 0;
    EXPECT_TRUE(TestDesktop::waitUntil([&] {
        const QImage screen = desktop().screenshot();
        width = 0;
        height = 0;
        for (int y = 0; y < screen.height(); y += 2)
            width = std::max(width, longestRun(screen, QPoint(0, y), QPoint(1, 0), screen.width(), solid));
        for (int x = 0; x < screen.width(); x += 2)
            height = std::max(height, longestRun(screen, QPoint(x, 0), QPoint(0, 1), screen.height(), solid));
        return width >= 90 && height >= 90;
    })) << width
        << " × " << height;
    desktop().keepScreenshot(QStringLiteral("icons-1440x900"));
    EXPECT_NEAR(width, 94, 1);
    EXPECT_NEAR(height, 94, 1);
}

// A Plasma session on Wayland whose services are fakes on the desktop's bus. The program runs
// through XWayland here, as X11 programs do in such a session: an X grab would see only the
// keys typed into X windows, so the desktop's services hold the hot key.
class OnAWaylandSessionWithTheShortcutsPortal : public DesktopTest
{
protected:
    void TearDown() override
    {
        for (const QString &name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
    }

    // A connection of the desktop's own on its bus, for one fake service; closed at the end.
    QDBusConnection connectService(const QString &name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(desktop().busAddress(), name);
    }

    std::unique_ptr<TestDesktop::Program> startOnPlasma()
    {
        QProcessEnvironment wayland;
        wayland.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        wayland.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        return desktop().start({}, wayland);
    }

    static inline const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString kAppId = QStringLiteral("local.vantor.tilvane");

private:
    QStringList m_connections;
};

TEST_F(OnAWaylandSessionWithTheShortcutsPortal, ThePortalBindsTheHotKeyForTheProgramAndItsActivationToggles)
{
    FakeGlobalShortcutsPortal portal(connectService(QStringLiteral("desktop-portal")), kPortal);
    ASSERT_TRUE(portal.isExported());
    auto program = startOnPlasma();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();

    ASSERT_TRUE(TestDesktop::waitUntil([&] { return portal.record().bindings.size() == 1; }))
        << program->output().toStdString();
    const FakeGlobalShortcutsPortal::Record record = portal.record();
    EXPECT_EQ(record.registeredAppId, kAppId);
    EXPECT_EQ(record.bindings.constFirst().properties.value(QStringLiteral("preferred_trigger")),
        QStringLiteral("CTRL+SHIFT+space"));

    const QString session = record.bindings.constFirst().session;
    portal.activate(session, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    portal.activate(session, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
}

// A portal still starting when the program starts (it answers nothing yet): the launcher shows
// at once, and the key is bound as soon as the portal answers.
TEST_F(OnAWaylandSessionWithTheShortcutsPortal, APortalSlowToAnswerDelaysNeitherTheFirstShowNorTheBinding)
{
    FakeGlobalShortcutsPortal portal(
        connectService(QStringLiteral("desktop-portal")), kPortal, {.holdsAnswers = true});
    ASSERT_TRUE(portal.isExported());
    auto program = startOnPlasma();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    // Shown while the portal still keeps its answer to the program's first call.
    EXPECT_GE(portal.heldCalls(), 1);
    EXPECT_TRUE(portal.record().bindings.isEmpty());

    portal.answerHeld();
    ASSERT_TRUE(TestDesktop::waitUntil([&] { return portal.record().bindings.size() == 1; }))
        << program->output().toStdString();
    EXPECT_TRUE(TestDesktop::waitUntil([&] {
        return program->output().contains(QStringLiteral("is held by the GlobalShortcuts portal"));
    })) << program->output().toStdString();
}

// Plasma on Debian 12: its portal (1.16) has no registry for the program's id, so kglobalaccel
// holds the key, and its press toggles the launcher.
TEST_F(OnAWaylandSessionWithTheShortcutsPortal,
    OnPlasmaWhosePortalCannotTakeTheProgramsIdKGlobalAccelHoldsTheKey)
{
    FakeGlobalShortcutsPortal portal(
        connectService(QStringLiteral("desktop-portal")), kPortal, {.hasRegistry = false});
    ASSERT_TRUE(portal.isExported());
    FakeKGlobalAccel kglobalaccel(connectService(QStringLiteral("desktop-kglobalaccel")));
    ASSERT_TRUE(kglobalaccel.isExported());
    auto program = startOnPlasma();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();

    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return program->output().contains(QStringLiteral("is held by kglobalaccel"));
    })) << program->output().toStdString();
    EXPECT_FALSE(portal.record().calls.contains(QStringLiteral("BindShortcuts")));
    kglobalaccel.press(kAppId, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    kglobalaccel.press(kAppId, QStringLiteral("toggle-launcher"));
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
}

// KDE's own kglobalaccel (KDE Frameworks 5, as Debian 12 ships it) on the desktop's bus and
// display, no portal: it takes the program's action, and the combination typed on the display
// toggles the launcher.
TEST_F(OnAWaylandSessionWithTheShortcutsPortal, KdesOwnKGlobalAccelHoldsTheKeyAndTheTypedCombinationToggles)
{
    const QString service = QStringLiteral("/usr/bin/kglobalaccel5");
    if (!QFileInfo::exists(service))
        GTEST_SKIP() << "kglobalaccel is not installed (Debian package libkf5globalaccel-bin)";
    QProcess kglobalaccel;
    QProcessEnvironment environment = desktop().environment();
    kglobalaccel.setProcessEnvironment(environment);
    kglobalaccel.setProcessChannelMode(QProcess::MergedChannels);
    kglobalaccel.start(service, {});
    QDBusConnection bus = connectService(QStringLiteral("kglobalaccel-watch"));
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.kglobalaccel")).value();
    })) << kglobalaccel.readAll().toStdString();

    auto program = startOnPlasma();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return program->output().contains(QStringLiteral("is held by kglobalaccel"));
    })) << program->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();

    kglobalaccel.terminate();
    EXPECT_TRUE(kglobalaccel.waitForFinished(TestDesktop::kDeadlineMs));
}

} // namespace
