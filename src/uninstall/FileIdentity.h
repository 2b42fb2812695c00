#pragma once

#include "platform/JsonValue.h"

#include <QHashFunctions>

#include <optional>

// Identity of one file-system object, taken without following a final symbolic link.
// Every destructive step compares it again before acting, so a path that now names
// another object is left alone.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;

    // Both numbers are written as exact JSON integers; reading refuses a value that is
    // negative, not an integer or above 2^64 - 1 instead of rounding or truncating it.
    JsonValue toJson() const;
    static std::optional<FileIdentity> fromJson(const JsonValue &json);
};

size_t qHash(const FileIdentity &identity, size_t seed = 0);
