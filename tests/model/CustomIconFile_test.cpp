/*
 * Tests CustomIconFile from loading a picture, through placing it as a crop, to saving it as a
 * 1024 × 1024 icon. Helpers at the top build the inputs byte by byte or by painting, since the
 * cases need exact orientation tags, sizes and colour positions. Tests that touch files share a
 * fixture whose temporary folder belongs to one test alone. Results are judged by reading the
 * written file back and sampling pixels at computed places. The failure tests also check that an
 * icon saved earlier keeps its bytes and that nothing else appears in its folder.
 */
#include "IconFixtures.h"
#include "model/CustomIconFile.h"
#include "platform/FileError.h"
#include "support/IconPixels.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace {

using CustomIconFile::Failure;
using IconPixels::alphaAt;
using IconPixels::near;

// Colours that meet in one picture differ by at least 127 in some channel (grey and magenta are
// the closest pair), so a comparison that tolerates some loss still tells them apart.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);
const QColor kMagenta(255, 0, 255);

// A picture whose left half is red and right half blue.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBlue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, kRed);
    return image;
}

QByteArray bigEndian16(quint16 value)
{
    // The shift and mask fix the byte order whatever the host's own order is.
    const char bytes[] = {char(value >> 8), char(value & 0xff)};
    // The length is given because either byte may be zero: 8 becomes 00 08, which a plain C string
    // would cut to nothing.
    return QByteArray(bytes, 2);
}

QByteArray bigEndian32(quint32 value)
{
    // The high half goes first: 0x00010002 becomes 00 01 00 02.
    return bigEndian16(quint16(value >> 16)) + bigEndian16(quint16(value & 0xffff));
}

// A JPEG of `image` as stored, with an Exif orientation tag (1 to 8) telling a viewer how
// to turn it upright, as cameras write it.
void writeJpeg(const QString &path, const QImage &image, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // ASSERT_TRUE leaves only this helper when it fails, not the test that called it, so the test
    // then goes on without a newly written file.
    ASSERT_TRUE(image.save(&buffer, "JPEG", 95));
    // One IFD with one entry: tag 0x0112 (orientation), type SHORT, one value.
    const QByteArray tiff = QByteArray("MM\0\x2a", 4) + bigEndian32(8) + bigEndian16(1) + bigEndian16(0x0112)
        + bigEndian16(3) + bigEndian32(1) + bigEndian16(orientation) + bigEndian16(0) + bigEndian32(0);
    // The Exif payload is 6 bytes of identifier and 26 bytes of TIFF. The explicit lengths keep
    // the zero bytes in the literals. The offset 8 points just past the TIFF header, and the
    // 16-bit orientation is followed by a 16-bit zero because an entry's value field is four bytes
    // wide with short values at its start.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: a payload of 32 bytes is
    // written as 34.
    const QByteArray segment = QByteArray("\xff\xe1", 2) + bigEndian16(quint16(payload.size() + 2)) + payload;
    // The segment goes right after the two-byte start-of-image marker, where Exif readers look for
    // it. The rest of the encoded JPEG follows unchanged.
    TestFiles::writeFile(path, jpeg.left(2) + segment + jpeg.mid(2));
}

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray data;
    // Emits the lowest byte first, so littleEndian(258, 2) gives 02 01. `bytes` may be at most 4,
    // since a larger shift would exceed the width of `value`.
    for (int index = 0; index < bytes; ++index)
        data.append(char((value >> (8 * index)) & 0xff));
    return data;
}

// An uncompressed grey TIFF that announces `side` × `side` pixels but holds only a few
// bytes of them: enough for a reader to know the size and try to allocate it.
QByteArray hugeTiffHeader(quint32 side)
{
    // Holds an entry before it is serialized. The fields are written one at a time, so padding in
    // the struct and the host's byte order never reach the file.
    struct Entry
    {
        quint16 tag;
        quint16 type; // 3: SHORT, 4: LONG
        quint32 value;
    };
    // Header, entry count, nine entries of 12 bytes and the next-directory offset: 8 + 2 + 108 + 4
    // = 122, which is where the pixel bytes start. Adding or removing an entry means changing the
    // 9 here and in the count written below.
    const quint32 dataOffset = 8 + 2 + 9 * 12 + 4;
    // TIFF wants directory entries in ascending tag order. The product side * side is computed in
    // 32 bits, so `side` must stay at or below 65535; 40000 gives 1,600,000,000, which fits.
    const Entry entries[] = {
        {256, 4, side}, // width
        {257, 4, side}, // height
        {258, 3, 8}, // bits per sample
        {259, 3, 1}, // no compression
        {262, 3, 1}, // black is zero
        {273, 4, dataOffset}, // strip offsets
        {277, 3, 1}, // samples per pixel
        {278, 4, side}, // rows per strip
        {279, 4, side * side}, // strip byte counts
    };
    // The 8 says that the directory follows the header at once. A SHORT can be written below as
    // four little-endian bytes, because its two low bytes then stand at the start of the value
    // field, as TIFF requires.
    QByteArray tiff = QByteArray("II*\0", 4) + littleEndian(8, 4) + littleEndian(9, 2);
    for (const Entry &entry : entries)
        tiff += littleEndian(entry.tag, 2) + littleEndian(entry.type, 2) + littleEndian(1, 4)
            + littleEndian(entry.value, 4);
    // The zero ends the chain of directories. The 16 grey bytes after it are all the pixel data
    // there is.
    return tiff + littleEndian(0, 4) + QByteArray(16, '\x7f');
}

class CustomIconFileTest : public ::testing::Test
{
protected:
    // Only builds the name; neither the file nor its parent folders are created here.
    QString path(const QString &name) const { return QDir(m_folder.path()).filePath(name); }

    // Saves a crop into a fresh file and reads it back.
    QImage savedCrop(const QImage &image, qreal zoom, QPointF offset, qreal side = 320)
    {
        // The name is fixed, so a test can open the same file again after the call, as the PNG
        // format test does.
        const QString destination = path(QStringLiteral("crop.png"));
        // Without this, a save that wrote nothing would go unnoticed and the previous row's
        // picture would be read back as the result.
        QFile::remove(destination);
        CustomIconFile::saveCrop(image, zoom, offset, side, destination);
        return QImage(destination);
    }

    // Deletes the folder with its contents when the fixture is destroyed, which GoogleTest does
    // after each test.
    QTemporaryDir m_folder;
};

TEST_F(CustomIconFileTest, LoadImageTurnsAPictureUprightByItsOrientationTag)
{
    // The stored picture is 200 × 100, red on the left and blue on the right.
    const struct
    {
        // The points follow from the turn. With tag 6 the stored left edge becomes the top, so red
        // is found at (50, 40) in a picture now 100 × 200; with tag 8 it becomes the bottom, at
        // (50, 160).
        const char *name;
        quint16 orientation;
        QSize size;
        QPoint redAt;
        QPoint blueAt;
    } rows[] = {
        {"upright", 1, {200, 100}, {40, 50}, {160, 50}},
        {"turn a quarter clockwise", 6, {100, 200}, {50, 40}, {50, 160}},
        {"turn half", 3, {200, 100}, {160, 50}, {40, 50}},
        {"turn a quarter anticlockwise", 8, {100, 200}, {50, 160}, {50, 40}},
        {"mirror", 2, {200, 100}, {160, 50}, {40, 50}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QStringLiteral("photo.jpg"));
        writeJpeg(file, halves(200, 100), row.orientation);
        const QImage loaded = CustomIconFile::loadImage(file);
        EXPECT_EQ(loaded.size(), row.size);
        // JPEG is lossy, hence the explicit 24. Both points lie 60 pixels from the border between
        // the colours, where blending cannot reach them.
        EXPECT_TRUE(near(loaded, row.redAt, kRed, 24));
        EXPECT_TRUE(near(loaded, row.blueAt, kBlue, 24));
    }
}

TEST_F(CustomIconFileTest, LoadImageScalesLargePicturesDownToTheLongestSideAndKeepsSmallOnes)
{
    const struct
    {
        // The longest side is brought to 4096 and the other follows: 5000 × 2500 shrinks by 4096 /
        // 5000 = 0.8192 to 4096 × 2048. In the turned row the same stored size must come out as
        // 2048 × 4096, so a loader that scales before turning has to mind which side is which.
        const char *name;
        QSize stored;
        quint16 orientation; // a JPEG with this orientation tag; 0: a PNG
        QSize expected;
    } rows[] = {
        {"wide PNG", {5000, 2500}, 0, {4096, 2048}},
        {"tall PNG", {1000, 8192}, 0, {500, 4096}},
        {"exactly the limit", {4096, 100}, 0, {4096, 100}},
        {"small picture is not enlarged", {300, 200}, 0, {300, 200}},
        {"turned JPEG is scaled upright", {5000, 2500}, 6, {2048, 4096}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(row.orientation ? QStringLiteral("big.jpg") : QStringLiteral("big.png"));
        const QImage picture = halves(row.stored.width(), row.stored.height());
        if (row.orientation)
            writeJpeg(file, picture, row.orientation);
        else
            ASSERT_TRUE(picture.save(file, "PNG"));
        const QImage loaded = CustomIconFile::loadImage(file);
        EXPECT_EQ(loaded.size(), row.expected);
        // The pictures are painted without alpha, so this format shows that loading converts to
        // one common format, for scaled and unscaled pictures alike.
        EXPECT_EQ(loaded.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

TEST_F(CustomIconFileTest, LoadImageDecodesAPictureAboveQtsDefaultAllocationLimit)
{
    // 6000 × 6000 × 4 bytes is 144 MB, more than Qt decodes by default; TIFF cannot be
    // decoded at a reduced size, so the whole picture is allocated before it is scaled.
    const QString file = path(QStringLiteral("large.tif"));
    QImageWriter writer(file, "tiff");
    writer.setCompression(1);
    ASSERT_TRUE(writer.write(IconFixtures::solid(6000, kGreen)));
    const QImage loaded = CustomIconFile::loadImage(file);
    // Reaching this size needs both steps: the full decode of 6000 × 6000 and the scaling to 4096
    // after it.
    EXPECT_EQ(loaded.size(), QSize(4096, 4096));
    EXPECT_TRUE(near(loaded, {2048, 2048}, kGreen));
}

TEST_F(CustomIconFileTest, LoadImageRefusesWhatIsNoPicture)
{
    const struct
    {
        // A PNG's signature and header chunk take its first 33 bytes, so the one cut at 60 still
        // tells its size and fails only when its pixels are decoded.
        const char *name;
        std::optional<QByteArray> content; // nullopt: no file at all
    } rows[] = {
        {"text file", QByteArray("This is not a picture.\n")},
        {"empty file", QByteArray()},
        {"missing file", std::nullopt},
        {"truncated PNG", IconFixtures::png(IconFixtures::solid(64, kRed)).left(60)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QStringLiteral("picked.png"));
        // The rows share one name. Without the removal, the missing-file row would find the empty
        // file of the row before it.
        QFile::remove(file);
        if (row.content)
            TestFiles::writeFile(file, *row.content);
        // A try block rather than EXPECT_THROW, because the kind and the text of the failure are
        // checked too. An exception of another type passes the handler and fails the test.
        try {
            CustomIconFile::loadImage(file);
            ADD_FAILURE() << "no failure";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.kind(), Failure::Kind::invalidImage);
            EXPECT_EQ(
                failure.localizedDescription(), QStringLiteral("无法读取图片，请选择 macOS 支持的图片文件"));
        }
    }
}

TEST_F(CustomIconFileTest, LoadImageRefusesAPictureTooLargeToDecodeWithoutAllocatingIt)
{
    // 40000 × 40000 grey pixels would take 1.6 GB before they could be scaled down.
    const QString file = path(QStringLiteral("huge.tif"));
    TestFiles::writeFile(file, hugeTiffHeader(40000));
    // Makes sure that Qt accepts the header and sees the full size. Otherwise the refusal below
    // could come from a malformed file and prove nothing about the limit.
    ASSERT_EQ(QImageReader(file).size(), QSize(40000, 40000));
    // Must exist before the load, so that Qt's message is caught.
    LogCapture log;
    EXPECT_THROW(CustomIconFile::loadImage(file), Failure);
    // The exception alone does not tell why the load failed; the logged message ties it to the
    // allocation limit.
    EXPECT_TRUE(log.contains(QStringLiteral("allocation limit"))) << log.messages().join(u'\n').toStdString();
}

TEST(CustomIconFileGeometry, CropRectPlacesThePictureAsThePreviewShowsIt)
{
    const struct
    {
        // At zoom 1 the shorter side fills 1024 and the picture is centred: 2000 × 1000 is scaled
        // by 1.024 to 2048 × 1024, with x = (1024 - 2048) / 2 = -512. Offsets are multiplied by
        // 1024 / side, so 10 points in a preview of 320 become 32 pixels, and in one of 1024 stay
        // 10.
        const char *name;
        QSize image;
        qreal zoom;
        QPointF offset;
        qreal side;
        QRectF expected;
    } rows[] = {
        {"wide picture fills the height", {2000, 1000}, 1, {}, 320, {-512, 0, 2048, 1024}},
        {"small square is enlarged", {512, 512}, 1, {}, 320, {0, 0, 1024, 1024}},
        {"zoom enlarges about the centre", {512, 512}, 2, {}, 320, {-512, -512, 2048, 2048}},
        {"offset in preview points", {512, 512}, 1, {10, 20}, 320, {32, 64, 1024, 1024}},
        {"offset scales with the preview", {512, 512}, 1, {10, 20}, 1024, {10, 20, 1024, 1024}},
        {"tall picture fills the width", {1000, 4000}, 1, {0, -5}, 320, {0, -1536 - 16, 1024, 4096}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QRectF> rect
            = CustomIconFile::cropRect(row.image, row.zoom, row.offset, row.side);
        // Stops the test here, since the lines below dereference the optional.
        ASSERT_TRUE(rect);
        EXPECT_DOUBLE_EQ(rect->x(), row.expected.x());
        EXPECT_DOUBLE_EQ(rect->y(), row.expected.y());
        EXPECT_DOUBLE_EQ(rect->width(), row.expected.width());
        EXPECT_DOUBLE_EQ(rect->height(), row.expected.height());
    }
}

TEST_F(CustomIconFileTest, SaveCropWritesA1024SquareRgbaPngWithRoundedCorners)
{
    const QImage saved = savedCrop(IconFixtures::solid(300, kGreen), 1, {});
    QImageReader reader(path(QStringLiteral("crop.png")));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    // The sampled points reach 1023, so a wrong size ends the test before any pixel is read.
    ASSERT_EQ(saved.size(), QSize(1024, 1024));
    EXPECT_TRUE(saved.hasAlphaChannel());

    const QList<QPoint> corners = {{0, 0}, {1023, 0}, {0, 1023}, {1023, 1023}};
    for (const QPoint corner : corners) {
        SCOPED_TRACE(testing::Message() << "corner " << corner.x() << "," << corner.y());
        // Inward from the corner along the diagonal.
        auto inward = [corner](int distance) {
            // A coordinate of 0 moves up and one of 1023 moves down, so from (1023, 0) a distance
            // of 60 gives (963, 60).
            return QPoint(
                corner.x() ? corner.x() - distance : distance, corner.y() ? corner.y() - distance : distance);
        };
        EXPECT_EQ(alphaAt(saved, inward(0)), 0);
        // Together with the next check this brackets the rounding: along the diagonal the outline
        // must be crossed between 60 and 112 pixels from the corner.
        EXPECT_EQ(alphaAt(saved, inward(60)), 0);
        EXPECT_TRUE(near(saved, inward(112), kGreen));
    }
    // The edges between the corners are covered to the last pixel.
    EXPECT_TRUE(near(saved, {0, 512}, kGreen));
    EXPECT_TRUE(near(saved, {512, 1023}, kGreen));
}

TEST_F(CustomIconFileTest, SaveCropKeepsTheMiddleOfAWidePicture)
{
    // A quarter red, a half green, a quarter blue: at zoom 1 only the green half shows.
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(kGreen);
    QPainter painter(&picture);
    // The scale is 1.024 and the left shift 512, so the red edge at 500 lands on 500 * 1.024 - 512
    // = 0 and the blue edge at 1500 on 1024: exactly the borders of the icon.
    painter.fillRect(0, 0, 500, 1000, kRed);
    painter.fillRect(1500, 0, 500, 1000, kBlue);
    painter.end();

    const QImage saved = savedCrop(picture, 1, {});
    int foreign = 0;
    // Reads every third pixel and leaves out the outermost two, where smooth scaling may mix in
    // the neighbouring colour.
    for (int y = 2; y < 1022; y += 3) {
        for (int x = 2; x < 1022; x += 3) {
            const QColor pixel = saved.pixelColor(x, y);
            // Pixels that are not fully opaque are passed over, as in the rounded corners. A
            // deviation of up to 8 is allowed for rounding.
            if (pixel.alpha() == 255 && (pixel.red() > 8 || pixel.blue() > 8))
                ++foreign;
        }
    }
    EXPECT_EQ(foreign, 0) << "red or blue pixels survived the crop";
    EXPECT_TRUE(near(saved, {512, 512}, kGreen));
}

TEST_F(CustomIconFileTest, SaveCropMovesAndZoomsLikeThePreview)
{
    // A grey square with a magenta marker of 16 pixels in its middle; the picture is
    // shown twice its size, so the marker is 32 pixels wide at zoom 1.
    QImage picture = IconFixtures::solid(512, kGrey);
    QPainter painter(&picture);
    painter.fillRect(248, 248, 16, 16, kMagenta);
    painter.end();

    const struct
    {
        // An offset is scaled by 1024 / 320 = 3.2 and added to the centre, whatever the zoom:
        // (-30, 40) at zoom 2 gives (512 - 96, 512 + 128) = (416, 640). The zoom only widens the
        // marker, from 32 to 64 pixels.
        const char *name;
        qreal zoom;
        QPointF offset;
        QPoint marker; // the marker's centre in the saved icon
        int halfWidth; // half the marker's width there
    } rows[] = {
        {"centred", 1, {}, {512, 512}, 16},
        {"moved right and down", 1, {10, 20}, {544, 576}, 16},
        {"moved left and up", 1, {-25, -5}, {432, 496}, 16},
        {"zoomed", 2, {}, {512, 512}, 32},
        {"zoomed and moved", 2, {-30, 40}, {416, 640}, 32},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QImage saved = savedCrop(picture, row.zoom, row.offset);
        // Four pixels to either side of the marker's edge leave room for the blur of enlarging.
        // Sampling on both sides of the edge checks the size as well as the position.
        const int inside = row.halfWidth - 4;
        const int outside = row.halfWidth + 4;
        EXPECT_TRUE(near(saved, row.marker, kMagenta));
        EXPECT_TRUE(near(saved, row.marker + QPoint(-inside, -inside), kMagenta));
        EXPECT_TRUE(near(saved, row.marker + QPoint(inside, inside), kMagenta));
        EXPECT_TRUE(near(saved, row.marker + QPoint(-outside, 0), kGrey));
        EXPECT_TRUE(near(saved, row.marker + QPoint(outside, 0), kGrey));
        EXPECT_TRUE(near(saved, row.marker + QPoint(0, -outside), kGrey));
        EXPECT_TRUE(near(saved, row.marker + QPoint(0, outside), kGrey));
    }
}

TEST_F(CustomIconFileTest, SaveCropAtAHugeZoomShowsThePixelUnderTheCentre)
{
    // The square's centre falls into the picture's magenta middle; a zoom far beyond the
    // slider's must still draw that colour, not an empty icon.
    QImage picture = IconFixtures::solid(9, kGrey);
    // In a picture of 9 pixels the centre is at 4.5, inside pixel 4, so at these zooms that pixel
    // covers the whole icon.
    picture.setPixelColor(4, 4, kMagenta);
    // Even 1e300 gives a finite side of about 1e303, yet one far beyond what integer coordinates
    // can hold.
    for (const qreal zoom : {1e6, 1e150, 1e300}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        const QImage saved = savedCrop(picture, zoom, {});
        EXPECT_TRUE(near(saved, {512, 512}, kMagenta));
        // The same diagonal distance at which the corner test expects full cover, so the colour
        // must fill the icon and not just its centre.
        EXPECT_TRUE(near(saved, {112, 112}, kMagenta));
    }
}

TEST_F(CustomIconFileTest, SaveCropRefusesImpossibleGeometryAndKeepsTheOldFile)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal infinity = std::numeric_limits<qreal>::infinity();
    const QImage picture = IconFixtures::solid(100, kGreen);
    const struct
    {
        // Two rows use finite input that overflows only when scaled: 1e307 * 1024 and 1e308 * 1024
        // both exceed the largest double, about 1.8e308.
        const char *name;
        QImage image;
        qreal zoom;
        QPointF offset;
        qreal side;
    } rows[] = {
        {"zoom below 1", picture, 0.5, {}, 320},
        {"zoom not a number", picture, nan, {}, 320},
        {"zoom infinite", picture, infinity, {}, 320},
        {"zoom too large to measure", picture, 1e307, {}, 320},
        {"preview side 0", picture, 1, {}, 0},
        {"preview side negative", picture, 1, {}, -320},
        {"preview side not a number", picture, 1, {}, nan},
        {"offset not a number", picture, 1, {nan, 0}, 320},
        {"offset infinite", picture, 1, {0, -infinity}, 320},
        {"offset too large to scale", picture, 1, {1e308, 0}, 1},
        {"null image", QImage(), 1, {}, 320},
        {"image without height", QImage(100, 0, QImage::Format_ARGB32), 1, {}, 320},
    };
    const QString destination = path(QStringLiteral("icons/custom-icon-light.png"));
    const QByteArray earlier = IconFixtures::png(IconFixtures::solid(1024, kRed));
    TestFiles::writeFile(destination, earlier);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            CustomIconFile::saveCrop(row.image, row.zoom, row.offset, row.side, destination);
            ADD_FAILURE() << "no failure";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure, Failure(Failure::Kind::invalidImage));
        }
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares bytes, not pixels, so even rewriting the same picture with another encoding
        // would show.
        EXPECT_EQ(file.readAll(), earlier);
        // Would reveal a temporary file left beside the icon.
        EXPECT_EQ(TestFiles::list(path(QStringLiteral("icons"))),
            QStringList {QStringLiteral("custom-icon-light.png")});
    }
}

TEST_F(CustomIconFileTest, SaveCropCreatesTheFolderAndReplacesAnEarlierIcon)
{
    const QString destination = path(QStringLiteral("data/Tilvane/custom-icon-dark.png"));
    // Neither `data` nor the folder in it exists yet, so the save has to create both levels.
    CustomIconFile::saveCrop(IconFixtures::solid(64, kRed), 1, {}, 320, destination);
    EXPECT_TRUE(near(QImage(destination), {512, 512}, kRed));
    CustomIconFile::saveCrop(IconFixtures::solid(64, kBlue), 1, {}, 320, destination);
    EXPECT_TRUE(near(QImage(destination), {512, 512}, kBlue));
    EXPECT_EQ(TestFiles::list(path(QStringLiteral("data/Tilvane"))),
        QStringList {QStringLiteral("custom-icon-dark.png")});
}

TEST_F(CustomIconFileTest, SaveCropThatCannotWriteReportsTheFileErrorAndKeepsTheOldFile)
{
    const QString folder = path(QStringLiteral("locked"));
    const QString destination = folder + QStringLiteral("/custom-icon-light.png");
    const QByteArray earlier = IconFixtures::png(IconFixtures::solid(1024, kRed));
    TestFiles::writeFile(destination, earlier);
    // Nobody may enter the folders but not write into the last one.
    for (const QString &open : {m_folder.path(), folder})
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);

    // Permission bits do not hold back a privileged user, so the save runs as an unprivileged one.
    // Mode 0755 lets that user enter both folders, which QTemporaryDir's owner-only default would
    // prevent, but not create or replace files.
    TestFiles::runAsNobody([&] {
        EXPECT_THROW(
            CustomIconFile::saveCrop(IconFixtures::solid(64, kBlue), 1, {}, 320, destination), FileError);
    });
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(TestFiles::list(folder), QStringList {QStringLiteral("custom-icon-light.png")});

    // A folder that cannot be made: a file stands where it should be.
    TestFiles::writeFile(path(QStringLiteral("plain")));
    // This fails for a privileged user as well, since no folder can be made where a file stands,
    // so it needs no change of user.
    EXPECT_THROW(CustomIconFile::saveCrop(IconFixtures::solid(64, kBlue), 1, {}, 320,
                     path(QStringLiteral("plain/custom-icon-light.png"))),
        FileError);
}

TEST(CustomIconFileNames, OneFilePerAppearance)
{
    EXPECT_EQ(CustomIconFile::fileName(false), QStringLiteral("custom-icon-light.png"));
    EXPECT_EQ(CustomIconFile::fileName(true), QStringLiteral("custom-icon-dark.png"));
    // Checked on a Failure built by hand, because none of the saves above ends in this kind.
    EXPECT_EQ(
        Failure(Failure::Kind::couldNotEncode).localizedDescription(), QStringLiteral("无法生成图标图片"));
}

} // namespace
