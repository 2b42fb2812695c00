/*
 * Decides whether this process becomes the running copy and carries the requests of later copies
 * to its handler. claim() takes a name on a connected bus, and otherwise a lock file with a socket
 * beside it; requests from either channel end in deliver(). A copy that is turned away calls
 * handOver(), which sends with the same identifier, bus and folder. When no guard can be set up,
 * the failure is logged and answered with Primary.
 */
#include "session/SingleInstance.h"

#include "session/InstanceBusObject.h"
#include "session/InstanceLock.h"
#include "session/InstanceMessenger.h"
#include "session/InstanceSocketServer.h"
#include "session/PrivateRuntimeFolder.h"

#include <QDBusConnectionInterface>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcSingleInstance, "tilvane.session.single-instance")

// A well-known bus name: two or more dot-separated elements of letters, digits, "_" and "-",
// none starting with a digit. Such a name holds no "/" and so cannot lead the fallback's
// file names out of the private folder.
bool isWellKnownBusName(const QString &name)
{
    // At least one dot is required: "org.example.App" matches, while "app" and "org.2example" do
    // not.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$"));
    return name.size() <= 255 && pattern.match(name).hasMatch();
}

} // namespace

SingleInstance::SingleInstance(
    const QString &identifier, const QDBusConnection &bus, const QString &fallbackFolder, QObject *parent)
    : QObject(parent)
    , m_identifier(identifier)
    , m_bus(bus)
    , m_fallbackFolder(fallbackFolder)
{ }

SingleInstance::~SingleInstance()
{
    // The bus connection can outlive this object, so the name and the object are withdrawn by
    // hand. The name goes first, so that it is not left owned here with nothing exported behind
    // it.
    if (m_ownsName)
        m_bus.unregisterService(m_identifier);
    if (m_busObject)
        m_bus.unregisterObject(InstanceBusObject::objectPath());
    // The socket goes before the lock, so a new copy never finds the lock free while the
    // old socket still takes requests.
    m_socket.reset();
    m_lock.reset();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (!isWellKnownBusName(m_identifier)) {
        qCWarning(lcSingleInstance) << "not a bundle identifier, running without a single-instance guard:"
                                    << m_identifier;
        return Claim::Primary;
    }
    return m_bus.isConnected() ? claimOnBus() : claimWithLockFile();
}

void SingleInstance::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

bool SingleInstance::handOver()
{
    // Show goes first, and a failure there skips Activate, so false can mean that no request left
    // or that only Show did.
    return InstanceMessenger::send(m_identifier, InstanceRequest::Show, m_bus, fallbackFolder())
        && InstanceMessenger::send(m_identifier, InstanceRequest::Activate, m_bus, fallbackFolder());
}

void SingleInstance::deliver(InstanceRequest request)
{
    // The handler is looked up at each delivery, so claim() may run before setHandler().
    if (m_handler)
        m_handler(request);
}

SingleInstance::Claim SingleInstance::claimOnBus()
{
    // The object is in place before the name is taken, so a second copy that sees the name
    // owned always finds something to call.
    m_busObject = std::make_unique<InstanceBusObject>([this](InstanceRequest request) { deliver(request); });
    if (!m_bus.registerObject(
            InstanceBusObject::objectPath(), m_busObject.get(), QDBusConnection::ExportAllSlots)) {
        qCWarning(lcSingleInstance) << "cannot export the instance object:" << m_bus.lastError().message();
        m_busObject.reset();
    }
    // Without queueing, a name owned by another copy is answered at once with
    // ServiceNotRegistered, and this process does not wait in line to inherit it.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = m_bus.interface()->registerService(m_identifier, QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_ownsName = true;
        return Claim::Primary;
    }
    if (m_busObject) {
        m_bus.unregisterObject(InstanceBusObject::objectPath());
        m_busObject.reset();
    }
    // Only a valid reply shows that the name has another owner; an error reply tells nothing about
    // other copies and leads to an unguarded start.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered)
        return Claim::AlreadyRunning;
    qCWarning(lcSingleInstance) << "the session bus refused the name" << m_identifier
                                << reply.error().message();
    return Claim::Primary;
}

SingleInstance::Claim SingleInstance::claimWithLockFile()
{
    const QString folder = fallbackFolder();
    const QString socketPath = InstanceSocketServer::socketPath(folder, m_identifier);
    // Checked before the lock path is built, because an empty folder would turn it into
    // "/<identifier>.lock" at the root of the file system.
    if (folder.isEmpty() || socketPath.isEmpty()) {
        qCWarning(lcSingleInstance) << "no private folder for the instance lock, running without a guard";
        return Claim::Primary;
    }
    auto lock = std::make_unique<InstanceLock>(folder + u'/' + m_identifier + QStringLiteral(".lock"));
    switch (lock->state()) {
    case InstanceLock::State::HeldElsewhere:
        return Claim::AlreadyRunning;
    case InstanceLock::State::Failed:
        qCWarning(lcSingleInstance) << "cannot lock" << folder << "running without a guard";
        return Claim::Primary;
    case InstanceLock::State::Held:
        break;
    }
    // The lock is held before the socket opens, so a copy that lost the lock never gets as far as
    // listening. If listening fails, the lock stays held and still turns later copies away.
    m_lock = std::move(lock);
    m_socket = std::make_unique<InstanceSocketServer>([this](InstanceRequest request) { deliver(request); });
    if (!m_socket->listen(socketPath)) {
        qCWarning(lcSingleInstance) << "cannot listen on" << socketPath;
        m_socket.reset();
    }
    return Claim::Primary;
}

QString SingleInstance::fallbackFolder()
{
    // Stays empty while the bus is connected and no folder was given. A path found here is kept,
    // so claim() and handOver() use the same folder.
    if (m_fallbackFolder.isEmpty() && !m_bus.isConnected())
        m_fallbackFolder = PrivateRuntimeFolder::path();
    return m_fallbackFolder;
}
