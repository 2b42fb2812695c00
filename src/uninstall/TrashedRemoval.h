#pragma once

#include "platform/JsonValue.h"
#include "uninstall/FileIdentity.h"

#include <QString>
#include <QUrl>

#include <optional>

// One item that this uninstall moved to the Trash, where it now lies.
struct TrashedRemoval
{
    QUrl url; // location in the Trash after the move
    FileIdentity identity; // taken right after the move

    // Standardised path of url, formed as RemovalEntry::id().
    QString id() const;

    friend bool operator==(const TrashedRemoval &, const TrashedRemoval &) = default;

    JsonValue toJson() const;
    static std::optional<TrashedRemoval> fromJson(const JsonValue &json);
};
