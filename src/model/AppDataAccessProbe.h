#pragma once

#include "model/AppDataAccessStatus.h"
#include "platform/HomeDirectory.h"

#include <QString>
#include <QStringList>

// Tells whether the launcher may read other applications' sandbox data, by listing their
// Flatpak application folders ("<home>/.var/app/<application id>"), where sandboxed Linux
// programs keep their settings, data and caches. The uninstaller needs that access to find
// related files inside those folders.
namespace AppDataAccessProbe {

// The Flatpak application id an identifier stands for: a desktop entry's id without its
// ".desktop" suffix, any other identifier as it is.
QString applicationId(const QString &bundleIdentifier);

// Probes `bundleIdentifiers` in the given order; the first whose application folder can be
// listed (Allowed) or is refused for any reason but its absence (Denied) decides, later ones
// are not looked at. Empty identifiers, and identifiers that are not one path component
// (which would name a folder outside ~/.var/app), are passed over. No identifier, or none
// with a folder, gives NoContainer. Never gives NotChecked or Checking; touches nothing.
AppDataAccessStatus check(const QStringList &bundleIdentifiers, const QString &home = HomeDirectory::path());

} // namespace AppDataAccessProbe
