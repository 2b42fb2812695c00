#include "SampleApps.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/TestDesktop.h"

#include <QBuffer>
#include <QColor>
#include <QDBusConnection>
#include <QImage>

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

// A Wayland session whose desktop offers the GlobalShortcuts portal (a fake on the desktop's
// bus). The program runs through XWayland here, as X11 programs do in such a session: an X
// grab would see only the keys typed into X windows, so the portal holds the hot key.
using OnAWaylandSessionWithTheShortcutsPortal = DesktopTest;

TEST_F(OnAWaylandSessionWithTheShortcutsPortal, ThePortalBindsTheHotKeyForTheProgramAndItsActivationToggles)
{
    const QString connectionName = QStringLiteral("desktop-portal");
    QDBusConnection bus = QDBusConnection::connectToBus(desktop().busAddress(), connectionName);
    ASSERT_TRUE(bus.isConnected());
    {
        FakeGlobalShortcutsPortal portal(bus, QStringLiteral("org.freedesktop.portal.Desktop"));
        ASSERT_TRUE(portal.isExported());
        QProcessEnvironment wayland;
        wayland.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        wayland.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        auto program = desktop().start({}, wayland);
        ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program->output().toStdString();

        ASSERT_TRUE(TestDesktop::waitUntil([&] { return portal.record().bindings.size() == 1; }))
            << program->output().toStdString();
        const FakeGlobalShortcutsPortal::Record record = portal.record();
        EXPECT_EQ(record.registeredAppId, QStringLiteral("local.vantor.tilvane"));
        EXPECT_EQ(record.bindings.constFirst().properties.value(QStringLiteral("preferred_trigger")),
            QStringLiteral("CTRL+SHIFT+space"));

        const QString session = record.bindings.constFirst().session;
        portal.activate(session, QStringLiteral("toggle-launcher"));
        EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle))
            << program->output().toStdString();
        portal.activate(session, QStringLiteral("toggle-launcher"));
        EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program->output().toStdString();
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

} // namespace
