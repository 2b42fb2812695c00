#include "platform/JsonValue.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonValue, RejectsMalformedDocumentsWithoutCrashing)
{
    const char *rows[] = {"", "{", "[1,]", "{\"a\":}", "{\"a\" 1}", "\"\\ud800\"", "\"\\udc00\"", "\"\\u12\"",
        "01", "1.", "-", "nul", "\"a\nb\"", "[1] [2]", "\xff\xfe{}", "{\"a\":1,}", "\"\\x\""};
    for (const char *row : rows)
        EXPECT_FALSE(JsonValue::parse(QByteArray(row)).has_value()) << row;
    EXPECT_FALSE(JsonValue::parse(QByteArray(100000, '[')).has_value()) << "nesting is bounded";
    const auto pair = JsonValue::parse("\"\\ud83d\\ude00\\/\"");
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->toString(), QStringLiteral("😀/"));
}

} // namespace
