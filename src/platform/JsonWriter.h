#pragma once

#include <QByteArray>
#include <QJsonValue>

// Serialises JSON the way our documents are stored, which QJsonDocument cannot:
// object members optionally sorted by key at every level, and the forward slash in
// strings written as "\/". Numbers that hold a whole value are written without a
// fraction ("6", not "6.0"). Non-ASCII text is written as UTF-8, not escaped.
namespace JsonWriter {

struct Options
{
    bool pretty = false; // two-space indentation, one member or element per line
    bool sortedKeys = false; // members ordered by key (UTF-16 code units)
};

QByteArray write(const QJsonValue &value, Options options);

} // namespace JsonWriter
