#include "platform/JsonValue.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonValue, RejectsMalformedDocumentsWithoutCrashing)
{
    // The last: a surrogate encoded in UTF-8, which UTF-8 does not allow.
    const char *rows[] = {"", "{", "[1,]", "{\"a\":}", "{\"a\" 1}", "\"\\u12\"", "01", "1.", "-", "nul",
        "\"a\nb\"", "[1] [2]", "\xff\xfe{}", "{\"a\":1,}", "\"\\x\"", "\"\xed\xb0\x80\""};
    for (const char *row : rows)
        EXPECT_FALSE(JsonValue::parse(QByteArray(row)).has_value()) << row;
    EXPECT_FALSE(JsonValue::parse(QByteArray(100000, '[')).has_value()) << "nesting is bounded";
    const auto pair = JsonValue::parse("\"\\ud83d\\ude00\\/\"");
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->toString(), QStringLiteral("😀/"));
}

// JSON may escape a surrogate without its partner, and JsonWriter does so for a text that
// UTF-8 cannot hold: it is kept as that code unit.
TEST(JsonValue, EscapedLoneSurrogatesAreKept)
{
    const struct
    {
        const char *json;
        QString expected;
    } rows[] = {
        {R"("\ud800")", QString(QChar(0xd800))},
        {R"("a\udc00")", QStringLiteral("a") + QChar(0xdc00)},
        {R"("\ude00\ud83d")", QString(QChar(0xde00)) + QChar(0xd83d)},
        {R"("\ud83d\ud83d\ude00")", QString(QChar(0xd83d)) + QStringLiteral("😀")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.json);
        const std::optional<JsonValue> value = JsonValue::parse(row.json);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->toString(), row.expected);
    }
}

} // namespace
