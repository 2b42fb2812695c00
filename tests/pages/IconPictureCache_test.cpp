#include "TileTestSupport.h"
#include "pages/IconPictureCache.h"
#include "platform/BackgroundTask.h"
#include "support/Waiting.h"

#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>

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

} // namespace
