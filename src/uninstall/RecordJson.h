#pragma once

#include "platform/JsonValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Field readers and writers shared by the uninstaller's records. A reader gives nullopt
// when the key is missing or holds a value of another type: one such field makes the
// whole document unreadable.
namespace RecordJson {

JsonValue fromUrl(const QUrl &url);
JsonValue fromStrings(const QStringList &strings);
JsonValue fromStringSet(const QSet<QString> &strings);

std::optional<QString> readString(const JsonValue &object, const QString &key);
std::optional<bool> readBool(const JsonValue &object, const QString &key);
std::optional<qint64> readInt64(const JsonValue &object, const QString &key);
std::optional<quint64> readUInt64(const JsonValue &object, const QString &key);
std::optional<QUrl> readUrl(const JsonValue &object, const QString &key);
std::optional<QStringList> readStrings(const JsonValue &object, const QString &key);
std::optional<QSet<QString>> readStringSet(const JsonValue &object, const QString &key);

// A list of records: every element must read, or the list does not.
template <typename Record> JsonValue fromRecords(const QList<Record> &records)
{
    JsonValue array = JsonValue::array();
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

template <typename Record>
std::optional<QList<Record>> readRecords(const JsonValue &object, const QString &key)
{
    const JsonValue *value = object.find(key);
    if (!value || value->kind() != JsonValue::Kind::Array)
        return std::nullopt;
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(value->items().size()));
    for (const JsonValue &item : value->items()) {
        std::optional<Record> record = Record::fromJson(item);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

template <typename Record> std::optional<Record> readRecord(const JsonValue &object, const QString &key)
{
    const JsonValue *value = object.find(key);
    if (!value)
        return std::nullopt;
    return Record::fromJson(*value);
}

} // namespace RecordJson
