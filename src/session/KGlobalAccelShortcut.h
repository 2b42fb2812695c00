#pragma once

#include "session/HotKeyService.h"
#include "session/HotKeyTimeouts.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>

// The hot key through KDE's own global-shortcut service (org.kde.kglobalaccel), for Plasma
// sessions whose portal cannot bind under the program's id: one action, "toggle-launcher", of
// the component named by the program's desktop-file id, given the chosen combination; none
// unregisters the action. The component's globalShortcutPressed signal for the action emits
// activated().
//
// Only a service that runs counts: where the bus could start one (KDE's packages installed
// on another desktop), it is never started. One that refuses, gives the combination to
// another action, does not answer in time or leaves the bus fails.
class KGlobalAccelShortcut : public HotKeyService
{
    Q_OBJECT

public:
    static QString serviceName() { return QStringLiteral("org.kde.kglobalaccel"); }
    static QString objectPath() { return QStringLiteral("/kglobalaccel"); }
    static QString interfaceName() { return QStringLiteral("org.kde.KGlobalAccel"); }
    static QString actionName() { return QStringLiteral("toggle-launcher"); }

    // The object path of a component's signals: its name with every character other than
    // ASCII letters, digits and "_" made "_".
    static QString componentPath(const QString &component);

    explicit KGlobalAccelShortcut(const QString &appId,
        const QDBusConnection &bus = QDBusConnection::sessionBus(), HotKeyTimeouts timeouts = {},
        QObject *parent = nullptr);

    QString name() const override { return QStringLiteral("kglobalaccel"); }
    void bind(const std::optional<HotKeyCombination> &combination) override;

private Q_SLOTS:
    void handlePressed(const QString &component, const QString &action, qlonglong timestamp);

private:
    // The action's id as the service takes it: component, action and their display names.
    QStringList actionId() const;
    // Calls `method` of the running service and hands a successful reply to `handler` while
    // the binding under way is current; an error fails it.
    void call(const QString &method, const QList<QVariant> &arguments,
        std::function<void(const QDBusMessage &)> handler);
    void fail(const QString &reason);
    void leftTheBus();

    QString m_appId;
    QDBusConnection m_bus;
    HotKeyTimeouts m_timeouts;
    int m_generation = 0;
    // A binding is under way or held: the service leaving the bus fails it.
    bool m_engaged = false;
};
