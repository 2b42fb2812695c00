#include "support/NestedWaylandSession.h"
#include "support/TestDesktop.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPoint>
#include <QSize>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

constexpr QSize kScreen {1280, 800};
// Beside the empty catalogue's message in the middle, and near two corners, below GNOME's top
// bar.
const QList<QPoint> kPoints {
    {kScreen.width() / 4, kScreen.height() / 4}, {80, 80}, {kScreen.width() - 80, kScreen.height() - 80}};
const QString kHotKey = QStringLiteral("ctrl+shift+space");

// Where Debian puts a library's helper programs and Qt 5's platform plugins.
std::optional<QString> multiarchFile(const QString &pattern)
{
    for (const QString &folder :
        QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = QStringLiteral("/usr/lib/") + folder + u'/' + pattern;
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

// The launcher's background without a desktop picture: the gradient under its veil, dark
// blue-violet.
bool showsLauncher(const QColor &colour)
{
    return colour.blue() > colour.green() && colour.blue() > 20 && colour.lightness() < 160;
}

bool near(const QColor &colour, const QColor &expected)
{
    return std::abs(colour.red() - expected.red()) <= 6 && std::abs(colour.green() - expected.green()) <= 6
        && std::abs(colour.blue() - expected.blue()) <= 6;
}

// A desktop's Wayland session with the program in it, which the hot key typed on the keyboard
// shows and hides. The desktop's empty screen shows `desktopColour()`.
class OnAWaylandDesktop : public DesktopTest
{
protected:
    void SetUp() override
    {
        if (const auto reason = sessionSkipReason())
            GTEST_SKIP() << reason->toStdString();
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        startSession();
    }

    // The session ends (the program first) before what a fixture keeps for it.
    void TearDown() override { session.reset(); }

    // Why the desktop's session cannot run here, or none.
    virtual std::optional<QString> sessionSkipReason() const = 0;
    // Starts the desktop's compositor and services into `session`.
    virtual void startSession() = 0;

    TestDesktop::Options desktopOptions() const override
    {
        TestDesktop::Options options;
        options.screen = kScreen;
        return options;
    }

    virtual QColor desktopColour() const = 0;
    // What the program logs once the desktop's route holds the key.
    virtual QString holder() const = 0;

    bool waitForLauncher(bool shown) const
    {
        const QColor desktop = desktopColour();
        return session->waitForScreen(kPoints, [&](const QColor &colour) {
            return shown ? showsLauncher(colour) && !near(colour, desktop) : near(colour, desktop);
        });
    }

    std::string failure(const QString &screenshot)
    {
        return QString(session->describeScreen(kPoints, screenshot) + session->output()).toStdString();
    }

    // Starts the program, waits until the desktop's route holds the key, and types the key
    // twice: the first hides the launcher, the second, typed while the program has no window,
    // shows it again.
    void typedHotKeyToggles(const QString &name)
    {
        TestDesktop::Program &program = session->startProgram();
        ASSERT_TRUE(waitForLauncher(true)) << failure(name + QStringLiteral("-first-show"));
        // Native Wayland: nothing of the program's is a window of the X server.
        EXPECT_TRUE(desktop().windows(TestDesktop::kLauncherTitle).isEmpty());
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return program.output().contains(holder()); }))
            << session->output().toStdString();
        desktop().keepScreenshot(name + QStringLiteral("-shown"));

        // The pointer over the compositor's window, which takes the keys typed on the display.
        ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousemove"), QString::number(kScreen.width() / 2),
            QString::number(kScreen.height() / 2)}));
        ASSERT_TRUE(desktop().key(kHotKey));
        EXPECT_TRUE(waitForLauncher(false)) << failure(name + QStringLiteral("-not-hidden"));
        desktop().keepScreenshot(name + QStringLiteral("-hidden"));
        ASSERT_TRUE(desktop().key(kHotKey));
        EXPECT_TRUE(waitForLauncher(true)) << failure(name + QStringLiteral("-not-shown-again"));
        EXPECT_TRUE(program.isRunning());
    }

    std::optional<NestedWaylandSession> session;
};

// KDE Plasma's compositor as Debian 12 ships it (KWin 5.27), which hosts kglobalaccel itself,
// as in a Plasma session, with the desktop portal and KDE's backend for it on the session's
// bus. The output is black where no window is.
class OnPlasmaWayland : public OnAWaylandDesktop
{
protected:
    static inline const QString kPortal = QStringLiteral("/usr/libexec/xdg-desktop-portal");

    void startSession() override
    {
        QProcessEnvironment plasma;
        plasma.insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
        plasma.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
        session.emplace(desktop(), QStringLiteral("KDE"), plasma);

        ASSERT_TRUE(session->startKWin(kScreen)) << session->output().toStdString();
        ASSERT_TRUE(session->waitForService(QStringLiteral("org.kde.kglobalaccel")))
            << session->output().toStdString();

        ASSERT_TRUE(session->start(*portalBackend(), {}, session->clientEnvironment()));
        ASSERT_TRUE(session->waitForService(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")))
            << session->output().toStdString();
        ASSERT_TRUE(session->start(kPortal, {}, session->clientEnvironment()));
        ASSERT_TRUE(session->waitForService(QStringLiteral("org.freedesktop.portal.Desktop")))
            << session->output().toStdString();
    }

    static std::optional<QString> portalBackend()
    {
        return multiarchFile(QStringLiteral("libexec/xdg-desktop-portal-kde"));
    }

    std::optional<QString> sessionSkipReason() const override
    {
        if (const auto reason = NestedWaylandSession::kwinSkipReason())
            return reason;
        if (!QFileInfo(kPortal).isFile())
            return QStringLiteral("the desktop portal is not installed (Debian package xdg-desktop-portal)");
        if (!portalBackend())
            return QStringLiteral(
                "KDE's portal backend is not installed (Debian package xdg-desktop-portal-kde)");
        if (!multiarchFile(QStringLiteral("qt5/plugins/platforms/libqwayland-generic.so")))
            return QStringLiteral("Qt 5 on Wayland, which KDE's portal backend runs on, is not installed "
                                  "(Debian package qtwayland5)");
        return std::nullopt;
    }

    QColor desktopColour() const override { return Qt::black; }

    // kglobalaccel where the portal cannot take the program's id (xdg-desktop-portal before
    // 1.18, Debian 12's 1.16, has no registry for it), the portal where it can.
    QString holder() const override
    {
        const QDBusMessage introspect
            = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        const QDBusMessage reply = session->bus().call(introspect, QDBus::Block, TestDesktop::kDeadlineMs);
        const bool registry = reply.arguments().value(0).toString().contains(
            QStringLiteral("org.freedesktop.host.portal.Registry"));
        return registry ? QStringLiteral("is held by the GlobalShortcuts portal")
                        : QStringLiteral("is held by kglobalaccel");
    }
};

TEST_F(OnPlasmaWayland, TheTypedHotKeyTogglesTheLauncher)
{
    typedHotKeyToggles(QStringLiteral("plasma-wayland"));
}

// GNOME Shell as Debian 12 ships it (43), with its settings daemon's media keys, which take the
// program's custom keybinding from the settings database and have the shell grab it: the key
// starts the program again, and the running copy shows or hides the launcher. The media keys
// run before the program writes its entry, as in a session the user logged into, and take it
// at once through dconf's notice on the session bus they share. The desktop's background is a
// plain colour of the test's, and the launcher's its own gradient.
class OnGnomeWayland : public OnAWaylandDesktop
{
protected:
    static inline const QString kMediaKeys = QStringLiteral("/usr/libexec/gsd-media-keys");

    void startSession() override
    {
        session.emplace(desktop(), QStringLiteral("GNOME"));
        ASSERT_TRUE(session->startGnomeShell(kScreen, desktopColour())) << session->output().toStdString();

        ASSERT_TRUE(session->start(kMediaKeys, {}, session->clientEnvironment()));
        ASSERT_TRUE(session->waitForService(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys")))
            << session->output().toStdString();
    }

    std::optional<QString> sessionSkipReason() const override
    {
        if (const auto reason = NestedWaylandSession::gnomeShellSkipReason())
            return reason;
        if (!QFileInfo(kMediaKeys).isFile())
            return QStringLiteral("GNOME's settings daemon is not installed (scripts/install-deps)");
        return std::nullopt;
    }

    QColor desktopColour() const override { return QColor(0x2e, 0x7d, 0x32); }
    QString holder() const override { return QStringLiteral("is held by GNOME's custom keybinding"); }
};

TEST_F(OnGnomeWayland, TheTypedHotKeyTogglesTheLauncher)
{
    typedHotKeyToggles(QStringLiteral("gnome-wayland"));
}

} // namespace
