#pragma once

#include "session/HotKeyService.h"
#include "session/HotKeyTimeouts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusServiceWatcher;

// One shortcut as the GlobalShortcuts portal takes and lists it: its id and a dictionary
// ("description", "preferred_trigger"; "trigger_description" in answers). D-Bus type (sa{sv}).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;

    friend bool operator==(const PortalShortcut &, const PortalShortcut &) = default;
};
Q_DECLARE_METATYPE(PortalShortcut)
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

// The hot key through the xdg-desktop-portal GlobalShortcuts interface (KDE Plasma, GNOME 48
// and later, Hyprland): a session of the portal holding one shortcut, "toggle-launcher",
// with the chosen combination as its preferred trigger, bound under the program's
// desktop-file id, so that the desktop shows it in its own shortcut settings and the user
// can change it there.
//
// A program outside a sandbox has to make that id known to the portal first
// (org.freedesktop.host.portal.Registry, xdg-desktop-portal 1.18 and later): without it the
// portal binds under an empty id, which KDE's answers with no shortcut at all. So a portal
// without the registry fails here, unless the program runs in a sandbox, whose id the portal
// knows. A binding the portal answers with no shortcut fails too; one the user refused when
// the desktop asked is declined.
//
// Every change of the combination closes the session and binds in a new one, since a
// portal binds a session's shortcuts once. The portal's Activated signal for the session's
// shortcut emits activated().
class PortalGlobalShortcuts : public HotKeyService
{
    Q_OBJECT

public:
    static QString serviceName() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    static QString objectPath() { return QStringLiteral("/org/freedesktop/portal/desktop"); }
    static QString interfaceName() { return QStringLiteral("org.freedesktop.portal.GlobalShortcuts"); }
    static QString registryInterfaceName() { return QStringLiteral("org.freedesktop.host.portal.Registry"); }
    static QString shortcutId() { return QStringLiteral("toggle-launcher"); }
    // What the desktop lists beside the shortcut.
    static QString description() { return QStringLiteral("显示或隐藏Tilvane"); }

    // Whether the program runs in a sandbox (Flatpak, Snap) whose application id the portal
    // finds itself.
    static bool isSandboxed();

    // Binds under `appId` through the portal named `service` on `bus`; `sandboxed` tells
    // whether the portal knows the id without the registry.
    explicit PortalGlobalShortcuts(const QString &appId,
        const QDBusConnection &bus = QDBusConnection::sessionBus(), const QString &service = serviceName(),
        HotKeyTimeouts timeouts = {}, bool sandboxed = isSandboxed(), QObject *parent = nullptr);
    // Closes the session: the shortcut goes with it.
    ~PortalGlobalShortcuts() override;

    QString name() const override { return QStringLiteral("the GlobalShortcuts portal"); }
    void bind(const std::optional<HotKeyCombination> &combination) override;

    // The portal's session, empty while none is open.
    QString sessionHandle() const { return m_session; }
    // The shortcuts the portal answered the last binding with.
    QList<PortalShortcut> boundShortcuts() const { return m_bound; }

private Q_SLOTS:
    void handleActivated(const QDBusMessage &signal);

private:
    using ResponseHandler = std::function<void(uint response, const QVariantMap &results)>;
    using ReplyHandler = std::function<void(const QDBusMessage &reply)>;

    void registerApplication();
    void openSession();
    void bindShortcuts();
    void closeSession();
    void fail(const QString &reason);
    void leftTheBus();
    // Calls `method` of the portal's `interface` and hands the reply to `handler` while the
    // binding under way is current; an error fails it.
    void call(const QString &interface, const QString &method, const QList<QVariant> &arguments,
        ReplyHandler handler);
    // Calls `method` with `arguments` (the options dictionary last, which gets the request's
    // token) and hands the request's Response to `handler` while the binding under way is
    // current; an error, or no Response within `timeoutMs`, fails it.
    void request(const QString &method, QList<QVariant> arguments, int timeoutMs, ResponseHandler handler);

    QString m_appId;
    QDBusConnection m_bus;
    QString m_service;
    HotKeyTimeouts m_timeouts;
    bool m_sandboxed;
    QDBusServiceWatcher *m_watcher;
    std::optional<HotKeyCombination> m_wanted;
    QString m_session;
    QList<PortalShortcut> m_bound;
    bool m_registered = false;
    // A binding is under way or held: the portal leaving the bus fails it.
    bool m_engaged = false;
    int m_generation = 0;
    int m_nextToken = 0;
};
