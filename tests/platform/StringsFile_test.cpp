/*
 * Feeds StringsFile literal text and serialized property lists and compares the map that comes
 * back. Failure is an empty optional, which the tests keep apart from the empty map that valid
 * input without entries gives. Parsing is tested on bytes in memory; only the size cap needs a
 * file on disk.
 */
#include "platform/PropertyList.h"
#include "platform/StringsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a byte order mark, then each UTF-16 code unit as two bytes in the chosen order, whatever
// the host's own order is. U+8BA1 becomes A1 8B in little endian and 8B A1 in big endian.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray data = littleEndian ? QByteArray("\xff\xfe") : QByteArray("\xfe\xff");
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xff);
        const char high = char(c.unicode() >> 8);
        data.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return data;
}

TEST(StringsFile, ReadsTheTextForm)
{
    // The doubled backslashes leave real escapes in the text for the parser to decode. A key
    // without a value, like "Alone", stands for itself.
    const QString text = QStringLiteral("/* Localized versions of Info.plist keys */\n"
                                        "\"CFBundleDisplayName\" = \"计算器\";\n"
                                        "CFBundleName = \"Calc\"; // trailing comment\n"
                                        "\"Quoted\" = \"say \\\"hi\\\"\\n\\u00e9\";\n"
                                        "BareValue = word;\n"
                                        "\"Alone\";\n");
    const QVariantMap expected {
        {"CFBundleDisplayName", QStringLiteral("计算器")},
        {"CFBundleName", "Calc"},
        {"Quoted", QStringLiteral("say \"hi\"\né")},
        {"BareValue", "word"},
        {"Alone", "Alone"},
    };
    // The same text and expected map serve every encoding, so a failing row points to the decoding
    // and not to the syntax.
    const struct
    {
        const char *name;
        QByteArray data;
    } rows[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", "\xef\xbb\xbf" + text.toUtf8()},
        {"UTF-16 LE", utf16(text, true)},
        {"UTF-16 BE", utf16(text, false)},
    };
    for (const auto &row : rows) {
        const auto parsed = StringsFile::parse(row.data);
        // Must stop the test here: dereferencing an empty optional below would be undefined.
        ASSERT_TRUE(parsed.has_value()) << row.name;
        EXPECT_EQ(*parsed, expected) << row.name;
    }
}

TEST(StringsFile, ReadsPropertyListForms)
{
    const QVariantMap dictionary {{"CFBundleDisplayName", QStringLiteral("文本")}};
    for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary})
        EXPECT_EQ(StringsFile::parse(PropertyList::serialize(dictionary, format)), dictionary);
}

TEST(StringsFile, RejectsMalformedText)
{
    for (const char *text :
        {"\"key\" = \"value\"", "\"key\" = \"unterminated;", "/* open comment", "= \"x\";", "\"key\" = ;",
            "\"k\" = \"v\" \"w\";", "\"bad\" = \"\\u12\";", "\"hex\" = \"\\u0x1f\";", "bplist00garbage"})
        EXPECT_FALSE(StringsFile::parse(text).has_value()) << text;
    EXPECT_EQ(StringsFile::parse(""), QVariantMap());
    EXPECT_EQ(StringsFile::parse("  // only a comment\n"), QVariantMap());
}

TEST(StringsFile, ReadingIsSizeCapped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("InfoPlist.strings");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"a\" = \"b\";\n");
    // Closing flushes QFile's buffer, so the reads below see the content.
    file.close();

    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(StringsFile::read(path), (QVariantMap {{"a", "b"}}));
    // The file holds 11 bytes, more than the cap of 4, so nothing is parsed, not even a part.
    EXPECT_FALSE(StringsFile::read(path, 4).has_value());
    EXPECT_FALSE(StringsFile::read(dir.filePath("missing.strings")).has_value());
}

} // namespace
