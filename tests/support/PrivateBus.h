#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A session bus of a test's own: a dbus-daemon that can start only the services a test puts
// into its services folder (none unless asked), so that nothing the machine has installed
// (kglobalaccel, a desktop portal, dconf) is started or answers, whatever desktop the machine
// has. Connections made through it are closed when it ends.
class PrivateBus
{
public:
    // The daemon's configuration: listening in `socketFolder`, starting the services described
    // in `serviceFolder` (none when empty).
    static QByteArray configuration(const QString &socketFolder, const QString &serviceFolder = {});

    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // The daemon runs; otherwise error() says why.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString address() const { return m_address; }

    // A connection of its own, named `name` (the same one for the same name).
    QDBusConnection connect(const QString &name);

    // Makes `service` startable on this bus: the daemon runs `command` (a program and its
    // arguments, quoted as the daemon reads them) when a call asks for it.
    bool addStartableService(const QString &service, const QString &command);
    // Makes the services added startable no more.
    bool removeStartableServices();

private:
    QString servicesFolder() const;
    // Has the daemon read its services folder again.
    bool reload();

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};
