#pragma once

#include "uninstall/RemovalReport.h"
#include "uninstall/TrashPurgeResult.h"
#include "uninstall/TrashedRemoval.h"
#include "uninstall/UninstallPlan.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

struct RemovalEnvironment;

// What the uninstall flow of the model asks of the uninstaller, one operation per step. The
// default is the real precheck, scanner, executor and purge; tests put fakes here. Every
// operation but the precheck runs on a worker thread and must touch nothing of the model.
struct UninstallEngine
{
    // Nothing when the application may be removed, else the sentence that says why not.
    // Runs on the main thread.
    using Precheck = std::function<std::optional<QString>(const QUrl &application)>;
    // The plan of an application from its bundle, its catalogue name and its bundle
    // identifier (empty: none known). Never fails.
    using Planner
        = std::function<UninstallPlan(const QUrl &application, const QString &name, const QString &bundleID)>;
    // A fresh scan for the inputs of a plan (application, names, identifiers, groups, home):
    // the same inputs with the entries and the roots found now. Never fails.
    using Rescan = std::function<UninstallPlan(const UninstallPlan &inputs)>;
    // Removes the selected entries of a plan; throws LocalizedError when nothing could start.
    using Cleanup = std::function<RemovalReport(
        const UninstallPlan &plan, const QSet<QString> &selected, bool permanently, bool includeDiscovered)>;
    // Deletes the given Trash items for good, with administrator authorisation allowed.
    using Purge = std::function<TrashPurgeResult(const QList<TrashedRemoval> &items)>;

    Precheck unavailableReason;
    Planner plan;
    Rescan rescan;
    Cleanup cleanup;
    Purge purge;

    // The real uninstaller on the current user's home, Trash and administrator shell.
    UninstallEngine();
    // The real uninstaller with these shell, Trash folders and scan folders (tests).
    explicit UninstallEngine(const RemovalEnvironment &environment);
};
