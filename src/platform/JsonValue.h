#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A JSON document tree that keeps integers exact.
//
// The uninstaller's resume file stores device and inode numbers as unsigned 64-bit integers; QJsonValue
// holds numbers as doubles and would silently round anything above 2^53. Numbers are kept
// here as their literal text and converted on request, with range checks.
//
// `serialize()` writes compact output with keys in the order they were added; JsonWriter
// writes the other forms (indented, keys sorted).
class JsonValue
{
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<QString, JsonValue>;

    JsonValue() = default;
    static JsonValue null() { return JsonValue(); }
    static JsonValue boolean(bool value);
    static JsonValue string(const QString &value);
    static JsonValue integer(qint64 value);
    static JsonValue unsignedInteger(quint64 value);
    // A whole value that fits in 64 bits is written without a fraction ("6", not "6.0");
    // infinity and NaN, which JSON cannot hold, become null.
    static JsonValue real(double value);
    static JsonValue array(std::vector<JsonValue> items = {});
    static JsonValue object(std::vector<Member> members = {});
    // Numbers as `real` gives them, objects with the members in the order of their keys.
    static JsonValue fromQJsonValue(const QJsonValue &value);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Typed reads: nullopt when the value has another kind or does not fit.
    std::optional<bool> toBool() const;
    std::optional<QString> toString() const;
    // Only plain integer literals ("-12", "0", "18446744073709551615") are integers.
    std::optional<qint64> toInt64() const;
    std::optional<quint64> toUInt64() const;
    // A number's text exactly as it was read or made; empty for other kinds.
    QString numberLiteral() const { return m_kind == Kind::Number ? m_text : QString(); }

    // Arrays.
    const std::vector<JsonValue> &items() const { return m_items; }
    void append(JsonValue item) { m_items.push_back(std::move(item)); }

    // Objects. A key given twice reads as its last value, as other JSON readers do.
    const std::vector<Member> &members() const { return m_members; }
    const JsonValue *find(const QString &key) const;
    void insert(const QString &key, JsonValue value);

    // Compact output (JsonWriter::write with default options).
    QByteArray serialize() const;

    // Parses a complete UTF-8 document (surrounding white space allowed); nullopt for
    // anything that is not valid JSON, including invalid UTF-8. An escaped lone surrogate
    // ("\udc00") is valid JSON and is kept as that code unit.
    static std::optional<JsonValue> parse(const QByteArray &data);

    // Nesting deeper than this is refused rather than risking the stack.
    static constexpr int kMaxDepth = 256;

private:
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    QString m_text; // string value, or a number's literal text
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;

    friend class JsonParser;
};
