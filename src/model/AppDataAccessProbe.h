#pragma once

#include "model/AppDataAccessStatus.h"
#include "platform/HomeDirectory.h"

#include <QString>
#include <QStringList>

// Tells whether the launcher may read other applications' sandbox data, by listing the data
// folder of their containers ("<home>/Library/Containers/<identifier>/Data"). The uninstaller
// needs that access to find related files inside the containers.
namespace AppDataAccessProbe {

// Probes `bundleIdentifiers` in the given order; the first whose data folder can be listed
// (Allowed) or is refused for any reason but its absence (Denied) decides, later ones are
// not looked at. Empty identifiers, and identifiers that are not one path component (which
// would name a folder outside the containers), are passed over. No identifier, or none with
// a data folder, gives NoContainer. Never gives NotChecked or Checking; touches nothing.
AppDataAccessStatus check(const QStringList &bundleIdentifiers, const QString &home = HomeDirectory::path());

} // namespace AppDataAccessProbe
