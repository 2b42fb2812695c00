#pragma once

#include "uninstall/RemovalReport.h"
#include "uninstall/TrashPurgeResult.h"

#include <QSet>
#include <QString>

// How a report changes when a clean-up or a purge of its uninstall has run: the user keeps
// one report per uninstall, and every later step is merged into it.
namespace UninstallReportMerge {

// After a clean-up of `cleaned` that gave `result`: removed and Trash items add up, the old
// failure lines about a cleaned id ("id：…") give way to the new lines, what remains is the
// new scan's, and the cleaned ids are no longer denied unless the clean-up was denied again.
RemovalReport afterCleanup(
    const RemovalReport &old, const RemovalReport &result, const QSet<QString> &cleaned);

// After a clean-up of `cleaned` that could not start: one line per cleaned id, in ascending
// order, "id：" + `description`, after the old lines; nothing else changes.
RemovalReport afterFailedCleanup(
    const RemovalReport &old, const QSet<QString> &cleaned, const QString &description);

// After a purge of `remembered`'s Trash items: their old failure lines give way to the
// purge's, the items still in the Trash stay listed, and the report counts as permanently
// deleted once nothing is left in the Trash nor to clean.
RemovalReport afterPurge(const RemovalReport &remembered, const TrashPurgeResult &purge);

} // namespace UninstallReportMerge
