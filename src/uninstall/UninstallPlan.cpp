/*
 * Converts an uninstall plan to and from JSON with its inputs, the entries found and the folders
 * in which removal is allowed. Both directions use the same keys, and a plan is restored only when
 * every field can be read.
 */
#include "uninstall/UninstallPlan.h"

#include "uninstall/RecordJson.h"

JsonValue UninstallPlan::toJson() const
{
    JsonValue json = JsonValue::object();
    json.insert(QStringLiteral("application"), RecordJson::fromUrl(application));
    json.insert(QStringLiteral("applicationName"), JsonValue::string(applicationName));
    json.insert(QStringLiteral("matchingNames"), RecordJson::fromStringSet(matchingNames));
    json.insert(QStringLiteral("bundleIdentifiers"), RecordJson::fromStringSet(bundleIdentifiers));
    json.insert(QStringLiteral("groupIdentifiers"), RecordJson::fromStringSet(groupIdentifiers));
    json.insert(QStringLiteral("home"), RecordJson::fromUrl(home));
    json.insert(QStringLiteral("entries"), RecordJson::fromRecords(entries));
    json.insert(QStringLiteral("allowedRoots"), RecordJson::fromStringSet(allowedRoots));
    return json;
}

// Reads each field into an optional first and checks them all together, so that no half-filled
// plan is ever returned.
std::optional<UninstallPlan> UninstallPlan::fromJson(const JsonValue &json)
{
    using namespace RecordJson;
    const auto application = readUrl(json, QStringLiteral("application"));
    const auto applicationName = readString(json, QStringLiteral("applicationName"));
    const auto matchingNames = readStringSet(json, QStringLiteral("matchingNames"));
    const auto bundleIdentifiers = readStringSet(json, QStringLiteral("bundleIdentifiers"));
    const auto groupIdentifiers = readStringSet(json, QStringLiteral("groupIdentifiers"));
    const auto home = readUrl(json, QStringLiteral("home"));
    const auto entries = readRecords<RemovalEntry>(json, QStringLiteral("entries"));
    const auto allowedRoots = readStringSet(json, QStringLiteral("allowedRoots"));
    if (!application || !applicationName || !matchingNames || !bundleIdentifiers || !groupIdentifiers || !home
        || !entries || !allowedRoots)
        return std::nullopt;
    // Filled by position in declaration order. Several neighbouring fields are string sets, so two
    // of them swapped would still compile and would silently exchange, for instance, bundle and
    // group identifiers.
    return UninstallPlan {*application, *applicationName, *matchingNames, *bundleIdentifiers,
        *groupIdentifiers, *home, *entries, *allowedRoots};
}
