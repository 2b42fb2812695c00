/*
 * Holds one hot key through an ordered list of services, trying one at a time. bind() stores the
 * combination and starts tryRoute(), which binds the service at an index; that service's signals
 * come back with the index and either settle the attempt or move it to the next route. These steps
 * share m_current, m_wanted and m_holding: an answer from a route that is not current, or one
 * after the combination was withdrawn, is dropped. Once the list is exhausted m_current is -1, and
 * a service registering on the bus starts the attempts again.
 */
#include "session/SessionHotKeys.h"

#include "platform/DesktopNames.h"
#include "session/GnomeCustomKeybinding.h"
#include "session/KGlobalAccelShortcut.h"
#include "session/PortalGlobalShortcuts.h"

#include <QDBusServiceWatcher>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(sessionHotKeysLog, "tilvane.hotkey")

} // namespace

bool SessionHotKeys::isGnome(const QString &currentDesktop)
{
    return DesktopNames::includes(currentDesktop, QLatin1String("GNOME"));
}

bool SessionHotKeys::isKde(const QString &currentDesktop)
{
    return DesktopNames::includes(currentDesktop, QLatin1String("KDE"));
}

QList<SessionHotKeys::Route> SessionHotKeys::routesFor(const QString &currentDesktop)
{
    // KDE is tested first, so a value that names both desktops gets the KDE routes.
    if (isKde(currentDesktop))
        return {Route::Portal, Route::KGlobalAccel};
    if (isGnome(currentDesktop))
        return {Route::Portal, Route::GnomeKeybinding};
    return {Route::Portal};
}

SessionHotKeys::SessionHotKeys(const QString &appId, const QString &program, const QDBusConnection &bus,
    const QString &currentDesktop, HotKeyTimeouts timeouts, QObject *parent)
    : HotKeyService(parent)
    , m_appId(appId)
    , m_program(program)
    , m_bus(bus)
    , m_timeouts(timeouts)
    , m_routes(routesFor(currentDesktop))
    , m_appeared(m_routes.size(), false)
{
    m_services.resize(m_routes.size());
    auto *watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(m_bus);
    watcher->setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    // A route with an empty service name is not watched, so its m_appeared flag stays false.
    for (const Route route : std::as_const(m_routes)) {
        if (const QString name = serviceName(route); !name.isEmpty())
            watcher->addWatchedService(name);
    }
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &SessionHotKeys::serviceAppeared);
}

SessionHotKeys::~SessionHotKeys() = default;

QString SessionHotKeys::name() const
{
    if (m_current < 0 || !m_services[m_current])
        return QStringLiteral("no service");
    return m_services[m_current]->name();
}

QString SessionHotKeys::serviceName(Route route)
{
    switch (route) {
    case Route::Portal:
        return PortalGlobalShortcuts::serviceName();
    case Route::KGlobalAccel:
        return KGlobalAccelShortcut::serviceName();
    case Route::GnomeKeybinding:
        // Written into the settings, which nothing has to run for.
        break;
    }
    return {};
}

std::optional<SessionHotKeys::Route> SessionHotKeys::holder() const
{
    // m_holding is set only for the current route and cleared before m_current moves on, so the
    // index is valid below.
    if (!m_holding)
        return std::nullopt;
    return m_routes.at(m_current);
}

HotKeyService &SessionHotKeys::service(int index)
{
    // A reference to the slot itself: the assignments below fill it, and later calls return the
    // same object.
    std::unique_ptr<HotKeyService> &made = m_services[index];
    if (made)
        return *made;
    switch (m_routes.at(index)) {
    case Route::Portal:
        made = std::make_unique<PortalGlobalShortcuts>(
            m_appId, m_bus, PortalGlobalShortcuts::serviceName(), m_timeouts);
        break;
    case Route::KGlobalAccel:
        made = std::make_unique<KGlobalAccelShortcut>(m_appId, m_bus, m_timeouts);
        break;
    case Route::GnomeKeybinding:
        made = std::make_unique<GnomeCustomKeybinding>(m_program, m_bus);
        break;
    }
    // The handlers capture the index, so that a late answer from a route already left can be told
    // from the current one's.
    connect(made.get(), &HotKeyService::held, this, [this, index] { routeHeld(index); });
    connect(made.get(), &HotKeyService::failed, this,
        [this, index](const QString &reason) { routeFailed(index, reason); });
    connect(made.get(), &HotKeyService::declined, this, [this, index] { routeDeclined(index); });
    connect(made.get(), &HotKeyService::activated, this, [this, index] {
        if (index == m_current && m_holding)
            Q_EMIT activated();
    });
    return *made;
}

void SessionHotKeys::bind(const std::optional<HotKeyCombination> &combination)
{
    m_wanted = combination;
    m_holding = false;
    if (!m_wanted) {
        // m_current stays, so the next bind() starts at this route again.
        if (m_current >= 0)
            service(m_current).bind(std::nullopt);
        return;
    }
    // -1 becomes 0, the first route; with m_current at 1, route 0 is not asked again.
    tryRoute(std::max(m_current, 0));
}

void SessionHotKeys::tryRoute(int index)
{
    if (index >= m_routes.size()) {
        // Also where the service came while its route was still being tried and failing.
        if (const int appeared = firstAppeared(); appeared >= 0) {
            // This does not loop by itself, because each attempt clears its route's flag: with
            // only flag 0 set, routes 0 and 1 are tried once more, and then the list ends unless
            // another service appeared meanwhile.
            tryRoute(appeared);
            return;
        }
        // Set before failed() goes out, so that a bind() from a connected slot starts at the first
        // route.
        m_current = -1;
        qCInfo(sessionHotKeysLog).noquote()
            << "No service of this desktop holds the hot key: bind the desktop's own shortcut to" << m_program
            << "(a second start shows or hides the launcher)";
        Q_EMIT failed(QStringLiteral("no service of this desktop holds the hot key"));
        return;
    }
    m_current = index;
    // Cleared before binding, so that a registration during the attempt still counts as new.
    m_appeared[index] = false;
    service(index).bind(m_wanted);
}

void SessionHotKeys::serviceAppeared(const QString &serviceName)
{
    for (int index = 0; index < m_routes.size(); ++index) {
        if (SessionHotKeys::serviceName(m_routes.at(index)) == serviceName)
            m_appeared[index] = true;
    }
    // Only where every route failed: a route that holds the key keeps it, one under way
    // answers first, and one the user declined stays declined.
    if (!m_wanted || m_current >= 0)
        return;
    qCInfo(sessionHotKeysLog).noquote()
        << serviceName << "came onto the bus: the hot key is tried there again";
    // Only names taken from m_routes are watched, so the loop above has just set a flag and the
    // index is not -1 here.
    tryRoute(firstAppeared());
}

int SessionHotKeys::firstAppeared() const
{
    return int(m_appeared.indexOf(true));
}

void SessionHotKeys::routeHeld(int index)
{
    if (index != m_current || !m_wanted)
        return;
    m_holding = true;
    qCInfo(sessionHotKeysLog).noquote()
        << "The hot key" << m_wanted->portalTrigger() << "is held by" << service(index).name();
    Q_EMIT held();
}

void SessionHotKeys::routeDeclined(int index)
{
    if (index != m_current || !m_wanted)
        return;
    // Unlike after a failure, m_current keeps this route: serviceAppeared() then starts nothing,
    // and the next bind() asks here again.
    m_holding = false;
    qCInfo(sessionHotKeysLog).noquote()
        << QStringLiteral("The user declined the hot key in %1; no other service is asked")
               .arg(service(index).name());
    Q_EMIT declined();
}

void SessionHotKeys::routeFailed(int index, const QString &reason)
{
    if (index != m_current || !m_wanted)
        return;
    m_holding = false;
    qCInfo(sessionHotKeysLog).noquote() << service(index).name() << "does not hold the hot key:" << reason;
    // Whatever it took on the way is given back.
    service(index).bind(std::nullopt);
    // With two routes, a failure at 0 leads to 1, and one at 1 leads to 2, the list's size, where
    // tryRoute() ends the round or starts over.
    tryRoute(index + 1);
}
