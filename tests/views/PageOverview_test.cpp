/*
 * Checks the page overview from its layout arithmetic to the pixels of a grabbed window. The
 * metrics tests pass sizes in and compare numbers. The fixture builds a model with four pages,
 * opens its overview and hands it with a ModelSync to a PageOverview widget; changes to the model
 * reach the widget through that sync some time later, so tests that depend on them call settle()
 * first. The picture tests work out from the layout metrics where a card or icon should lie, then
 * look at the pixels there.
 */
#include "ColouredBundles.h"
#include "PanelTestSupport.h"
#include "ViewTestSupport.h"
#include "motion/FrameClock.h"
#include "pages/IconPictureCache.h"
#include "support/BusyPool.h"
#include "support/Waiting.h"
#include "views/ModelSync.h"
#include "views/PageOverview.h"
#include "views/PageOverviewCards.h"
#include "views/PageOverviewPictures.h"
#include "views/PageReorderGridSurface.h"
#include "views/PageReorderSlots.h"
#include "views/PageThumbnail.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using viewtest::describe;
using viewtest::near;

TEST(OverviewMetrics, FollowTheOfferedWidthAndTheScreensShape)
{
    const QSizeF screen(1728, 1118);
    // The grid takes the offered width less 100, held between 1 and 1100. Columns stand 32 apart:
    // four give (1100 - 96) / 4 = 251, two at 640 give (540 - 32) / 2 = 254. The add card counts
    // as one more card, so three pages fill one row of four and four pages need a second.
    const struct
    {
        const char *name;
        qreal offered;
        int pages;
        qreal gridWidth;
        int columns;
        qreal cardWidth;
        int rows;
    } rows[] = {
        {"the screen's own width", 1728, 3, 1100, 4, 251, 1},
        {"1200 and more: the widest grid", 1200, 4, 1100, 4, 251, 2},
        {"1000", 1000, 3, 900, 3, (900 - 64) / 3.0, 2},
        {"600: one column", 600, 1, 500, 1, 500, 2},
        {"just wide enough for two", 640, 2, 540, 2, 254, 2},
        {"narrower than the side room", 60, 2, 1, 1, 1, 3},
        {"no width at all", 0, 0, 1, 1, 1, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto m = OverviewMetrics::of(QSizeF(row.offered, 800), row.pages, screen);
        EXPECT_DOUBLE_EQ(m.gridWidth, row.gridWidth);
        EXPECT_EQ(m.columns, row.columns);
        EXPECT_DOUBLE_EQ(m.cardSize.width(), row.cardWidth);
        // The picture keeps the screen's shape and 28 is added for the caption: 1118 * 251 / 1728
        // + 28 = 190.39.
        EXPECT_DOUBLE_EQ(m.cardSize.height(), 1118 * row.cardWidth / 1728 + 28);
        EXPECT_GT(m.cardSize.height(), 0);
        EXPECT_EQ(m.rows, row.rows);
        EXPECT_DOUBLE_EQ(m.gridHeight, row.rows * m.cardSize.height() + (row.rows - 1) * 30);
        EXPECT_NEAR(m.gridWidth, m.columns * m.cardSize.width() + (m.columns - 1) * 32, 1e-9);
    }
    EXPECT_NEAR(OverviewMetrics::of(QSizeF(1728, 800), 3, screen).cardSize.height(), 190.39, 0.005);
    // A screen without size still gives cards of a finite size.
    EXPECT_DOUBLE_EQ(OverviewMetrics::of(QSizeF(1728, 800), 3, QSizeF(0, 0)).cardSize.height(), 28);
}

TEST(OverviewMetrics, ThePictureTakesTheCardsWidthWhenTheCaptionFits)
{
    const QSizeF screen(1600, 900);
    const QRectF card(10, 20, 320, 180 + 28);
    const QRectF picture = OverviewMetrics::pictureRect(card, screen, 16);
    EXPECT_EQ(picture, QRectF(10, 20, 320, 180));
    // A taller caption line shrinks the picture, keeping its shape, centred as one block.
    const QRectF smaller = OverviewMetrics::pictureRect(card, screen, 20);
    // Besides the caption line, 12 is kept free: 208 - 16 - 12 = 180 is just the height for the
    // full width, while 208 - 20 - 12 = 176 forces the width down to about 312.9.
    EXPECT_DOUBLE_EQ(smaller.height(), 176);
    EXPECT_DOUBLE_EQ(smaller.width(), 176 * 16 / 9.0);
    EXPECT_DOUBLE_EQ(smaller.center().x(), card.center().x());
    EXPECT_DOUBLE_EQ(smaller.top(), card.top());
}

// An overview of four pages on a 1440 × 900 launcher, in a window of that size.
class PageOverviewTest : public ::testing::Test
{
protected:
    PageOverviewTest()
        : frames(time, 60)
    {
        SavedState state;
        QMap<QString, int> pages;
        const QStringList names {QStringLiteral("Mail"), QStringLiteral("Notes"), QStringLiteral("Maps"),
            QStringLiteral("Music"), QStringLiteral("Photos")};
        const QList<QColor> colours {QColor(220, 60, 50), QColor(240, 190, 40), QColor(60, 170, 90),
            QColor(230, 70, 150), QColor(70, 120, 230)};
        // The page index stops at 3, so Mail, Notes and Maps have a page each and Music shares the
        // fourth with Photos: four pages, five icons. The decode counts below rest on this.
        for (int i = 0; i < names.size(); ++i) {
            const QString id = bundles.add(names[i], colours[i]);
            state.items.append(LayoutItem::app(id));
            pages.insert(id, std::min(i, 3));
        }
        state.itemPages = pages;
        model = std::make_unique<LauncherModel>(state, false, [this](const SavedState &) { ++saves; });
        model->setRecords(bundles.records());
        model->setScreenSize(QSizeF(1440, 900));
        model->setIsEditing(true);
        model->openPageOverview();
        sync = std::make_unique<ModelSync>(*model);
        window.resize(1440, 900);
        overview = new PageOverview(*model, *sync, new PageReorderGridSurface(frames, clock), &window);
        overview->setGeometry(window.rect());
    }

    // ASSERT macros return from the function they stand in, which must therefore return void;
    // settle() returns a bool instead and is asserted by its callers.
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    bool settle()
    {
        return QTest::qWaitFor([&] { return !sync->isPending(); }, TestWait::kDeadlineMs);
    }

    ColouredBundles bundles;
    ManualClock time;
    ManualClock clock;
    FrameClock frames;
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;
    int saves = 0;
    // Declared after the model, the sync and the clocks, the window is destroyed before them and
    // deletes the overview, its child, while what the overview refers to still exists.
    QWidget window;
    PageOverview *overview = nullptr;
};

TEST_F(PageOverviewTest, ShowsTheHeaderAndACardPerPageWithTheAddCardLast)
{
    show();
    QStringList texts;
    for (const QLabel *label : overview->findChildren<QLabel *>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts << label->text();
    }
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("整理页面"), QStringLiteral("拖动缩略图调整顺序，双击页面返回")}));
    EXPECT_EQ(overview->doneButton()->text(), QStringLiteral("完成"));

    const OverviewMetrics &m = overview->metrics();
    EXPECT_EQ(m.columns, 4);
    EXPECT_EQ(m.rows, 2);
    EXPECT_DOUBLE_EQ(m.cardSize.width(), 251);
    PageReorderGridSurface *surface = overview->surface();
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(surface->card(model->overviewPageIDs()[i]), nullptr);
    // Four pages fill the first row, so the add card, index 4, opens the second. Slots are counted
    // from the grid's corner, which lies 24 in from the surface's left and top.
    EXPECT_EQ(surface->addCard()->slot().topLeft(),
        PageReorderSlots::slot(4, 4, m.cardSize).topLeft() + QPointF(24, 24));

    // The grid is centred under the header.
    const QPoint gridOrigin = surface->mapTo(&window, QPoint(24, 24));
    EXPECT_NEAR(gridOrigin.x(), (1440 - 1100) / 2, 1);
    EXPECT_GT(gridOrigin.y(), overview->findChildren<QLabel *>().last()->geometry().bottom() + 28);
}

// What the cards share is painted ahead of the first frame, for the cards as they lie, and
// not again for them.
TEST_F(PageOverviewTest, TheCardsTakeTheLayersPaintedForThemAhead)
{
    show();
    ASSERT_TRUE(settle());
    // Grabbing paints the cards; if the layers made ahead did not fit them, the count would rise
    // to 2.
    window.grab();
    ASSERT_NE(overview->sharedLayers(), nullptr);
    EXPECT_EQ(overview->sharedLayers()->layerPaintings(), 1);
}

TEST_F(PageOverviewTest, DoneClosesTheOverviewAndLeavesEditMode)
{
    show();
    QTest::mouseClick(overview->doneButton(), Qt::LeftButton);
    // Done ends only the overview: its list of pages is emptied, while the edit mode turned on by
    // the fixture stays on.
    EXPECT_FALSE(model->showPageOverview());
    EXPECT_TRUE(model->overviewPageIDs().isEmpty());
    EXPECT_TRUE(model->isEditing());
}

TEST_F(PageOverviewTest, FollowsTheModel)
{
    show();
    model->addPage();
    ASSERT_TRUE(settle());
    // Five pages and the add card still fit in two rows; the add card moves on from slot 4 to slot
    // 5.
    EXPECT_EQ(overview->metrics().rows, 2);
    EXPECT_NE(overview->surface()->card(model->overviewPageIDs()[4]), nullptr);
    EXPECT_EQ(overview->surface()->addCard()->slot().topLeft(),
        PageReorderSlots::slot(5, 4, overview->metrics().cardSize).topLeft() + QPointF(24, 24));

    model->setScreenSize(QSizeF(1600, 1200));
    ASSERT_TRUE(settle());
    // The window kept its width and so the cards theirs; only the screen's shape changed: 1200 *
    // 251 / 1600 + 28 = 216.25.
    EXPECT_DOUBLE_EQ(overview->metrics().cardSize.height(), 1200 * 251 / 1600.0 + 28);
}

TEST_F(PageOverviewTest, AGridTallerThanTheWindowScrolls)
{
    for (int i = 0; i < 8; ++i)
        model->addPage();
    window.resize(700, 500);
    overview->setGeometry(window.rect());
    show();
    ASSERT_TRUE(settle());
    QScrollArea *scroll = overview->scrollArea();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->widget()->height(), int(std::ceil(overview->metrics().gridHeight + 32)));
}

TEST_F(PageOverviewTest, TheCurrentPagesCardCarriesTheBrightBorder)
{
    model->setPage(1);
    show();
    ASSERT_TRUE(settle());
    const QImage shot = window.grab().toImage();
    const OverviewMetrics &m = overview->metrics();
    const QPoint origin = overview->surface()->mapTo(&window, QPoint(24, 24));
    const qreal captionHeight = PageOverviewCards::captionHeight();
    // Samples the top edge of the picture at its middle, half a point inside, where the border
    // runs, away from the icons and the corners.
    const auto borderPixel = [&](int index) {
        const QRectF slot = PageReorderSlots::slot(index, 4, m.cardSize).translated(origin);
        const QRectF picture = OverviewMetrics::pictureRect(slot, model->screenSize(), captionHeight);
        return shot.pixelColor(QPointF(picture.center().x(), picture.top() + 0.5).toPoint());
    };
    EXPECT_GT(borderPixel(1).lightness(), 200) << describe(borderPixel(1));
    EXPECT_LT(borderPixel(0).lightness(), 150) << describe(borderPixel(0));
    EXPECT_LT(borderPixel(2).lightness(), 150) << describe(borderPixel(2));
}

// Whether the card of `page` shows `colour` around the middle of its first icon (a little
// above its cell's centre, which the icon and its caption share) in `shot` of the window.
bool cardShowsIcon(const PageOverview &overview, const LauncherModel &model, const QWidget &window,
    const QImage &shot, int page, const QColor &colour)
{
    const OverviewMetrics &m = overview.metrics();
    const QPoint origin = overview.surface()->mapTo(&window, QPoint(24, 24));
    // Goes from the page's slot to window coordinates, then to the picture in it and to the first
    // cell of the miniature. The page is used as a slot index, so the cards must lie in page
    // order.
    const QRectF slot = PageReorderSlots::slot(page, m.columns, m.cardSize).translated(origin);
    const QRectF picture
        = OverviewMetrics::pictureRect(slot, model.screenSize(), PageOverviewCards::captionHeight());
    const Preferences &preferences = model.preferences();
    const PageThumbnail::Metrics miniature
        = PageThumbnail::Metrics::of(picture.size(), preferences.columns, preferences.rows);
    const QPoint icon = (picture.topLeft() + miniature.cellCentre(0) - QPointF(0, 4)).toPoint();
    // One near match among the 81 pixels around the point is enough, so a small shift from
    // rounding does no harm.
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            if (near(shot.pixelColor(icon + QPoint(dx, dy)), colour, 24))
                return true;
        }
    }
    return false;
}

// The cards the overview opens with show their pages in its first frame: their icons are
// decoded before it, with the calling thread doing what no worker does (here every worker is
// busy, as with a scan on a loaded machine, and nothing decoded there could arrive).
TEST_F(PageOverviewTest, TheFirstFrameShowsTheIconsOfEveryCardEvenWithEveryWorkerBusy)
{
    const QColor firstIcons[]
        = {QColor(220, 60, 50), QColor(240, 190, 40), QColor(60, 170, 90), QColor(230, 70, 150)};
    // Made before the window shows, so no worker is free while the icons are decoded; settle() is
    // left out because the first frame is what counts.
    BusyPool busy;
    show();
    const QImage first = window.grab().toImage();
    viewtest::keepScreenshot(first, QStringLiteral("page-overview-first-frame"));
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(cardShowsIcon(*overview, *model, window, first, page, firstIcons[page]));
    }
    ASSERT_NE(overview->decodedPictures(), nullptr);
    EXPECT_EQ(overview->decodedPictures()->iconPoints(), 32) << "decoded at the miniatures' size";
    // Each icon once: one on each of the first three pages, two on the fourth.
    EXPECT_EQ(overview->decodedPictures()->decodeCount(), 5);
    EXPECT_EQ(overview->pictures()->pendingCount(), 0) << "nothing is left to the pool";
}

// Cards below the part the overview opens with take their icons from its cache, decoded in
// the background as they first show; those it opened with are not decoded again.
TEST_F(PageOverviewTest, CardsScrolledIntoViewShowTheirIconsOnceDecoded)
{
    window.resize(700, 380);
    overview->setGeometry(window.rect());
    show();
    ASSERT_TRUE(settle());
    ASSERT_EQ(overview->metrics().columns, 2);
    const QImage first = window.grab().toImage();
    EXPECT_TRUE(cardShowsIcon(*overview, *model, window, first, 0, QColor(220, 60, 50)));
    // Two columns put pages 0 and 1, with one icon each, in the first row.
    EXPECT_EQ(overview->decodedPictures()->decodeCount(), 2) << "the first row's";

    // The second row, pages 2 and 3, into view.
    QScrollBar *scroll = overview->scrollArea()->verticalScrollBar();
    scroll->setValue(int(PageReorderSlots::slot(2, 2, overview->metrics().cardSize).top()));
    const auto showsMaps = [&] {
        return cardShowsIcon(*overview, *model, window, window.grab().toImage(), 2, QColor(60, 170, 90));
    };
    // Each try grabs the window anew: showing the card is what gets its icon decoded, and a later
    // try finds it there.
    EXPECT_TRUE(QTest::qWaitFor(showsMaps, TestWait::kDeadlineMs));
    const IconPictureCache *pictures = overview->pictures();
    EXPECT_EQ(pictures->iconPoints(), 32);
    EXPECT_TRUE(pictures->holds(model->itemsOnPage(2).first().id));
    // Page 0's icon came with the opening pictures, so the background cache has no need of it.
    EXPECT_FALSE(pictures->holds(model->itemsOnPage(0).first().id));
    EXPECT_EQ(overview->decodedPictures()->decodeCount(), 2);
}

TEST(PageOverviewShownPages, AreThoseOfTheRowsInTheScrolledView)
{
    OverviewMetrics metrics;
    metrics.columns = 4;
    metrics.rows = 3;
    metrics.cardSize = QSizeF(251, 190); // rows at 16, 236 and 456
    // Each row is 190 high with 30 below, so they end at 206, 426 and 646. A view from 206 only
    // touches the first row, which does not count; one from 420 still has 6 of the second. With
    // eight pages the third row holds the add card alone, at index 8, so no page is listed.
    const struct
    {
        const char *name;
        int pages;
        qreal top;
        qreal height;
        QList<int> expected;
    } rows[] = {
        {"the first row", 10, 0, 200, {0, 1, 2, 3}},
        {"a sliver of the second", 10, 0, 240, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"scrolled past the first", 10, 206, 100, {4, 5, 6, 7}},
        {"the last rows, short of pages", 10, 420, 400, {4, 5, 6, 7, 8, 9}},
        {"the add card alone", 8, 450, 300, {}},
        {"no room", 10, 0, 0, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PageOverview::shownPages(metrics, row.pages, row.top, row.height), row.expected);
    }
}

} // namespace
