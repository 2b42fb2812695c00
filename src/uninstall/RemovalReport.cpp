/*
 * Turns a removal's outcome into JSON and back, and answers whether anything is left for the user
 * to act on. The two JSON directions share their key strings, so a key renamed in one must be
 * renamed in the other. Reading is all or nothing: one unreadable field rejects the whole report.
 */
#include "uninstall/RemovalReport.h"

#include "uninstall/RecordJson.h"

// Entries that cannot be selected are skipped, so remaining may hold items while this list is
// empty.
QList<RemovalEntry> RemovalReport::actionableRemaining() const
{
    QList<RemovalEntry> actionable;
    for (const RemovalEntry &entry : remaining) {
        if (entry.selectable)
            actionable.append(entry);
    }
    return actionable;
}

bool RemovalReport::hasFailures() const
{
    // Leftovers that the user cannot select do not count as failure by themselves; a recorded
    // failure text does, even with nothing left to select.
    return !actionableRemaining().isEmpty() || !failures.isEmpty();
}

JsonValue RemovalReport::toJson() const
{
    JsonValue json = JsonValue::object();
    json.insert(QStringLiteral("applicationName"), JsonValue::string(applicationName));
    json.insert(QStringLiteral("removed"), RecordJson::fromStringSet(removed));
    json.insert(QStringLiteral("failures"), RecordJson::fromStrings(failures));
    json.insert(QStringLiteral("remaining"), RecordJson::fromRecords(remaining));
    json.insert(QStringLiteral("permanentlyDeleted"), JsonValue::boolean(permanentlyDeleted));
    json.insert(QStringLiteral("trashedItems"), RecordJson::fromRecords(trashedItems));
    json.insert(QStringLiteral("accessDeniedPaths"), RecordJson::fromStringSet(accessDeniedPaths));
    return json;
}

std::optional<RemovalReport> RemovalReport::fromJson(const JsonValue &json)
{
    using namespace RecordJson;
    const auto applicationName = readString(json, QStringLiteral("applicationName"));
    const auto removed = readStringSet(json, QStringLiteral("removed"));
    const auto failures = readStrings(json, QStringLiteral("failures"));
    const auto remaining = readRecords<RemovalEntry>(json, QStringLiteral("remaining"));
    const auto permanentlyDeleted = readBool(json, QStringLiteral("permanentlyDeleted"));
    const auto trashedItems = readRecords<TrashedRemoval>(json, QStringLiteral("trashedItems"));
    const auto accessDeniedPaths = readStringSet(json, QStringLiteral("accessDeniedPaths"));
    if (!applicationName || !removed || !failures || !remaining || !permanentlyDeleted || !trashedItems
        || !accessDeniedPaths)
        return std::nullopt;
    // The values are matched to the fields by position, so this order must follow the declaration
    // order in the struct.
    return RemovalReport {*applicationName, *removed, *failures, *remaining, *permanentlyDeleted,
        *trashedItems, *accessDeniedPaths};
}
