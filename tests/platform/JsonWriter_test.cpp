/*
 * Compares the writer's bytes with literal text, then reads them back with JsonValue and with Qt's
 * reader to show that values survive. The same two options, pretty and sortedKeys, are used for
 * Qt's JSON values and for JsonValue trees. Text stays UTF-8 where it can; slashes, control
 * characters and surrogates without a partner are escaped.
 */
#include "platform/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(JsonWriter, Scalars)
{
    const struct
    {
        const char *name;
        QJsonValue value;
        // 6.0 loses its fraction and 2^53 keeps plain digits, while 1e300 goes to an exponent with
        // 17 significant digits, enough to read the same double back. Infinity becomes null
        // because JSON has no number for it.
        QByteArray expected;
    } rows[] = {
        {"slash", QStringLiteral("/a/b"), R"("\/a\/b")"},
        {"quote and backslash", QStringLiteral("a\"b\\c"), R"("a\"b\\c")"},
        {"short escapes", QStringLiteral("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {"other control characters", QString(QString(QChar(0)) + QChar(0x1f)), R"("\u0000\u001f")"},
        {"non-ASCII stays UTF-8", QStringLiteral("版 😀"), "\"版 😀\""},
        {"escapes between non-ASCII runs", QStringLiteral("版/\n😀\"x"), "\"版\\/\\n😀\\\"x\""},
        // UTF-8 cannot hold a surrogate without its partner; the escape keeps it.
        {"a lone high surrogate before ASCII", QString(QString(QChar(0xd800)) + u'a'), R"("\ud800a")"},
        {"a lone low surrogate at the end", QString(QStringLiteral("版") + QChar(0xdc00)), "\"版\\udc00\""},
        {"a pair reversed", QString(QString(QChar(0xde00)) + QChar(0xd83d)), R"("\ude00\ud83d")"},
        {"a lone high surrogate before a pair", QString(QString(QChar(0xd83d)) + QStringLiteral("😀")),
            "\"\\ud83d😀\""},
        {"empty", QString(), R"("")"},
        {"whole number", 6.0, "6"},
        {"negative", -42, "-42"},
        {"fraction", 0.5, "0.5"},
        {"large whole", double(1ll << 53), "9007199254740992"},
        {"beyond 64 bits", 1e300, "1.0000000000000001e+300"},
        {"infinity has no JSON form", std::numeric_limits<double>::infinity(), "null"},
        {"null", QJsonValue(), "null"},
        {"true", true, "true"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(JsonWriter::write(row.value, {}), row.expected) << row.name;
}

TEST(JsonWriter, AppendStringAddsToWhatTheBufferHolds)
{
    // The bracket and the comma are put in by the caller: appendString() must neither clear the
    // buffer nor add separators.
    std::string out = "[";
    JsonWriter::appendString(out, u"a/😀");
    out += ',';
    JsonWriter::appendString(out, QString(300, QChar(0x1)));
    EXPECT_EQ(QByteArray::fromStdString(out), "[\"a\\/😀\",\"" + QByteArray("\\u0001").repeated(300) + '"');
}

TEST(JsonWriter, CompactAndPretty)
{
    // The empty object and the empty array stay on one line in the pretty form too, without a line
    // break between their brackets.
    const QJsonObject object {
        {QStringLiteral("b"), QJsonArray {1, QJsonObject {}}}, {QStringLiteral("a"), QJsonArray {}}};
    EXPECT_EQ(JsonWriter::write(object, {.pretty = false, .sortedKeys = true}), R"({"a":[],"b":[1,{}]})");
    EXPECT_EQ(JsonWriter::write(object, {.pretty = true, .sortedKeys = true}), R"({
  "a" : [],
  "b" : [
    1,
    {}
  ]
})");
}

TEST(JsonWriter, SortsKeysByCodeUnits)
{
    // By code unit B is 0x42, a 0x61, b 0x62 and 版 0x7248, so the capital comes first, unlike in a
    // dictionary. The nested object is sorted as well.
    const QJsonObject object {{QStringLiteral("b"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("版"), 3},
        {QStringLiteral("a"), QJsonObject {{QStringLiteral("z"), 1}, {QStringLiteral("y"), 2}}}};
    EXPECT_EQ(JsonWriter::write(object, {.pretty = false, .sortedKeys = true}),
        "{\"B\":2,\"a\":{\"y\":2,\"z\":1},\"b\":1,\"版\":3}");
}

TEST(JsonWriter, OutputParsesBackToTheSameValue)
{
    const QJsonObject object {{QStringLiteral("path"), QStringLiteral("/x/\"y\"\n")},
        {QStringLiteral("list"), QJsonArray {1, 2.5, true, QJsonValue()}}};
    for (bool pretty : {false, true}) {
        const QJsonDocument back = QJsonDocument::fromJson(JsonWriter::write(object, {.pretty = pretty}));
        // QJsonObject compares by key and value, so the order of keys in the text does not matter
        // here.
        EXPECT_EQ(back.object(), object);
    }
}

TEST(JsonWriter, WritesJsonValuesWithExactNumbersInTheirOwnOrderUnlessSorted)
{
    // The largest 64-bit number has no exact double, so its digits survive only if it is never
    // converted to one. "z" is put before "a" to show that the order of insertion is kept until
    // sorting is asked for.
    const JsonValue value = JsonValue::object({
        {QStringLiteral("z"), JsonValue::unsignedInteger(std::numeric_limits<quint64>::max())},
        {QStringLiteral("a"), JsonValue::array({JsonValue::string(QStringLiteral("/")), JsonValue::null()})},
    });
    EXPECT_EQ(value.serialize(), R"({"z":18446744073709551615,"a":["\/",null]})");
    EXPECT_EQ(JsonWriter::write(value, {}), value.serialize());
    EXPECT_EQ(JsonWriter::write(value, {.pretty = true, .sortedKeys = true}), R"({
  "a" : [
    "\/",
    null
  ],
  "z" : 18446744073709551615
})");
    const std::optional<JsonValue> back = JsonValue::parse(value.serialize());
    ASSERT_TRUE(back.has_value());
    // Comparing the texts covers the order of the members and every digit of the number.
    EXPECT_EQ(back->serialize(), value.serialize());
}

// What the writer writes, the reader reads back, also a text UTF-8 cannot hold.
TEST(JsonWriter, LoneSurrogatesRoundTrip)
{
    // In the second text 0xd800 stands right before the emoji's own pair 0xd83d 0xde00; pairing it
    // with the next unit would spoil both characters.
    const QString texts[] = {QString(QChar(0xdc00)),
        QStringLiteral("a") + QChar(0xd800) + QStringLiteral("😀"), QString(QChar(0xde00)) + QChar(0xd83d)};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toUtf8().toHex().constData());
        // The text serves as key and as value, because both have to be escaped the same way.
        const JsonValue value = JsonValue::object({{text, JsonValue::string(text)}});
        const std::optional<JsonValue> back = JsonValue::parse(JsonWriter::write(value, {.pretty = true}));
        ASSERT_TRUE(back);
        ASSERT_EQ(back->members().size(), 1u);
        EXPECT_EQ(back->members().front().first, text);
        EXPECT_EQ(back->members().front().second.toString(), text);
        const QJsonDocument qt = QJsonDocument::fromJson(JsonWriter::write(value, {}));
        EXPECT_EQ(qt.object().value(text).toString(), text) << "Qt's reader, which reads layout.json";
    }
}

} // namespace
