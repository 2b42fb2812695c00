#pragma once

#include "session/ColorScheme.h"

#include <QString>
#include <QVariant>

#include <optional>

// The two desktop settings the program reads through the xdg-desktop-portal Settings
// interface, and how their values arrive there.
namespace PortalSettingValues {

inline const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
inline const QString kColorSchemeKey = QStringLiteral("color-scheme");
// GNOME's switch for animations; off means the user asked for reduced motion.
inline const QString kGnomeInterfaceNamespace = QStringLiteral("org.gnome.desktop.interface");
inline const QString kEnableAnimationsKey = QStringLiteral("enable-animations");

// The value inside any number of D-Bus variant wrappings (the portal's Read answers a variant
// that holds the variant of the value).
QVariant unwrap(const QVariant &value);

// "color-scheme": an integer, 1 dark, 2 light; 0 and any number the portal may add later
// mean no preference. None for a value of another type.
std::optional<ColorScheme> colorScheme(const QVariant &value);

// "enable-animations": a Boolean; none for a value of another type.
std::optional<bool> animationsEnabled(const QVariant &value);

} // namespace PortalSettingValues
