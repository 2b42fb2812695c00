#pragma once

#include "session/ColorScheme.h"
#include "session/PortalSettingsOverride.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

// The desktop's appearance preference and its animation switch (Reduce Motion), read once
// from the xdg-desktop-portal Settings interface into a cache and kept current through the
// portal's SettingChanged signal. Reading is asynchronous: until the portal answers, and
// for good without a bus or a portal, the defaults hold (no preference; animations on).
// Change signals come only from the portal's own connection.
class PortalSettings : public QObject
{
    Q_OBJECT

public:
    static QString serviceName() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    static QString objectPath() { return QStringLiteral("/org/freedesktop/portal/desktop"); }
    static QString interfaceName() { return QStringLiteral("org.freedesktop.portal.Settings"); }

    // Starts the first read at once. `service` is the portal's bus name (tests put a fake
    // elsewhere); a value fixed by `override` is never read and never changes.
    explicit PortalSettings(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        const PortalSettingsOverride &override = PortalSettingsOverride::fromEnvironment(),
        const QString &service = serviceName(), QObject *parent = nullptr);

    ColorScheme colorScheme() const { return m_colorScheme; }
    // False when the user turned animations off: the program then reduces motion.
    bool animationsEnabled() const { return m_animationsEnabled; }

    // The first read has answered or failed; true at once when there was nothing to read.
    bool isLoaded() const { return m_pendingReads == 0; }

Q_SIGNALS:
    // Emitted only when the cached value really changes.
    void colorSchemeChanged(ColorScheme scheme);
    void animationsEnabledChanged(bool enabled);
    // Once, when the first read has finished (not emitted when isLoaded() was true at once).
    void loaded();

private Q_SLOTS:
    void settingChanged(const QDBusMessage &change);

private:
    enum class Setting { ColorScheme, Animations };

    void read(Setting setting);
    // Stores a value that arrived from the portal; unreadable values change nothing.
    void apply(Setting setting, const QVariant &value);

    QDBusConnection m_bus;
    QString m_service;
    ColorScheme m_colorScheme = ColorScheme::NoPreference;
    bool m_animationsEnabled = true;
    bool m_colorSchemeFixed = false;
    bool m_animationsFixed = false;
    // A change signal newer than the first read: the read's late answer must not undo it.
    bool m_colorSchemeChangeSeen = false;
    bool m_animationsChangeSeen = false;
    int m_pendingReads = 0;
};
