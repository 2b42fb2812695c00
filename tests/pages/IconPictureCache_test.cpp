#include "IconFixtures.h"
#include "SampleApps.h"
#include "TileTestSupport.h"
#include "pages/IconPictureCache.h"
#include "platform/ApplicationIcon.h"
#include "platform/BackgroundTask.h"
#include "support/Waiting.h"

#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <new>
#include <stdexcept>

namespace {

using fixtures::appID;

// A picture cache on a catalogue of Mail, Maps and Notes whose decoder counts its calls.
class IconPictureCacheTest : public tiletest::TileFixture
{
protected:
    IconPictureCacheTest()
    {
        model->setRecords(fixtures::catalogue({"Mail", "Maps", "Notes"}));
        pictures.setDecoder(countingDecoder());
    }

    IconPictureCache::Decoder countingDecoder()
    {
        return [this](const QString &id, int pixels) {
            ++decodes;
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // A picture with a transparent border, measured off the main thread.
            for (int y = pixels / 4; y < 3 * pixels / 4; ++y)
                for (int x = pixels / 4; x < 3 * pixels / 4; ++x)
                    image.setPixelColor(x, y, tiletest::colourFor(id));
            return image;
        };
    }

    IconPictureCache &pictures = context.pictures();
    std::atomic<int> decodes = 0;
};

TEST_F(IconPictureCacheTest, DecodesOnceInTheBackgroundAndAnnouncesTheId)
{
    QSignalSpy ready(&pictures, &IconPictureCache::pictureReady);
    EXPECT_FALSE(pictures.picture(appID("Mail"), 1)) << "a frame never waits for a decode";
    EXPECT_FALSE(pictures.picture(appID("Mail"), 1));
    EXPECT_EQ(pictures.pendingCount(), 1);
    waitForPictures();
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().first().toString(), appID("Mail"));
    const std::optional<IconPicture> picture = pictures.picture(appID("Mail"), 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixmap.size(), QSize(128, 128));
    EXPECT_EQ(picture->artwork, QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(pictures.cost(), 128 * 128 * 4);

    // Another pixel ratio is another picture.
    EXPECT_FALSE(pictures.picture(appID("Mail"), 2));
    waitForPictures();
    const std::optional<IconPicture> sharp = pictures.picture(appID("Mail"), 2);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->pixmap.size(), QSize(256, 256));
    EXPECT_EQ(sharp->pixmap.devicePixelRatio(), 2);
}

TEST_F(IconPictureCacheTest, AChangedRecordShowsTheOldPictureUntilTheNewOneArrives)
{
    pictures.picture(appID("Mail"), 1);
    waitForPictures();
    const qint64 first = pictures.picture(appID("Mail"), 1)->pixmap.cacheKey();
    model->mutateRecords([](QHash<QString, AppRecord> &records) {
        records[appID("Mail")] = fixtures::record(QStringLiteral("Mail"), 30);
    });
    const std::optional<IconPicture> stale = pictures.picture(appID("Mail"), 1);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->pixmap.cacheKey(), first);
    waitForPictures();
    EXPECT_EQ(decodes, 2);
    EXPECT_NE(pictures.picture(appID("Mail"), 1)->pixmap.cacheKey(), first);
    EXPECT_EQ(decodes, 2) << "the new picture is current";
}

TEST_F(IconPictureCacheTest, CostIsBytesAndTheCapacityHolds)
{
    pictures.setCapacity(2 * 128 * 128 * 4);
    for (const QString &name : {QStringLiteral("Mail"), QStringLiteral("Maps"), QStringLiteral("Notes")})
        pictures.picture(appID(name), 1);
    waitForPictures();
    EXPECT_LE(pictures.cost(), 2 * 128 * 128 * 4);
}

TEST_F(IconPictureCacheTest, FolderPictureIsKeptOnceEveryMemberIsDrawn)
{
    const QStringList members {appID("Mail"), appID("Maps")};
    const IconPicture partial = pictures.folderPicture(QStringLiteral("F"), members, 1);
    EXPECT_FALSE(partial.pixmap.isNull());
    EXPECT_NE(
        pictures.folderPicture(QStringLiteral("F"), members, 1).pixmap.cacheKey(), partial.pixmap.cacheKey())
        << "composed again while members are missing";
    waitForPictures();
    const IconPicture complete = pictures.folderPicture(QStringLiteral("F"), members, 1);
    EXPECT_EQ(pictures.folderPicture(QStringLiteral("F"), members, 1).pixmap.cacheKey(),
        complete.pixmap.cacheKey());
    // The first member sits in the top-left slot of the folder tile's grid.
    const QImage image = complete.pixmap.toImage();
    EXPECT_EQ(image.pixel(26, 26), tiletest::colourFor(appID("Mail")).rgb());
    EXPECT_EQ(image.pixel(62, 26), tiletest::colourFor(appID("Maps")).rgb());
    EXPECT_EQ(qAlpha(image.pixel(26, 62)), 0);
}

// A cache of smaller pictures (the page overview's miniatures) decodes them at its own size
// and lays its folder pictures out on the same grid, scaled to that size.
TEST_F(IconPictureCacheTest, ACacheOfSmallerPicturesDecodesAndComposesAtItsOwnSize)
{
    IconPictureCache small(*model, 32);
    small.setDecoder(countingDecoder());
    const QStringList members {appID("Mail"), appID("Maps")};
    small.picture(appID("Notes"), 1);
    small.picture(appID("Notes"), 2);
    small.folderPicture(QStringLiteral("F"), members, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return small.pendingCount() == 0; }, TestWait::kDeadlineMs));
    QCoreApplication::processEvents();

    const struct
    {
        qreal ratio;
        QSize pixels;
    } rows[] = {{1, {32, 32}}, {2, {64, 64}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.ratio);
        const std::optional<IconPicture> picture = small.picture(appID("Notes"), row.ratio);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixmap.size(), row.pixels);
        EXPECT_EQ(picture->pixmap.devicePixelRatio(), row.ratio);
    }
    EXPECT_EQ(small.cost(), 32 * 32 * 4 + 64 * 64 * 4 + 2 * 32 * 32 * 4);
    EXPECT_EQ(pictures.cost(), 0) << "the caches keep their pictures apart";

    const QImage folder = small.folderPicture(QStringLiteral("F"), members, 1).pixmap.toImage();
    ASSERT_EQ(folder.size(), QSize(32, 32));
    // The top-left slot (10, 14)–(42, 46) of the 128-point grid, a quarter as large.
    const QColor mail = tiletest::colourFor(appID("Mail"));
    const QColor centre = folder.pixelColor(6, 7);
    EXPECT_NEAR(centre.red(), mail.red(), 2);
    EXPECT_NEAR(centre.green(), mail.green(), 2);
    EXPECT_NEAR(centre.blue(), mail.blue(), 2);
    EXPECT_EQ(qAlpha(folder.pixel(6, 16)), 0) << "the slot below the first holds nobody";
}

// A bundle's icon is decoded from the smallest entry of its .icns that covers the tile's pixels:
// exactly that entry's pixels where it has the tile's size, that entry scaled down smoothly
// otherwise (never a smaller one scaled up, which blurs), and the largest scaled up where none
// covers the tile. The entries are fine checkerboards of their own colours, so a picture made
// from another entry, or scaled twice, differs in most pixels.
TEST_F(IconPictureCacheTest, ABundleShowsTheSmallestIcnsEntryCoveringTheTileSharply)
{
    const auto checkerboard = [](int side, const QColor &even, const QColor &odd) {
        QImage image(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixelColor(x, y, (x + y) % 2 ? odd : even);
        return image;
    };
    const QHash<int, QImage> entries {
        {32, checkerboard(32, Qt::red, Qt::white)},
        {128, checkerboard(128, Qt::blue, Qt::yellow)},
        {256, checkerboard(256, Qt::green, Qt::black)},
        {512, checkerboard(512, Qt::magenta, Qt::cyan)},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bundle = SampleApps::writeBundle(folder.path(),
        {.path = QStringLiteral("Checkers.app"),
            .info = {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("local.test.checkers")},
                {QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}},
            .icon = SampleApps::IconFormat::None,
            // The largest first and the smallest last: the order of the file decides nothing.
            .resources = {{QStringLiteral("AppIcon.icns"),
                IconFixtures::icns({entries[512], entries[128], entries[256], entries[32]})}}});
    ASSERT_FALSE(bundle.isEmpty());
    model->setRecords(
        {{bundle, AppRecord(bundle, QStringLiteral("Checkers"), QString(), AppRecord::distantPast())}});

    const struct
    {
        qreal points;
        qreal ratio;
        int pixels;
        int entry;
    } rows[] = {
        {128, 1, 128, 128}, // the grid's tile: the entry as it is
        {128, 2, 256, 256}, // the same tile on a screen of twice the density
        {64, 1, 64, 128}, // between entries: the next larger one, scaled down
        {32, 1.5, 48, 128}, {96, 1.5, 144, 256}, {512, 1, 512, 512},
        {300, 2, 600, 512}, // larger than every entry: the largest, scaled up
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 points at %2").arg(row.points).arg(row.ratio).toStdString());
        IconPictureCache cache(*model, row.points);
        cache.picture(bundle, row.ratio);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pendingCount() == 0; }, TestWait::kDeadlineMs));
        QCoreApplication::processEvents();
        const std::optional<IconPicture> picture = cache.picture(bundle, row.ratio);
        ASSERT_TRUE(picture);
        const QImage shown = picture->pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), QSize(row.pixels, row.pixels));
        const QImage expected = row.entry == row.pixels
            ? entries[row.entry].convertToFormat(QImage::Format_ARGB32_Premultiplied)
            : ApplicationIcon::fitted(entries[row.entry], row.pixels);
        EXPECT_TRUE(shown == expected) << "a picture made from another entry than the " << row.entry
                                       << "-pixel one, or scaled otherwise";
    }
}

// Applications that show one file share its picture, decoded once; a picture stays while a
// tile near the screen shows it (here Mail, sharing with Maps), and goes when none does.
TEST_F(IconPictureCacheTest, ASourceIsDecodedOnceAndKeptWhileATileNearTheScreenShowsIt)
{
    QHash<QString, int> decodesOf;
    QMutex decodesLock;
    pictures.setSources(
        [](const QString &id, int) {
            return id == appID("Notes") ? QStringLiteral("notes.png") : QStringLiteral("shared.png");
        },
        [&](const QString &source, int pixels) {
            {
                const QMutexLocker lock(&decodesLock);
                ++decodesOf[source];
            }
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(tiletest::colourFor(source));
            return image;
        });
    const QStringList all {appID("Mail"), appID("Maps"), appID("Notes")};
    for (const QString &id : all)
        EXPECT_FALSE(pictures.picture(id, 1));
    waitForPictures();
    EXPECT_EQ(decodesOf, (QHash<QString, int> {{"shared.png", 1}, {"notes.png", 1}}));
    const qint64 shared = pictures.picture(appID("Mail"), 1)->pixmap.cacheKey();
    EXPECT_EQ(pictures.picture(appID("Maps"), 1)->pixmap.cacheKey(), shared);
    EXPECT_EQ(pictures.cost(), 2 * 128 * 128 * 4) << "a shared picture is kept once";

    pictures.keepOnly({appID("Mail")});
    EXPECT_TRUE(pictures.holds(appID("Maps"))) << "its picture is Mail's";
    EXPECT_FALSE(pictures.holds(appID("Notes")));
    ASSERT_TRUE(pictures.picture(appID("Maps"), 1));
    EXPECT_EQ(pictures.picture(appID("Maps"), 1)->pixmap.cacheKey(), shared);
    EXPECT_FALSE(pictures.picture(appID("Notes"), 1)) << "let go, decoded again";
    waitForPictures();
    EXPECT_TRUE(pictures.picture(appID("Notes"), 1));
    EXPECT_EQ(decodesOf, (QHash<QString, int> {{"shared.png", 1}, {"notes.png", 2}}));

    // Each size is a picture of its own, shared the same way.
    pictures.picture(appID("Mail"), 2);
    pictures.picture(appID("Maps"), 2);
    waitForPictures();
    EXPECT_EQ(decodesOf.value("shared.png"), 2);
    EXPECT_EQ(pictures.picture(appID("Maps"), 2)->pixmap.size(), QSize(256, 256));
}

// Many applications asking at once for one file that is still being decoded all get it from
// that one decode.
TEST_F(IconPictureCacheTest, ApplicationsAskingForAFileUnderWayWaitForItsOneDecode)
{
    QSemaphore gate;
    std::atomic<int> decoded = 0;
    pictures.setSources([](const QString &, int) { return QStringLiteral("shared.png"); },
        [&](const QString &, int pixels) {
            gate.acquire();
            ++decoded;
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::blue);
            return image;
        });
    QStringList names;
    for (int index = 0; index < 12; ++index)
        names.append(QStringLiteral("App %1").arg(index));
    model->setRecords(fixtures::catalogue(names));
    // Whatever fails, the decode held up ends before the test does.
    const auto release = qScopeGuard([&] { gate.release(100); });
    QSignalSpy ready(&pictures, &IconPictureCache::pictureReady);
    for (const QString &name : std::as_const(names))
        pictures.picture(appID(name), 1);
    // The other finds end while the one decode is held up: left are the find that decodes
    // and the source the others wait for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.pendingCount() == 2; }, TestWait::kDeadlineMs));
    EXPECT_TRUE(ready.isEmpty());
    gate.release(100);
    waitForPictures();
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(ready.size(), names.size());
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(pictures.picture(appID(name), 1)) << qPrintable(name);
}

// With the desktop's own files: entries that name one icon file share one picture; a file
// rewritten under the same path is decoded anew once the entry's record changes.
TEST_F(IconPictureCacheTest, EntriesNamingOneIconFileShareItsPictureUntilItIsRewritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString icon = folder.filePath("icon.png");
    const auto paint = [&](const QColor &colour) {
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(icon));
    };
    paint(Qt::red);
    QHash<QString, AppRecord> records;
    for (const QString name : {"one", "two"}) {
        const QString entry = folder.filePath(name + ".desktop");
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8()
            + "\nExec=true\nIcon=" + QFile::encodeName(icon) + "\n");
        file.close();
        records.insert(entry, AppRecord(entry, name, QString(), AppRecord::distantPast()));
    }
    model->setRecords(records);
    pictures.setSources({}, {});
    const QString one = folder.filePath("one.desktop");
    const QString two = folder.filePath("two.desktop");
    const auto colourOf = [&](const QString &id) {
        const std::optional<IconPicture> picture = pictures.picture(id, 1);
        return picture ? picture->pixmap.toImage().pixelColor(64, 64) : QColor();
    };
    pictures.picture(one, 1);
    pictures.picture(two, 1);
    waitForPictures();
    ASSERT_TRUE(pictures.picture(one, 1));
    ASSERT_TRUE(pictures.picture(two, 1));
    EXPECT_EQ(pictures.picture(one, 1)->pixmap.cacheKey(), pictures.picture(two, 1)->pixmap.cacheKey());
    EXPECT_EQ(colourOf(one), QColor(Qt::red));

    paint(Qt::green);
    model->mutateRecords([&](QHash<QString, AppRecord> &all) {
        all[two] = AppRecord(two, QStringLiteral("two again"), QString(), AppRecord::distantPast());
    });
    EXPECT_EQ(colourOf(two), QColor(Qt::red)) << "the old picture shows until the new one is there";
    waitForPictures();
    EXPECT_EQ(colourOf(two), QColor(Qt::green));
    EXPECT_EQ(colourOf(one), QColor(Qt::red)) << "an unchanged record keeps the picture its source had";
}

// Many pictures asked for at once (an overview's miniatures) wait for a few workers; a cache
// let go, as the overview closes, begins none of those still waiting, and those under way
// deliver to nobody.
TEST_F(IconPictureCacheTest, ACacheLetGoBeginsNoneOfItsWaitingDecodes)
{
    QSemaphore gate;
    std::atomic<int> begun = 0;
    auto small = std::make_unique<IconPictureCache>(*model, 32);
    small->setDecoder([&](const QString &, int pixels) {
        ++begun;
        gate.acquire();
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    });
    const int workers = BackgroundTask::pool()->maxThreadCount();
    const int asked = 4 * workers + 8;
    for (int index = 0; index < asked; ++index)
        small->picture(QStringLiteral("/Applications/App %1.app").arg(index), 1);
    EXPECT_EQ(small->pendingCount(), asked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return begun > 0; }, TestWait::kDeadlineMs));

    small.reset();
    gate.release(asked);
    BackgroundTask::pool()->waitForDone(5000);
    QCoreApplication::processEvents();
    EXPECT_LE(begun, workers);
}

// A decode that throws on a worker (an allocation refused under a memory limit, a decoder
// that gives up) shows the generic icon and ends nothing; the other pictures still come.
TEST_F(IconPictureCacheTest, ADecodeThatThrowsShowsTheGenericIcon)
{
    const IconPictureCache::Decoder counting = countingDecoder();
    pictures.setDecoder([counting](const QString &id, int pixels) -> QImage {
        if (id == appID("Maps"))
            throw std::bad_alloc();
        if (id == appID("Notes"))
            throw std::runtime_error("the decoder gave up");
        return counting(id, pixels);
    });
    QSignalSpy ready(&pictures, &IconPictureCache::pictureReady);
    for (const char *name : {"Maps", "Notes", "Mail"})
        pictures.picture(appID(name), 1);
    waitForPictures();
    EXPECT_EQ(ready.size(), 3);

    const QImage generic = ApplicationIcon::generic(128).convertToFormat(QImage::Format_ARGB32);
    for (const char *name : {"Maps", "Notes"}) {
        SCOPED_TRACE(name);
        const std::optional<IconPicture> picture = pictures.picture(appID(name), 1);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixmap.toImage().convertToFormat(QImage::Format_ARGB32), generic);
    }
    const std::optional<IconPicture> mail = pictures.picture(appID("Mail"), 1);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->pixmap.toImage().pixel(64, 64), tiletest::colourFor(appID("Mail")).rgba());
    EXPECT_EQ(pictures.pendingCount(), 0);
}

} // namespace
