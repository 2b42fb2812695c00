/*
 * Feeds hand-built icns bytes to IcnsDirectory and checks what it lists, what it decodes and what
 * it refuses. Small builders make stream headers and damaged length fields, and listing() reduces
 * a directory to values that can be compared. The tests go from the entry table over run-length
 * planes and masks to the choice of an image and to files on disk. Two outcomes are kept apart:
 * nullopt means a refused table or, from readFile(), no icns, while an empty list or a null image
 * means an icns with nothing usable in it.
 */
#include "FixtureFiles.h"
#include "IconFixtures.h"
#include "platform/IcnsDirectory.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using Encoding = IcnsDirectory::Encoding;
using IconFixtures::icnsFile;
using IconFixtures::solid;

// Each size in a fixture gets its own colour, so a single pixel tells which entry an image came
// from.
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 200, 60);
const QColor kBlue(40, 60, 230);

QByteArray bigEndian32(quint32 value)
{
    // The value is swapped before its bytes are copied, so they come out in file order on any
    // host: 13 becomes 00 00 00 0d.
    const quint32 stored = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

// `file` with the 32-bit length at `at` replaced.
QByteArray withLength(QByteArray file, qsizetype at, quint32 length)
{
    // Four bytes replace four, so later offsets stay valid. The array is taken by value, which
    // leaves the caller's fixture unchanged for the next row.
    return file.replace(at, 4, bigEndian32(length));
}

// The start of a PNG stream: its signature and a header chunk declaring `width` × `height`.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // The five bytes after the sides hold zeros, hence the explicit length. The chunk's checksum
    // is written as zero, so an entry made from this can be listed by its declared size but is no
    // complete picture. Width starts at offset 16 and height at offset 20.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + "IHDR" + bigEndian32(width)
        + bigEndian32(height) + QByteArray("\x08\x06\0\0\0", 5) + bigEndian32(0);
}

QByteArray box(const QByteArray &type, const QByteArray &content)
{
    // The length counts its own four bytes and the four of the type: the 14 bytes of an image
    // header make a box of 22.
    return bigEndian32(quint32(content.size() + 8)) + type + content;
}

// The boxes of a JPEG 2000 file up to its image header, which declares `width` × `height`.
QByteArray jpeg2000Header(quint32 width, quint32 height)
{
    // The height comes before the width here, the reverse of a PNG header.
    const QByteArray imageHeader
        = box("ihdr", bigEndian32(height) + bigEndian32(width) + QByteArray("\0\x03\x07\x07\0\0", 6));
    // The signature box takes the first 12 bytes, so offset 12 is the length of the "ftyp" box,
    // which a row below overwrites.
    return QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12) + box("ftyp", "jp2 " + bigEndian32(0) + "jp2 ")
        + box("jp2h", imageHeader);
}

// A picture with long runs of one colour, a gradient that repeats no byte, and a corner
// that is half transparent.
QImage patterned(int side)
{
    // For a side of 16 the gradient covers rows 0 to 7 from column 4 on, and the transparent
    // corner is columns and rows 0 to 3. The two areas never overlap, and what neither covers
    // stays blue.
    QImage image = solid(side, kBlue);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (y < side / 2 && x >= side / 4)
                image.setPixelColor(x, y, QColor((x * 7 + y) % 256, (x * 3) % 256, (y * 5) % 256));
            if (x < side / 4 && y < side / 4)
                image.setPixelColor(x, y, QColor(200, 20, 20, 128));
        }
    }
    return image;
}

// The length is given because a conversion from a plain C string would stop at the first zero and
// leave the array empty.
const QByteArray kZeroPrefix("\0\0\0\0", 4);

struct Listed
{
    QByteArray type;
    Encoding encoding;
    QSize size;

    bool operator==(const Listed &) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages in place of a dump of
// raw bytes.
void PrintTo(const Listed &listed, std::ostream *out)
{
    *out << listed.type.constData() << ' ' << int(listed.encoding) << ' ' << listed.size.width() << 'x'
         << listed.size.height();
}

// Keeps the order of the directory's entries and passes a refusal on as nullopt, so a row can tell
// a refused file from one that lists nothing.
std::optional<QList<Listed>> listing(const QByteArray &file)
{
    const std::optional<IcnsDirectory> directory = IcnsDirectory::read(file);
    if (!directory)
        return std::nullopt;
    QList<Listed> listed;
    for (const IcnsDirectory::Entry &entry : directory->entries())
        listed.append({entry.type, entry.encoding, entry.size});
    return listed;
}

TEST(IcnsDirectory, ReadsTheTableWithoutTrustingIt)
{
    const QByteArray fixture = IconFixtures::icns({solid(16, kBlue), solid(128, kGreen), solid(256, kRed)});
    const QList<Listed> fixtureEntries = {
        {"icp4", Encoding::Png, QSize(16, 16)},
        {"ic07", Encoding::Png, QSize(128, 128)},
        {"ic08", Encoding::Png, QSize(256, 256)},
    };
    // Skips the file header, the first entry's header and its PNG data. Four bytes further lies
    // the second entry's length, which the rows below damage.
    const qsizetype secondEntry = 8 + 8 + IconFixtures::png(solid(16, kBlue)).size();
    const QByteArray png128 = IconFixtures::png(solid(128, kGreen));
    const QImage picture16 = patterned(16);
    const QImage picture128 = patterned(128);
    // Lengths include their own 8-byte header, so 7 is refused, while an icns of exactly 8 bytes
    // is valid and empty. In the row with the cut entry header the file holds 16 bytes but
    // declares 12, which leaves only 4 of the 8 header bytes.
    const struct
    {
        const char *name;
        // The size listed for a PNG or JPEG 2000 entry is the one its stream declares, not one
        // implied by the type: "ic07" with a 1024 × 1024 header is listed as such. A side of 1025
        // or 0 drops that entry alone and leaves the file readable.
        QByteArray file;
        std::optional<QList<Listed>> expected; // nullopt: the whole file is refused
    } rows[] = {
        {"the fixture icns", fixture, fixtureEntries},
        {"bytes behind the declared length are not read", fixture + "ic07\xff\xff\xff\xff", fixtureEntries},
        {"the fuzzed file: an entry behind the declared length, sizes beyond the format's",
            IconFixtures::fuzzedIcns(), QList<Listed>()},
        {"truncated inside an entry", fixture.chopped(10), std::nullopt},
        {"truncated inside the file header", QByteArray("icns\0\0", 6), std::nullopt},
        {"header length below its own header", withLength(fixture, 4, 7), std::nullopt},
        {"header length beyond the file", withLength(fixture, 4, quint32(fixture.size() + 1)), std::nullopt},
        {"entry length zero", withLength(fixture, secondEntry + 4, 0), std::nullopt},
        {"entry length below its own header", withLength(fixture, secondEntry + 4, 7), std::nullopt},
        {"entry length beyond the declared length", withLength(fixture, secondEntry + 4, 0x1000005a),
            std::nullopt},
        {"entry header cut by the declared length", QByteArray("icns\0\0\0\x0cic07\0\0\0\x08", 16),
            std::nullopt},
        {"no icns", png128, std::nullopt},
        {"an icns without entries", QByteArray("icns\0\0\0\x08", 8), QList<Listed>()},
        {"entries that are no picture of a known type are passed over",
            icnsFile({{"TOC ", bigEndian32(8)}, {"icnV", bigEndian32(0)}, {"zzzz", png128},
                {"ICN#", QByteArray(256, '\0')}, {"ic07", png128}}),
            QList<Listed> {{"ic07", Encoding::Png, QSize(128, 128)}}},
        {"PNG sides beyond the format's or none",
            icnsFile({{"ic10", pngHeader(1025, 1024)}, {"ic09", pngHeader(1024, 0)},
                {"ic08", pngHeader(0x00ffffff, 0xffffff7f)}, {"ic07", pngHeader(1024, 1024)}}),
            QList<Listed> {{"ic07", Encoding::Png, QSize(1024, 1024)}}},
        {"stream types holding anything but a checked stream",
            icnsFile({{"ic04", "ARGB" + QByteArray(60, '\x10')}, {"ic05", pngHeader(32, 32).left(20)},
                {"ic07", pngHeader(128, 128).replace(12, 4, "IDAT")}, {"ic08", png128.mid(1)}}),
            QList<Listed>()},
        {"JPEG 2000 sides from the image header",
            icnsFile({{"ic09", jpeg2000Header(512, 256)}, {"ic10", jpeg2000Header(2048, 2048)},
                {"ic08", jpeg2000Header(256, 256).replace(12, 4, bigEndian32(0xffff))},
                {"ic13", QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12)}}),
            QList<Listed> {{"ic09", Encoding::Jpeg2000, QSize(512, 256)}}},
        {"run-length pictures, with and without the leading zeros of the largest",
            icnsFile(
                {{"is32", IconFixtures::runLength(picture16)}, {"s8mk", IconFixtures::alphaMask(picture16)},
                    {"it32", kZeroPrefix + IconFixtures::runLength(picture128)},
                    {"t8mk", IconFixtures::alphaMask(picture128)},
                    {"it32", IconFixtures::runLength(picture128)}}),
            QList<Listed> {{"is32", Encoding::RunLength, QSize(16, 16)},
                {"it32", Encoding::RunLength, QSize(128, 128)},
                {"it32", Encoding::RunLength, QSize(128, 128)}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(listing(row.file), row.expected);
    }
}

TEST(IcnsDirectory, RunLengthDataMustFillThePlanesExactly)
{
    const QByteArray valid = IconFixtures::runLength(patterned(16));
    // 256 pixels a plane: two runs of 128 fill one.
    const QByteArray flatPlane = QByteArray("\xfd\x10\xfd\x10", 4);
    // A control byte from 0x80 up repeats the next byte that value less 125 times: 0xfd gives 128,
    // 0xfe 129. A lower one copies one byte more than its value: 0x01 copies 2, 0x7f copies 128.
    // The rows that overrun a plane of 256 therefore reach 128 + 129 = 257 and 128 + 127 + 2 =
    // 257.
    const struct
    {
        const char *name;
        QByteArray type;
        QByteArray data;
        // Too little data fails like too much. The fuzzed row yields 148 × 130 = 19240 values
        // where three planes of 128 × 128 need 49152, and the last row offers 3 × 256 values to
        // planes of 1024.
        bool listed;
    } rows[] = {
        {"valid", "is32", valid, true},
        {"three flat planes", "is32", flatPlane.repeated(3), true},
        {"the fuzzed it32: four zero bytes, then ff 01 × 148", "it32",
            kZeroPrefix + QByteArray("\xff\x01", 2).repeated(148), false},
        {"a run reaching beyond its plane", "is32", QByteArray("\xfd\x10\xfe\x10", 4) + flatPlane.repeated(2),
            false},
        {"a literal run reaching beyond its plane", "is32",
            QByteArray("\xfd\x10\xfc\x10", 4) + char(0x01) + "ab" + flatPlane.repeated(2), false},
        {"a repeated run cut by the end of the data", "is32", flatPlane.repeated(3).chopped(1), false},
        {"a literal run cut by the end of the data", "is32", flatPlane.repeated(2) + "\xfd\x10\x7f" + "abc",
            false},
        {"a plane short", "is32", flatPlane.repeated(2), false},
        {"bytes after the third plane", "is32", flatPlane.repeated(3) + '\0', false},
        {"nothing", "il32", QByteArray(), false},
        {"a smaller picture's data under a larger type", "il32", valid, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto listed = listing(icnsFile({{row.type, row.data}}));
        // Bad picture data costs only its entry, so the directory itself must still be there
        // before its size is read.
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->size(), row.listed ? 1 : 0);
    }
}

TEST(IcnsDirectory, RunLengthPicturesDecodeToTheirPixelsAndTheMaskOfTheirSize)
{
    const QImage small = patterned(16);
    const QImage large = patterned(128);
    // RGB32 has no alpha, so this is just what the three colour planes can carry without a mask.
    const QImage opaque = patterned(32).convertToFormat(QImage::Format_RGB32);
    // One mask stands before its picture and the pictures come in mixed sizes, so masks have to be
    // matched by size and not by position.
    const std::optional<IcnsDirectory> directory = IcnsDirectory::read(icnsFile({
        {"t8mk", IconFixtures::alphaMask(large)},
        {"is32", IconFixtures::runLength(small)},
        {"it32", kZeroPrefix + IconFixtures::runLength(large)},
        {"s8mk", IconFixtures::alphaMask(small)},
        {"il32", IconFixtures::runLength(opaque)},
        // A mask of the wrong length is no mask: the picture of its size stays opaque.
        {"l8mk", QByteArray(32 * 32 - 1, '\0')},
    }));
    ASSERT_TRUE(directory);
    // Six elements go in and three are listed: masks are no entries of their own, and the pictures
    // keep their file order, which the indexes below rely on.
    ASSERT_EQ(directory->entries().size(), 3);
    // QImage compares formats as well as pixels, hence the conversion to the format expected from
    // a picture with a mask.
    EXPECT_EQ(directory->image(directory->entries()[0]), small.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(directory->image(directory->entries()[1]), large.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(directory->image(directory->entries()[2]), opaque);
}

TEST(IcnsDirectory, BestImageFallsBackWhereAnEntryDoesNotDecode)
{
    // The 256-pixel entry has a sound header and no picture behind it.
    const QByteArray file = icnsFile({
        {"icp4", IconFixtures::png(solid(16, kBlue))},
        {"ic08", pngHeader(256, 256) + QByteArray(64, 'x')},
        {"ic07", IconFixtures::png(solid(128, kGreen))},
    });
    const std::optional<IcnsDirectory> directory = IcnsDirectory::read(file);
    ASSERT_TRUE(directory);
    ASSERT_EQ(directory->entries().size(), 3);
    // Reading the table looks only at the header, so the entry is listed; the failure shows when
    // the picture is decoded.
    EXPECT_TRUE(directory->image(directory->entries()[1]).isNull());
    const struct
    {
        int request;
        QColor expected;
    } rows[] = {{16, kBlue}, {100, kGreen}, {200, kGreen}, {1024, kGreen}};
    // For 200 and 1024 the 256-pixel entry would be the natural choice, but it does not decode, so
    // the 128-pixel one must come back. 16 and 100 show that a working entry is chosen by size and
    // not simply the largest.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.request);
        const QImage image = directory->bestImage(row.request);
        // The point (4, 4) lies inside even the 16-pixel picture.
        EXPECT_EQ(image.pixelColor(4, 4), row.expected);
    }
    // With no other entry to fall back on, the result is a null image.
    EXPECT_TRUE(IcnsDirectory::read(icnsFile({{"ic08", pngHeader(256, 256)}}))->bestImage(128).isNull());
}

TEST(IcnsDirectory, ReadFileTellsAnIcnsFromOtherImages)
{
    QTemporaryDir dir;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(writeFixtureFile(path("good.icns"), IconFixtures::icns({solid(128, kGreen)})));
    ASSERT_TRUE(writeFixtureFile(path("fuzzed.icns"), IconFixtures::fuzzedIcns()));
    // The name does not decide: an icns under another name is still read here.
    ASSERT_TRUE(writeFixtureFile(path("fuzzed.png"), IconFixtures::fuzzedIcns()));
    ASSERT_TRUE(writeFixtureFile(path("plain.png"), IconFixtures::png(solid(64, kRed))));
    // Two bytes are fewer than the four of the "icns" mark, so this file cannot be told to be one.
    ASSERT_TRUE(writeFixtureFile(path("short"), "ic"));
    ASSERT_TRUE(writeFixtureFile(path("large.icns"), "icns"));
    QFile large(path("large.icns"));
    // One byte over the limit. The file still begins with "icns", so it has to count as an icns
    // without a picture and not as some other image.
    ASSERT_TRUE(large.resize(IcnsDirectory::kMaxFileBytes + 1)); // sparse: costs no disk

    const std::optional<QImage> good = IcnsDirectory::readFile(path("good.icns"), 128);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->pixelColor(64, 64), kGreen);
    for (const char *refused : {"fuzzed.icns", "fuzzed.png", "large.icns"}) {
        SCOPED_TRACE(refused);
        const std::optional<QImage> image = IcnsDirectory::readFile(path(refused), 128);
        // The optional holds a value as soon as the content is an icns, even when no image came
        // out of it; a caller that tested only for a picture would hand the file on to Qt.
        ASSERT_TRUE(image) << "an icns, which Qt must not see";
        EXPECT_TRUE(image->isNull());
    }
    // A file that is no icns and one that does not exist give the same nullopt.
    for (const char *other : {"plain.png", "short", "missing.icns"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(IcnsDirectory::readFile(path(other), 128));
    }
}

} // namespace
