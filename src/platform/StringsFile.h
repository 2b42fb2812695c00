#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// Reads a bundle's ".strings" files (such as "InfoPlist.strings" in a ".lproj" folder):
// a binary or XML property list, or the text form `"key" = "value";` in UTF-8 or UTF-16
// (byte-order mark) with /* */ and // comments. Values are strings; the reading is
// size-capped like the property-list reader's.
namespace StringsFile {

inline constexpr qint64 kMaxBytes = 1024 * 1024;

// nullopt when the data is neither form or the text is malformed.
std::optional<QVariantMap> parse(const QByteArray &data);

// nullopt when the file is missing, unreadable, larger than `maxBytes` or malformed.
std::optional<QVariantMap> read(const QString &path, qint64 maxBytes = kMaxBytes);

} // namespace StringsFile
