#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// Reads and writes property lists (XML and binary) through libplist.
//
// Values map onto QVariant as: string → QString, boolean → bool, integer → qint64
// (quint64 above INT64_MAX), real → double, date → QDateTime (UTC), data → QByteArray,
// array → QVariantList, dictionary → QVariantMap. Property lists come from other
// applications' bundles, so reading is size-capped and never trusts the input.
namespace PropertyList {

// Bundles' Info.plist files are a few kilobytes; anything past this is not one.
inline constexpr qint64 kDefaultMaxBytes = 4 * 1024 * 1024;

// Parses XML or binary data whose top level is a dictionary; nullopt otherwise.
std::optional<QVariantMap> parseDictionary(const QByteArray &data);

// Reads the file at `path`; nullopt when it is missing, unreadable, larger than
// `maxBytes`, malformed or not a dictionary at the top.
std::optional<QVariantMap> readDictionary(const QString &path, qint64 maxBytes = kDefaultMaxBytes);

enum class Format { Xml, Binary };

// Serialises a dictionary built from the types above (others are skipped).
QByteArray serialize(const QVariantMap &dictionary, Format format);

} // namespace PropertyList
