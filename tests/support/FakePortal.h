#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

class QDBusConnection;

// The Settings interface of a desktop portal on the test bus, with the values a test puts
// in. A test exports it at the portal's object path on a connection of its own and owns the
// portal's name there; the signals it sends on that connection then come from the portal.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QMap<std::pair<QString, QString>, QVariant> values;
    // Real portals answer Read with a variant that holds the value's variant.
    bool wrapsTwice = true;
    // Keeps the answers until sendHeldReplies().
    bool holdsReplies = false;
    QList<QDBusMessage> heldReplies;
    int reads = 0;

    void sendHeldReplies(const QDBusConnection &bus);

    // The portal's SettingChanged signal for one value, to be sent on the portal's connection.
    static QDBusMessage settingChanged(const QString &group, const QString &key, const QVariant &value);

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key);
};
