/*
 * Checks the artwork written into a bundle's resources: the file names, the sizes inside them, and
 * that the icon made for each style and appearance shows the matching artwork. The fixture writes
 * the full set into a temporary bundle, and icons are then made from that bundle's path, so writer
 * and reader must agree on the names. Pictures are compared by sampled pixels and average
 * brightness.
 */
#include "settings/ApplicationIconArtwork.h"
#include "settings/BundledIconArtwork.h"
#include "support/IconPixels.h"
#include "support/TestFiles.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using IconPixels::alphaAt;
using IconPixels::near;

// Average brightness of the opaque part of a picture, 0 to 255.
double brightness(const QImage &image)
{
    double sum = 0;
    double weight = 0;
    // Every fourth pixel in both directions is enough for an average: 256 by 256 samples of a 1024
    // pixel icon.
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QColor pixel = image.pixelColor(x, y);
            // Weighted by opacity, so the transparent margin adds nothing and a half-transparent
            // edge pixel counts half. The three factors add up to 1, which gives 255 for opaque
            // white.
            sum += pixel.alphaF() * (0.3 * pixel.red() + 0.59 * pixel.green() + 0.11 * pixel.blue());
            weight += pixel.alphaF();
        }
    }
    // A fully transparent or empty picture has no weight and gives 0 instead of a division by
    // zero.
    return weight > 0 ? sum / weight : 0;
}

// Gives the widths in file order. A file that cannot be read yields an empty list, which then
// fails the caller's comparison.
QList<int> entryWidths(const QString &file)
{
    QImageReader reader(file);
    QList<int> widths;
    for (int index = 0; index < reader.imageCount(); ++index) {
        reader.jumpToImage(index);
        const QImage entry = reader.read();
        // Checked here because only the width is returned; a failure counts against the calling
        // test.
        EXPECT_EQ(entry.width(), entry.height());
        widths.append(entry.width());
    }
    return widths;
}

class BundledIconArtworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bundle = m_root.filePath(QStringLiteral("Tilvane.app"));
        m_resources = m_bundle + QStringLiteral("/Contents/Resources");
        TestFiles::makeFolder(m_resources);
        BundledIconArtwork::writeResources(m_resources);
    }

    QTemporaryDir m_root;
    QString m_bundle;
    QString m_resources;
};

TEST_F(BundledIconArtworkTest, TheResourcesFolderHoldsEveryArtworkFileUnderItsName)
{
    // The whole listing is compared, so a surplus file fails as well. Native15 stands before
    // NativeDark because digits sort before letters.
    EXPECT_EQ(TestFiles::list(m_resources),
        QStringList({QStringLiteral("AppIcon.icns"), QStringLiteral("VantorCorvelDark.png"),
            QStringLiteral("VantorCorvelLight.png"), QStringLiteral("VantorNative15Dark.icns"),
            QStringLiteral("VantorNative15Light.icns"), QStringLiteral("VantorNativeDark.png"),
            QStringLiteral("VantorNativeLight.png")}));
    for (const char *png :
        {"VantorCorvelDark.png", "VantorCorvelLight.png", "VantorNativeDark.png", "VantorNativeLight.png"}) {
        SCOPED_TRACE(png);
        // A picture that fails to load has size 0 by 0, so this also proves that the file is
        // readable.
        EXPECT_EQ(QImage(m_resources + u'/' + QString::fromLatin1(png)).size(), QSize(1024, 1024));
    }
    const QList<int> everySize = {16, 32, 64, 128, 256, 512, 1024};
    for (const char *icns : {"AppIcon.icns", "VantorNative15Dark.icns", "VantorNative15Light.icns"}) {
        SCOPED_TRACE(icns);
        EXPECT_EQ(entryWidths(m_resources + u'/' + QString::fromLatin1(icns)), everySize);
    }
}

TEST_F(BundledIconArtworkTest, EveryStyleShowsItsOwnArtworkForEachAppearance)
{
    const struct
    {
        const char *style;
        std::function<QImage(bool dark, int side)> artwork;
        bool drawnIntoTheInset; // a PNG artwork drawn into the inset rectangle
    } rows[] = {
        {"corvel", BundledIconArtwork::corvel, true},
        {"default", BundledIconArtwork::native, true},
        {"native15", BundledIconArtwork::native15, false},
    };
    for (const auto &row : rows) {
        // Indexed by the appearance: false is 0 for light, true is 1 for dark.
        double brightnessOf[2] = {};
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.style << (dark ? " dark" : " light"));
            const QImage icon
                = ApplicationIconArtwork::make(QString::fromLatin1(row.style), dark, m_bundle, QString());
            const QImage artwork = row.artwork(dark, 1024);
            ASSERT_EQ(icon.size(), QSize(1024, 1024));
            // The icon's middle is the artwork's middle, whichever way it was drawn.
            EXPECT_TRUE(near(icon, {512, 512}, artwork.pixelColor(512, 512), 4));
            // An inset artwork is shrunk about its centre: 212 rows above the middle of the icon
            // correspond to 259 in the artwork, so row 300 shows row 253, a scale of about 0.82.
            // The others keep their rows.
            EXPECT_TRUE(
                near(icon, {512, 300}, artwork.pixelColor(512, row.drawnIntoTheInset ? 253 : 300), 8));
            // Both kinds leave a transparent margin around the tile.
            EXPECT_EQ(alphaAt(icon, {40, 512}), 0);
            EXPECT_EQ(alphaAt(icon, {512, 40}), 0);
            // Column 200 lies inside the tile, so its left edge falls between 40 and 200.
            EXPECT_EQ(alphaAt(icon, {200, 512}), 255);
            brightnessOf[dark] = brightness(icon);
        }
        SCOPED_TRACE(row.style);
        // Fails when both appearances use one picture or the two are swapped.
        EXPECT_GT(brightnessOf[false], brightnessOf[true] + 40);
    }
}

// A suite name of its own, since GoogleTest does not allow TEST and TEST_F in one suite, and no
// bundle is needed here.
TEST(BundledIconArtworkIcns, EntriesOfUnsupportedSizesAreLeftOut)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("mixed.icns"));
    TestFiles::writeFile(file,
        BundledIconArtwork::icns(
            {BundledIconArtwork::corvel(false, 32), BundledIconArtwork::corvel(false, 100),
                QImage(64, 32, QImage::Format_ARGB32), BundledIconArtwork::corvel(false, 128)}));
    // 100 is no icon size, and the 64 by 32 picture is dropped for not being square though 64
    // alone would fit. The other two keep their order.
    EXPECT_EQ(entryWidths(file), QList<int>({32, 128}));
}

} // namespace
