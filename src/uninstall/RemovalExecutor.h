#pragma once

#include "uninstall/RemovalEnvironment.h"
#include "uninstall/RemovalReport.h"
#include "uninstall/UninstallPlan.h"

#include <QSet>
#include <QString>
#include <QUrl>

// The removal executor: carries out the user's choice of a plan's entries. Every
// destructive step is guarded: the path must still be the item the scan found, no link,
// directly inside a folder where the scan found it; the application bundle must pass the
// precheck and must not run. Never call these on the main thread.
namespace AppManagement {

// Removes the chosen entries, then, with `includeDiscovered` and once the application
// bundle is gone, up to two more passes for selectable residuals that a fresh scan finds.
// Throws the first pass's RemovalError; later passes' errors become failure lines.
RemovalReport executeCleanup(const UninstallPlan &plan, const QSet<QString> &selected, bool permanently,
    bool includeDiscovered, const RemovalEnvironment &environment = {});

// One pass: removes the chosen entries in removal order (the application first). With
// `allowSystemAuthorization` it probes containers, moves related files to the Trash in one
// batch and hands denied permanent deletions to one administrator script run.
RemovalReport execute(const UninstallPlan &plan, const QSet<QString> &selected, bool permanently,
    bool allowSystemAuthorization, const RemovalEnvironment &environment = {});

// True when the item at `url` may be removed: not a link, and either the removable
// application bundle itself or an item directly inside one of `roots` (standardised
// folder paths) whose folder is no link.
bool safeRemovalPath(const QUrl &url, const QUrl &application, const QSet<QString> &roots);

} // namespace AppManagement
