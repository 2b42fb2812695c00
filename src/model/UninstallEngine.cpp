/*
 * Binds the five uninstall operations to AppManagement's functions, so a caller can replace any of
 * them with another function. The default constructor delegates with a default-built environment,
 * which leaves a single place where the wiring is done. The lambdas share one constant environment
 * through a shared_ptr, so it lives as long as any copy of them, even after the engine or the
 * constructor's argument is gone.
 */
#include "model/UninstallEngine.h"

#include "uninstall/AppManagement.h"
#include "uninstall/RelatedFileScan.h"
#include "uninstall/RemovalEnvironment.h"
#include "uninstall/RemovalExecutor.h"
#include "uninstall/RemovalPlan.h"
#include "uninstall/TrashPurge.h"

#include <memory>

UninstallEngine::UninstallEngine()
    : UninstallEngine(RemovalEnvironment {})
{ }

UninstallEngine::UninstallEngine(const RemovalEnvironment &environment)
{
    // One copy shared by the operations; the workers only read it.
    const auto shared = std::make_shared<const RemovalEnvironment>(environment);
    unavailableReason = [](const QUrl &application) { return AppManagement::unavailableReason(application); };
    plan = [shared](const QUrl &application, const QString &name, const QString &bundleID) {
        return AppManagement::removalPlan(application, name, bundleID, AppManagement::defaultHomeUrl(),
            std::nullopt, shared->scanLocations);
    };
    rescan = [shared](const UninstallPlan &inputs) {
        return AppManagement::rescannedPlan(inputs, shared->scanLocations);
    };
    // The two booleans become option flags here, and `selected` limits which of the plan's entries
    // are removed.
    cleanup = [shared](const UninstallPlan &plan, const QSet<QString> &selected, bool permanently,
                  bool includeDiscovered) {
        AppManagement::RemovalOptions options;
        options.setFlag(AppManagement::RemovalOption::DeletePermanently, permanently);
        options.setFlag(AppManagement::RemovalOption::IncludeDiscovered, includeDiscovered);
        return AppManagement::executeCleanup(plan, selected, options, *shared);
    };
    purge = [shared](const QList<TrashedRemoval> &items) {
        return AppManagement::purgeTrashedItems(items, true, *shared);
    };
}
