#pragma once

#include "platform/JsonValue.h"
#include "uninstall/RemovalReport.h"
#include "uninstall/UninstallPlan.h"

#include <QByteArray>

#include <optional>

// The document of "uninstall-resume.json": the plan and the report of an uninstall whose
// removal the system refused until access is granted.
struct PendingUninstall
{
    UninstallPlan plan;
    RemovalReport report;

    friend bool operator==(const PendingUninstall &, const PendingUninstall &) = default;

    JsonValue toJson() const;
    static std::optional<PendingUninstall> fromJson(const JsonValue &json);

    // The file's bytes: compact UTF-8 JSON. Reading gives nullopt for a document that is
    // not valid JSON or lacks any required field: there is no partial result.
    QByteArray toJsonData() const;
    static std::optional<PendingUninstall> fromJsonData(const QByteArray &data);
};
