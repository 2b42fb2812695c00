/*
 * Stores a plan and its report as one JSON object and restores them, parsing the bytes first and
 * the two records second; a failure at either stage gives nullopt.
 */
#include "uninstall/PendingUninstall.h"

#include "uninstall/RecordJson.h"

JsonValue PendingUninstall::toJson() const
{
    return JsonValue::object(
        {{QStringLiteral("plan"), plan.toJson()}, {QStringLiteral("report"), report.toJson()}});
}

std::optional<PendingUninstall> PendingUninstall::fromJson(const JsonValue &json)
{
    // Left non-const so that both records can be moved out below instead of copied.
    auto plan = RecordJson::readRecord<UninstallPlan>(json, QStringLiteral("plan"));
    auto report = RecordJson::readRecord<RemovalReport>(json, QStringLiteral("report"));
    if (!plan || !report)
        return std::nullopt;
    return PendingUninstall {std::move(*plan), std::move(*report)};
}

QByteArray PendingUninstall::toJsonData() const
{
    return toJson().serialize();
}

std::optional<PendingUninstall> PendingUninstall::fromJsonData(const QByteArray &data)
{
    const std::optional<JsonValue> json = JsonValue::parse(data);
    if (!json)
        return std::nullopt;
    return fromJson(*json);
}
