#include "FixtureFiles.h"
#include "IconFixtures.h"
#include "LauncherModelTestAccess.h"
#include "SampleApps.h"
#include "model/FolderTile.h"
#include "model/LauncherModel.h"
#include "model/StateStore.h"
#include "platform/ApplicationIcon.h"
#include "platform/BackgroundTask.h"
#include "platform/MainBundle.h"
#include "support/BusyPool.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <utime.h>

#include <atomic>
#include <map>
#include <memory>

namespace {

using Access = LauncherModelTestAccess;
using IconFixtures::solid;

// Works in device pixels, not points, so it needs no scaling by the image's pixel ratio.
QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Hues lie 29 degrees apart: index 0 gives 0, index 11 gives 319, and index 13 wraps round to 17.
// The trip through rgb() matters because QColor compares the colour model as well as the values,
// and a pixel read from an image comes back as RGB, so an HSV colour would never equal it.
QColor colourOf(int index)
{
    return QColor(QColor::fromHsv((index * 29) % 360, 255, 220).rgb());
}

// Application bundles with one-colour icons in a temporary folder.
class Bundles
{
public:
    // Returns the bundle's path, which the tests use as the application id. The icon is a plain
    // PNG among the resources, which the CFBundleIconFile entry names without its extension.
    // Without an identifier the entry is left out altogether rather than written empty.
    QString make(const QString &name, const QColor &colour, const QString &identifier = QString())
    {
        QVariantMap info {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}};
        if (!identifier.isEmpty())
            info.insert(QStringLiteral("CFBundleIdentifier"), identifier);
        return SampleApps::writeBundle(dir.path(),
            {.path = name + QStringLiteral(".app"),
                .info = info,
                .icon = SampleApps::IconFormat::None,
                .resources = {{QStringLiteral("AppIcon.png"), IconFixtures::png(solid(256, colour))}}});
    }
    // Overwrites the very PNG that make() wrote. The assertion sits in a void helper, so a failure
    // ends this function but not the test that called it.
    void recolour(const QString &bundle, const QColor &colour)
    {
        ASSERT_TRUE(writeFixtureFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.png"),
            IconFixtures::png(solid(256, colour))));
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Deletes the folder when the object goes, so paths from make() are good only as long as this
    // object lives.
    QTemporaryDir dir;
};

// The name comes from the file name, so ".../Tilvane Copy.app" is called "Tilvane Copy". The
// bundle identifier is whatever the caller passes and need not match the one in the bundle on
// disk.
AppRecord record(const QString &id, const QString &bundleID = QString())
{
    return AppRecord(id, QFileInfo(id).completeBaseName(), bundleID, AppRecord::distantPast());
}

// A render operation that waits until the test lets each picture through.
class GatedRenderer
{
public:
    // The returned function refers back to this object, which must therefore outlive the model and
    // any render still in the pool.
    LauncherModelServices::WallpaperRenderOperation operation()
    {
        return [this](const QString &path, QSize size) {
            // Counted before the wait while calls is counted after it, so begun minus calls is the
            // number of renders held at a gate.
            ++begun;
            gate(path)->acquire();
            ++calls;
            // A null image stands for a picture that cannot be decoded. It still counts as a call,
            // which is how a test can tell a failed render from one that was never tried.
            if (path.endsWith(QLatin1String(".broken")))
                return QImage();
            QImage image(size, QImage::Format_RGB32);
            // The lookup with at() never inserts, so several workers may read the map at once. A
            // path without a colour throws.
            image.fill(colours.at(path));
            return image;
        };
    }
    // A new gate holds no permits, so the first render for a path blocks until release(). Nothing
    // locks the map, so a gate has to exist before a worker thread asks for it.
    std::shared_ptr<QSemaphore> gate(const QString &path)
    {
        auto &slot = gates[path];
        if (!slot)
            slot = std::make_shared<QSemaphore>();
        return slot;
    }
    // Permits are kept: a release before the render starts lets that render pass without stopping.
    // Each release is good for one render.
    void release(const QString &path) { gate(path)->release(); }

    std::map<QString, QColor> colours;
    std::map<QString, std::shared_ptr<QSemaphore>> gates;
    // Both counters are atomic because workers raise them while the test's thread reads them.
    std::atomic<int> begun = 0;
    std::atomic<int> calls = 0;
};

class ModelIcons : public ::testing::Test
{
protected:
    // The path override outlives the fixture's members, so it is taken back here or the next test
    // would inherit it.
    void TearDown() override { MainBundle::setPathForTesting(std::nullopt); }

    // Replaces the whole catalogue. The records have no bundle identifier.
    void catalogue(const QStringList &ids)
    {
        QHash<QString, AppRecord> records;
        for (const QString &id : ids)
            records.insert(id, record(id));
        model.setRecords(records);
    }

    // The real services, but pictures come from `pictureSource` and render through `renderer`.
    LauncherModelServices services()
    {
        LauncherModelServices services;
        services.renderWallpaper = renderer.operation();
        // Looks up pictureSource at the time of the call, so a test can assign a new source after
        // the model has been built.
        services.desktopPicture = [this](QScreen *screen) { return pictureSource(screen); };
        return services;
    }

    // The order of these members matters. The model's initialiser calls services(), which uses the
    // renderer, so the renderer must be built first; and as members are destroyed in reverse, the
    // model goes before the things its services refer to.
    Bundles bundles;
    GatedRenderer renderer;
    std::function<std::optional<QString>(QScreen *)> pictureSource = [](QScreen *) { return std::nullopt; };
    // The persist operation and the directory are spelled out only because services() comes after
    // them in the argument list.
    LauncherModel model {
        SavedState(), false, LauncherModel::defaultPersistOperation(), StateStore::directory(), services()};
};

TEST_F(ModelIcons, ApplicationIconsAreDrawnAt128PointsAndCached)
{
    const QString id = bundles.make(QStringLiteral("Editor"), Qt::red);
    const QImage first = model.icon(id);
    const qreal ratio = qGuiApp->devicePixelRatio();
    // The size is in pixels: at a ratio of 2 the image measures 256 by 256 and still covers 128
    // points.
    EXPECT_EQ(first.size(), QSize(128, 128) * ratio);
    EXPECT_EQ(first.devicePixelRatio(), ratio);
    EXPECT_EQ(centre(first), QColor(Qt::red));
    EXPECT_TRUE(Access::iconCache(model).contains(id));

    // Served from the cache: the same image, even after the bundle's icon changed on disk.
    bundles.recolour(id, Qt::blue);
    // Equal cache keys mean the same image data, not merely the same pixels, so a second drawing
    // would be noticed.
    EXPECT_EQ(model.icon(id).cacheKey(), first.cacheKey());

    // Evicting the id (as the catalogue refresh does for a changed record) draws it anew.
    Access::evictIcon(model, id);
    EXPECT_EQ(centre(model.icon(id)), QColor(Qt::blue));

    // An id whose bundle is gone still gets a picture: the generic icon.
    const QString gone = bundles.path(QStringLiteral("Gone.app"));
    EXPECT_EQ(model.icon(gone), ApplicationIcon::generic(128 * ratio));
}

// The answer is kept while the catalogue and the launcher's own path stand; either changing
// asks again.
TEST_F(ModelIcons, WhetherAnApplicationIsTheLauncherFollowsTheCatalogueAndTheLaunchersPath)
{
    const QString own
        = bundles.make(QStringLiteral("Tilvane"), Qt::gray, QStringLiteral("local.vantor.tilvane"));
    const QString other = bundles.make(QStringLiteral("Other"), Qt::green);
    MainBundle::setPathForTesting(own);
    // The launcher itself has no record here, so it can be recognised only by its path.
    model.setRecords({{other, record(other, QStringLiteral("local.other"))}});
    EXPECT_TRUE(model.isOwnApplication(own));
    EXPECT_FALSE(model.isOwnApplication(other));

    // Nothing on disk changes, and the bundle of the other application has no identifier at all;
    // the one in its record is what decides.
    model.setRecords({{other, record(other, QStringLiteral("local.vantor.tilvane"))}});
    EXPECT_TRUE(model.isOwnApplication(other)) << "a new catalogue is asked about anew";

    // Putting the harmless identifier back first leaves the path as the only reason for the next
    // answer.
    model.setRecords({{other, record(other, QStringLiteral("local.other"))}});
    MainBundle::setPathForTesting(other);
    EXPECT_TRUE(model.isOwnApplication(other));
    EXPECT_FALSE(model.isOwnApplication(own)) << "another launcher path is asked about anew";
}

TEST_F(ModelIcons, TheLauncherShowsItsOwnCurrentIconUncached)
{
    const QString own
        = bundles.make(QStringLiteral("Tilvane"), Qt::gray, QStringLiteral("local.vantor.tilvane"));
    MainBundle::setPathForTesting(own);
    // A symbolic link gives the launcher a second path. The copy below is a separate bundle that
    // matches only through the identifier in its record.
    ASSERT_TRUE(QFile::link(own, bundles.path(QStringLiteral("Link.app"))));
    const QString copy = bundles.make(QStringLiteral("Tilvane Copy"), Qt::gray);
    const QString other = bundles.make(QStringLiteral("Other"), Qt::green);
    model.setRecords({{copy, record(copy, QStringLiteral("local.vantor.tilvane"))},
        {other, record(other, QStringLiteral("local.other"))}});

    // An artwork of 1024 pixels is kept at the size of every other application's icon.
    model.applicationIconDidChange(solid(1024, Qt::red));
    // Four ways to name the launcher: its own path, the link, an untidy path with ".." and a
    // trailing slash, and the copy.
    const QStringList ownIDs = {own, bundles.path(QStringLiteral("Link.app")),
        bundles.path(QStringLiteral("Other.app/../Tilvane.app/")), copy};
    const qreal ratio = qGuiApp->devicePixelRatio();
    for (const QString &id : ownIDs) {
        EXPECT_EQ(centre(model.icon(id)), QColor(Qt::red)) << id.toStdString();
        EXPECT_EQ(model.icon(id).size(), model.icon(other).size()) << id.toStdString();
        EXPECT_EQ(model.icon(id).devicePixelRatio(), ratio) << id.toStdString();
    }

    model.applicationIconDidChange(solid(64, Qt::blue));
    for (const QString &id : ownIDs) {
        // Nothing was evicted since the red icon was read, so blue proves that the icon is taken
        // afresh each time.
        EXPECT_EQ(centre(model.icon(id)), QColor(Qt::blue)) << id.toStdString();
        EXPECT_FALSE(Access::iconCache(model).contains(id)) << id.toStdString();
    }
    // The ordinary application keeps its own icon; only the launcher's ids follow the change.
    EXPECT_EQ(centre(model.icon(other)), QColor(Qt::green));

    // Without a current icon the launcher falls back to its bundle's icon.
    model.applicationIconDidChange(std::nullopt);
    EXPECT_EQ(centre(model.icon(own)), QColor(Qt::gray));
}

TEST_F(ModelIcons, FolderTilesShowTheFirstNineShownMembers)
{
    QStringList ids;
    // Twelve members are three more than the tile has slots for.
    for (int i = 0; i < 12; ++i)
        ids << bundles.make(QStringLiteral("App%1").arg(i), colourOf(i));
    catalogue(ids);
    const qreal ratio = qGuiApp->devicePixelRatio();

    for (const int members : {1, 9, 12}) {
        const LayoutItem folder {QStringLiteral("F%1").arg(members), LayoutItem::Kind::Folder,
            QStringLiteral("文件夹"), ids.mid(0, members)};
        const QImage tile = model.tileImage(folder);
        ASSERT_EQ(tile.size(), QSize(128, 128) * ratio);
        for (int slot = 0; slot < 9; ++slot) {
            // Slot rectangles are in points and pixelColor() wants pixels, hence the ratio: a
            // centre at (20, 20) is read at (40, 40) when the ratio is 2.
            const QColor pixel = tile.pixelColor((FolderTile::slotRect(slot).center() * ratio).toPoint());
            if (slot < members)
                EXPECT_EQ(pixel, colourOf(slot)) << members << " members, slot " << slot;
            else
                EXPECT_EQ(pixel.alpha(), 0) << members << " members, slot " << slot;
        }
        // The key joins the ids of all shown members, even those beyond the ninth slot: with
        // twelve members it holds twelve ids although nine are drawn.
        const QString key = QStringLiteral("folder:") + folder.id + ids.mid(0, members).join(QString());
        EXPECT_TRUE(Access::iconCache(model).contains(key)) << members;
        EXPECT_EQ(model.tileImage(folder).cacheKey(), tile.cacheKey()) << members;
    }

    // An application item gets the very image that icon() returns, not a second drawing of it.
    const LayoutItem app = LayoutItem::app(ids[3]);
    EXPECT_EQ(model.tileImage(app).cacheKey(), model.icon(ids[3]).cacheKey());
}

TEST_F(ModelIcons, HiddenAndUncataloguedMembersLeaveTheTileAndItsKey)
{
    const QString a = bundles.make(QStringLiteral("A"), Qt::red);
    const QString b = bundles.make(QStringLiteral("B"), Qt::blue);
    const QString vanished = bundles.path(QStringLiteral("Vanished.app"));
    catalogue({a, b});
    model.setHidden({a, b});
    const LayoutItem folder {
        QStringLiteral("F"), LayoutItem::Kind::Folder, QStringLiteral("文件夹"), {vanished, a, b}};

    const QImage empty = model.tileImage(folder);
    EXPECT_EQ(centre(empty).alpha(), 0);
    EXPECT_EQ(
        empty.pixelColor((FolderTile::slotRect(0).center() * empty.devicePixelRatio()).toPoint()).alpha(), 0);
    // With no member left to show, the key ends right after the folder's id.
    EXPECT_TRUE(Access::iconCache(model).contains(QStringLiteral("folder:F")));

    model.setHidden({a});
    const QImage shown = model.tileImage(folder);
    // The key changes with the shown members, so the empty tile cached a moment ago is not served
    // here.
    EXPECT_TRUE(Access::iconCache(model).contains(QStringLiteral("folder:F") + b));
    // The third member now stands in slot 0: the shown members close up and leave no gaps for the
    // others.
    EXPECT_EQ(shown.pixelColor((FolderTile::slotRect(0).center() * shown.devicePixelRatio()).toPoint()),
        QColor(Qt::blue));
}

class ModelWallpaper : public ModelIcons
{
protected:
    void SetUp() override
    {
        for (const char *name : {"a.jpg", "b.jpg", "c.broken"}) {
            const QString path = bundles.path(QLatin1String(name));
            // The content is never decoded, but the file has to exist because its date is part of
            // what identifies a wallpaper.
            ASSERT_TRUE(writeFixtureFile(path, "picture"));
            pictures << path;
        }
        renderer.colours = {{pictures[0], Qt::red}, {pictures[1], Qt::blue}, {pictures[2], Qt::black}};
        // Created before any render starts, so the worker threads only read the map.
        for (const QString &path : pictures)
            renderer.gate(path);
    }
    // The gates open before the wait, since settle() would otherwise never return while a render
    // stands at one. Each picture gets one permit, so a test may leave at most one held render per
    // picture.
    void TearDown() override
    {
        for (const QString &path : pictures)
            renderer.release(path);
        settle();
        ModelIcons::TearDown();
    }

    // Lets every released render finish and deliver its result.
    void settle()
    {
        // The order counts: the workers must be done before their posted results can be delivered.
        // There is no timeout, so each render under way needs its permit first.
        BackgroundTask::pool()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    // No wallpaper gives nullopt, which differs from every colour.
    std::optional<QColor> shownColour() const
    {
        if (!model.wallpaper())
            return std::nullopt;
        return centre(*model.wallpaper());
    }
    bool waitForColour(const QColor &colour)
    {
        // qWaitFor() keeps the event loop turning, without which a finished render would never
        // reach the model.
        return QTest::qWaitFor([&] { return shownColour() == colour; }, TestWait::kDeadlineMs);
    }

    QStringList pictures;
};

TEST_F(ModelWallpaper, RendersOncePerPictureSizeAndFileDate)
{
    const QSizeF screen(1728, 1117);
    renderer.release(pictures[0]);
    model.refreshWallpaper(pictures[0], screen);
    ASSERT_TRUE(waitForColour(Qt::red));
    EXPECT_EQ(model.wallpaper()->size(), QSize(1728, 1117));

    model.refreshWallpaper(pictures[0], screen);
    // The only permit has been used, so an unwanted second render would hang here rather than go
    // by unseen.
    settle();
    EXPECT_EQ(renderer.calls, 1) << "an unchanged request does no work";

    renderer.release(pictures[0]);
    model.refreshWallpaper(pictures[0], QSizeF(2560, 1440));
    settle();
    EXPECT_EQ(renderer.calls, 2) << "another screen size";
    EXPECT_EQ(model.wallpaper()->size(), QSize(2560, 1440));

    struct utimbuf times
    {
        // Access time first, then modification time; the second is the one that turns up in the
        // key.
        1600000000, 1650000000
    };
    ASSERT_EQ(utime(QFile::encodeName(pictures[0]).constData(), &times), 0);
    renderer.release(pictures[0]);
    model.refreshWallpaper(pictures[0], QSizeF(2560, 1440));
    settle();
    EXPECT_EQ(renderer.calls, 3) << "the picture file was replaced";
    // The key ends in width, height and modification time, each written with one decimal.
    EXPECT_TRUE(Access::wallpaperKey(model).endsWith(QLatin1String("-2560.0-1440.0-1650000000.0")));
}

TEST_F(ModelWallpaper, AnOlderRenderNeverOverwritesANewerOne)
{
    model.refreshWallpaper(pictures[0], QSizeF(800, 600));
    model.refreshWallpaper(pictures[1], QSizeF(800, 600));
    // The later request finishes first and is shown…
    renderer.release(pictures[1]);
    ASSERT_TRUE(waitForColour(Qt::blue));
    // …and the earlier one, finishing afterwards, is dropped.
    renderer.release(pictures[0]);
    settle();
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
    // Both renders ran to the end; what was dropped is the older result, not the work.
    EXPECT_EQ(renderer.calls, 2);
}

TEST_F(ModelWallpaper, NoDesktopPictureClearsTheWallpaperAndVoidsRendersUnderWay)
{
    renderer.release(pictures[1]);
    model.refreshWallpaper(pictures[1], QSizeF(800, 600));
    ASSERT_TRUE(waitForColour(Qt::blue));

    model.refreshWallpaper(pictures[0], QSizeF(800, 600));
    const int generation = Access::wallpaperGeneration(model);
    model.refreshWallpaper(std::nullopt, QSizeF(800, 600));
    EXPECT_EQ(model.wallpaper(), std::nullopt);
    EXPECT_EQ(Access::wallpaperKey(model), QString());
    EXPECT_GT(Access::wallpaperGeneration(model), generation);

    // The render that was under way finishes late and must not bring a picture back.
    renderer.release(pictures[0]);
    settle();
    EXPECT_EQ(model.wallpaper(), std::nullopt);

    // The same picture set again is rendered and shown again.
    renderer.release(pictures[0]);
    model.refreshWallpaper(pictures[0], QSizeF(800, 600));
    EXPECT_TRUE(waitForColour(Qt::red));
    // Blue, the voided red and the red shown at last. Clearing had emptied the key, so the same
    // picture counted as a new request.
    EXPECT_EQ(renderer.calls, 3);
}

TEST_F(ModelWallpaper, APictureThatCannotBeRenderedKeepsTheLastOneAndIsNotRetried)
{
    renderer.release(pictures[1]);
    model.refreshWallpaper(pictures[1], QSizeF(800, 600));
    ASSERT_TRUE(waitForColour(Qt::blue));

    renderer.release(pictures[2]);
    model.refreshWallpaper(pictures[2], QSizeF(800, 600));
    settle();
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
    // No permit is given this time: the failed request is remembered, and asking again must not
    // start a render.
    model.refreshWallpaper(pictures[2], QSizeF(800, 600));
    settle();
    EXPECT_EQ(renderer.calls, 2);
}

TEST_F(ModelWallpaper, AScreenTakesItsPictureFromTheSourceAndItsSizeFromTheScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QList<QScreen *> asked;
    std::optional<QString> picture = pictures[0];
    // Refers to locals of this test, so the model must not ask for a picture after the body ends.
    pictureSource = [&](QScreen *s) {
        asked << s;
        return picture;
    };
    renderer.release(pictures[0]);
    model.refreshWallpaper(screen);
    ASSERT_TRUE(waitForColour(Qt::red));
    EXPECT_EQ(asked, QList<QScreen *> {screen});
    // The screen's size is used in points, not multiplied by its pixel ratio.
    EXPECT_EQ(model.wallpaper()->size(), screen->geometry().size());

    picture = std::nullopt;
    model.refreshWallpaper(screen);
    EXPECT_EQ(model.wallpaper(), std::nullopt);
    // Without a screen the source is not asked, so the count stays at the two calls above.
    model.refreshWallpaper(nullptr);
    EXPECT_EQ(asked.size(), 2);
}

// The show refreshes the wallpaper just before the launcher appears: the picture is
// published by then, whether the pool had a worker for it or not.
TEST_F(ModelWallpaper, AScreensRefreshPublishesBeforeItReturnsEvenWithEveryWorkerBusy)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    pictureSource = [&](QScreen *) { return std::optional<QString>(pictures[0]); };
    // The permit must be there beforehand: the render runs on this thread, which would otherwise
    // block at the gate with nobody left to open it.
    renderer.release(pictures[0]);
    {
        BusyPool busy;
        model.refreshWallpaper(screen);
        EXPECT_EQ(shownColour(), QColor(Qt::red)) << "rendered on the calling thread";
    }
    // Runs after the block, once the pool is no longer held, because waiting for occupied workers
    // would not end.
    settle();
    EXPECT_EQ(renderer.calls, 1) << "the queued render found it taken";
    EXPECT_EQ(shownColour(), QColor(Qt::red));
}

TEST_F(ModelWallpaper, ARenderPreparedAheadServesTheRefreshThatFollows)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    pictureSource = [&](QScreen *) { return std::optional<QString>(pictures[1]); };
    model.prepareWallpaper(screen);
    EXPECT_EQ(model.wallpaper(), std::nullopt) << "prepared in the background";
    // Makes sure a worker has the render in hand. Otherwise the refresh might find it still queued
    // and render on this thread, which is the case tested above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.begun == 1; }, TestWait::kDeadlineMs));

    // Under way on a worker: the refresh waits for that render rather than making another.
    renderer.release(pictures[1]);
    model.refreshWallpaper(screen);
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
    const qint64 shown = model.wallpaper()->cacheKey();
    settle();
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(model.wallpaper()->cacheKey(), shown) << "published once";

    // Already published: nothing to wait for.
    model.refreshWallpaper(screen);
    // Checks begun rather than calls, since that would also reveal a render stuck at the gate.
    EXPECT_EQ(renderer.begun, 1);
}

TEST(ModelWallpaperRender, TheDefaultRenderBlursTheRealPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("desktop.png"));
    QImage picture(640, 400, QImage::Format_RGB32);
    // A blur leaves a flat colour as it is, so the result can be compared exactly, even in the
    // corner where a blur that mixed in the outside would show.
    picture.fill(QColor(30, 90, 160));
    ASSERT_TRUE(picture.save(path));
    LauncherModel model(SavedState(), false);
    model.refreshWallpaper(path, QSizeF(320, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.wallpaper().has_value(); }, TestWait::kDeadlineMs));
    // A quarter of the screen: the launcher enlarges it when it draws it.
    EXPECT_EQ(model.wallpaper()->size(), QSize(80, 50));
    EXPECT_EQ(model.wallpaper()->pixelColor(0, 0), QColor(30, 90, 160));
}

} // namespace
