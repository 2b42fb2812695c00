/*
 * Checks that dictionaries survive being written and parsed again as XML and as binary property
 * lists, and that input without a dictionary at the top gives no value. Reading from a file adds a
 * limit on its size, tested right at its edge.
 */
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds one value of each kind the round trip must keep, nested ones included. The blob is given
// its length of 3, since it starts with a zero byte and would otherwise come out empty.
QVariantMap sampleDictionary()
{
    return QVariantMap {
        {QStringLiteral("CFBundleName"), QStringLiteral("Sample 应用")},
        {QStringLiteral("Count"), qint64(42)},
        {QStringLiteral("Enabled"), true},
        {QStringLiteral("Ratio"), 0.5},
        {QStringLiteral("Blob"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("List"), QVariantList {QStringLiteral("a"), qint64(2)}},
        {QStringLiteral("Nested"), QVariantMap {{QStringLiteral("Key"), QStringLiteral("value")}}},
    };
}

TEST(PropertyList, RoundTripsEveryTypeInBothFormats)
{
    for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const QByteArray data = PropertyList::serialize(sampleDictionary(), format);
        const auto parsed = PropertyList::parseDictionary(data);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, sampleDictionary());
    }
}

TEST(PropertyList, RejectsWhatIsNotADictionary)
{
    // A binary list ends in a trailer of 32 bytes, so its first 20 bytes keep the header but
    // cannot hold what is needed to find the objects. The array is a valid list and fails only for
    // its type.
    const struct
    {
        const char *name;
        QByteArray data;
    } rows[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("not a plist at all")},
        {"truncated binary",
            PropertyList::serialize(sampleDictionary(), PropertyList::Format::Binary).left(20)},
        {"array at the top",
            QByteArray(
                "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>")},
    };
    for (const auto &row : rows)
        EXPECT_FALSE(PropertyList::parseDictionary(row.data).has_value()) << row.name;
}

TEST(PropertyList, ReadsFilesUpToTheCapOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Info.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray data = PropertyList::serialize(sampleDictionary(), PropertyList::Format::Xml);
    file.write(data);
    file.close();

    // The cap is inclusive: a file of n bytes is read with a cap of n and refused whole with n -
    // 1. Closing the file first matters, as QFile buffers what is written.
    EXPECT_TRUE(PropertyList::readDictionary(path, data.size()).has_value());
    EXPECT_FALSE(PropertyList::readDictionary(path, data.size() - 1).has_value());
    EXPECT_FALSE(PropertyList::readDictionary(dir.filePath(QStringLiteral("missing.plist"))).has_value());
}

} // namespace
