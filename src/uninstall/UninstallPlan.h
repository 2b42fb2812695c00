#pragma once

#include "platform/JsonValue.h"
#include "uninstall/RemovalEntry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The related files of one application and the folders in which removal is allowed.
struct UninstallPlan
{
    QUrl application;
    QString applicationName; // the name the catalogue shows, unchanged
    QSet<QString> matchingNames; // trimmed, lower-cased names for matching by name
    QSet<QString> bundleIdentifiers; // the application's and its embedded bundles'
    QSet<QString> groupIdentifiers; // application groups from the entitlements
    QUrl home; // the home folder whose Library was scanned
    QList<RemovalEntry> entries; // in the scanner's order
    // Standardised folder paths in which entries were found; an entry other than the
    // application may be removed only directly inside one of them.
    QSet<QString> allowedRoots;

    friend bool operator==(const UninstallPlan &, const UninstallPlan &) = default;

    JsonValue toJson() const;
    static std::optional<UninstallPlan> fromJson(const JsonValue &json);
};
