#include "session/PortalSettings.h"

#include "session/PortalSettingValues.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcPortalSettings, "tilvane.session.portal-settings")

// The portal is started on demand by the bus; its backend may take a moment to come up.
constexpr int kReadTimeoutMs = 10000;

} // namespace

PortalSettings::PortalSettings(const QDBusConnection &bus, const PortalSettingsOverride &override,
    const QString &service, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(service)
{
    if (override.colorScheme) {
        m_colorScheme = *override.colorScheme;
        m_colorSchemeFixed = true;
    }
    if (override.animationsEnabled) {
        m_animationsEnabled = *override.animationsEnabled;
        m_animationsFixed = true;
    }
    if (!m_bus.isConnected() || (m_colorSchemeFixed && m_animationsFixed))
        return;
    // Listen before reading, so that no change between the read and the answer is missed. The
    // slot takes the whole message: a slot with a QDBusVariant parameter is refused while that
    // type has not been registered yet in this process.
    if (!m_bus.connect(m_service, objectPath(), interfaceName(), QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QDBusMessage))))
        qCWarning(lcPortalSettings) << "cannot follow the portal's setting changes";
    if (!m_colorSchemeFixed)
        read(Setting::ColorScheme);
    if (!m_animationsFixed)
        read(Setting::Animations);
}

void PortalSettings::settingChanged(const QDBusMessage &change)
{
    using namespace PortalSettingValues;
    if (change.signature() != u"ssv")
        return;
    const QString group = change.arguments().value(0).toString();
    const QString key = change.arguments().value(1).toString();
    const QVariant value = change.arguments().value(2);
    if (group == kAppearanceNamespace && key == kColorSchemeKey && !m_colorSchemeFixed) {
        m_colorSchemeChangeSeen = true;
        apply(Setting::ColorScheme, value);
    } else if (group == kGnomeInterfaceNamespace && key == kEnableAnimationsKey && !m_animationsFixed) {
        m_animationsChangeSeen = true;
        apply(Setting::Animations, value);
    }
}

void PortalSettings::read(Setting setting)
{
    using namespace PortalSettingValues;
    QDBusMessage call
        = QDBusMessage::createMethodCall(m_service, objectPath(), interfaceName(), QStringLiteral("Read"));
    if (setting == Setting::ColorScheme)
        call << kAppearanceNamespace << kColorSchemeKey;
    else
        call << kGnomeInterfaceNamespace << kEnableAnimationsKey;
    ++m_pendingReads;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, setting] {
        watcher->deleteLater();
        const bool superseded
            = setting == Setting::ColorScheme ? m_colorSchemeChangeSeen : m_animationsChangeSeen;
        // A portal without the key answers an error: the default stays.
        if (!watcher->isError() && !superseded)
            apply(setting, watcher->reply().arguments().value(0));
        if (--m_pendingReads == 0)
            Q_EMIT loaded();
    });
}

void PortalSettings::apply(Setting setting, const QVariant &value)
{
    if (setting == Setting::ColorScheme) {
        const std::optional<ColorScheme> scheme = PortalSettingValues::colorScheme(value);
        if (!scheme || *scheme == m_colorScheme)
            return;
        m_colorScheme = *scheme;
        Q_EMIT colorSchemeChanged(m_colorScheme);
    } else {
        const std::optional<bool> enabled = PortalSettingValues::animationsEnabled(value);
        if (!enabled || *enabled == m_animationsEnabled)
            return;
        m_animationsEnabled = *enabled;
        Q_EMIT animationsEnabledChanged(m_animationsEnabled);
    }
}
