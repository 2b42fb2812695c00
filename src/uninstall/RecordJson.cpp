/*
 * Converts single fields between Qt types and JSON. The scalar readers look up the key and leave
 * the type check to the value's own conversion; the URL and set readers build on the string and
 * list readers and pass their failures on.
 */
#include "uninstall/RecordJson.h"

#include "uninstall/FileUrls.h"

namespace RecordJson {

JsonValue fromUrl(const QUrl &url)
{
    return JsonValue::string(FileUrls::text(url));
}

JsonValue fromStrings(const QStringList &strings)
{
    JsonValue array = JsonValue::array();
    for (const QString &text : strings)
        array.append(JsonValue::string(text));
    return array;
}

JsonValue fromStringSet(const QSet<QString> &strings)
{
    // Sorted so that the same set always gives the same text.
    QStringList sorted(strings.begin(), strings.end());
    sorted.sort();
    return fromStrings(sorted);
}

std::optional<QString> readString(const JsonValue &object, const QString &key)
{
    const JsonValue *value = object.find(key);
    // find gives a null pointer for a missing key, so it must be tested before the conversion.
    return value ? value->toString() : std::nullopt;
}

std::optional<bool> readBool(const JsonValue &object, const QString &key)
{
    const JsonValue *value = object.find(key);
    return value ? value->toBool() : std::nullopt;
}

std::optional<qint64> readInt64(const JsonValue &object, const QString &key)
{
    const JsonValue *value = object.find(key);
    return value ? value->toInt64() : std::nullopt;
}

std::optional<quint64> readUInt64(const JsonValue &object, const QString &key)
{
    const JsonValue *value = object.find(key);
    return value ? value->toUInt64() : std::nullopt;
}

std::optional<QUrl> readUrl(const JsonValue &object, const QString &key)
{
    const std::optional<QString> text = readString(object, key);
    // Text that is a proper string is still refused when FileUrls::parse rejects it, for example a
    // relative path or a URL with a host.
    return text ? FileUrls::parse(*text) : std::nullopt;
}

std::optional<QStringList> readStrings(const JsonValue &object, const QString &key)
{
    const JsonValue *value = object.find(key);
    // The kind is checked first so that another type is refused rather than read as a list; an
    // empty array is valid and gives an empty list.
    if (!value || value->kind() != JsonValue::Kind::Array)
        return std::nullopt;
    QStringList strings;
    for (const JsonValue &item : value->items()) {
        std::optional<QString> text = item.toString();
        // One bad element rejects the whole list: ["a", 3] gives nullopt, not a list holding just
        // "a".
        if (!text)
            return std::nullopt;
        strings.append(*text);
    }
    return strings;
}

std::optional<QSet<QString>> readStringSet(const JsonValue &object, const QString &key)
{
    const std::optional<QStringList> strings = readStrings(object, key);
    if (!strings)
        return std::nullopt;
    // Repeated strings merge here without an error, so ["a", "a"] reads as a set of one.
    return QSet<QString>(strings->begin(), strings->end());
}

} // namespace RecordJson
