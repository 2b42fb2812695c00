/*
 * Checks the page miniature on three levels: the pure geometry of its metrics, the pixels it
 * paints, and the equality between two miniatures. The metrics tests need no model; the picture
 * tests share a fixture whose model holds one red and one green sample icon, so that a single
 * pixel tells which icon was drawn. A probe point is computed with the same metrics the miniature
 * is expected to use, which makes a disagreement between layout and painting show up as a wrong
 * colour. One test adds a picture cache and walks it from nothing loaded to everything loaded,
 * comparing with a painted empty page at each stage.
 */
#include "ColouredBundles.h"
#include "PanelTestSupport.h"
#include "ViewTestSupport.h"
#include "pages/IconPictureCache.h"
#include "support/Waiting.h"
#include "views/PageThumbnail.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using viewtest::describe;
using viewtest::near;

// The first row shows the proportions: the grid takes 0.86 of the width (216 → 185.76) and the
// height less 36 (140 → 104). A cell is 185.76 / 6 = 30.96 by 104 / 5 = 20.8, the icon 0.65 of the
// cell's height (13.52) and the caption 0.12 of its width (3.7152). The other rows reach the
// limits: a height of 36 leaves a grid 1 high instead of 0, a cell 129 wide would give a caption
// of 15.48 but stops at 5, and one about 9.38 wide would give 1.13 but is raised to 3.
TEST(PageThumbnailMetrics, ScaleWithTheOfferedSize)
{
    const struct
    {
        const char *name;
        QSizeF size;
        int columns, rows;
        qreal gridWidth, gridHeight, cellWidth, cellHeight, icon, font;
    } rows[] = {
        {"6 × 5 on 216 × 140", {216, 140}, 6, 5, 185.76, 104, 30.96, 20.8, 13.52, 3.7152},
        {"no room below the top band", {100, 36}, 4, 3, 86, 1, 21.5, 1.0 / 3, 0.65 / 3, 3},
        {"wide cells cap the caption", {600, 400}, 4, 3, 516, 364, 129, 364.0 / 3, 364.0 / 3 * 0.65, 5},
        {"narrow cells raise it", {120, 80}, 11, 8, 103.2, 44, 103.2 / 11, 5.5, 3.575, 3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto m = PageThumbnail::Metrics::of(row.size, row.columns, row.rows);
        EXPECT_NEAR(m.gridWidth, row.gridWidth, 1e-9);
        EXPECT_NEAR(m.gridHeight, row.gridHeight, 1e-9);
        EXPECT_NEAR(m.cellWidth, row.cellWidth, 1e-9);
        EXPECT_NEAR(m.cellHeight, row.cellHeight, 1e-9);
        EXPECT_NEAR(m.iconSize, row.icon, 1e-9);
        EXPECT_NEAR(m.captionFontSize, row.font, 1e-9);
    }
}

TEST(PageThumbnailMetrics, PlacesCellsRowByRowBelowTheTopBand)
{
    const auto m = PageThumbnail::Metrics::of({216, 140}, 6, 5);
    const struct
    {
        int index;
        QPointF centre;
    } rows[] = {
        {0, {30.6, 31.736}}, {5, {15.12 + 30.96 * 5.5, 31.736}}, {6, {30.6, 52.536}},
        {30, {30.6, 20.8 * 5.42 + 23}}, // beyond the grid: continues downward
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_NEAR(m.cellCentre(row.index).x(), row.centre.x(), 1e-9);
        EXPECT_NEAR(m.cellCentre(row.index).y(), row.centre.y(), 1e-9);
    }
    // The capsule is centred on the width (108) and takes 0.26 of it, 56.16; the frame below takes
    // 0.9 of a cell's width, 30.96 * 0.9 = 27.864.
    EXPECT_EQ(m.capsule(), QRectF(108 - 28.08, 9, 56.16, 6));
    EXPECT_NEAR(m.cellFrameWidth(), 27.864, 1e-9);
}

class PageThumbnailPicture : public ::testing::Test
{
protected:
    // The records are handed to the model after both bundles were added; a bundle added later
    // needs another setRecords(), as the cache test does for its blue icon.
    PageThumbnailPicture()
    {
        red = bundles.add(QStringLiteral("Red"), QColor(220, 30, 30));
        green = bundles.add(QStringLiteral("Green"), QColor(30, 200, 60));
        model = viewtest::quietModel();
        model->setRecords(bundles.records());
    }

    // Magenta occurs in none of the wallpapers or icons used here, so a pixel the miniature leaves
    // unpainted cannot pass for a painted one.
    QImage paint(const PageThumbnail &thumbnail, QSize size)
    {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::magenta);
        QPainter painter(&picture);
        thumbnail.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return picture;
    }

    // The model is declared last and therefore destroyed before the bundles its records were taken
    // from.
    ColouredBundles bundles;
    QString red;
    QString green;
    std::unique_ptr<LauncherModel> model;
};

TEST_F(PageThumbnailPicture, DrawsEachIconAtItsCellOverTheShadedWallpaper)
{
    const QColor wallpaper(40, 120, 200);
    const QSize size(432, 280);
    const PageThumbnail thumbnail(model.get(), {LayoutItem::app(red), LayoutItem::app(green)}, 6, 5,
        LauncherWallpaper(viewtest::solid(QSize(160, 90), wallpaper), true));
    const QImage picture = paint(thumbnail, size);
    const auto m = PageThumbnail::Metrics::of(QSizeF(size), 6, 5);

    // The icon sits a little above its cell's centre, the caption below it (probed beside
    // the light dot in the middle of the coloured icons, which the caption's line height moves).
    for (const auto &[index, colour] :
        {std::pair {0, QColor(220, 30, 30)}, std::pair {1, QColor(30, 200, 60)}}) {
        SCOPED_TRACE(index);
        // The probe lies 0.3 of the icon's size right of and above the cell's centre. At 432 × 280
        // a cell is 244 / 5 = 48.8 high and the icon 31.72, so the shift is about 9.5 pixels each
        // way and stays inside the icon.
        const QPoint inIcon = (m.cellCentre(index) + QPointF(m.iconSize * 0.3, -m.iconSize * 0.3)).toPoint();
        EXPECT_TRUE(near(picture.pixelColor(inIcon), colour, 6)) << describe(picture.pixelColor(inIcon));
    }
    // The expected ground is the wallpaper's colour under two layers of black, the picture's veil
    // and a shade of 0.12. Cell 2 is the first one without an item, so the bare ground must show
    // there.
    const QColor background = viewtest::underBlack(wallpaper, {LauncherWallpaper::kPictureVeil, 0.12});
    const QPoint emptyCell = m.cellCentre(2).toPoint();
    EXPECT_TRUE(near(picture.pixelColor(emptyCell), background)) << describe(picture.pixelColor(emptyCell));
    const QPoint capsule = m.capsule().center().toPoint();
    EXPECT_GT(picture.pixelColor(capsule).lightness(), background.lightness() + 20);
    // The outermost corner pixel must be painted too, which a miniature with rounded or inset
    // edges would fail.
    EXPECT_NE(picture.pixelColor(0, 0), QColor(Qt::magenta));
}

TEST_F(PageThumbnailPicture, AnEmptyPageShowsOnlyTheWallpaperTheShadeAndTheCapsule)
{
    const QColor wallpaper(200, 160, 40);
    const QImage picture = paint(PageThumbnail(model.get(), {}, 6, 5,
                                     LauncherWallpaper(viewtest::solid(QSize(16, 9), wallpaper), true)),
        QSize(216, 140));
    const QColor background = viewtest::underBlack(wallpaper, {LauncherWallpaper::kPictureVeil, 0.12});
    int others = 0;
    // Sampling starts at y = 20 because the capsule covers 9 to 15 and would count as a
    // difference. A step of 3 in both directions gives 72 × 40 = 2880 samples, fine enough to hit
    // a stray icon 13.52 wide.
    for (int y = 20; y < 140; y += 3) {
        for (int x = 0; x < 216; x += 3)
            others += near(picture.pixelColor(x, y), background) ? 0 : 1;
    }
    EXPECT_EQ(others, 0);
}

// With pictures from a cache of its own, a miniature shows its items only once every one of
// their pictures arrived, folder members included; until then it shows its ground alone.
TEST_F(PageThumbnailPicture, ItemsShowOnceEveryPictureArrived)
{
    const QString blue = bundles.add(QStringLiteral("Blue"), QColor(40, 60, 220));
    model->setRecords(bundles.records());
    const auto pictures = std::make_shared<IconPictureCache>(*model, 32);
    const LauncherWallpaper wallpaper(viewtest::solid(QSize(160, 90), QColor(40, 120, 200)), true);
    const QSize size(432, 280);
    // An empty page painted without the cache is the reference. It has the same size and wallpaper
    // as the later miniatures, because the comparisons with it are exact, pixel for pixel.
    const QImage ground = paint(PageThumbnail(model.get(), {}, 6, 5, wallpaper), size);
    // A failed ASSERT inside the lambda leaves only the lambda, so the test itself goes on with
    // its next check. Events are processed once more after the wait, so that work queued by the
    // last arrival is done before the next paint.
    const auto settle = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return pictures->pendingCount() == 0; }, TestWait::kDeadlineMs));
        QCoreApplication::processEvents();
    };
    const QList<LayoutItem> apps {LayoutItem::app(red), LayoutItem::app(green)};
    const QList<LayoutItem> withFolder {
        LayoutItem::app(red), LayoutItem::folder({green, blue}, QStringLiteral("文件夹"))};

    const PageThumbnail page(model.get(), apps, 6, 5, wallpaper, pictures);
    EXPECT_FALSE(page.picturesArrived(1));
    // Two pictures are pending here, red and green, although nothing could be drawn: a miniature
    // that stopped asking at the first missing picture would leave only one pending.
    EXPECT_EQ(paint(page, size), ground) << "no picture arrived yet";
    EXPECT_EQ(pictures->pendingCount(), 2) << "every missing picture is asked for at once";
    settle();
    EXPECT_TRUE(page.picturesArrived(1));
    const QImage shown = paint(page, size);
    const auto m = PageThumbnail::Metrics::of(QSizeF(size), 6, 5);
    const QPoint inIcon = (m.cellCentre(0) + QPointF(m.iconSize * 0.3, -m.iconSize * 0.3)).toPoint();
    EXPECT_TRUE(near(shown.pixelColor(inIcon), QColor(220, 30, 30), 8)) << describe(shown.pixelColor(inIcon));

    // Red and green are already in the shared cache, so blue alone is missing. Even so the red
    // icon outside the folder must stay hidden until blue arrives. Nothing but building and
    // painting the page comes before settle(), so these two steps must be enough to request the
    // picture.
    const PageThumbnail folderPage(model.get(), withFolder, 6, 5, wallpaper, pictures);
    EXPECT_EQ(paint(folderPage, size), ground) << "a folder's member is still on its way";
    settle();
    EXPECT_NE(paint(folderPage, size), ground);

    const PageThumbnail fromTheModel(model.get(), apps, 6, 5, wallpaper);
    EXPECT_TRUE(fromTheModel.picturesArrived(1)) << "the model's pictures are always there";
}

TEST_F(PageThumbnailPicture, EqualityFollowsTheWallpaperObjectNotItsPixels)
{
    // QImage shares its data between copies, while copy() makes a separate image with equal
    // pixels. Comparing the images with == would call both the same, so the second row fails if
    // the miniature's equality compares pixels.
    const QImage picture = viewtest::solid(QSize(16, 9), Qt::blue);
    const QList<LayoutItem> items {LayoutItem::app(red)};
    const PageThumbnail base(model.get(), items, 6, 5, LauncherWallpaper(picture, true));
    const auto otherModel = viewtest::quietModel();
    QImage redrawn = picture.copy(); // the same pixels, a new picture

    // Each row after the first differs from the base in one respect only, so a failure names the
    // member that the comparison overlooks.
    const struct
    {
        const char *name;
        PageThumbnail other;
        bool equal;
    } rows[] = {
        {"same everything, a shared copy of the picture",
            {model.get(), items, 6, 5, LauncherWallpaper(picture, true)}, true},
        {"a newly rendered picture", {model.get(), items, 6, 5, LauncherWallpaper(redrawn, true)}, false},
        {"no picture", {model.get(), items, 6, 5, LauncherWallpaper(std::nullopt, true)}, false},
        {"picture switched off", {model.get(), items, 6, 5, LauncherWallpaper(picture, false)}, false},
        {"other model", {otherModel.get(), items, 6, 5, LauncherWallpaper(picture, true)}, false},
        {"other items", {model.get(), {LayoutItem::app(green)}, 6, 5, LauncherWallpaper(picture, true)},
            false},
        {"other columns", {model.get(), items, 7, 5, LauncherWallpaper(picture, true)}, false},
        {"other rows", {model.get(), items, 6, 4, LauncherWallpaper(picture, true)}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(base == row.other, row.equal);
    }
}

} // namespace
