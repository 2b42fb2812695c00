#pragma once

#include "session/HotKeyService.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

// The desktop service that holds the hot key in a session where the program cannot take keys
// itself (Wayland): the GlobalShortcuts portal where it answers, else KDE's kglobalaccel,
// else on GNOME (before 48, which has the portal) one custom keybinding that runs the
// program. None: the desktop's own shortcut settings can run the program, whose second
// start shows or hides the launcher.
namespace SessionHotKeys {

// Whether XDG_CURRENT_DESKTOP's value (a colon-separated list) names GNOME.
bool isGnome(const QString &currentDesktop);

// The service for the program with desktop-file id `appId` whose executable is `program`;
// null when none answers.
std::unique_ptr<HotKeyService> find(const QString &appId, const QString &program,
    const QDBusConnection &bus = QDBusConnection::sessionBus(),
    const QString &currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

} // namespace SessionHotKeys
