/*
 * Checks which picture file an application icon is made from, how it is drawn, and what name the
 * icon carries before it is drawn. The fixture fills a temporary bundle and custom folder with
 * single-coloured pictures, so the colour of the result gives away its source. Table tests go
 * through styles, appearances and missing or damaged files, and expectDrawnFrom() checks size,
 * margins and corners for each kind of source. The rest covers stretched custom pictures, deferred
 * icons and the icon drawn when there is no file.
 */
#include "IconFixtures.h"
#include "settings/ApplicationIconArtwork.h"
#include "support/IconPixels.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using IconPixels::alphaAt;
using IconPixels::near;

// Every source make() can read, each painted in a colour of its own so that the result
// tells which one was used.
const QMap<QString, QColor> kSourceColours = {
    {QStringLiteral("VantorNative15Light.icns"), QColor(10, 200, 10)},
    {QStringLiteral("VantorNative15Dark.icns"), QColor(10, 90, 10)},
    {QStringLiteral("VantorNativeLight.png"), QColor(30, 140, 240)},
    {QStringLiteral("VantorNativeDark.png"), QColor(20, 60, 120)},
    {QStringLiteral("VantorCorvelLight.png"), QColor(240, 150, 40)},
    {QStringLiteral("VantorCorvelDark.png"), QColor(120, 70, 20)},
    {QStringLiteral("AppIcon.icns"), QColor(150, 150, 160)},
    {QStringLiteral("custom-icon-light.png"), QColor(250, 240, 80)},
    {QStringLiteral("custom-icon-dark.png"), QColor(90, 20, 110)},
};
// Not a file name but a marker that expectDrawnFrom() recognises, for the case in which make()
// finds no source and draws the icon itself.
const QString kFallback = QStringLiteral("drawn fallback");

class ApplicationIconArtworkTest : public ::testing::Test
{
protected:
    // Just the path; the folder does not exist until provide() or a test makes it.
    QString bundle() const { return m_root.path() + QStringLiteral("/Tilvane.app"); }
    QString customFolder() const { return m_root.path() + QStringLiteral("/data"); }

    // Writes the named sources; .icns resources hold a small and a large entry.
    void provide(const QSet<QString> &names)
    {
        // Both folders are made even for an empty set of names, so those rows test empty folders
        // and not missing ones.
        TestFiles::makeFolder(bundle() + QStringLiteral("/Contents/Resources"));
        TestFiles::makeFolder(customFolder());
        for (const QString &name : names) {
            const QColor colour = kSourceColours.value(name);
            QByteArray data;
            // The small entry is painted darker than the large one, so taking the wrong entry
            // shows up as a wrong colour as well as a wrong size.
            if (name.endsWith(u".icns"))
                data = IconFixtures::icns(
                    {IconFixtures::solid(64, colour.darker(150)), IconFixtures::solid(256, colour)});
            else
                data = IconFixtures::png(IconFixtures::solid(300, colour));
            // Custom pictures live outside the bundle, so the prefix of the name decides the
            // folder.
            const QString folder = name.startsWith(u"custom-")
                ? customFolder()
                : bundle() + QStringLiteral("/Contents/Resources");
            TestFiles::writeFile(folder + u'/' + name, data);
        }
    }

    QTemporaryDir m_root;
};

// Checks that `icon` came from `source`, drawn the way make() draws that kind of source.
void expectDrawnFrom(const QImage &icon, const QString &source)
{
    // At (256, 40) the point lies within the tile, which starts after a margin of 20, and above
    // the first row of squares, which starts at 111.
    if (source == kFallback) {
        EXPECT_EQ(icon.size(), QSize(512, 512));
        EXPECT_TRUE(near(icon, {256, 40}, QColor(64, 71, 204)));
        return;
    }
    // A name missing from the table would give an invalid colour, so each expected source has to
    // be one of its keys.
    const QColor colour = kSourceColours.value(source);
    if (source.endsWith(u".icns")) {
        // The largest entry, as it stands.
        EXPECT_EQ(icon.size(), QSize(256, 256));
        EXPECT_TRUE(near(icon, {0, 0}, colour));
        return;
    }
    // An assertion, because the points below reach as far as 980 and need the full picture.
    ASSERT_EQ(icon.size(), QSize(1024, 1024));
    EXPECT_TRUE(near(icon, {512, 512}, colour));
    // Drawn into the inset artwork rectangle: transparent margins, covered inside.
    EXPECT_EQ(alphaAt(icon, {60, 512}), 0);
    EXPECT_EQ(alphaAt(icon, {512, 980}), 0);
    // Columns 94 and 929 mirror each other in a picture 1024 wide, as 1023 - 94 = 929. Together
    // they show that the artwork reaches equally far to both sides. The second point uses row 529,
    // near the middle and far from the corners.
    EXPECT_TRUE(near(icon, {94, 512}, colour));
    EXPECT_TRUE(near(icon, {929, 929 - 400}, colour));
    // Custom pictures get rounded corners; artwork keeps its own (square here).
    if (source.startsWith(u"custom-"))
        EXPECT_EQ(alphaAt(icon, {100, 100}), 0);
    else
        EXPECT_TRUE(near(icon, {100, 100}, colour));
}

TEST_F(ApplicationIconArtworkTest, EachStyleAndAppearanceTakesTheFirstSourceThatExists)
{
    const QSet<QString> everything(kSourceColours.keyBegin(), kSourceColours.keyEnd());
    // Works on a copy, so the full set stays intact for the other rows.
    auto without = [&everything](std::initializer_list<const char *> names) {
        QSet<QString> set = everything;
        for (const char *name : names)
            set.remove(QString::fromLatin1(name));
        return set;
    };
    // Custom styles look at both custom pictures, so both have to go before the brand artwork gets
    // its turn.
    const QSet<QString> noCustom = without({"custom-icon-light.png", "custom-icon-dark.png"});
    // The rows spell out the order of the sources. A custom icon tries its own appearance, then
    // the other one, then the brand. The older native icon goes straight to the brand in the same
    // appearance, while the native icon skips the brand. After these come the generic icon and
    // finally the drawn one. Styles that are not known, including a known one in other letter
    // case, behave as the brand.
    const struct
    {
        const char *name;
        const char *style;
        bool dark;
        QSet<QString> present;
        QString expected;
    } rows[] = {
        {"brand, light", "corvel", false, everything, QStringLiteral("VantorCorvelLight.png")},
        {"brand, dark", "corvel", true, everything, QStringLiteral("VantorCorvelDark.png")},
        {"native, light", "default", false, everything, QStringLiteral("VantorNativeLight.png")},
        {"native, dark", "default", true, everything, QStringLiteral("VantorNativeDark.png")},
        {"older native, light", "native15", false, everything, QStringLiteral("VantorNative15Light.icns")},
        {"older native, dark", "native15", true, everything, QStringLiteral("VantorNative15Dark.icns")},
        {"custom, light", "custom", false, everything, QStringLiteral("custom-icon-light.png")},
        {"custom, dark", "custom", true, everything, QStringLiteral("custom-icon-dark.png")},
        {"custom light only serves dark", "custom", true, without({"custom-icon-dark.png"}),
            QStringLiteral("custom-icon-light.png")},
        {"custom dark only serves light", "custom", false, without({"custom-icon-light.png"}),
            QStringLiteral("custom-icon-dark.png")},
        {"custom without files, light", "custom", false, noCustom, QStringLiteral("VantorCorvelLight.png")},
        {"custom without files, dark", "custom", true, noCustom, QStringLiteral("VantorCorvelDark.png")},
        {"custom without files or brand", "custom", true,
            without({"custom-icon-light.png", "custom-icon-dark.png", "VantorCorvelDark.png"}),
            QStringLiteral("AppIcon.icns")},
        {"older native missing falls to the brand", "native15", false, without({"VantorNative15Light.icns"}),
            QStringLiteral("VantorCorvelLight.png")},
        {"older native never uses the other appearance", "native15", true,
            without({"VantorNative15Dark.icns"}), QStringLiteral("VantorCorvelDark.png")},
        {"native missing falls to the generic icon", "default", false, without({"VantorNativeLight.png"}),
            QStringLiteral("AppIcon.icns")},
        {"brand missing, dark", "corvel", true, without({"VantorCorvelDark.png"}),
            QStringLiteral("AppIcon.icns")},
        {"nothing but the generic icon", "default", true, {QStringLiteral("AppIcon.icns")},
            QStringLiteral("AppIcon.icns")},
        {"no resources at all, light", "corvel", false, {}, kFallback},
        {"no resources at all, dark", "native15", true, {}, kFallback},
        {"empty style is the brand", "", false, everything, QStringLiteral("VantorCorvelLight.png")},
        {"styles are case-sensitive", "Default", true, everything, QStringLiteral("VantorCorvelDark.png")},
        {"unknown style is the brand", "glass", true, everything, QStringLiteral("VantorCorvelDark.png")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Removes what the row before wrote, since provide() adds files but deletes none. The path
        // stays the same, so the folder can be made again under it.
        m_root.remove();
        ASSERT_TRUE(QDir().mkpath(m_root.path()));
        provide(row.present);
        const QImage icon = ApplicationIconArtwork::make(
            QString::fromLatin1(row.style), row.dark, bundle(), customFolder());
        expectDrawnFrom(icon, row.expected);
    }
}

// A file that exists but cannot be read as a picture must not end the search. The three styles
// reach the generic icon after a different number of damaged sources: one for the brand, two for
// the older native icon, three for the custom one.
TEST_F(ApplicationIconArtworkTest, SourcesThatDoNotDecodeCountAsMissing)
{
    provide({QStringLiteral("AppIcon.icns")});
    const QString resources = bundle() + QStringLiteral("/Contents/Resources/");
    TestFiles::writeFile(resources + QStringLiteral("VantorNative15Light.icns"), "icns, but not really");
    TestFiles::writeFile(resources + QStringLiteral("VantorCorvelLight.png"), "");
    TestFiles::writeFile(customFolder() + QStringLiteral("/custom-icon-light.png"), "not a picture");
    // A folder under the picture's name: the path exists, yet there is no picture to read from it.
    TestFiles::makeFolder(customFolder() + QStringLiteral("/custom-icon-dark.png"));
    for (const char *style : {"native15", "custom", "corvel"}) {
        SCOPED_TRACE(style);
        expectDrawnFrom(
            ApplicationIconArtwork::make(QString::fromLatin1(style), false, bundle(), customFolder()),
            QStringLiteral("AppIcon.icns"));
    }
}

TEST_F(ApplicationIconArtworkTest, WithoutABundleOrCustomFolderTheIconIsDrawn)
{
    // The file is there, but the first two calls are not told about its folder, so they must not
    // find it.
    provide({QStringLiteral("custom-icon-light.png")});
    expectDrawnFrom(
        ApplicationIconArtwork::make(QStringLiteral("corvel"), false, QString(), QString()), kFallback);
    expectDrawnFrom(
        ApplicationIconArtwork::make(QStringLiteral("custom"), false, QString(), QString()), kFallback);
    // The custom folder is enough by itself; no bundle is needed to use a picture from it.
    expectDrawnFrom(ApplicationIconArtwork::make(QStringLiteral("custom"), false, QString(), customFolder()),
        QStringLiteral("custom-icon-light.png"));
}

TEST_F(ApplicationIconArtworkTest, ACustomPictureThatIsNotSquareIsStretchedOverTheArtwork)
{
    // Twice as wide as high, with the left half red and the right half blue, so the result shows
    // how each direction was scaled.
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    QPainter painter(&picture);
    painter.fillRect(0, 0, 100, 100, QColor(255, 0, 0));
    // Painting has to end before the picture is encoded for the file.
    painter.end();
    TestFiles::writeFile(
        customFolder() + QStringLiteral("/custom-icon-dark.png"), IconFixtures::png(picture));

    const QImage icon
        = ApplicationIconArtwork::make(QStringLiteral("custom"), true, QString(), customFolder());
    ASSERT_EQ(icon.size(), QSize(1024, 1024));
    // Columns 300 and 724 lie equally far from the middle at 512, so each half of the picture must
    // still fill its own half of the artwork.
    EXPECT_TRUE(near(icon, {300, 512}, QColor(255, 0, 0)));
    EXPECT_TRUE(near(icon, {724, 512}, QColor(0, 0, 255)));
    // Stretched to the full height of the artwork rectangle, not fitted into it.
    EXPECT_TRUE(near(icon, {300, 95}, QColor(255, 0, 0)));
    // Rows 95 and 928 are close to the edges of the artwork, which is 836 pixels across from 94 to
    // 929. Fitted in without distortion, the picture would be 418 high and cover about rows 303 to
    // 721, leaving both points transparent.
    EXPECT_TRUE(near(icon, {724, 928}, QColor(0, 0, 255)));
    // The rounded corner, 184.73 pixels in radius: out at the very corner, in beyond it.
    EXPECT_EQ(alphaAt(icon, {100, 100}), 0);
    // With the edge at 94 the centre of the rounding is near 278.7 in both directions. The point
    // (165, 165) is about 161 away from it, less than the radius, and so covered; (100, 100) is
    // about 253 away and so outside.
    EXPECT_EQ(alphaAt(icon, {165, 165}), 255);
}

// The name of the undrawn icon stands for the picture make() draws: it changes with anything
// make() reads for that style and appearance, and with nothing else.
TEST_F(ApplicationIconArtworkTest, TheDeferredIconIsNamedByEverySourceItsStyleLooksAt)
{
    const QSet<QString> all(kSourceColours.keyBegin(), kSourceColours.keyEnd());
    const QString resources = bundle() + QStringLiteral("/Contents/Resources/");
    // Writes a valid picture of the usual size, so what changes is the content of the file and not
    // whether it can be read.
    const auto rewrite = [](const QString &file, const QColor &colour) {
        TestFiles::writeFile(file, IconFixtures::png(IconFixtures::solid(300, colour)));
    };
    // The name depends on the files a style may look at, not just on the one it ends up using.
    // Removing the generic icon renames the brand icon although its own artwork is still there. A
    // custom icon is renamed by the picture of either appearance, because each can stand in for
    // the other, while a built-in style ignores both.
    const struct
    {
        const char *name;
        QString style;
        bool dark;
        std::function<void()> change;
        bool renamed;
    } rows[] = {
        {"nothing changed", QStringLiteral("corvel"), false, [] {}, false},
        {"the artwork written again", QStringLiteral("corvel"), false,
            [&] { rewrite(resources + QStringLiteral("VantorCorvelLight.png"), Qt::red); }, true},
        {"the artwork removed", QStringLiteral("corvel"), false,
            [&] { QFile::remove(resources + QStringLiteral("VantorCorvelLight.png")); }, true},
        {"the generic icon, looked at next, removed", QStringLiteral("corvel"), false,
            [&] { QFile::remove(resources + QStringLiteral("AppIcon.icns")); }, true},
        {"the other appearance's artwork written", QStringLiteral("corvel"), false,
            [&] { rewrite(resources + QStringLiteral("VantorCorvelDark.png"), Qt::red); }, false},
        {"a custom picture for a built-in style", QStringLiteral("default"), true,
            [&] { rewrite(customFolder() + QStringLiteral("/custom-icon-dark.png"), Qt::red); }, false},
        {"the custom picture of the appearance", QStringLiteral("custom"), true,
            [&] { rewrite(customFolder() + QStringLiteral("/custom-icon-dark.png"), Qt::red); }, true},
        {"the custom picture of the other appearance", QStringLiteral("custom"), true,
            [&] { rewrite(customFolder() + QStringLiteral("/custom-icon-light.png"), Qt::red); }, true},
        {"the older native icon", QStringLiteral("native15"), false,
            [&] { QFile::remove(resources + QStringLiteral("VantorNative15Light.icns")); }, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Puts back what an earlier row removed or repainted, and must come before the first name
        // is taken.
        provide(all);
        const DeferredPicture before
            = ApplicationIconArtwork::deferred(row.style, row.dark, bundle(), customFolder());
        row.change();
        const DeferredPicture after
            = ApplicationIconArtwork::deferred(row.style, row.dark, bundle(), customFolder());
        // Making the deferred icon and reading its name must not draw it, not even after the files
        // have changed.
        EXPECT_FALSE(before.isDrawn());
        EXPECT_EQ(after.name() != before.name(), row.renamed);
        // Drawn after the change, the picture has to equal what make() gives for the files as they
        // are now.
        EXPECT_EQ(after.image(), ApplicationIconArtwork::make(row.style, row.dark, bundle(), customFolder()));
    }

    // Every style and appearance is a picture of its own.
    provide(all);
    // Five styles in two appearances give ten names. The unknown style counts separately although
    // it is drawn from the same brand artwork, so the style itself is part of the name.
    QSet<QString> names;
    for (const char *style : {"corvel", "default", "native15", "custom", "unknown"}) {
        for (const bool dark : {false, true})
            names.insert(
                ApplicationIconArtwork::deferred(QString::fromLatin1(style), dark, bundle(), customFolder())
                    .name());
    }
    EXPECT_EQ(names.size(), 10);
}

TEST(ApplicationIconArtworkFallback, TheDrawnIconIsABlueTileWithNineSquares)
{
    // Without a bundle or a custom folder there is no file to look at, which leads straight to the
    // drawn icon.
    const QImage icon = ApplicationIconArtwork::make(QStringLiteral("corvel"), false, QString(), QString());
    ASSERT_EQ(icon.size(), QSize(512, 512));
    const QColor blue(64, 71, 204); // 0.25, 0.28, 0.80
    // Worked out per channel as blue + 0.83 * (255 - blue): red is 64 + 0.83 * 191 = 222.5, green
    // 71 + 0.83 * 184 = 223.7 and blue 204 + 0.83 * 51 = 246.3.
    const QColor dimmed(222, 224, 246); // white at 0.83 over the blue
    const QColor white(255, 255, 255);

    // The tile: 20 pixels of margin, corners of radius 105.
    EXPECT_EQ(alphaAt(icon, {10, 256}), 0);
    EXPECT_EQ(alphaAt(icon, {256, 500}), 0);
    // The rounding is centred 20 + 105 = 125 pixels in from both edges. The point (35, 35) is
    // about 127 away from there, more than the radius of 105, so it stays transparent.
    EXPECT_EQ(alphaAt(icon, {35, 35}), 0);
    // Two pixels inside the margin of 20, at the middle of a side where the rounding has no
    // effect.
    EXPECT_TRUE(near(icon, {22, 256}, blue));
    EXPECT_TRUE(near(icon, {256, 22}, blue));

    // Squares of 78 at 103, 213 and 323 from the left and from the bottom: in rows
    // counted from the top they start at 111, 221 and 331.
    for (const int left : {103, 213, 323}) {
        // A distance from the bottom becomes a top row as 512 - distance - 78: 323 gives 111, 213
        // gives 221 and 103 gives 331.
        for (const int top : {111, 221, 331}) {
            SCOPED_TRACE(testing::Message() << "square at " << left << "," << top);
            // The square in the middle is the one drawn in full white; the eight around it let
            // some blue through.
            const bool centre = left == 213 && top == 221;
            // The points sit on the square's middle lines, 39 being half of 78, where the rounded
            // corners do not reach. Offsets 2 and 75 are just inside, -3 and 80 just outside, so a
            // square moved or resized by a few pixels fails.
            EXPECT_TRUE(near(icon, {left + 39, top + 39}, centre ? white : dimmed));
            EXPECT_TRUE(near(icon, {left + 39, top + 2}, centre ? white : dimmed));
            EXPECT_TRUE(near(icon, {left + 39, top + 75}, centre ? white : dimmed));
            EXPECT_TRUE(near(icon, {left + 39, top - 3}, blue));
            EXPECT_TRUE(near(icon, {left + 39, top + 80}, blue));
            EXPECT_TRUE(near(icon, {left - 3, top + 39}, blue));
            // Rounded corners of radius 18.
            EXPECT_TRUE(near(icon, {left + 1, top + 1}, blue, 40));
        }
    }
}

} // namespace
