#pragma once

#include "uninstall/RemovalEnvironment.h"
#include "uninstall/TrashPurgeResult.h"
#include "uninstall/TrashedRemoval.h"

#include <QList>

namespace AppManagement {

// Deletes this uninstall's Trash items for good, each only while it is still the very
// item the uninstall put there (same device and inode, no link) and lies directly in one
// of this user's Trash files/ folders; its .trashinfo goes with it. Items the system
// refuses go to one administrator script run when `allowSystemAuthorization` is set.
// Never throws; never call it on the main thread.
TrashPurgeResult purgeTrashedItems(const QList<TrashedRemoval> &items, bool allowSystemAuthorization,
    const RemovalEnvironment &environment = {});

} // namespace AppManagement
