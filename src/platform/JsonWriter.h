#pragma once

#include "platform/JsonValue.h"

#include <QByteArray>
#include <QJsonValue>

#include <string>

// The one place that turns JSON values into text, for every document we store:
// object members optionally sorted by key at every level, the forward slash in strings
// written as "\/", numbers as JsonValue holds them, non-ASCII text as UTF-8, not escaped,
// except a lone surrogate (which UTF-8 cannot hold) as \uXXXX, so that no text is lost.
// QJsonDocument can do neither the sorting nor the slash.
namespace JsonWriter {

struct Options
{
    bool pretty = false; // two-space indentation, one member or element per line
    bool sortedKeys = false; // members ordered by key (UTF-16 code units); else as stored
};

QByteArray write(const JsonValue &value, Options options);

// Appends `text` as a JSON string, quoted and escaped exactly as write() writes strings:
// for writers of a known document shape that build no tree.
void appendString(std::string &out, QStringView text);
// Through JsonValue::fromQJsonValue: a whole number is written without a fraction ("6",
// not "6.0"), infinity and NaN as null.
QByteArray write(const QJsonValue &value, Options options);

} // namespace JsonWriter
