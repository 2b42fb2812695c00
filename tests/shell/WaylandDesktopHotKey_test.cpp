#include "support/NestedWaylandSession.h"
#include "support/PrivateBus.h"
#include "support/TestDesktop.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>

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
    static inline const QString kCompositor = QStringLiteral("/usr/bin/kwin_wayland");
    static inline const QString kPortal = QStringLiteral("/usr/libexec/xdg-desktop-portal");

    void startSession() override
    {
        QProcessEnvironment plasma;
        plasma.insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
        plasma.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
        session.emplace(desktop(), QStringLiteral("KDE"), plasma);

        // The installed compositor carries a file capability (to raise its limits) that a
        // container cannot grant, so that running it fails; a copy runs without it.
        ASSERT_TRUE(m_folder.isValid());
        const QString compositor = m_folder.filePath(QStringLiteral("kwin_wayland"));
        ASSERT_TRUE(QFile::copy(kCompositor, compositor));
        QProcessEnvironment environment = session->compositorEnvironment();
        // Drawn in software without OpenGL: the X server has no GPU behind it.
        environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q"));
        ASSERT_TRUE(session->start(compositor,
            {QStringLiteral("--x11-display"), desktop().display(), QStringLiteral("--socket"),
                NestedWaylandSession::kSocket, QStringLiteral("--no-lockscreen"), QStringLiteral("--width"),
                QString::number(kScreen.width()), QStringLiteral("--height"),
                QString::number(kScreen.height())},
            environment));
        ASSERT_TRUE(session->waitForSocket()) << session->output().toStdString();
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
        if (!QFileInfo(kCompositor).isFile())
            return QStringLiteral("KWin's Wayland compositor is not installed (Debian package kwin-wayland)");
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

private:
    QTemporaryDir m_folder;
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
    static inline const QString kShell = QStringLiteral("/usr/bin/gnome-shell");
    static inline const QString kMediaKeys = QStringLiteral("/usr/libexec/gsd-media-keys");
    static inline const QString kSettingsDatabase = QStringLiteral("/usr/libexec/dconf-service");
    static inline const QString kShellService = QStringLiteral("org.gnome.Shell");

    void startSession() override
    {
        // The shell reaches the login manager on the system bus: one of the test's own, where
        // it finds none.
        m_systemBus.emplace();
        ASSERT_TRUE(m_systemBus->isReady()) << m_systemBus->error().toStdString();
        QProcessEnvironment gnome;
        gnome.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBus->address());
        // The settings' schemas, which the program does not find in the test desktop's data
        // folders.
        gnome.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), QStringLiteral("/usr/share/glib-2.0/schemas"));
        session.emplace(desktop(), QStringLiteral("GNOME"), gnome);

        ASSERT_TRUE(session->start(kSettingsDatabase, {}, session->compositorEnvironment()));
        ASSERT_TRUE(session->waitForService(QStringLiteral("ca.desrt.dconf")))
            << session->output().toStdString();
        for (const auto &[key, value] :
            {std::pair {"picture-uri", "''"}, {"picture-uri-dark", "''"}, {"picture-options", "'none'"},
                {"primary-color", "'#2e7d32'"}, {"color-shading-type", "'solid'"}}) {
            ASSERT_TRUE(session->run(QStringLiteral("gsettings"),
                {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                    QString::fromLatin1(key), QString::fromLatin1(value)},
                session->compositorEnvironment()))
                << session->output().toStdString();
        }

        QProcessEnvironment environment = session->compositorEnvironment();
        environment.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"),
            QStringLiteral("%1x%2").arg(kScreen.width()).arg(kScreen.height()));
        ASSERT_TRUE(session->start(kShell,
            {QStringLiteral("--nested"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                QStringLiteral("--wayland-display"), NestedWaylandSession::kSocket},
            environment));
        ASSERT_TRUE(session->waitForService(kShellService)) << session->output().toStdString();
        ASSERT_TRUE(session->waitForSocket()) << session->output().toStdString();
        // The shell opens its overview at the start of a session, as after a login, and the
        // desktop shows once it is closed.
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return overviewActive() == true; }))
            << session->output().toStdString();
        ASSERT_TRUE(setOverviewActive(false));
        ASSERT_TRUE(TestDesktop::waitUntil([&] { return overviewActive() == false; }));

        ASSERT_TRUE(session->start(kMediaKeys, {}, session->clientEnvironment()));
        ASSERT_TRUE(session->waitForService(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys")))
            << session->output().toStdString();
    }

    std::optional<QString> sessionSkipReason() const override
    {
        if (!QFileInfo(kShell).isFile())
            return QStringLiteral("GNOME Shell is not installed (Debian package gnome-shell)");
        if (!QFileInfo(kMediaKeys).isFile() || !QFileInfo(kSettingsDatabase).isFile())
            return QStringLiteral("GNOME's settings daemon or dconf is not installed (scripts/install-deps)");
        return std::nullopt;
    }

    QColor desktopColour() const override { return QColor(0x2e, 0x7d, 0x32); }
    QString holder() const override { return QStringLiteral("is held by GNOME's custom keybinding"); }

private:
    std::optional<bool> overviewActive() const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(kShellService, QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({kShellService, QStringLiteral("OverviewActive")});
        const QDBusMessage reply = session->bus().call(get, QDBus::Block, TestDesktop::kDeadlineMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    }

    bool setOverviewActive(bool active) const
    {
        QDBusMessage set = QDBusMessage::createMethodCall(kShellService, QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set.setArguments(
            {kShellService, QStringLiteral("OverviewActive"), QVariant::fromValue(QDBusVariant(active))});
        return session->bus().call(set, QDBus::Block, TestDesktop::kDeadlineMs).type()
            == QDBusMessage::ReplyMessage;
    }

    std::optional<PrivateBus> m_systemBus;
};

TEST_F(OnGnomeWayland, TheTypedHotKeyTogglesTheLauncher)
{
    typedHotKeyToggles(QStringLiteral("gnome-wayland"));
}

} // namespace
