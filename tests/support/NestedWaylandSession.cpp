#include "support/NestedWaylandSession.h"

#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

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

bool NestedWaylandSession::start(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(m_desktop.home());
    process->start(program, arguments);
    const bool started = process->waitForStarted(TestDesktop::kDeadlineMs);
    m_processes.push_back(std::move(process));
    return started;
}

bool NestedWaylandSession::run(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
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
    m_program = std::make_unique<TestDesktop::Program>(std::move(process));
    return *m_program;
}

QString NestedWaylandSession::output()
{
    for (const auto &process : m_processes)
        m_output += QString::fromUtf8(process->readAll());
    return m_program ? m_output + m_program->output() : m_output;
}

bool NestedWaylandSession::waitForScreen(
    const QList<QPoint> &points, const std::function<bool(QColor)> &condition) const
{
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
    for (const QPoint point : points)
        colours.append(screen.isNull() ? QStringLiteral("none") : screen.pixelColor(point).name());
    return QStringLiteral("the screen shows ") + colours.join(u' ') + u'\n';
}
