/*
 * Checks which picture stands for an application, from the icon file a bundle names or the icon a
 * desktop entry asks of the theme, down to the drawn generic icon when neither yields one.
 * Fixtures are flat colours, one per size or source, so the middle pixel of the result tells which
 * file or entry was chosen. Bundles are tested with an empty theme, and desktop entries with a
 * theme on disk that the environment variables point to. The last tests cover the step that fits a
 * decoded picture into a square of the requested size.
 */
#include "FixtureFiles.h"
#include "IconFixtures.h"
#include "SampleApps.h"
#include "platform/ApplicationIcon.h"
#include "platform/IconTheme.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using IconFixtures::solid;

// The colours are far enough apart that a wrong choice of picture cannot pass for the right one.
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 200, 60);
const QColor kBlue(40, 60, 230);
const QColor kYellow(240, 220, 20);

// The middle lies away from edges that scaling may blend and from the clear margin of a fitted
// picture; at 128 pixels it is (64, 64).
QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The generic icon is recognised by its drawing, not by a colour a fixture could share.
bool isGeneric(const QImage &image, int size)
{
    return image == ApplicationIcon::generic(size);
}

// An invalid variant leaves the key out altogether, which is a different case from a key that
// holds something other than text.
QVariantMap infoWithIcon(const QVariant &iconFile)
{
    QVariantMap info {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("local.test.app")}};
    if (iconFile.isValid())
        info.insert(QStringLiteral("CFBundleIconFile"), iconFile);
    return info;
}

// Without icon folders or pixmap folders nothing installed on the machine can answer, so a result
// comes from the bundle or is the generic icon.
IconTheme emptyTheme()
{
    return IconTheme({}, {}, QStringLiteral("hicolor"));
}

TEST(ApplicationIcon, ReadsTheBundleIconNamedByInfoPlist)
{
    QTemporaryDir dir;
    // Asked for 128 pixels, this file must give green: blue would mean the first entry was taken,
    // red the largest.
    const QByteArray icns = IconFixtures::icns({solid(16, kBlue), solid(128, kGreen), solid(256, kRed)});
    const QByteArray png = IconFixtures::png(solid(64, kYellow));
    // The runs of it32 follow four zero bytes, which is32 does not have, and carry colour only;
    // the transparency of the 128-pixel picture comes from the separate t8mk mask.
    const QByteArray runLengthIcns = IconFixtures::icnsFile({
        {"is32", IconFixtures::runLength(solid(16, kBlue))},
        {"it32", QByteArray(4, '\0') + IconFixtures::runLength(solid(128, kGreen))},
        {"t8mk", IconFixtures::alphaMask(solid(128, kGreen))},
    });
    const struct
    {
        const char *name;
        QVariant iconFile;
        PropertyList::Format format;
        QList<QPair<QString, QByteArray>> resources;
        QColor expected;
    } rows[] = {
        {"xml plist, icns with extension", QStringLiteral("AppIcon.icns"), PropertyList::Format::Xml,
            {{QStringLiteral("AppIcon.icns"), icns}}, kGreen},
        {"binary plist, icns without extension", QStringLiteral("AppIcon"), PropertyList::Format::Binary,
            {{QStringLiteral("AppIcon.icns"), icns}}, kGreen},
        {"png with extension", QStringLiteral("Icon.png"), PropertyList::Format::Xml,
            {{QStringLiteral("Icon.png"), png}}, kYellow},
        {"png without extension", QStringLiteral("Icon"), PropertyList::Format::Binary,
            {{QStringLiteral("Icon.png"), png}}, kYellow},
        {"icns of run-length pictures", QStringLiteral("AppIcon.icns"), PropertyList::Format::Xml,
            {{QStringLiteral("AppIcon.icns"), runLengthIcns}}, kGreen},
    };
    // Numbers the bundles, so that no row finds the resources of the row before it.
    int index = 0;
    for (const auto &row : rows) {
        const QString bundle = SampleApps::writeBundle(dir.path(),
            {.path = QStringLiteral("App%1.app").arg(index++),
                .info = infoWithIcon(row.iconFile),
                .format = row.format,
                .icon = SampleApps::IconFormat::None,
                .resources = row.resources});
        const QImage icon = ApplicationIcon::forPath(bundle, 128, emptyTheme());
        EXPECT_EQ(centre(icon), row.expected) << row.name;
    }
}

TEST(ApplicationIcon, PicksTheSmallestIcnsEntryThatCoversTheRequest)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("AppIcon.icns"));
    // The 16-pixel entry comes first: a plain read would return it.
    ASSERT_TRUE(
        writeFixtureFile(file, IconFixtures::icns({solid(16, kBlue), solid(256, kRed), solid(128, kGreen)})));
    const struct
    {
        int request;
        int expectedWidth;
        QColor expected;
    } rows[] = {{16, 16, kBlue}, {100, 128, kGreen}, {128, 128, kGreen}, {200, 256, kRed}, {1024, 256, kRed}};
    // A request of 100 skips 16 and takes 128, the smallest that covers it, although 256 comes
    // earlier in the file. For 1024 nothing is large enough, so the largest entry is returned, and
    // at its own width of 256: this function does not enlarge.
    for (const auto &row : rows) {
        const QImage image = ApplicationIcon::readImageFile(file, row.request);
        EXPECT_EQ(image.width(), row.expectedWidth) << row.request;
        EXPECT_EQ(centre(image), row.expected) << row.request;
    }
}

TEST(ApplicationIcon, BrokenOrUnsafeBundlesGetTheGenericIcon)
{
    QTemporaryDir dir;
    const QByteArray png = IconFixtures::png(solid(64, kYellow));
    // A picture outside Resources that an escaping name would reach.
    ASSERT_TRUE(writeFixtureFile(dir.filePath(QStringLiteral("Outside.png")), png));
    // Several rows place a picture where a careless lookup would find it. A number turned into
    // text would reach 7.png, and a guessed default name would reach AppIcon.icns. From
    // Broken3.app/Contents/Resources, three steps up lead to the temporary folder and Outside.png.
    // The corrupt icns states its true length of 16 bytes, so it is the entry after the header
    // that fails. The fuzzed data appears under both extensions, as the name must not change the
    // outcome.
    const struct
    {
        const char *name;
        QVariant iconFile;
        QList<QPair<QString, QByteArray>> resources;
    } rows[] = {
        {"no icon key", QVariant(), {{QStringLiteral("AppIcon.icns"), png}}},
        {"icon key not text", QVariant(qint64(7)), {{QStringLiteral("7.png"), png}}},
        {"missing file", QStringLiteral("Gone.icns"), {}},
        {"path out of Resources", QStringLiteral("../../../Outside.png"), {}},
        {"absolute path", dir.filePath(QStringLiteral("Outside.png")), {}},
        {"corrupt icns", QStringLiteral("AppIcon.icns"),
            {{QStringLiteral("AppIcon.icns"), QByteArray("icns\0\0\0\x10garbage!", 16)}}},
        {"fuzzed icns", QStringLiteral("i.icns"), {{QStringLiteral("i.icns"), IconFixtures::fuzzedIcns()}}},
        // It showed as a garbled picture: the runs fill less than a third of the planes.
        {"it32 with a bad run", QStringLiteral("i.icns"),
            {{QStringLiteral("i.icns"),
                IconFixtures::icnsFile(
                    {{"it32", QByteArray(4, '\0') + QByteArray("\xff\x01", 2).repeated(148)}})}}},
        {"fuzzed icns named as a png", QStringLiteral("i.png"),
            {{QStringLiteral("i.png"), IconFixtures::fuzzedIcns()}}},
        {"not an image", QStringLiteral("AppIcon.png"),
            {{QStringLiteral("AppIcon.png"), QByteArray("plain text")}}},
    };
    int index = 0;
    for (const auto &row : rows) {
        const QString bundle = SampleApps::writeBundle(dir.path(),
            {.path = QStringLiteral("Broken%1.app").arg(index++),
                .info = infoWithIcon(row.iconFile),
                .icon = SampleApps::IconFormat::None,
                .resources = row.resources});
        // Comparing with the drawing at 128 also proves the size: the fallback is made for the
        // request, not for the broken picture.
        EXPECT_TRUE(isGeneric(ApplicationIcon::forPath(bundle, 128, emptyTheme()), 128)) << row.name;
    }

    // Written by hand, as the list has to break off in the middle of a key.
    const QString corruptPlist = dir.filePath(QStringLiteral("Corrupt.app"));
    ASSERT_TRUE(
        writeFixtureFile(corruptPlist + QStringLiteral("/Contents/Info.plist"), "<plist><dict><key>"));
    EXPECT_TRUE(isGeneric(ApplicationIcon::forPath(corruptPlist, 128, emptyTheme()), 128));
    EXPECT_TRUE(isGeneric(
        ApplicationIcon::forPath(dir.filePath(QStringLiteral("Missing.app")), 128, emptyTheme()), 128));
    // An empty path is answered like a missing bundle, so callers get a picture in either case.
    EXPECT_TRUE(isGeneric(ApplicationIcon::forPath(QString(), 128, emptyTheme()), 128));
}

// Decodes the icon of `bundle` with 64 MB of address space to spare, and ends the process
// with 0 when it is the generic icon.
[[noreturn]] void decodeWithLittleRoom(const QString &bundle)
{
    // The generic icon and the theme are made before the limit is set, so that what they allocate
    // counts as used and the room left belongs to the decode alone.
    const QImage generic = ApplicationIcon::generic(128);
    const IconTheme theme = emptyTheme();
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    // The first field of statm is the size of the whole address space in pages; times the page
    // size it gives bytes.
    const rlim_t used = statm.readAll().split(' ').first().toULongLong() * ::sysconf(_SC_PAGESIZE);
    // RLIMIT_AS bounds the total, not the growth, so the present use is added to the 64 MB (64 <<
    // 20 = 67108864 bytes). The process ends through _exit(), which runs no exit handlers or
    // static destructors under the limit.
    const rlimit limit {used + (64 << 20), used + (64 << 20)};
    ::setrlimit(RLIMIT_AS, &limit);
    ::_exit(ApplicationIcon::forPath(bundle, 128, theme) == generic ? 0 : 1);
}

// Qt's own icns reader asked for 268 MB for the fuzzed file, and under a memory limit (as a
// session may set one) threw std::bad_alloc out of the decode. Nothing of the kind is asked
// for now: it decodes to the generic icon in a process with little room to spare.
TEST(ApplicationIcon, AFuzzedIcnsAsksForNoMemoryBeyondALimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than a limit would leave";
#endif
    QTemporaryDir dir;
    // In the threadsafe style the child runs this test again from its start, so it writes a bundle
    // of its own, and does so before the limit applies.
    const QString bundle = SampleApps::writeBundle(dir.path(),
        {.path = QStringLiteral("Fuzzed.app"),
            .info = infoWithIcon(QStringLiteral("i.icns")),
            .icon = SampleApps::IconFormat::None,
            .resources = {{QStringLiteral("i.icns"), IconFixtures::fuzzedIcns()}}});
    // The child starts afresh: a fork of this process's threads could wait for ever.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Code 1 would mean that some other picture was decoded. An exception that escapes the decode
    // does not end the process with 0 either, so both fail here.
    EXPECT_EXIT(decodeWithLittleRoom(bundle), testing::ExitedWithCode(0), "");
}

TEST(ApplicationIcon, GenericIconIsDrawnAtTheRequestedSize)
{
    // The sampled points grow with the size, (16, 24) at 32 and (128, 192) at 256, so a drawing
    // that kept one fixed size would be noticed.
    for (const int size : {32, 128, 256}) {
        const QImage icon = ApplicationIcon::generic(size);
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "corners stay transparent";
        EXPECT_EQ(icon.pixelColor(size / 2, size * 3 / 4).alpha(), 255) << "the tile is opaque";
    }
}

// An icon theme laid out as on a desktop, found through XDG_DATA_DIRS.
class ThemedIcons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The old values are kept before anything is overwritten, since the variables belong to
        // the whole process and later tests would inherit the changes.
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        savedDataHome = qgetenv("XDG_DATA_HOME");
        savedHome = qgetenv("HOME");
        // theme() asks for the standard icon roots only after SetUp, so all three variables have
        // to lead below root by then. Otherwise icons of the user or the system could be found
        // first.
        qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("share")).toUtf8());
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("home/.local/share")).toUtf8());
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());

        const QString icons = root.filePath(QStringLiteral("share/icons/"));
        write(icons + QStringLiteral("Fixture/index.theme"),
            "[Icon Theme]\nName=Fixture\nInherits=hicolor\nDirectories=apps/16\n\n"
            "[apps/16]\nSize=16\nType=Fixed\n");
        // No Threshold is given, so the icon theme specification's default of 2 pixels applies.
        // The folder 48x48@2 has size 48 at scale 2 and so holds pictures of 96 pixels.
        write(icons + QStringLiteral("hicolor/index.theme"),
            "[Icon "
            "Theme]\nName=Hicolor\nDirectories=48x48/apps,48x48@2/apps,256x256/apps,512x512/apps,scalable/"
            "apps\n\n"
            "[48x48/apps]\nSize=48\nType=Threshold\n\n"
            "[48x48@2/apps]\nSize=48\nScale=2\nType=Threshold\n\n"
            "[256x256/apps]\nSize=256\nType=Threshold\n\n"
            "[512x512/apps]\nSize=512\nType=Threshold\n\n"
            "[scalable/apps]\nSize=128\nMinSize=1\nMaxSize=64\nType=Scalable\n");
        // The same name exists in four sizes with four colours, so both the path and the middle
        // pixel show which one was taken.
        write(icons + QStringLiteral("hicolor/48x48/apps/editor.png"), IconFixtures::png(solid(48, kRed)));
        write(
            icons + QStringLiteral("hicolor/256x256/apps/editor.png"), IconFixtures::png(solid(256, kGreen)));
        write(
            icons + QStringLiteral("hicolor/48x48@2/apps/editor.png"), IconFixtures::png(solid(96, kYellow)));
        write(
            icons + QStringLiteral("hicolor/512x512/apps/editor.png"), IconFixtures::png(solid(512, kBlue)));
        // The small picture lies in the theme itself and the large one in the theme it inherits,
        // which sets order of themes against size.
        write(icons + QStringLiteral("Fixture/apps/16/themed.png"), IconFixtures::png(solid(16, kYellow)));
        write(icons + QStringLiteral("hicolor/256x256/apps/themed.png"), IconFixtures::png(solid(256, kRed)));
        // Only 10 pixels wide by its own measure, so a result of 64 pixels has to come from
        // rendering at the request.
        write(icons + QStringLiteral("hicolor/scalable/apps/vector.svg"),
            "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
            "<rect width='10' height='10' fill='#1e3cf0'/></svg>");
        // Installed by a user without an index.theme of its own.
        write(root.filePath(QStringLiteral("home/.local/share/icons/hicolor/48x48/apps/mine.png")),
            IconFixtures::png(solid(48, kGreen)));
        // Lies outside the data folders and is reached only because theme() names this folder as
        // the place for pixmaps.
        write(root.filePath(QStringLiteral("pixmaps/legacy.xpm")), xpm());
    }

    void TearDown() override
    {
        restore("XDG_DATA_DIRS", savedDataDirs);
        restore("XDG_DATA_HOME", savedDataHome);
        restore("HOME", savedHome);
    }

    // Must be called after SetUp, which sets the variables that standardIconRoots() depends on.
    IconTheme theme() const
    {
        return IconTheme(IconTheme::standardIconRoots(), {root.filePath(QStringLiteral("pixmaps"))},
            QStringLiteral("Fixture"));
    }

    // Writes a desktop entry whose Icon line is given as it stands, be it a theme name, a file
    // name or an absolute path, and returns the path to hand to forPath(). The name also becomes
    // the file name, so entries of one test need different names.
    QString entry(const QString &name, const QString &icon)
    {
        const QString path
            = root.filePath(QStringLiteral("share/applications/") + name + QStringLiteral(".desktop"));
        write(path,
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\nIcon=%2\n")
                .arg(name, icon)
                .toUtf8());
        return path;
    }

    // Returns nothing because ASSERT_TRUE leaves the function it stands in with a bare return. A
    // failure therefore marks the test as failed but does not stop the caller.
    static void write(const QString &path, const QByteArray &data)
    {
        ASSERT_TRUE(writeFixtureFile(path, data));
    }

    // Two by two pixels of one colour, #F0DC14, which is (240, 220, 20) and so equals kYellow.
    static QByteArray xpm()
    {
        return "/* XPM */\nstatic char *legacy[] = {\"2 2 1 1\", \"a c #F0DC14\", \"aa\", \"aa\"};\n";
    }

    static void restore(const char *name, const QByteArray &value)
    {
        // qgetenv() gives a null array for a variable that was not set, as opposed to one set to
        // nothing. Writing it back would leave an empty variable where there was none.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // Removes its folder, with all themes and entries, when the fixture is destroyed after each
    // test.
    QTemporaryDir root;
    QByteArray savedDataDirs, savedDataHome, savedHome;
};

TEST_F(ThemedIcons, PrefersTheSizeClosestAboveTheRequest)
{
    const IconTheme icons = theme();
    EXPECT_EQ(icons.themeChain(), (QStringList {QStringLiteral("Fixture"), QStringLiteral("hicolor")}));
    const struct
    {
        int request;
        // The closing slash in "48x48/" matters: without it the text would also match the folder
        // 48x48@2.
        const char *expectedFolder;
    } rows[] = {{48, "48x48/"}, {50, "48x48/"}, {64, "48x48@2"}, {96, "48x48@2"}, {101, "256x256"},
        {128, "256x256"}, {300, "512x512"}, {2048, "512x512"}};
    // 50 is still within the threshold of 48. For 64, the 48-pixel picture is nearer but would
    // have to be enlarged, so the one of 96 is taken; likewise 300 goes to 512, not to 256. Beyond
    // the largest, as with 2048, the largest has to do.
    for (const auto &row : rows)
        EXPECT_TRUE(icons.findIconFile(QStringLiteral("editor"), row.request)
                        .contains(QLatin1String(row.expectedFolder)))
            << row.request << " → "
            << icons.findIconFile(QStringLiteral("editor"), row.request).toStdString();
}

TEST_F(ThemedIcons, SearchesTheThemeBeforeWhatItInheritsThenPixmaps)
{
    const IconTheme icons = theme();
    // Fixture has this icon only at 16 pixels, far below the request, and still wins over the 256
    // pixels in hicolor: the chain of themes is followed first, and size decides only within a
    // theme.
    EXPECT_TRUE(icons.findIconFile(QStringLiteral("themed"), 128)
                    .endsWith(QLatin1String("Fixture/apps/16/themed.png")));
    // The user's folder has no index.theme, so its 48x48/apps can only be known from the hicolor
    // index in the shared data folder.
    EXPECT_TRUE(
        icons.findIconFile(QStringLiteral("mine"), 128).endsWith(QLatin1String("48x48/apps/mine.png")));
    EXPECT_TRUE(
        icons.findIconFile(QStringLiteral("legacy"), 128).endsWith(QLatin1String("pixmaps/legacy.xpm")));
    EXPECT_TRUE(icons.findIconFile(QStringLiteral("absent"), 128).isEmpty());
    // An icon name is no path: editor.png does lie in a folder of that name, yet the steps upward
    // are not followed.
    EXPECT_TRUE(icons.findIconFile(QStringLiteral("../hicolor/48x48/apps/editor"), 128).isEmpty());
}

TEST_F(ThemedIcons, FindsIconsInstalledAfterTheFirstLookup)
{
    const IconTheme icons = theme();
    // This first miss matters: whatever the theme remembers from it must not hide the file written
    // next. The same object is asked again, as a new one would prove nothing.
    EXPECT_TRUE(icons.findIconFile(QStringLiteral("late"), 48).isEmpty());
    write(root.filePath(QStringLiteral("share/icons/hicolor/48x48/apps/late.png")),
        IconFixtures::png(solid(48, kRed)));
    EXPECT_TRUE(
        icons.findIconFile(QStringLiteral("late"), 48).endsWith(QLatin1String("48x48/apps/late.png")));
}

TEST_F(ThemedIcons, DesktopEntriesShowTheirIcon)
{
    const IconTheme icons = theme();
    // Names the red picture of 48 pixels outright, while a search by name at 128 would choose the
    // green one of 256. Red therefore shows that the path was taken as it is.
    const QString absolute = root.filePath(QStringLiteral("share/icons/hicolor/48x48/apps/editor.png"));
    const struct
    {
        const char *name;
        QString icon;
        QColor expected; // invalid: the generic icon
    } rows[] = {
        {"theme name", QStringLiteral("editor"), kGreen},
        {"theme name with extension", QStringLiteral("editor.png"), kGreen},
        {"absolute path", absolute, kRed},
        {"pixmap", QStringLiteral("legacy"), kYellow},
        {"unknown name", QStringLiteral("absent"), QColor()},
    };
    for (const auto &row : rows) {
        // Spaces in the row's name become hyphens, which gives each row a desktop file of its own.
        const QImage image = ApplicationIcon::forPath(
            entry(QString::fromLatin1(row.name).replace(QLatin1Char(' '), QLatin1Char('-')), row.icon), 128,
            icons);
        // An absent icon has no colour of its own to look for, so that row is compared with the
        // whole generic drawing.
        if (row.expected.isValid())
            EXPECT_EQ(centre(image), row.expected) << row.name;
        else
            EXPECT_TRUE(isGeneric(image, 128)) << row.name;
    }
}

TEST_F(ThemedIcons, ScalableIconsAreRenderedAtTheRequestedSize)
{
    // Qt reads SVG through a plugin that may be absent, and then the lookup could find the file
    // but nothing could decode it.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        GTEST_SKIP() << "Qt's SVG image plugin is not installed";
    // 64 is the upper end of the range that the scalable folder declares, MinSize 1 to MaxSize 64.
    const QImage image
        = ApplicationIcon::forPath(entry(QStringLiteral("vector"), QStringLiteral("vector")), 64, theme());
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(centre(image), QColor(0x1e, 0x3c, 0xf0));
}

} // namespace

namespace {

TEST(ApplicationIcon, FittedIconsAreSquareAndKeepTheirShape)
{
    // Fitted into 128, the picture shrinks by 0.64 to 128 by 64 and is centred, so it covers rows
    // 32 to 95. Rows 20 and 108 lie in the clear bands above and below.
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(kRed);
    const QImage icon = ApplicationIcon::fitted(wide, 128);
    ASSERT_EQ(icon.size(), QSize(128, 128));
    EXPECT_EQ(icon.pixelColor(64, 64), kRed);
    EXPECT_EQ(icon.pixelColor(64, 20).alpha(), 0) << "above the picture";
    EXPECT_EQ(icon.pixelColor(64, 108).alpha(), 0) << "below the picture";
    // A square picture leaves no bands, so even the corner has its colour.
    EXPECT_EQ(ApplicationIcon::fitted(solid(512, kGreen), 256).pixelColor(0, 0), kGreen);
    // A null picture still gives a square of the requested size, so callers need no special case.
    EXPECT_EQ(ApplicationIcon::fitted(QImage(), 64).size(), QSize(64, 64));
}

// A decoder's picture handed over whole becomes the premultiplied picture the screen draws from
// without a second copy; a picture still shared elsewhere is left as it was.
TEST(ApplicationIcon, FittedConvertsAPictureHandedOverInPlace)
{
    QImage decoded(128, 128, QImage::Format_ARGB32);
    // Half transparent on purpose: premultiplying changes the stored values, red from 200 to about
    // 100, so a picture that was merely relabelled would differ. The single opaque pixel would
    // show a shift or a flip.
    decoded.fill(QColor(200, 40, 90, 128));
    decoded.setPixelColor(5, 7, QColor(10, 250, 30, 255));
    const QImage expected = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Copying a QImage shares its pixels, so kept and decoded refer to one buffer that fitted()
    // must not convert in place.
    const QImage kept = decoded;
    const QImage fromShared = ApplicationIcon::fitted(kept, 128);
    EXPECT_EQ(kept.format(), QImage::Format_ARGB32) << "the caller's picture is untouched";
    EXPECT_EQ(fromShared, expected);

    // copy() makes a buffer that whole alone owns, which is what permits converting it in place.
    // The picture already measures 128 by 128, so no scaling calls for a new buffer.
    QImage whole = kept.copy();
    // Noted before the move, after which whole may no longer be asked. constBits() reads the
    // address without detaching the picture.
    const uchar *bits = whole.constBits();
    const QImage fromWhole = ApplicationIcon::fitted(std::move(whole), 128);
    EXPECT_EQ(fromWhole.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(fromWhole.constBits(), bits) << "converted where it lay";
    EXPECT_EQ(fromWhole, expected);
}

} // namespace
