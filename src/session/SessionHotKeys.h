#pragma once

#include "session/HotKeyService.h"
#include "session/HotKeyTimeouts.h"

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The desktop service that holds the hot key in a session where the program cannot take keys
// itself (Wayland), chosen by the desktop that XDG_CURRENT_DESKTOP names:
//
//   KDE Plasma    the GlobalShortcuts portal where it binds under the program's id, else
//                 kglobalaccel;
//   GNOME         the portal where it binds (GNOME 48 and later), else one custom keybinding
//                 of GNOME's own that runs the program;
//   any other     the portal where it binds, else nothing.
//
// Another desktop's service is never a route, even where its packages are installed and the
// bus could start it. A route that fails (see each service) hands the combination to the next
// one, also when it fails after it held the key (its service crashed); one the user declined
// (the desktop asked) ends there, and no other route is asked. Once every route failed, the
// service of one coming onto the bus (kglobalaccel restarted, a portal started late) has the
// routes tried again from that one. The log says which route holds the key, or that none
// does: the desktop's own shortcut settings can then run the program, whose second start
// shows or hides the launcher. All of it goes on over the bus without waiting.
class SessionHotKeys : public HotKeyService
{
    Q_OBJECT

public:
    enum class Route { Portal, KGlobalAccel, GnomeKeybinding };

    // Whether XDG_CURRENT_DESKTOP's value (a colon-separated list) names GNOME, or KDE.
    static bool isGnome(const QString &currentDesktop);
    static bool isKde(const QString &currentDesktop);
    // The routes to try, in order, on the desktop `currentDesktop` names.
    static QList<Route> routesFor(const QString &currentDesktop);

    // For the program with desktop-file id `appId` whose executable is `program`, on `bus`.
    SessionHotKeys(const QString &appId, const QString &program,
        const QDBusConnection &bus = QDBusConnection::sessionBus(),
        const QString &currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        HotKeyTimeouts timeouts = {}, QObject *parent = nullptr);
    ~SessionHotKeys() override;

    // The name of the service that holds the key, else of the one being tried.
    QString name() const override;
    // Tries the routes from the one that held the key last (those before it failed), or from
    // the first; answers held() once one holds it, declined() when the user declined it in
    // one, failed() once none holds it.
    void bind(const std::optional<HotKeyCombination> &combination) override;

    // The route that holds the key now, if any.
    std::optional<Route> holder() const;

    // The bus name of the service behind `route`; empty for a route that needs none running.
    static QString serviceName(Route route);

private:
    HotKeyService &service(int index);
    void tryRoute(int index);
    void routeHeld(int index);
    void routeFailed(int index, const QString &reason);
    void routeDeclined(int index);
    void serviceAppeared(const QString &service);
    // The first route whose service came onto the bus since the route was last tried; -1 for
    // none.
    int firstAppeared() const;

    QString m_appId;
    QString m_program;
    QDBusConnection m_bus;
    HotKeyTimeouts m_timeouts;
    QList<Route> m_routes;
    // Made when first tried, one for each route.
    std::vector<std::unique_ptr<HotKeyService>> m_services;
    std::optional<HotKeyCombination> m_wanted;
    // For each route, whether its service came onto the bus since the route was last tried.
    QList<bool> m_appeared;
    // The route being tried or holding; -1 before the first and after all failed.
    int m_current = -1;
    bool m_holding = false;
};
