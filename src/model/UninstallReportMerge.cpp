/*
 * Folds the outcome of a later clean-up or purge into the report kept so far. Each function builds
 * and returns a new report and leaves its arguments unchanged. Old failure lines are matched to
 * ids by their text, so the "id：" prefix written by afterFailedCleanup is also what lets a later
 * merge drop those lines.
 */
#include "model/UninstallReportMerge.h"

#include "platform/NameOrder.h"

#include <QStringList>

#include <algorithm>

namespace UninstallReportMerge {
namespace {

const QString kColon = QStringLiteral("：");

// The lines that are not about one of `ids`: a line is about an id when it starts with the
// id directly followed by the full-width colon (a line about a path inside it stays).
QStringList withoutLinesAbout(const QStringList &lines, const QSet<QString> &ids)
{
    QStringList kept;
    for (const QString &line : lines) {
        // The colon keeps "/a/b" from matching a line about "/a/bc" or "/a/b/c".
        const bool about = std::any_of(
            ids.cbegin(), ids.cend(), [&](const QString &id) { return line.startsWith(id + kColon); });
        if (!about)
            kept.append(line);
    }
    return kept;
}

} // namespace

RemovalReport afterCleanup(
    const RemovalReport &old, const RemovalReport &result, const QSet<QString> &cleaned)
{
    RemovalReport merged;
    merged.applicationName = old.applicationName;
    merged.removed = old.removed | result.removed;
    merged.failures = withoutLinesAbout(old.failures, cleaned) + result.failures;
    merged.remaining = result.remaining;
    // The old flag stands, whatever the clean-up's own result says.
    merged.permanentlyDeleted = old.permanentlyDeleted;
    merged.trashedItems = old.trashedItems + result.trashedItems;
    // Removal is subtracted last, so it wins. With old {a, b}, cleaned {a} and a denied again, the
    // set is {a, b}; if the result also removed b, {a} is left.
    merged.accessDeniedPaths
        = ((old.accessDeniedPaths - cleaned) | result.accessDeniedPaths) - result.removed;
    return merged;
}

RemovalReport afterFailedCleanup(
    const RemovalReport &old, const QSet<QString> &cleaned, const QString &description)
{
    QStringList ids(cleaned.cbegin(), cleaned.cend());
    // QSet has no stable iteration order, so sorting keeps the lines the same from run to run.
    std::sort(ids.begin(), ids.end(), NameOrder::codePointLess);
    RemovalReport report = old;
    for (const QString &id : std::as_const(ids))
        report.failures.append(id + kColon + description);
    return report;
}

RemovalReport afterPurge(const RemovalReport &remembered, const TrashPurgeResult &purge)
{
    QSet<QString> trashedIds;
    for (const TrashedRemoval &item : remembered.trashedItems)
        trashedIds.insert(item.id());
    RemovalReport report;
    report.applicationName = remembered.applicationName;
    report.removed = remembered.removed;
    report.remaining = remembered.remaining;
    report.failures = withoutLinesAbout(remembered.failures, trashedIds) + purge.failures;
    // Once true it stays true. Otherwise both halves must be empty: one item left in the Trash, or
    // one actionable remaining entry, keeps it false.
    report.permanentlyDeleted = remembered.permanentlyDeleted
        || (purge.remaining.isEmpty() && remembered.actionableRemaining().isEmpty());
    report.trashedItems = purge.remaining;
    report.accessDeniedPaths = (remembered.accessDeniedPaths - trashedIds) | purge.accessDeniedPaths;
    return report;
}

} // namespace UninstallReportMerge
