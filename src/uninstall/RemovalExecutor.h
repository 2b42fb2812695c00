#pragma once

#include "uninstall/RemovalEnvironment.h"
#include "uninstall/RemovalReport.h"
#include "uninstall/UninstallPlan.h"

#include <QFlags>
#include <QSet>
#include <QString>
#include <QUrl>

// The removal executor: carries out the user's choice of a plan's entries. Every
// destructive step is guarded: the path must still be the item the scan found, no link,
// directly inside a folder where the scan found it; the application bundle must pass the
// precheck and must not run. Never call these on the main thread.
namespace AppManagement {

// How a removal runs.
enum class RemovalOption {
    // Delete the entries instead of moving them to the Trash.
    DeletePermanently = 0x1,
    // One pass: probe containers, move related files to the Trash in one batch and hand
    // denied permanent deletions to one administrator script run.
    AllowSystemAuthorization = 0x2,
    // A cleanup: once the application bundle is gone, also remove the selectable residuals
    // that a fresh scan finds.
    IncludeDiscovered = 0x4,
};
Q_DECLARE_FLAGS(RemovalOptions, RemovalOption)

// Removes the chosen entries (its first pass with AllowSystemAuthorization), then, with
// IncludeDiscovered, up to two more passes for residuals. Throws the first pass's
// RemovalError; later passes' errors become failure lines.
RemovalReport executeCleanup(const UninstallPlan &plan, const QSet<QString> &selected, RemovalOptions options,
    const RemovalEnvironment &environment = {});

// One pass: removes the chosen entries in removal order (the application first), as
// DeletePermanently and AllowSystemAuthorization say.
RemovalReport execute(const UninstallPlan &plan, const QSet<QString> &selected, RemovalOptions options,
    const RemovalEnvironment &environment = {});

// True when the item at `url` may be removed: not a link, and either the removable
// application bundle itself or an item directly inside one of `roots` (standardised
// folder paths) whose folder is no link.
bool safeRemovalPath(const QUrl &url, const QUrl &application, const QSet<QString> &roots);

} // namespace AppManagement

Q_DECLARE_OPERATORS_FOR_FLAGS(AppManagement::RemovalOptions)
