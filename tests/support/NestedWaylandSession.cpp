/*
 * Builds a nested desktop session on a TestDesktop's X display and bus. startKWin() or
 * startGnomeShell() runs the compositor and its services through start(), which keeps them in
 * m_processes, and waits until they can be reached. Only then can startProgram() or launch() run
 * the program as a Wayland client, and waitForScreen() judges what it shows from screenshots of
 * the test desktop. Reasons for a failed start gather in m_output, which output() returns together
 * with what the processes wrote.
 */
#include "support/NestedWaylandSession.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

const QString kKWin = QStringLiteral("/usr/bin/kwin_wayland");
const QString kGnomeShell = QStringLiteral("/usr/bin/gnome-shell");
const QString kSettingsDatabase = QStringLiteral("/usr/libexec/dconf-service");
const QString kShellService = QStringLiteral("org.gnome.Shell");

} // namespace

// The connection's name includes the bus address because connectToBus() returns the existing
// connection for a name already in use; sessions on different buses thus get different
// connections.
NestedWaylandSession::NestedWaylandSession(
    TestDesktop &desktop, const QString &currentDesktop, const QProcessEnvironment &variables)
    : m_desktop(desktop)
    , m_currentDesktop(currentDesktop)
    , m_variables(variables)
    , m_connectionName(QStringLiteral("nested-wayland-session@") + desktop.busAddress())
    , m_bus(QDBusConnection::connectToBus(desktop.busAddress(), m_connectionName))
{ }

NestedWaylandSession::~NestedWaylandSession()
{
    m_program.reset();
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess &process = **it;
        process.terminate();
        if (!process.waitForFinished(TestDesktop::kDeadlineMs))
            process.kill();
        process.waitForFinished(TestDesktop::kDeadlineMs);
    }
    // Qt keeps a named connection open while a QDBusConnection object refers to it, so the
    // session's own object goes before the name is released.
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

QProcessEnvironment NestedWaylandSession::compositorEnvironment() const
{
    QProcessEnvironment environment = m_desktop.environment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), m_currentDesktop);
    environment.insert(QStringLiteral("XDG_SESSION_DESKTOP"), m_currentDesktop);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // Inserted last, so the session's variables win over the values above. clientEnvironment()
    // sets its own afterwards, so they cannot change a client's socket or platform.
    environment.insert(m_variables);
    return environment;
}

QProcessEnvironment NestedWaylandSession::clientEnvironment() const
{
    QProcessEnvironment environment = compositorEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    return environment;
}

std::optional<QString> NestedWaylandSession::kwinSkipReason()
{
    if (!QFileInfo(kKWin).isFile())
        return QStringLiteral("KWin's Wayland compositor is not installed (Debian package kwin-wayland)");
    return std::nullopt;
}

bool NestedWaylandSession::startKWin(QSize screen)
{
    // The installed compositor carries a file capability (to raise its limits) that a
    // container cannot grant, so that running it fails; a copy runs without it.
    const QString compositor = m_folder.filePath(QStringLiteral("kwin_wayland"));
    // QFile::copy does not overwrite, so this succeeds once per session.
    if (!m_folder.isValid() || !QFile::copy(kKWin, compositor))
        return fail(QStringLiteral("cannot copy KWin"));
    QProcessEnvironment environment = compositorEnvironment();
    // Drawn in software without OpenGL: the X server has no GPU behind it.
    environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q"));
    if (!start(compositor,
            {QStringLiteral("--x11-display"), m_desktop.display(), QStringLiteral("--socket"), kSocket,
                QStringLiteral("--no-lockscreen"), QStringLiteral("--width"), QString::number(screen.width()),
                QStringLiteral("--height"), QString::number(screen.height())},
            environment))
        return fail(QStringLiteral("KWin did not start"));
    // fail() answers false, so a missing socket both notes its reason and gives the result.
    return waitForSocket() || fail(QStringLiteral("KWin never listened"));
}

std::optional<QString> NestedWaylandSession::gnomeShellSkipReason()
{
    if (!QFileInfo(kGnomeShell).isFile())
        return QStringLiteral("GNOME Shell is not installed (Debian package gnome-shell)");
    if (!QFileInfo(kSettingsDatabase).isFile())
        return QStringLiteral("dconf is not installed (Debian package dconf-service)");
    return std::nullopt;
}

bool NestedWaylandSession::startGnomeShell(QSize screen, const QColor &background, const QString &picture)
{
    m_systemBus.emplace();
    if (!m_systemBus->isReady())
        return fail(m_systemBus->error());
    // Kept in m_variables so that every environment built from here on carries it: those of dconf,
    // gsettings, the shell and the program.
    m_variables.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBus->address());
    // The settings' schemas, which the program does not find in the test desktop's data
    // folders.
    m_variables.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), QStringLiteral("/usr/share/glib-2.0/schemas"));

    // The order matters: gsettings writes through dconf, and the shell starts last so that it
    // finds the background already set.
    if (!start(kSettingsDatabase, {}, compositorEnvironment())
        || !waitForService(QStringLiteral("ca.desrt.dconf")))
        return fail(QStringLiteral("dconf did not come up"));
    const QString uri = picture.isEmpty() ? QString() : QStringLiteral("file://") + picture;
    const std::pair<QString, QString> settings[] {
        {QStringLiteral("picture-uri"), u'\'' + uri + u'\''},
        {QStringLiteral("picture-uri-dark"), u'\'' + uri + u'\''},
        {QStringLiteral("picture-options"),
            picture.isEmpty() ? QStringLiteral("'none'") : QStringLiteral("'stretched'")},
        {QStringLiteral("primary-color"), u'\'' + background.name() + u'\''},
        {QStringLiteral("color-shading-type"), QStringLiteral("'solid'")},
    };
    for (const auto &[key, value] : settings) {
        if (!run(QStringLiteral("gsettings"),
                {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"), key, value},
                compositorEnvironment()))
            return fail(QStringLiteral("cannot set the desktop background"));
    }

    QProcessEnvironment environment = compositorEnvironment();
    // A screen of 1280 by 720 gives 1280x720.
    environment.insert(QStringLiteral("MUTTER_DEBUG_DUMMY_MODE_SPECS"),
        QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    if (!start(kGnomeShell,
            {QStringLiteral("--nested"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                QStringLiteral("--wayland-display"), kSocket},
            environment))
        return fail(QStringLiteral("GNOME Shell did not start"));
    // The bus name is awaited first because waitForService() gives up as soon as a process has
    // ended, while waitForSocket() looks only for the file and would run to its deadline.
    if (!waitForService(kShellService) || !waitForSocket())
        return fail(QStringLiteral("GNOME Shell did not come up"));
    // The shell opens its overview once it has started, as after a login; the desktop shows once
    // it is closed. A start that skipped the overview (seen on a loaded machine) has nothing to
    // close: a shell that has not opened it by the deadline will not open it later.
    TestDesktop::waitUntil([&] { return overviewActive() == true; });
    // The picture's top left pixel is compared with the middle of the screen below, so a picture
    // must be about equally bright in both places.
    const QColor desktop = picture.isEmpty() ? background : QImage(picture).pixelColor(0, 0);
    const QPoint middle(screen.width() / 2, screen.height() / 2);
    // Each try asks again for the overview to close until it reads as closed, and only then looks
    // at the screen. An unreadable state is not equal to false either, so it also leads to another
    // try.
    const bool shown = TestDesktop::waitUntil([&] {
        if (overviewActive() != false) {
            setOverviewActive(false);
            return false;
        }
        const QImage shot = m_desktop.screenshot();
        // Only brightness is compared, on qGray's scale of 0 to 255: a desktop of grey 100 accepts
        // 94 to 106, whatever the hue. valid() also rejects a null screenshot.
        return shot.valid(middle) && std::abs(qGray(shot.pixel(middle)) - qGray(desktop.rgb())) <= 6;
    });
    return shown
        || fail(QStringLiteral("GNOME Shell never showed its desktop: ")
            + describeScreen({middle}, QStringLiteral("gnome-shell-start")));
}

// None means that the call failed. The callers' comparisons with true and false rely on this: none
// counts neither as opened nor as closed.
std::optional<bool> NestedWaylandSession::overviewActive() const
{
    QDBusMessage get = QDBusMessage::createMethodCall(kShellService, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({kShellService, QStringLiteral("OverviewActive")});
    const QDBusMessage reply = m_bus->call(get, QDBus::Block, TestDesktop::kDeadlineMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    // Get returns its value wrapped in a D-Bus variant, which has to be unpacked before the bool
    // can be read.
    return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

bool NestedWaylandSession::setOverviewActive(bool active) const
{
    QDBusMessage set = QDBusMessage::createMethodCall(kShellService, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set expects a D-Bus variant as its third argument; a bare bool would not match the method's
    // signature.
    set.setArguments(
        {kShellService, QStringLiteral("OverviewActive"), QVariant::fromValue(QDBusVariant(active))});
    return m_bus->call(set, QDBus::Block, TestDesktop::kDeadlineMs).type() == QDBusMessage::ReplyMessage;
}

bool NestedWaylandSession::fail(const QString &why)
{
    m_output += why + u'\n';
    return false;
}

bool NestedWaylandSession::start(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(m_desktop.home());
    process->start(program, arguments);
    const bool started = process->waitForStarted(TestDesktop::kDeadlineMs);
    // Kept even after a failed start: output() and the destructor handle it like the others, and
    // waitForService() counts it as ended.
    m_processes.push_back(std::move(process));
    return started;
}

bool NestedWaylandSession::run(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    // Not kept in m_processes, where its normal end would make waitForService() stop waiting
    // early.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ran = process.waitForFinished(TestDesktop::kDeadlineMs)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    m_output += QString::fromUtf8(process.readAll());
    return ran;
}

bool NestedWaylandSession::waitForService(const QString &name)
{
    const auto owned = [&] { return m_bus->interface()->isServiceRegistered(name).value(); };
    TestDesktop::waitUntil([&] {
        // One ended process, whichever it is, stops the wait early. The name is then asked for
        // once more, so the result tells whether it has an owner, not why the wait stopped.
        const bool ended = std::any_of(m_processes.cbegin(), m_processes.cend(),
            [](const auto &process) { return process->state() == QProcess::NotRunning; });
        return ended || owned();
    });
    return owned();
}

bool NestedWaylandSession::waitForSocket()
{
    const QString socket = m_desktop.environment().value(QStringLiteral("XDG_RUNTIME_DIR")) + u'/' + kSocket;
    return TestDesktop::waitUntil([&] { return QFileInfo::exists(socket); });
}

TestDesktop::Program &NestedWaylandSession::startProgram()
{
    // A second call would destroy the first Program and leave the reference returned for it
    // dangling; launch() serves for further ones.
    m_program = launch();
    return *m_program;
}

std::unique_ptr<TestDesktop::Program> NestedWaylandSession::launch() const
{
    // Left out of m_processes, so that its end does not count as a service's end in
    // waitForService(); the returned object owns the process.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = clientEnvironment();
    // The applications the test desktop offers, none of the machine's.
    environment.insert(
        QStringLiteral("XDG_DATA_DIRS"), m_desktop.environment().value(QStringLiteral("XDG_DATA_DIRS")));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(m_desktop.home());
    process->start(m_desktop.program(), {});
    process->waitForStarted(TestDesktop::kDeadlineMs);
    return std::make_unique<TestDesktop::Program>(std::move(process));
}

// Moves what the processes wrote since the last call into m_output, so repeated calls still return
// the whole text, grouped by process within each call. The program's output is added only to the
// returned copy, as storing it would repeat it the next time. Programs from launch() are not
// included.
QString NestedWaylandSession::output()
{
    for (const auto &process : m_processes)
        m_output += QString::fromUtf8(process->readAll());
    return m_program ? m_output + m_program->output() : m_output;
}

bool NestedWaylandSession::waitForScreen(
    const QList<QPoint> &points, const std::function<bool(QColor)> &condition) const
{
    // Each try judges all points on one screenshot, so they belong to the same moment. With no
    // points, the first screenshot that can be read satisfies the wait. The points must lie on the
    // screen.
    return TestDesktop::waitUntil([&] {
        const QImage screen = m_desktop.screenshot();
        return !screen.isNull() && std::all_of(points.cbegin(), points.cend(), [&](QPoint point) {
            return condition(screen.pixelColor(point));
        });
    });
}

QString NestedWaylandSession::describeScreen(const QList<QPoint> &points, const QString &name) const
{
    m_desktop.keepScreenshot(name);
    const QImage screen = m_desktop.screenshot();
    QStringList colours;
    // Two points may give "#000000 #ff0000"; without a screenshot each point gives "none".
    for (const QPoint point : points)
        colours.append(screen.isNull() ? QStringLiteral("none") : screen.pixelColor(point).name());
    return QStringLiteral("the screen shows ") + colours.join(u' ') + u'\n';
}
