#pragma once

#include "platform/JsonValue.h"
#include "uninstall/RemovalEntry.h"
#include "uninstall/TrashedRemoval.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The outcome of a removal, as shown to the user and merged by later clean-ups and purges.
struct RemovalReport
{
    QString applicationName;
    QSet<QString> removed; // ids no longer at their place
    QStringList failures; // "path：reason", one per path not removed
    QList<RemovalEntry> remaining; // what a fresh scan still finds
    bool permanentlyDeleted = false;
    QList<TrashedRemoval> trashedItems; // moved to the Trash and not purged
    // Ids whose removal the system's privacy protection refused; while not empty the
    // report is kept in the resume file.
    QSet<QString> accessDeniedPaths;

    // The entries of remaining that the user may still remove, in order.
    QList<RemovalEntry> actionableRemaining() const;
    bool hasFailures() const;

    friend bool operator==(const RemovalReport &, const RemovalReport &) = default;

    JsonValue toJson() const;
    static std::optional<RemovalReport> fromJson(const JsonValue &json);
};
