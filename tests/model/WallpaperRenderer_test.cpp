/*
 * Checks the blurred backdrop made from a wallpaper picture: scaled to fill the screen, cropped
 * around its centre, blurred, and returned at a quarter of the screen's size. Most tests paint a
 * picture in memory, render it and probe single pixels with a tolerance, since scaling and
 * blurring shift colours slightly. The others go through files on disk, where a failure shows as a
 * null image, or check the text key and file date that describe a request.
 */
#include "PictureFixtures.h"
#include "model/WallpaperRenderer.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

// Compares red, green and blue separately, each within the tolerance; alpha is ignored.
bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The backdrop's size for a screen: a quarter of its width and height, rounded up.
QSize backdropSize(QSize screen)
{
    // Adding 3 before the integer division rounds up: a height of 270 gives 273 / 4 = 68, while
    // 480 gives exactly 120.
    return QSize((screen.width() + 3) / 4, (screen.height() + 3) / 4);
}

std::string describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()).toStdString();
}

TEST(WallpaperRenderer, FillsTheScreenWithTheCentreOfTheScaledPicture)
{
    // The larger of the two scale factors decides. 600 × 100 on 400 × 400 grows four times to 2400
    // × 400, of which x 1000 to 1400 stays; 400 × 3600 on 480 × 270 grows 1.2 times to 480 × 4320,
    // of which 270 rows in the middle stay.
    const struct
    {
        const char *name;
        QSize picture;
        bool horizontal;
        QSize screen;
    } rows[] = {
        {"wide picture, shrunk", QSize(2400, 400), true, QSize(400, 400)},
        {"wide picture, enlarged", QSize(600, 100), true, QSize(400, 400)},
        {"tall picture on a wide screen", QSize(400, 3600), false, QSize(480, 270)},
    };
    for (const auto &row : rows) {
        const QImage result = WallpaperRenderer::render(
            PictureFixtures::bands(row.picture, row.horizontal ? Qt::Horizontal : Qt::Vertical), row.screen);
        ASSERT_EQ(result.size(), backdropSize(row.screen)) << row.name;
        // Aspect fill keeps only the middle band on screen; fitting or an uncentred crop
        // would show red or blue.
        const int w = result.width() - 1, h = result.height() - 1;
        // The corners lie closest to the neighbouring bands, so a shifted crop shows there before
        // it shows at the centre.
        for (const QPoint point :
            {QPoint(w / 2, h / 2), QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
            const QColor pixel = result.pixelColor(point);
            EXPECT_TRUE(near(pixel, Qt::green, 12))
                << row.name << " at " << point.x() << "," << point.y() << ": " << describe(pixel);
        }
    }
}

TEST(WallpaperRenderer, EdgesRepeatInsteadOfFadingToDark)
{
    const QColor background(200, 120, 40);
    QImage picture(800, 500, QImage::Format_RGB32);
    picture.fill(background);
    // The temporary painter ends with this statement, so the picture is no longer being painted on
    // when it is rendered.
    QPainter(&picture).fillRect(QRect(300, 200, 200, 100), Qt::white);
    const QImage result = WallpaperRenderer::render(picture, QSize(800, 500));
    ASSERT_EQ(result.size(), QSize(200, 125));
    // A blur that took pixels outside the picture as black would darken the corners first. They
    // lie far from the white block, so they should keep the plain background within 3 steps.
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 124), QPoint(199, 124)}) {
        const QColor pixel = result.pixelColor(corner);
        EXPECT_TRUE(near(pixel, background, 3)) << corner.x() << "," << corner.y() << ": " << describe(pixel);
    }
    // The white block is spread out: the centre is lighter than the background, far from white.
    const QColor centre = result.pixelColor(100, 62);
    // Blue has the widest gap between background (40) and white (255), which makes it the clearest
    // channel to test. The block covers about x 75 to 125 and y 50 to 75 in the backdrop, so (100,
    // 62) is at its middle.
    EXPECT_GT(centre.blue(), background.blue() + 40);
    EXPECT_LT(centre.blue(), 230);
}

TEST(WallpaperRenderer, BlurSpreadsAPointLikeAGaussian)
{
    QImage image(201, 201, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    image.setPixelColor(100, 100, Qt::white);
    // The square spans 95 to 105 in both directions and is thus centred on pixel 100; that is why
    // the checks below can pair 80 with 120.
    QPainter(&image).fillRect(QRect(95, 95, 11, 11), Qt::white);
    const QImage blurred = WallpaperRenderer::blur(image, 10);
    // Symmetric, highest at the centre, falling off with distance.
    EXPECT_EQ(blurred.pixelColor(100, 80), blurred.pixelColor(100, 120));
    EXPECT_EQ(blurred.pixelColor(80, 100), blurred.pixelColor(120, 100));
    EXPECT_GT(blurred.pixelColor(100, 100).red(), blurred.pixelColor(110, 100).red());
    EXPECT_GT(blurred.pixelColor(110, 100).red(), blurred.pixelColor(125, 100).red());
    // This pixel is 55 away from the square's edge at 105, far more than the blur of 10 carries.
    EXPECT_EQ(blurred.pixelColor(160, 100).red(), 0) << "nothing beyond the kernel";
}

TEST(WallpaperRenderer, FilesThatAreNotPicturesRenderNothing)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the buffered text, so the renderer finds the bytes on disk.
    file.close();
    EXPECT_TRUE(WallpaperRenderer::renderFile(text, QSize(100, 100)).isNull());
    EXPECT_TRUE(
        WallpaperRenderer::renderFile(dir.filePath(QStringLiteral("missing.png")), QSize(100, 100)).isNull());

    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(PictureFixtures::bands(QSize(300, 100), Qt::Horizontal).save(png));
    // A default QSize is invalid (-1 × -1). The next check renders the same file at a real size,
    // which shows that the size and not the picture caused the null image.
    EXPECT_TRUE(WallpaperRenderer::renderFile(png, QSize()).isNull());
    EXPECT_EQ(WallpaperRenderer::renderFile(png, QSize(64, 48)).size(), QSize(16, 12));
}

// Whole numbers keep a ".0" and large ones are not written with an exponent, so equal requests
// give equal keys. The key joins path, width, height and time with hyphens, and hyphens in the
// path stay as they are.
TEST(WallpaperRenderer, RequestKeyWritesEveryNumberWithAFraction)
{
    const struct
    {
        double value;
        const char *text;
    } rows[]
        = {{1728, "1728.0"}, {1117.5, "1117.5"}, {0, "0.0"}, {0.1, "0.1"}, {1700000000.25, "1700000000.25"}};
    for (const auto &row : rows)
        EXPECT_EQ(WallpaperRenderer::shortestDecimal(row.value), QLatin1String(row.text));
    EXPECT_EQ(
        WallpaperRenderer::requestKey(QStringLiteral("/pics/a-b.jpg"), QSizeF(1728, 1117), 1700000000.5),
        QStringLiteral("/pics/a-b.jpg-1728.0-1117.0-1700000000.5"));
}

TEST(WallpaperRenderer, FileDateFollowsTheModificationTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(PictureFixtures::bands(QSize(30, 10), Qt::Horizontal).save(path));
    // The access time comes first and the modification time second. They differ so that reading
    // the wrong one would fail the test.
    struct utimbuf times
    {
        1600000000, 1650000000
    };
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
    EXPECT_EQ(WallpaperRenderer::fileDate(path), 1650000000.0);
    // A missing file yields 0 instead of an error.
    EXPECT_EQ(WallpaperRenderer::fileDate(dir.filePath(QStringLiteral("missing"))), 0.0);
}

TEST(WallpaperRenderer, SavesASampleForAVisualCheck)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 1080);
    sky.setColorAt(0, QColor(30, 60, 140));
    sky.setColorAt(1, QColor(240, 150, 80));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(250, 240, 200));
    painter.drawEllipse(QPoint(1400, 300), 120, 120);
    painter.fillRect(QRect(0, 850, 1920, 230), QColor(20, 40, 30));
    // Painting has to be finished before the picture is handed to the renderer.
    painter.end();
    const QImage result = WallpaperRenderer::render(picture, QSize(1280, 800));
    ASSERT_EQ(result.size(), QSize(320, 200));
    // Scaled back up to the screen's size, as it would be seen. The test needs a writable /tmp and
    // leaves the picture there.
    EXPECT_TRUE(result.scaled(1280, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .save(QStringLiteral("/tmp/tilvane-wallpaper.png")));
}

} // namespace
