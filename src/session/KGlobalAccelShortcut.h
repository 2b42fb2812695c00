#pragma once

#include "session/HotKeyService.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// The hot key through KDE's own global-shortcut service (org.kde.kglobalaccel), for Plasma
// sessions whose portal lacks GlobalShortcuts: one action, "toggle-launcher", of the
// component named by the program's desktop-file id, given the chosen combination; none
// unregisters the action. The component's globalShortcutPressed signal for the action emits
// activated().
class KGlobalAccelShortcut : public HotKeyService
{
    Q_OBJECT

public:
    static QString serviceName() { return QStringLiteral("org.kde.kglobalaccel"); }
    static QString objectPath() { return QStringLiteral("/kglobalaccel"); }
    static QString interfaceName() { return QStringLiteral("org.kde.KGlobalAccel"); }
    static QString actionName() { return QStringLiteral("toggle-launcher"); }

    // Whether the service runs on `bus` or can be started there.
    static bool isOffered(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // The object path of a component's signals: its name with every character other than
    // ASCII letters, digits and "_" made "_".
    static QString componentPath(const QString &component);

    explicit KGlobalAccelShortcut(const QString &appId,
        const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void bind(const std::optional<HotKeyCombination> &combination) override;

private Q_SLOTS:
    void handlePressed(const QString &component, const QString &action, qlonglong timestamp);

private:
    // The action's id as the service takes it: component, action and their display names.
    QStringList actionId() const;

    QString m_appId;
    QDBusConnection m_bus;
};
