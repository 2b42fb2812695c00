/*
 * Stands in for GNOME Shell's key grabbing: each grab gets a fresh action number, and press turns
 * an accelerator back into its number to send the signal a caller waits for. Calls are handled on
 * the object's own thread while the test reads and presses from another, so the mutex guards the
 * grabs. One list keeps every accelerator ever grabbed, while the map holds those not yet
 * released.
 */
#include "support/FakeShellKeyGrabber.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.gnome.Shell");
const QString kPath = QStringLiteral("/org/gnome/Shell");

} // namespace

FakeShellKeyGrabber::FakeShellKeyGrabber(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    m_thread.start();
    moveToThread(&m_thread);
    // Comes after the move, so that calls are delivered on the new thread, and takes the name only
    // once the object is registered.
    m_exported = m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kService);
}

FakeShellKeyGrabber::~FakeShellKeyGrabber()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    // The thread has to stop before the mutex and the grabs it uses are destroyed.
    m_thread.quit();
    m_thread.wait();
}

QStringList FakeShellKeyGrabber::grabbed() const
{
    const QMutexLocker lock(&m_mutex);
    return m_grabbed;
}

QStringList FakeShellKeyGrabber::held() const
{
    const QMutexLocker lock(&m_mutex);
    return m_held.values();
}

bool FakeShellKeyGrabber::press(const QString &accelerator)
{
    uint action = 0;
    {
        const QMutexLocker lock(&m_mutex);
        // 0 stands for an accelerator nobody holds, and press then answers false without a signal.
        // If it was grabbed twice, only one of its actions is signalled.
        action = m_held.key(accelerator, 0);
    }
    if (action == 0)
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("AcceleratorActivated"));
    signal << action
           << QVariantMap {{QStringLiteral("timestamp"), uint(0)}, {QStringLiteral("action-mode"), uint(1)},
                  {QStringLiteral("device-node"), QString()}, {QStringLiteral("device-id"), uint(0)}};
    return m_bus.send(signal);
}

bool FakeShellKeyGrabber::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QMutexLocker lock(&m_mutex);
    const QString member = message.member();
    // Runs under the lock taken above. Grabbing the same accelerator again is not refused: it gets
    // another number and a second entry.
    const auto grab = [this](const QString &accelerator) {
        const uint action = m_nextAction++;
        m_grabbed.append(accelerator);
        m_held.insert(action, accelerator);
        return action;
    };
    if (member == u"GrabAccelerators") {
        // a(suu): accelerator, mode flags, grab flags.
        QList<uint> actions;
        const QDBusArgument accelerators = message.arguments().value(0).value<QDBusArgument>();
        accelerators.beginArray();
        while (!accelerators.atEnd()) {
            QString accelerator;
            uint modes = 0;
            uint flags = 0;
            accelerators.beginStructure();
            accelerators >> accelerator >> modes >> flags;
            accelerators.endStructure();
            // The numbers are added in the order of the accelerators, so the caller can match them
            // by position: the second number belongs to the second accelerator.
            actions.append(grab(accelerator));
        }
        accelerators.endArray();
        connection.send(message.createReply(QVariant::fromValue(actions)));
    } else if (member == u"GrabAccelerator") {
        connection.send(message.createReply(grab(message.arguments().value(0).toString())));
    } else if (member == u"UngrabAccelerators") {
        const QDBusArgument actions = message.arguments().value(0).value<QDBusArgument>();
        actions.beginArray();
        while (!actions.atEnd()) {
            uint action = 0;
            actions >> action;
            // Removing a number that is not held changes nothing, and the reply is true all the
            // same. The accelerator stays in m_grabbed.
            m_held.remove(action);
        }
        actions.endArray();
        connection.send(message.createReply(true));
    } else if (member == u"UngrabAccelerator") {
        m_held.remove(message.arguments().value(0).toUInt());
        connection.send(message.createReply(true));
    } else {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
            QStringLiteral("not offered by this shell")));
    }
    return true;
}
