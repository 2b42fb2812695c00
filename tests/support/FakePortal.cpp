/*
 * Answers the portal's Read from a map the test fills, at once or, with holdsReplies, when
 * sendHeldReplies is called. It has no lock or thread of its own.
 */
#include "support/FakePortal.h"

#include "session/PortalSettings.h"

#include <QDBusConnection>

void FakePortal::sendHeldReplies(const QDBusConnection &bus)
{
    for (const QDBusMessage &reply : std::as_const(heldReplies))
        bus.send(reply);
    // Emptied so that a second call does not answer the same messages again.
    heldReplies.clear();
}

QDBusMessage FakePortal::settingChanged(const QString &group, const QString &key, const QVariant &value)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        PortalSettings::objectPath(), PortalSettings::interfaceName(), QStringLiteral("SettingChanged"));
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    return signal;
}

QDBusVariant FakePortal::Read(const QString &group, const QString &key)
{
    // Counted before the lookup, so reads of missing keys count too.
    ++reads;
    const auto it = values.constFind({group, key});
    if (it == values.cend()) {
        sendErrorReply(
            QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
        return {};
    }
    const QDBusVariant answer(wrapsTwice ? QVariant::fromValue(QDBusVariant(it.value())) : it.value());
    if (holdsReplies) {
        // Stops QtDBus from replying with the empty value returned below; the real answer is built
        // now, from the value as it stands at this moment.
        setDelayedReply(true);
        heldReplies.append(message().createReply(QVariant::fromValue(answer)));
        return {};
    }
    return answer;
}
