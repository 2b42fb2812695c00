/*
 * Runs a dbus-daemon on a configuration, socket and services folder inside a temporary folder. The
 * constructor writes the configuration, starts the daemon and waits for the address it prints;
 * connections are then made to that address. Startable services are description files in the
 * services folder, and each change to them ends with a reload, because the running daemon has to
 * be told. A failed constructor leaves its reason in m_error.
 */
#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

constexpr int kDeadlineMs = 30000;

} // namespace

QByteArray PrivateBus::configuration(const QString &socketFolder, const QString &serviceFolder)
{
    // No <standard_session_servicedirs/>: those are the machine's services.
    const QString services = serviceFolder.isEmpty()
        ? QString()
        : QStringLiteral("  <servicedir>%1</servicedir>\n").arg(serviceFolder);
    return QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
%2  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
        .arg(socketFolder, services)
        .toUtf8();
}

PrivateBus::PrivateBus()
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QDir folder(m_folder.path());
    folder.mkpath(QStringLiteral("socket"));
    folder.mkpath(servicesFolder());
    QFile configurationFile(folder.filePath(QStringLiteral("bus.conf")));
    if (!configurationFile.open(QIODevice::WriteOnly)
        || configurationFile.write(configuration(folder.filePath(QStringLiteral("socket")), servicesFolder()))
            < 0) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // Closing flushes what QFile still buffers; the daemon could otherwise read a configuration
    // cut short.
    configurationFile.close();
    m_daemon = std::make_unique<QProcess>();
    m_daemon->start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + configurationFile.fileName(), QStringLiteral("--nofork"),
            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QDeadlineTimer deadline(kDeadlineMs);
    QByteArray line;
    // The address may arrive in pieces, so output is gathered until a newline. A daemon that exits
    // or stays silent ends the loop through waitForReadyRead or the deadline.
    while (!line.contains('\n') && !deadline.hasExpired()
        && m_daemon->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
        line += m_daemon->readAllStandardOutput();
    m_address = QString::fromUtf8(line.left(line.indexOf('\n'))).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon did not start: %1")
                      .arg(QString::fromUtf8(m_daemon->readAllStandardError()));
}

PrivateBus::~PrivateBus()
{
    // Connections are closed while the daemon still runs, so that none of them sees its bus
    // vanish.
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    // The constructor returns before creating the process when the folder or the configuration
    // fails.
    if (m_daemon) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(kDeadlineMs))
            m_daemon->kill();
        m_daemon->waitForFinished(kDeadlineMs);
    }
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    // Names are the process's: another bus's connection of the same name is not this one.
    const QString unique = name + u'@' + m_address;
    // A repeated name is listed once; connectToBus then answers the connection already open under
    // it.
    if (!m_connections.contains(unique))
        m_connections.append(unique);
    return QDBusConnection::connectToBus(m_address, unique);
}

QString PrivateBus::servicesFolder() const
{
    return QDir(m_folder.path()).filePath(QStringLiteral("services"));
}

bool PrivateBus::addStartableService(const QString &service, const QString &command)
{
    QFile description(servicesFolder() + u'/' + service + QStringLiteral(".service"));
    if (!description.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text
        = QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(service, command).toUtf8();
    if (description.write(text) != text.size())
        return false;
    // The description must be on disk before the daemon is told to look for it.
    description.close();
    return reload();
}

bool PrivateBus::removeStartableServices()
{
    QDir folder(servicesFolder());
    for (const QString &name : folder.entryList(QDir::Files))
        folder.remove(name);
    return reload();
}

// Blocks until the daemon answers, so after true a test can rely on the changed services. An error
// reply, a timeout or a missing connection gives false.
bool PrivateBus::reload()
{
    QDBusConnection bus = connect(QStringLiteral("private-bus-reload"));
    const QDBusMessage reload = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("ReloadConfig"));
    return bus.call(reload, QDBus::Block, kDeadlineMs).type() == QDBusMessage::ReplyMessage;
}
