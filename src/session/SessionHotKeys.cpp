#include "session/SessionHotKeys.h"

#include "session/GnomeCustomKeybinding.h"
#include "session/KGlobalAccelShortcut.h"
#include "session/PortalGlobalShortcuts.h"

#include <QLoggingCategory>

#include <algorithm>

namespace SessionHotKeys {

namespace {

Q_LOGGING_CATEGORY(sessionHotKeysLog, "tilvane.hotkey")

} // namespace

bool isGnome(const QString &currentDesktop)
{
    const QStringList names = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::any_of(names.cbegin(), names.cend(),
        [](const QString &name) { return name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0; });
}

std::unique_ptr<HotKeyService> find(
    const QString &appId, const QString &program, const QDBusConnection &bus, const QString &currentDesktop)
{
    if (PortalGlobalShortcuts::isOffered(bus))
        return std::make_unique<PortalGlobalShortcuts>(appId, bus);
    if (KGlobalAccelShortcut::isOffered(bus))
        return std::make_unique<KGlobalAccelShortcut>(appId, bus);
    if (isGnome(currentDesktop) && GnomeCustomKeybinding::isOffered())
        return std::make_unique<GnomeCustomKeybinding>(program);
    qCInfo(sessionHotKeysLog)
        << "No global-shortcut service in this session: bind the desktop's own shortcut to" << program
        << "(a second start shows or hides the launcher)";
    return nullptr;
}

} // namespace SessionHotKeys
