/*
 * Feeds synthetic Mach-O images to the entitlements reader and checks that it hands back exactly
 * the embedded XML, or nothing. MachOFixture builds the inputs, so a test can damage one known
 * field by its offset and expect a refusal. Most tests pass byte arrays straight in; the one on
 * file kinds goes through a temporary directory. Two fuzz tests share mutateAndCheck(), one for
 * the reader and one for the property list parser that receives the extracted bytes.
 */
#include "FixtureFiles.h"
#include "platform/MachOEntitlements.h"
#include "platform/MachOFixture.h"
#include "platform/PropertyList.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QByteArray kXml = MachOFixture::groupsXml({QStringLiteral("group.com.example")});

// A missing blob and an unparsable one both end as an empty list, so the result is telling only
// where a non-empty list is expected.
QStringList groupsOf(const QByteArray &image)
{
    const std::optional<QByteArray> data = MachOEntitlements::entitlementsData(image);
    if (!data)
        return {};
    const std::optional<QVariantMap> map = PropertyList::parseDictionary(*data);
    if (!map)
        return {};
    return map->value(QStringLiteral("com.apple.security.application-groups")).toStringList();
}

} // namespace

TEST(MachOEntitlements, ReadsThinExecutablesOfEitherWidthAndByteOrder)
{
    for (const bool bigEndian : {false, true}) {
        for (const bool is64 : {true, false}) {
            const QByteArray image = MachOFixture::thin(kXml, bigEndian, is64);
            EXPECT_EQ(MachOEntitlements::entitlementsData(image), kXml) << bigEndian << is64;
        }
    }
    EXPECT_EQ(groupsOf(MachOFixture::thin(kXml)), QStringList {QStringLiteral("group.com.example")});
    EXPECT_FALSE(MachOEntitlements::entitlementsData(MachOFixture::thin(std::nullopt)))
        << "signed without entitlements";
    EXPECT_FALSE(MachOEntitlements::entitlementsData(MachOFixture::thin(std::nullopt, false, true, false)))
        << "not signed";
}

TEST(MachOEntitlements, ReadsUniversalExecutables)
{
    const QByteArray unsignedSlice = MachOFixture::thin(std::nullopt, false, true, false);
    for (const bool fat64 : {false, true}) {
        EXPECT_EQ(MachOEntitlements::entitlementsData(
                      MachOFixture::fat({unsignedSlice, MachOFixture::thin(kXml)}, fat64)),
            kXml)
            << "the first slice with a signature decides; fat64 " << fat64;
    }
    // Both slices are signed here, with different groups, so getting kXml back shows that the
    // first one wins.
    const QByteArray other = MachOFixture::groupsXml({QStringLiteral("group.other")});
    EXPECT_EQ(MachOEntitlements::entitlementsData(
                  MachOFixture::fat({MachOFixture::thin(kXml), MachOFixture::thin(other)})),
        kXml);
}

TEST(MachOEntitlements, EveryTruncationGivesNothing)
{
    // Both images end with the last byte of the entitlements: thin() appends the signature last
    // and fat() does not pad after its last slice. Losing a single byte therefore already breaks a
    // stored length, and the loop can demand nothing for each length from 0 to size - 1.
    for (const QByteArray &image :
        {MachOFixture::thin(kXml), MachOFixture::fat({MachOFixture::thin(kXml)})}) {
        for (qsizetype length = 0; length < image.size(); ++length)
            EXPECT_FALSE(MachOEntitlements::entitlementsData(image.left(length))) << length;
        EXPECT_TRUE(MachOEntitlements::entitlementsData(image));
    }
}

TEST(MachOEntitlements, CorruptFieldsGiveNothing)
{
    using MachOFixture::put32;
    const QByteArray good = MachOFixture::thin(kXml);
    const qsizetype signature = 0x300; // where thin() puts the SuperBlob
    // 12 bytes of SuperBlob header, two 8-byte index entries and the 8-byte code directory put
    // this blob at offset 36 within the signature.
    const qsizetype entitlementsBlob = 12 + 2 * 8 + 8;
    // Offsets follow the 64-bit layout of thin(): a 32-byte header, a 24-byte command at 32, then
    // the signature command at 56 with its size at 60, data offset at 64 and data length at 68.
    struct Row
    {
        const char *name;
        qsizetype at;
        // Several values wrap in 32-bit arithmetic: 0x40000000 slots of 8 bytes come to 0, and so
        // does 0xfffffff8 plus an 8-byte blob header. A bounds check on such a sum would pass by
        // mistake.
        quint32 value;
        bool bigEndian;
    } rows[] = {
        {"sizeofcmds past the file", 20, 0x7fffffff, false},
        {"sizeofcmds too small for ncmds", 20, 8, false},
        {"ncmds huge", 16, 0xffffffff, false},
        {"cmdsize zero", 32 + 4, 0, false},
        {"cmdsize past the commands", 32 + 4, 0x1000, false},
        {"code signature command too short", 32 + 24 + 4, 8, false},
        {"signature offset past the file", 32 + 24 + 8, 0xfffffff0, false},
        {"signature length past the file", 32 + 24 + 12, 0xffffffff, false},
        {"super blob magic", signature, 0xfade0cc1, true},
        {"super blob length past the signature", signature + 4, 0x10000, true},
        {"slot count huge", signature + 8, 0x40000000, true},
        {"slot offset past the super blob", signature + 12 + 8 + 4, 0xfffffff8, true},
        {"entitlements length past the super blob", signature + entitlementsBlob + 4, 0x7ffffff0, true},
        {"entitlements length below its header", signature + entitlementsBlob + 4, 4, true},
    };
    ASSERT_TRUE(MachOEntitlements::entitlementsData(good));
    for (const Row &row : rows) {
        QByteArray bad = good;
        // put32() grows a buffer that is too short, so an offset beyond the end would append bytes
        // instead of corrupting a field.
        ASSERT_LT(row.at + 4, bad.size()) << row.name;
        put32(bad, row.at, row.value, row.bigEndian);
        EXPECT_FALSE(MachOEntitlements::entitlementsData(bad)) << row.name;
    }

    QByteArray fat = MachOFixture::fat({MachOFixture::thin(kXml)});
    QByteArray bad = fat;
    // In the fat header the slice count is at 4 and the first entry starts at 8, with the slice's
    // offset at 16 and its size at 20.
    put32(bad, 4, 0, true);
    EXPECT_FALSE(MachOEntitlements::entitlementsData(bad)) << "no architectures";
    bad = fat;
    put32(bad, 4, 100000, true);
    EXPECT_FALSE(MachOEntitlements::entitlementsData(bad)) << "too many architectures";
    bad = fat;
    put32(bad, 8 + 8, 0xfffff000, true);
    EXPECT_FALSE(MachOEntitlements::entitlementsData(bad)) << "slice past the file";
    bad = fat;
    put32(bad, 8 + 12, 0xffffffff, true);
    EXPECT_FALSE(MachOEntitlements::entitlementsData(bad)) << "slice longer than the file";
    EXPECT_FALSE(MachOEntitlements::entitlementsData(QByteArray("#!/bin/sh\necho hi\n")));
}

TEST(MachOEntitlements, ReadsOnlyRegularFiles)
{
    QTemporaryDir tree;
    const QString executable = tree.filePath(QStringLiteral("exe"));
    ASSERT_TRUE(writeFixtureFile(executable, MachOFixture::thin(kXml)));
    EXPECT_EQ(MachOEntitlements::entitlementsDataOfFile(executable), kXml);
    const std::optional<QVariantMap> map = MachOEntitlements::readEntitlements(executable);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->value(QStringLiteral("com.apple.security.app-sandbox")).toBool());

    const QString fifo = tree.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(MachOEntitlements::entitlementsDataOfFile(fifo)) << "a FIFO is neither read nor waited on";
    EXPECT_FALSE(MachOEntitlements::entitlementsDataOfFile(tree.path()));
    EXPECT_FALSE(MachOEntitlements::entitlementsDataOfFile(QStringLiteral("/dev/zero")));
    EXPECT_FALSE(MachOEntitlements::entitlementsDataOfFile(tree.filePath(QStringLiteral("missing"))));
}

namespace {

// Deterministic mutations of a valid input: overwritten bytes, boundary words, cuts and
// repeats. Returns the number of inputs tried within the budget.
template <typename Check>
int mutateAndCheck(const QList<QByteArray> &seeds, quint32 seed, int iterations, Check check)
{
    // A fixed seed gives the same sequence of inputs in each run; the time limit below only
    // decides how far along it a run gets.
    QRandomGenerator random(seed);
    QElapsedTimer timer;
    timer.start();
    static const quint32 words[]
        = {0, 1, 8, 0x7fffffff, 0x80000000, 0xfffffff8, 0xffffffff, 0xfade7171, 0xfade0cc0};
    int tried = 0;
    for (; tried < iterations && timer.elapsed() < 4000; ++tried) {
        QByteArray data = seeds[random.bounded(int(seeds.size()))];
        const int edits = 1 + random.bounded(8);
        // A cut can leave the data empty, and then there is no position left to edit. The empty
        // array is still checked.
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(data.size()));
            switch (random.bounded(5)) {
            case 0:
                data[at] = char(random.bounded(256));
                break;
            case 1:
                data[at] = char(data[at] ^ (1 << random.bounded(8)));
                break;
            case 2:
                // Rounds the position down to a multiple of four, where the Mach-O fields lie: 38
                // becomes 36. Near the end put32() may lengthen the data by up to three bytes.
                MachOFixture::put32(data, at & ~qsizetype(3), words[random.bounded(int(std::size(words)))],
                    random.bounded(2) == 0);
                break;
            case 3:
                data.truncate(at);
                break;
            case 4:
                // Repeats up to 31 bytes in place, which shifts what follows and can make stored
                // offsets point to the wrong bytes.
                data.insert(at, data.mid(at, random.bounded(32)));
                break;
            }
        }
        check(data);
    }
    return tried;
}

} // namespace

TEST(MachOEntitlements, MutatedExecutablesNeverCrashOrReadOutOfBounds)
{
    const QList<QByteArray> seeds = {
        MachOFixture::thin(kXml),
        MachOFixture::thin(kXml, true, false),
        MachOFixture::fat({MachOFixture::thin(std::nullopt, false, true, false), MachOFixture::thin(kXml)}),
        MachOFixture::fat({MachOFixture::thin(kXml)}, true),
    };
    const int tried = mutateAndCheck(seeds, 20261216, 4000, [](const QByteArray &data) {
        // An edit can land in padding, so a mutated image may still yield entitlements. The size
        // limit must hold then, and the parser must return, whether or not it accepts the bytes.
        if (const std::optional<QByteArray> xml = MachOEntitlements::entitlementsData(data)) {
            EXPECT_LE(xml->size(), qsizetype(MachOEntitlements::kMaxEntitlementsBytes));
            PropertyList::parseDictionary(*xml);
        }
    });
    // Fails when the time budget ran out after too few inputs, for example because mutations made
    // the reader very slow.
    EXPECT_GT(tried, 500);
}

TEST(PropertyListFuzz, MutatedPropertyListsNeverCrash)
{
    QVariantMap info;
    info.insert(QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.app"));
    info.insert(QStringLiteral("CFBundleExecutable"), QStringLiteral("Example"));
    info.insert(QStringLiteral("CFBundleName"), QStringLiteral("示例 Tool"));
    info.insert(
        QStringLiteral("List"), QVariantList {1, 2.5, true, QByteArray("data"), QVariantMap {{"k", "v"}}});
    const QList<QByteArray> seeds = {
        PropertyList::serialize(info, PropertyList::Format::Xml),
        PropertyList::serialize(info, PropertyList::Format::Binary),
        kXml,
    };
    const int tried
        = mutateAndCheck(seeds, 7, 4000, [](const QByteArray &data) { PropertyList::parseDictionary(data); });
    EXPECT_GT(tried, 500);
}

TEST(PropertyListFuzz, StringsHoldingNulAreRefusedRatherThanAborting)
{
    // libplist aborts on these; the reader must refuse them instead.
    QByteArray binary = PropertyList::serialize(
        {{QStringLiteral("key"), QStringLiteral("value")}}, PropertyList::Format::Binary);
    ASSERT_TRUE(PropertyList::parseDictionary(binary));
    QByteArray nulInKey = binary;
    // Same length as the original, so the offsets in the binary format stay right and the NUL is
    // the sole change. The explicit length is needed because a plain C string would stop at the
    // NUL.
    nulInKey.replace("key", QByteArray("k\0y", 3));
    EXPECT_FALSE(PropertyList::parseDictionary(nulInKey));
    QByteArray nulInValue = binary;
    nulInValue.replace("value", QByteArray("va\0ue", 5));
    EXPECT_FALSE(PropertyList::parseDictionary(nulInValue));

    const QByteArray xml
        = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a&#0;b</key><string>x</string>"
          "</dict></plist>";
    EXPECT_FALSE(PropertyList::parseDictionary(xml));
    QByteArray rawNul = xml;
    rawNul.replace("&#0;", QByteArray("\0", 1));
    EXPECT_FALSE(PropertyList::parseDictionary(rawNul));
    // The same document with an ordinary character reference must be read, which ties the refusals
    // above to the NUL. The key may come back decoded or with the reference left as text.
    QByteArray plain = xml;
    plain.replace("&#0;", "&#65;");
    const std::optional<QVariantMap> read = PropertyList::parseDictionary(plain);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->contains(QStringLiteral("aAb")) || read->contains(QStringLiteral("a&#65;b")));
}
