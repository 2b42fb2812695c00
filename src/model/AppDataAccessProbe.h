#pragma once

#include "model/AppDataAccessStatus.h"
#include "platform/HomeDirectory.h"

#include <QString>
#include <QStringList>

#include <functional>

// Tells whether the launcher may read other applications' sandbox data, by listing their
// Flatpak application folders ("<home>/.var/app/<application id>"), where sandboxed Linux
// programs keep their settings, data and caches. The uninstaller needs that access to find
// related files inside those folders.
namespace AppDataAccessProbe {

// Opens the folder at a path for listing and closes it again: 0 when it could be listed,
// else the error number of the failure.
using ListFolder = std::function<int(const QString &folder)>;

// The probe's own way of listing a folder.
int listFolder(const QString &folder);

// Probes `bundleIdentifiers` in the given order; the first whose application folder can be
// listed (Allowed) or whose listing is refused (EACCES, EPERM: Denied) decides, later ones
// are not looked at. Any other failure (no folder, a file in its place, a link loop, an I/O
// error) says nothing about the launcher's rights, and the next identifier is probed. Empty
// identifiers, and identifiers that are not one path component (which would name a folder
// outside ~/.var/app), are passed over. No identifier, or none with a folder, gives
// NoContainer. Never gives NotChecked or Checking; touches nothing.
AppDataAccessStatus check(const QStringList &bundleIdentifiers, const QString &home = HomeDirectory::path(),
    const ListFolder &list = listFolder);

} // namespace AppDataAccessProbe
