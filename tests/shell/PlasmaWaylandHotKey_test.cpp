#include "support/TestDesktop.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kCompositor = QStringLiteral("/usr/bin/kwin_wayland");
const QString kPortal = QStringLiteral("/usr/libexec/xdg-desktop-portal");
const QString kSocket = QStringLiteral("tilvane-kwin");
const QString kAppId = QStringLiteral("local.vantor.tilvane");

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

std::optional<QString> portalBackend()
{
    return multiarchFile(QStringLiteral("libexec/xdg-desktop-portal-kde"));
}

// The launcher's background: the gradient under its veil, dark blue-violet. Where no window
// is, the compositor's output (no wallpaper) is black.
bool showsLauncher(const QColor &colour)
{
    return colour.blue() > colour.green() && colour.blue() > 20 && colour.lightness() < 160;
}

bool showsEmptyOutput(const QColor &colour)
{
    return colour.lightness() < 8;
}

// KDE Plasma's compositor on Wayland as Debian 12 ships it (KWin 5.27), nested in the test
// desktop's X server: it draws its one output into a window there and reads the keys typed on
// that display as its keyboard, and it hosts kglobalaccel itself, as in a Plasma session. Beside
// it on the desktop's bus run the desktop portal and KDE's backend for it. The program runs
// natively on Wayland, with no X display, so that a key reaches it only through the compositor.
class OnPlasmaWayland : public DesktopTest
{
protected:
    void SetUp() override
    {
        if (const auto reason = skipReason())
            GTEST_SKIP() << reason->toStdString();
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_folder.isValid());
        m_bus.emplace(QDBusConnection::connectToBus(desktop().busAddress(), QStringLiteral("plasma-watch")));
        ASSERT_TRUE(m_bus->isConnected());

        // The installed compositor carries a file capability (to raise its limits) that a
        // container cannot grant, so that running it fails; a copy runs without it.
        const QString compositor = m_folder.filePath(QStringLiteral("kwin_wayland"));
        ASSERT_TRUE(QFile::copy(kCompositor, compositor));
        ASSERT_TRUE(start(compositor,
            {QStringLiteral("--x11-display"), desktop().display(), QStringLiteral("--socket"), kSocket,
                QStringLiteral("--no-lockscreen"), QStringLiteral("--width"),
                QString::number(kScreen.width()), QStringLiteral("--height"),
                QString::number(kScreen.height())},
            compositorEnvironment()));
        // kglobalaccel comes with the compositor.
        ASSERT_TRUE(waitForService(QStringLiteral("org.kde.kglobalaccel"))) << output().toStdString();
        ASSERT_TRUE(QFileInfo::exists(runtimeFolder() + u'/' + kSocket)) << output().toStdString();

        ASSERT_TRUE(start(*portalBackend(), {}, clientEnvironment()));
        ASSERT_TRUE(waitForService(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")))
            << output().toStdString();
        ASSERT_TRUE(start(kPortal, {}, clientEnvironment()));
        ASSERT_TRUE(waitForService(QStringLiteral("org.freedesktop.portal.Desktop")))
            << output().toStdString();
    }

    void TearDown() override
    {
        m_program.reset();
        // The portal before its backend, the compositor last.
        for (auto it = m_session.rbegin(); it != m_session.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(TestDesktop::kDeadlineMs))
                (*it)->kill();
            (*it)->waitForFinished(TestDesktop::kDeadlineMs);
        }
        m_bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("plasma-watch"));
    }

    TestDesktop::Options desktopOptions() const override
    {
        TestDesktop::Options options;
        options.screen = kScreen;
        return options;
    }

    static std::optional<QString> skipReason()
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

    // Starts the program as a Plasma session on Wayland starts it.
    TestDesktop::Program &startProgram()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = clientEnvironment();
        // What the program's desktop folders hold, as the test desktop has it.
        environment.insert(
            QStringLiteral("XDG_DATA_DIRS"), desktop().environment().value(QStringLiteral("XDG_DATA_DIRS")));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(desktop().home());
        process->start(desktop().program(), {});
        process->waitForStarted(TestDesktop::kDeadlineMs);
        m_program = std::make_unique<TestDesktop::Program>(std::move(process));
        return *m_program;
    }

    // Whether the desktop portal offers the registry that takes a program's id
    // (xdg-desktop-portal 1.18 and later; Debian 12 has 1.16).
    bool portalHasRegistry() const
    {
        const QDBusMessage introspect
            = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        const QDBusMessage reply = m_bus->call(introspect, QDBus::Block, TestDesktop::kDeadlineMs);
        return reply.arguments().value(0).toString().contains(
            QStringLiteral("org.freedesktop.host.portal.Registry"));
    }

    // Waits until the compositor's output shows the launcher at kPoints (`shown`), or shows
    // none of it there.
    bool waitForLauncher(bool shown) const
    {
        return TestDesktop::waitUntil([&] {
            const QImage screen = desktop().screenshot();
            if (screen.isNull())
                return false;
            return std::all_of(kPoints.cbegin(), kPoints.cend(), [&](QPoint point) {
                const QColor colour = screen.pixelColor(point);
                return shown ? showsLauncher(colour) : showsEmptyOutput(colour);
            });
        });
    }

    // The colours at those points, for a failure's message; the screen is kept as
    // plasma-wayland-failure.png (TILVANE_TEST_SCREENSHOTS).
    QString seen() const
    {
        desktop().keepScreenshot(QStringLiteral("plasma-wayland-failure"));
        const QImage screen = desktop().screenshot();
        QStringList colours;
        for (const QPoint point : kPoints)
            colours.append(screen.isNull() ? QStringLiteral("none") : screen.pixelColor(point).name());
        return QStringLiteral("the screen shows ") + colours.join(u' ') + u'\n';
    }

    // What the compositor, the portal and the program wrote so far.
    QString output()
    {
        QString text;
        for (const auto &process : m_session)
            text += QString::fromUtf8(process->readAll());
        m_output += text;
        if (m_program)
            return m_output + m_program->output();
        return m_output;
    }

    static constexpr QSize kScreen {1280, 800};
    // Beside the empty catalogue's message in the middle, and near two corners.
    static inline const QList<QPoint> kPoints {
        {kScreen.width() / 4, kScreen.height() / 4}, {80, 80}, {kScreen.width() - 80, kScreen.height() - 80}};

private:
    QString runtimeFolder() const { return desktop().environment().value(QStringLiteral("XDG_RUNTIME_DIR")); }

    // The session's environment: the test desktop's home and bus, KDE Plasma on Wayland, and
    // the machine's own data folders, which the compositor and the portal read.
    QProcessEnvironment compositorEnvironment() const
    {
        QProcessEnvironment environment = desktop().environment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("XDG_SESSION_DESKTOP"), QStringLiteral("KDE"));
        environment.insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
        environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
        // Drawn in software without OpenGL: the X server has no GPU behind it.
        environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q"));
        return environment;
    }

    // A client of the compositor: on its Wayland socket, without the X display.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment = compositorEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("KWIN_COMPOSE"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        return environment;
    }

    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(desktop().home());
        process->start(program, arguments);
        const bool started = process->waitForStarted(TestDesktop::kDeadlineMs);
        m_session.push_back(std::move(process));
        return started;
    }

    bool waitForService(const QString &name)
    {
        return TestDesktop::waitUntil([&] {
            const bool running = std::all_of(m_session.cbegin(), m_session.cend(),
                [](const auto &process) { return process->state() != QProcess::NotRunning; });
            return !running || m_bus->interface()->isServiceRegistered(name).value();
        }) && m_bus->interface()->isServiceRegistered(name).value();
    }

    QTemporaryDir m_folder;
    std::optional<QDBusConnection> m_bus;
    // The compositor, the portal's backend and the portal, in the order they started.
    std::vector<std::unique_ptr<QProcess>> m_session;
    std::unique_ptr<TestDesktop::Program> m_program;
    QString m_output;
};

// The combination typed on the keyboard reaches the compositor, whose global shortcuts hand it
// to the program through the route that holds it: kglobalaccel where the portal cannot take
// the program's id (Debian 12's), the portal where it can.
TEST_F(OnPlasmaWayland, TheTypedHotKeyTogglesTheLauncher)
{
    TestDesktop::Program &program = startProgram();
    ASSERT_TRUE(waitForLauncher(true)) << seen().toStdString() << output().toStdString();
    // Native Wayland: nothing of the program's is a window of the X server.
    EXPECT_TRUE(desktop().windows(TestDesktop::kLauncherTitle).isEmpty());

    const QString holder = portalHasRegistry() ? QStringLiteral("is held by the GlobalShortcuts portal")
                                               : QStringLiteral("is held by kglobalaccel");
    ASSERT_TRUE(TestDesktop::waitUntil([&] { return program.output().contains(holder); }))
        << output().toStdString();
    desktop().keepScreenshot(QStringLiteral("plasma-wayland-shown"));

    // The pointer over the compositor's window, which takes the keys typed on the display.
    ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousemove"), QString::number(kScreen.width() / 2),
        QString::number(kScreen.height() / 2)}));
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(waitForLauncher(false)) << seen().toStdString() << output().toStdString();
    desktop().keepScreenshot(QStringLiteral("plasma-wayland-hidden"));
    ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
    EXPECT_TRUE(waitForLauncher(true)) << seen().toStdString() << output().toStdString();
    EXPECT_TRUE(program.isRunning());
}

} // namespace
