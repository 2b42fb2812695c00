/*
 * Checks the launcher's background from its geometry up to a whole launcher view. The first tests
 * paint a LauncherWallpaper into an image and compare pixels with the source colours darkened by
 * the veil. The CachedWallpaper tests hold what the cache draws against a paint without reuse, and
 * use renderCount() to tell a reused rendering from a new one. The WallpaperLayer test does the
 * same for a widget that puts a new rendering off until after the frame that needs it. The last
 * test goes from GNOME background files through DesktopPicture and LauncherModel to a grabbed
 * LauncherView.
 */
#include "PictureFixtures.h"
#include "ViewTestSupport.h"
#include "model/LauncherModel.h"
#include "platform/DesktopPicture.h"
#include "support/Waiting.h"
#include "views/CachedWallpaper.h"
#include "views/LauncherView.h"
#include "views/LauncherWallpaper.h"
#include "views/ModelSync.h"
#include "views/SchemePalette.h"
#include "views/WallpaperLayer.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using viewtest::describe;
using viewtest::near;
using viewtest::solid;
using viewtest::underBlack;

// Paints directly, with no cache between, so its result also serves the cache tests as the
// reference.
QImage painted(const LauncherWallpaper &wallpaper, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Magenta marks what the paint has not reached: a bar or gap in the wallpaper keeps it and
    // fails the comparison with the expected colour.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    wallpaper.paint(painter, QRectF(QPointF(0, 0), size));
    return image;
}

// Red, green and blue bands along the picture's long side.
QImage bands(QSize size)
{
    // A square picture counts as wide, so its bands stand side by side.
    return PictureFixtures::bands(size, size.width() >= size.height() ? Qt::Horizontal : Qt::Vertical);
}

// The scale is the larger of the width and height ratios, so the frame is covered both ways, and
// the surplus is split evenly. For 2000 by 500 in 400 by 300 the ratios are 0.2 and 0.6; 0.6 gives
// 1200 by 300, and x is (400 - 1200) / 2 = -400. For 300 by 1200 the width ratio of 4/3 wins,
// which gives 400 by 1600 from y = (300 - 1600) / 2 = -650.
TEST(LauncherWallpaper, AspectFillCoversTheFrameCentredAndCutsTheOverflow)
{
    const struct
    {
        const char *name;
        QSizeF picture;
        QRectF frame;
        // The place of the whole scaled picture, including what lies outside the frame, so it may
        // start at a negative position. Cutting to the frame is the painting's task and has a test
        // of its own below.
        QRectF expected;
    } rows[] = {
        {"wider picture: height fits, sides cut", QSizeF(2000, 500), QRectF(0, 0, 400, 300),
            QRectF(-400, 0, 1200, 300)},
        {"taller picture: width fits, top and bottom cut", QSizeF(300, 1200), QRectF(0, 0, 400, 300),
            QRectF(0, -650, 400, 1600)},
        {"equal aspect: exactly the frame", QSizeF(800, 600), QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300)},
        {"small picture is enlarged", QSizeF(40, 30), QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300)},
        {"frame away from the origin", QSizeF(2000, 500), QRectF(10, 20, 400, 300),
            QRectF(-390, 20, 1200, 300)},
        {"no picture size: the frame", QSizeF(0, 0), QRectF(10, 20, 400, 300), QRectF(10, 20, 400, 300)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // QRectF compares its values approximately, so the rounding of a ratio such as 4/3 does
        // not fail a row.
        EXPECT_EQ(LauncherWallpaper::aspectFillRect(row.picture, row.frame), row.expected);
    }
}

// Both pictures are far longer than the screen, so the fill has to cut a lot. 1800 by 300 is
// scaled by 0.8 to 1440 by 240, of which the screen shows the middle 320 columns; 300 by 2400
// becomes 320 by 2560, of which it shows the middle 240 rows.
TEST(LauncherWallpaper, ThePictureFillsTheScreenWithoutBarsUnderTheStrongVeil)
{
    const struct
    {
        const char *name;
        QSize picture;
    } rows[] = {{"wider", QSize(1800, 300)}, {"taller", QSize(300, 2400)}};
    const QSize screen(320, 240);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QImage image = painted(LauncherWallpaper(bands(row.picture), true), screen);
        // Only the middle band shows, up to every edge: a fitted picture would leave bars,
        // an uncentred one would show red or blue.
        const QColor expected = underBlack(Qt::green, {LauncherWallpaper::kPictureVeil});
        // Pixel positions end at the size minus one, so the samples below hit the outermost
        // pixels, where even a thin bar would show.
        const int w = screen.width() - 1, h = screen.height() - 1;
        for (const QPoint point :
            {QPoint(w / 2, h / 2), QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
            const QColor pixel = image.pixelColor(point);
            EXPECT_TRUE(near(pixel, expected)) << point.x() << "," << point.y() << ": " << describe(pixel);
        }
    }
}

TEST(LauncherWallpaper, AQuarterSizedBackdropIsEnlargedWithoutSteps)
{
    // The backdrop comes at a quarter of the screen's resolution: a steep ramp of 3 levels a
    // picture pixel, enlarged four times, must climb evenly rather than in steps of four.
    QImage picture(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(3 * x, 3 * x, 3 * x));
    const QImage image = painted(LauncherWallpaper(picture, true), QSize(320, 240));
    int largestStep = 0;
    // The outermost columns are left out, as smoothing lacks neighbours to blend with there.
    // Inside, the ramp climbs 3 / 4 = 0.75 levels a screen pixel, and less once the veil darkens
    // it, so rounded values may rise by 0 or 1. Without smoothing, the value would stand still for
    // four pixels and then jump.
    for (int x = 8; x < 312; ++x)
        largestStep
            = std::max(largestStep, image.pixelColor(x + 1, 120).red() - image.pixelColor(x, 120).red());
    EXPECT_LE(largestStep, 1);
    // A flat image would pass the step check as well, so the ramp must also really climb. The 303
    // pixels between the samples span about 227 levels before the veil, which leaves room for the
    // darkening.
    EXPECT_GT(image.pixelColor(311, 120).red(), image.pixelColor(8, 120).red() + 100);
}

TEST(LauncherWallpaper, TheGradientRunsCornerToCornerUnderTheVeilOfTheChoice)
{
    const auto &colours = LauncherWallpaper::gradientColours();
    const struct
    {
        const char *name;
        // No value and a null image both mean that there is no picture to draw, and the gradient
        // has to fill the frame either way.
        std::optional<QImage> image;
        bool useWallpaper;
        // The veil follows the choice, not what is drawn: with the picture switched on, the
        // gradient that stands in for it already has the picture's veil.
        double veil;
    } rows[] = {
        {"picture switched off, although rendered", solid(QSize(10, 10), Qt::white), false,
            LauncherWallpaper::kGradientVeil},
        {"picture on but not rendered yet", std::nullopt, true, LauncherWallpaper::kPictureVeil},
        {"picture on, rendering came back empty", QImage(), true, LauncherWallpaper::kPictureVeil},
    };
    // A wide frame: the middle colour lies on the diagonal from bottom-leading to
    // top-trailing, as the gradient is stretched with the frame.
    const QSize size(400, 100);
    const int w = size.width() - 1, h = size.height() - 1;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const LauncherWallpaper wallpaper(row.image, row.useWallpaper);
        EXPECT_FALSE(wallpaper.showsPicture());
        EXPECT_EQ(wallpaper.veilOpacity(), row.veil);
        const QImage image = painted(wallpaper, size);
        // Stretched with the frame, the gradient has its middle colour at both the top right and
        // the bottom left corner. One that ran straight along the diagonal of 400 by 100 would
        // not: the top right corner would lie 400 * 400 / (400 * 400 + 100 * 100) = 0.94 of the
        // way along, close to the last colour.
        const std::pair<QPoint, QColor> samples[] = {
            {QPoint(0, 0), colours[0]},
            {QPoint(w, h), colours[2]},
            {QPoint(w, 0), colours[1]},
            {QPoint(0, h), colours[1]},
            {QPoint(w / 2, h / 2), colours[1]},
        };
        for (const auto &[point, colour] : samples) {
            const QColor pixel = image.pixelColor(point);
            const QColor expected = underBlack(colour, {row.veil});
            EXPECT_TRUE(near(pixel, expected, 3)) << point.x() << "," << point.y() << ": " << describe(pixel)
                                                  << " instead of " << describe(expected);
        }
    }
}

// The picture is scaled by 0.5 to 1500 by 100 and centred on the frame, so it reaches from x =
// -600 to x = 900, past the image on both sides. Only a clip to the frame keeps the columns beside
// it magenta.
TEST(LauncherWallpaper, PaintsNothingOutsideItsFrame)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    LauncherWallpaper(bands(QSize(3000, 200)), true).paint(painter, QRectF(100, 50, 100, 100));
    painter.end();
    // The frame covers the pixels 100 to 199 across and 50 to 149 down. These points lie one pixel
    // beyond each side; the two checks after them take its first and its last pixel.
    for (const QPoint point : {QPoint(99, 100), QPoint(200, 100), QPoint(150, 49), QPoint(150, 150)})
        EXPECT_EQ(image.pixelColor(point), QColor(Qt::magenta)) << point.x() << "," << point.y();
    EXPECT_NE(image.pixelColor(100, 50), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(199, 149), QColor(Qt::magenta));
}

TEST(LauncherWallpaper, EqualMeansTheSamePictureAndTheSameChoice)
{
    const QImage picture = solid(QSize(4, 4), Qt::red);
    // A QImage copy shares its data with the original until one of them is written to, so this
    // still counts as the same picture.
    const QImage copy = picture;
    const QImage samePixels = solid(QSize(4, 4), Qt::red);
    EXPECT_EQ(LauncherWallpaper(picture, true), LauncherWallpaper(copy, true));
    EXPECT_EQ(LauncherWallpaper(std::nullopt, false), LauncherWallpaper(std::nullopt, false));
    // The image is the same, but the choice decides both the veil and whether the picture shows at
    // all, so the two must not pass for equal.
    EXPECT_NE(LauncherWallpaper(picture, true), LauncherWallpaper(picture, false));
    EXPECT_NE(LauncherWallpaper(picture, true), LauncherWallpaper(std::nullopt, true));
    // A newly rendered picture counts as new, even with the same pixels: no pixel compare.
    EXPECT_NE(LauncherWallpaper(picture, true), LauncherWallpaper(samePixels, true));
}

// GoogleTest builds a new fixture for every test, so each one starts with an empty cache and a
// render count of zero. The count only grows: neither clear() nor setKeepsRendering() puts it
// back, so tests that go through several rounds compare with a count taken earlier.
class CachedWallpaperTest : public ::testing::Test
{
protected:
    // Paints through the cache into a fresh image of `size`.
    QImage paintCached(
        const LauncherWallpaper &wallpaper, QSize size, const QRectF &layout, const QRectF &visible)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        cache.paint(painter, wallpaper, layout, visible);
        return image;
    }

    CachedWallpaper cache;
    const QSize screen {320, 240};
    const QRectF whole {QPointF(0, 0), QSizeF(320, 240)};
};

// The count is 1 after the first paint and stays there for the repeat. It becomes 2 when only the
// choice changes, 3 for a newly made picture, 4 for another size, and 5 after clear(), which drops
// a rendering that would still have fitted.
TEST_F(CachedWallpaperTest, DrawsWhatTheWallpaperPaintsAndRendersOnlyOnChange)
{
    const LauncherWallpaper wallpaper(bands(QSize(900, 300)), true);
    const QImage direct = painted(wallpaper, screen);
    EXPECT_EQ(paintCached(wallpaper, screen, whole, whole), direct);
    EXPECT_EQ(paintCached(wallpaper, screen, whole, whole), direct);
    EXPECT_EQ(cache.renderCount(), 1);

    const LauncherWallpaper switchedOff(wallpaper.image(), false);
    EXPECT_EQ(paintCached(switchedOff, screen, whole, whole), painted(switchedOff, screen));
    EXPECT_EQ(cache.renderCount(), 2);
    const LauncherWallpaper newPicture(bands(QSize(900, 300)), true);
    paintCached(newPicture, screen, whole, whole);
    EXPECT_EQ(cache.renderCount(), 3);
    paintCached(newPicture, QSize(640, 480), QRectF(0, 0, 640, 480), QRectF(0, 0, 640, 480));
    EXPECT_EQ(cache.renderCount(), 4);
    cache.clear();
    paintCached(newPicture, QSize(640, 480), QRectF(0, 0, 640, 480), QRectF(0, 0, 640, 480));
    EXPECT_EQ(cache.renderCount(), 5);
}

TEST_F(CachedWallpaperTest, WithoutARenderingItPaintsTheSamePixelsAndPrepareRendersAhead)
{
    const LauncherWallpaper picture(bands(QSize(900, 300)), true);
    const LauncherWallpaper gradient(std::nullopt, false);
    const QRectF strip(0, 0, 320, 30);
    for (const LauncherWallpaper &wallpaper : {picture, gradient}) {
        for (const QRectF &visible : {whole, strip}) {
            // A separate cache makes the expected image, so that the cache under test does not
            // gain a rendering from it.
            CachedWallpaper kept;
            QImage expected(screen, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::magenta);
            QPainter painter(&expected);
            kept.paint(painter, wallpaper, whole, visible);
            painter.end();

            // While no rendering is kept, paint() has to draw the wallpaper itself and prepare()
            // has to do nothing, so the count must stay at this value.
            cache.setKeepsRendering(false);
            const int before = cache.renderCount();
            EXPECT_EQ(paintCached(wallpaper, screen, whole, visible), expected) << visible.height();
            cache.prepare(wallpaper, whole, visible, 1);
            EXPECT_EQ(cache.renderCount(), before) << "nothing is rendered while no rendering is kept";

            cache.setKeepsRendering(true);
            // Renders now what the next paint of the same wallpaper, layout and visible part
            // needs. A rendering left from the round before does not fit, as the wallpaper or the
            // visible part has changed since, so the count rises by exactly one.
            cache.prepare(wallpaper, whole, visible, 1);
            const int rendered = cache.renderCount();
            EXPECT_EQ(rendered, before + 1);
            EXPECT_EQ(paintCached(wallpaper, screen, whole, visible), expected) << visible.height();
            EXPECT_EQ(cache.renderCount(), rendered) << "the paint draws the prepared rendering";
            cache.setKeepsRendering(false);
        }
    }
    // Two wallpapers times two visible parts, with one rendering each, made by prepare().
    EXPECT_EQ(cache.renderCount(), 4);
}

TEST_F(CachedWallpaperTest, APaintWithoutRenderingDrawsTheSamePixelsFromWhatIsAtHand)
{
    const LauncherWallpaper picture(bands(QSize(900, 300)), true);
    const LauncherWallpaper gradient(std::nullopt, false);
    const QRectF strip(0, 0, 320, 30);
    // Starts from the same magenta ground as paintCached(), so whole images can be compared,
    // including the part below the strip that must stay untouched.
    const auto paintWithoutRendering = [&](const LauncherWallpaper &wallpaper, const QRectF &visible) {
        QImage image(screen, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        cache.paintWithoutRendering(painter, wallpaper, whole, visible);
        return image;
    };
    for (const LauncherWallpaper &wallpaper : {picture, gradient}) {
        for (const QRectF &visible : {whole, strip}) {
            // This paint also fills the cache and so sets up the first of three states: a fitting
            // rendering, none at all after clear(), and one of another wallpaper, which must not
            // be drawn by mistake. paintWithoutRendering() has to give the same pixels in each and
            // leave the count alone.
            const QImage expected = paintCached(wallpaper, screen, whole, visible);
            const int rendered = cache.renderCount();
            // Drawn from the rendering of the same placement, and without one.
            EXPECT_EQ(paintWithoutRendering(wallpaper, visible), expected);
            cache.clear();
            EXPECT_EQ(paintWithoutRendering(wallpaper, visible), expected);
            const LauncherWallpaper other(bands(QSize(600, 300)), true);
            paintCached(other, screen, whole, visible);
            EXPECT_EQ(paintWithoutRendering(wallpaper, visible), expected);
            EXPECT_EQ(cache.renderCount(), rendered + 1) << "only the other wallpaper was rendered";
        }
    }
}

TEST_F(CachedWallpaperTest, AVisiblePartShowsThatPartOfTheWholeLayout)
{
    // The picture has the screen's size, so it is neither scaled nor cut, and neighbouring pixels
    // differ, so that a shift shows. If the strip were taken for the layout, the picture would be
    // centred on it, and its rows 105 to 134 would appear instead of 0 to 29.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
    const LauncherWallpaper wallpaper(picture, true);
    const QImage full = painted(wallpaper, screen);
    const QRectF strip(0, 0, 320, 30);
    const QImage part = paintCached(wallpaper, screen, whole, strip);
    EXPECT_EQ(part.copy(0, 0, 320, 30), full.copy(0, 0, 320, 30));
    EXPECT_EQ(part.pixelColor(10, 30), QColor(Qt::magenta)) << "drawn below the visible part";
}

// The launcher stops keeping the rendering while it shows through pictures (every fade) and
// keeps it again once its live widgets show: a rendering that is still up to date then
// serves again, and only a change of the picture or the screen renders anew.
TEST_F(CachedWallpaperTest, AnUpToDateRenderingOutlastsTheTimesItIsNotKept)
{
    const QImage picture = bands(QSize(900, 300));
    const LauncherWallpaper wallpaper(picture, true);
    const auto paintOn = [&](const LauncherWallpaper &shown, QSize size, qreal ratio) {
        // With a ratio of 2 the image has 640 by 480 pixels for the same layout of 320 by 240. The
        // layout alone therefore cannot tell that a held rendering has become too coarse; the
        // cache has to go by the ratio of the painted device too.
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        const QRectF layout(QPointF(0, 0), QSizeF(size));
        cache.paint(painter, shown, layout, layout);
        return image;
    };
    const struct
    {
        const char *name;
        // Each row changes just one of wallpaper, size and ratio from the first paint.
        // QImage::copy() makes an image with data of its own, so equal pixels still count as a
        // change.
        LauncherWallpaper wallpaper;
        QSize screen;
        qreal ratio;
    } rows[] = {
        {"another picture", LauncherWallpaper(bands(QSize(900, 300)), true), screen, 1},
        {"the same pixels newly rendered", LauncherWallpaper(picture.copy(), true), screen, 1},
        {"another screen size", wallpaper, QSize(400, 240), 1},
        {"another pixel ratio", wallpaper, screen, 2},
        {"the picture switched off", LauncherWallpaper(picture, false), screen, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the rendering of the row before, so that each row starts alike. As the count goes
        // on, the checks below are relative to its value after the first paint.
        cache.clear();
        cache.setKeepsRendering(true);
        const QImage shown = paintOn(wallpaper, screen, 1);
        const int rendered = cache.renderCount();

        // A hide and a show: pictures taken of the launcher, then its live widgets again.
        cache.setKeepsRendering(false);
        EXPECT_EQ(paintOn(wallpaper, screen, 1), shown);
        cache.setKeepsRendering(true);
        EXPECT_EQ(paintOn(wallpaper, screen, 1), shown);
        EXPECT_EQ(cache.renderCount(), rendered) << "nothing new for the same picture and screen";

        // The change comes while the launcher is hidden: the old rendering goes, the pictures
        // taken meanwhile draw the wallpaper itself, and the live launcher renders once.
        cache.setKeepsRendering(false);
        const QImage changed = paintOn(row.wallpaper, row.screen, row.ratio);
        EXPECT_FALSE(cache.holdsRendering()) << "a stale rendering is not held beside the next";
        EXPECT_EQ(cache.renderCount(), rendered);
        cache.setKeepsRendering(true);
        EXPECT_EQ(paintOn(row.wallpaper, row.screen, row.ratio), changed);
        EXPECT_EQ(cache.renderCount(), rendered + 1);
        // The second paint shows that the new rendering was kept and not just drawn once.
        EXPECT_EQ(paintOn(row.wallpaper, row.screen, row.ratio), changed);
        EXPECT_EQ(cache.renderCount(), rendered + 1);
    }
}

// Kept again once a fade-in ends, the layer's first frames do without a new rendering: a
// missing or stale one is made a moment later, not in a frame that shows the launcher, and
// one still up to date is simply used again.
TEST(WallpaperLayer, KeptAgainItRendersAMomentLaterOnlyWhatChanged)
{
    WallpaperLayer layer;
    layer.resize(320, 240);
    const LauncherWallpaper first(bands(QSize(900, 300)), true);
    layer.setWallpaper(first, QSizeF(320, 240));
    layer.show();
    // grab() paints the widget into a pixmap, so each grab in this test stands for one frame.
    const QImage shown = layer.grab().toImage();
    EXPECT_EQ(layer.renderCount(), 1);

    // Plays one fade: a frame while nothing is kept, then keeping again. The wait runs the event
    // loop until no rendering is due, so an unneeded one would have happened by the time the
    // caller checks the count.
    const auto hideAndShow = [&layer] {
        layer.setKeepsRendering(false);
        const QImage faded = layer.grab().toImage();
        layer.setKeepsRendering(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !layer.isRenderingDue(); }, TestWait::kDeadlineMs));
        return faded;
    };
    for (int show = 0; show < 2; ++show) {
        EXPECT_EQ(hideAndShow(), shown);
        EXPECT_EQ(layer.grab().toImage(), shown);
        EXPECT_EQ(layer.renderCount(), 1) << "show " << show;
    }

    const struct
    {
        const char *name;
        LauncherWallpaper wallpaper;
        // The size the wallpaper is laid out for, which need not be the layer's own. The test does
        // not resize the layer along with it, so at 480 by 240 the layer of 320 by 240 has room
        // for only a part of the layout.
        QSizeF screen;
    } changes[] = {
        {"a new picture", LauncherWallpaper(bands(QSize(300, 900)), true), QSizeF(320, 240)},
        {"a new screen", LauncherWallpaper(bands(QSize(300, 900)), true), QSizeF(480, 240)},
        {"the gradient", LauncherWallpaper(std::nullopt, false), QSizeF(480, 240)},
    };
    int rendered = layer.renderCount();
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        layer.setKeepsRendering(false);
        // Set while nothing is kept, so the rendering from before is already out of date when the
        // layer starts keeping again. The rows build on one another, each replacing the wallpaper
        // of the row before.
        layer.setWallpaper(change.wallpaper, change.screen);
        const QImage faded = layer.grab().toImage();
        EXPECT_EQ(layer.renderCount(), rendered) << "a picture of the launcher renders nothing";
        layer.setKeepsRendering(true);
        // Grabbed before the event loop runs again, so a rendering that was put off cannot have
        // happened yet. This frame has to be drawn without one and still match the faded frame.
        EXPECT_EQ(layer.grab().toImage(), faded);
        EXPECT_EQ(layer.renderCount(), rendered) << "nor does its first frame";
        // Waiting runs the event loop, which gives the put-off rendering its turn. The frame
        // grabbed next may then use it, and must not differ from those drawn without it.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return layer.renderCount() == rendered + 1; }, TestWait::kDeadlineMs));
        EXPECT_EQ(layer.grab().toImage(), faded);
        rendered = layer.renderCount();
        EXPECT_EQ(hideAndShow(), faded);
        EXPECT_EQ(layer.renderCount(), rendered);
    }
}

// GNOME's timed backgrounds, as Debian's and Fedora's GNOME set them, through to what the
// launcher shows in each scheme: the dark variant under the dark scheme, and the light one
// when the dark one's picture is gone.
TEST(LauncherWallpaperOfTheDesktop, TheLauncherShowsTheBackgroundOfItsScheme)
{
    const QSize screen(1440, 900);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto writePicture = [&](const QString &name, const QImage &picture) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    };
    // Returns a file URL, the form in which GNOME's settings name a background. The pictures
    // inside the XML are given without a folder, so they have to be found beside the XML file.
    const auto writeBackground = [&](const QString &name, const QByteArray &xml) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        return QUrl::fromLocalFile(file.fileName()).toString();
    };
    const QColor day(236, 150, 60);
    const QColor night(40, 60, 130);
    writePicture(QStringLiteral("day.png"), viewtest::solid(QSize(1920, 1200), day));
    writePicture(QStringLiteral("night.png"), viewtest::solid(QSize(1920, 1200), night));
    const QString light = writeBackground(QStringLiteral("background.xml"),
        "<background><starttime><year>2024</year><month>1</month><day>1</day><hour>0</hour>"
        "</starttime><static><duration>3600</duration><file>day.png</file></static>"
        "<transition><duration>60</duration><from>day.png</from><to>night.png</to></transition>"
        "</background>");
    // Names its picture inside a size element and has no start time. With a single static entry,
    // the time of day makes no difference to the picture.
    const QString dark = writeBackground(QStringLiteral("background-dark.xml"),
        "<background><static><duration>3600</duration><file><size width=\"1920\" height=\"1200\">"
        "night.png</size></file></static></background>");
    // gone.png is never written, so the XML file itself can be read but leads to no picture.
    const QString gone = writeBackground(QStringLiteral("gone-dark.xml"),
        "<background><static><duration>3600</duration><file>gone.png</file></static></background>");
    // A fixed time puts the light background at a known point. It lies 1082 days and 8.5 hours, or
    // 93515400 seconds, after the start time. One round lasts 3600 + 60 = 3660 seconds, so this is
    // 2400 seconds into a round: within the hour of day.png and clear of the transition to
    // night.png.
    const QDateTime now(QDate(2026, 12, 18), QTime(8, 30));

    const struct
    {
        const char *name;
        bool darkScheme;
        QString darkUri;
        QColor expected;
    } rows[] = {
        {"wallpaper-light", false, dark, day},
        {"wallpaper-dark", true, dark, night},
        {"wallpaper-dark-picture-gone", true, gone, day},
    };
    // The palette belongs to the whole application, so it is put back after the rows for tests
    // that run later in the same process.
    const QPalette palette = QApplication::palette();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QApplication::setPalette(SchemePalette::of(row.darkScheme));
        const std::optional<QString> picture = DesktopPicture::fromGnomeSettings(light, row.darkUri,
            row.darkScheme ? QStringLiteral("prefer-dark") : QStringLiteral("default"), screen, now);
        ASSERT_TRUE(picture.has_value());

        LauncherModel model(SavedState(), false, LauncherModel::PersistOperation());
        model.setScreenSize(QSizeF(screen));
        model.refreshWallpaper(picture, QSizeF(screen));
        model.settleWallpaper();
        ModelSync sync(model);
        LauncherView view(model, sync);
        view.resize(screen);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // An exposed window is not enough: a pass that is still pending could change the view
        // after the grab.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.isPending(); }, TestWait::kDeadlineMs));
        const QImage shot = view.grab().toImage();
        viewtest::keepScreenshot(shot, QLatin1String(row.name));
        const QColor expected = underBlack(row.expected, {LauncherWallpaper::kPictureVeil});
        // Taken close to the left edge, where nothing but the veil may lie over the wallpaper. As
        // the pictures are of one colour, the exact point in them does not matter.
        const QColor edge = shot.pixelColor(4, shot.height() / 2);
        EXPECT_TRUE(near(edge, expected, 3)) << describe(edge) << " instead of " << describe(expected);
    }
    QApplication::setPalette(palette);
}

} // namespace
