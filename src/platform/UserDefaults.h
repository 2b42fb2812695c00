#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The program's user defaults: an INI file of QSettings in the user scope, named after the
// bundle identifier ("local.vantor.tilvane" gives the organisation "local.vantor" and the
// application "tilvane", so $XDG_CONFIG_HOME/local.vantor/tilvane.ini), so that a
// development preview with its own identifier keeps its own defaults.
namespace UserDefaults {

// Set once the first-run data-access request has been made.
inline const QString kStartupSystemPermissionPromptRequested
    = QStringLiteral("StartupSystemPermissionPromptRequestedV1");
// Set once launch at login was turned on by default, or the user chose it either way.
inline const QString kLaunchAtLoginDefaultApplied = QStringLiteral("LaunchAtLoginDefaultAppliedV1");
// A development preview's launch at login, which never touches the real entry; absent: on.
inline const QString kPreviewLaunchAtLogin = QStringLiteral("PreviewLaunchAtLogin");

// CFBundleIdentifier of the main bundle, "local.vantor.tilvane" outside a bundle.
QString bundleIdentifier();
// The identifier split at its last dot: the organisation before it, the application after.
QString organizationName();
QString applicationName();

std::unique_ptr<QSettings> open();

} // namespace UserDefaults
