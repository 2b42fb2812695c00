#include "PagerFixture.h"
#include "pages/AppTile.h"
#include "pages/GridPageRenderer.h"
#include "pages/TileContext.h"
#include "support/Waiting.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using namespace pagertest;

// Which pages the surface called live, by page.
QList<bool> liveness(const Pager &pager)
{
    QList<bool> live;
    for (int index = 0; index < pager.surface->hosts().size(); ++index)
        live.append(pager.renderer->liveness.value(pager.page(index), false));
    return live;
}

// Turns to `page` as the paging engine does, and lets the pages come to rest.
void settleOn(Pager &pager, int page)
{
    pager.surface->engine().configure(page, int(pager.surface->hosts().size()), 800);
    pager.surface->apply({PagingEngine::Action::settle(page, 0)});
    pager.settleDown();
}

// Puts real grid pages on `pager`, their pictures plain red squares decoded at once and
// counted in `decodes`, and searches so that every page is built anew with them.
void showGridPages(Pager &pager, TileContext &context,
    std::shared_ptr<std::atomic<int>> decodes = std::make_shared<std::atomic<int>>(0))
{
    context.pictures().setDecoder([decodes](const QString &, int pixels) {
        ++*decodes;
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    });
    pager.surface->setPageRenderer(std::make_shared<GridPageRenderer>(context));
    pager.model->setQuery(QStringLiteral("a"));
    pager.configure();
}

TEST(PagingSurfaceLivePages, OnlyTheShownPageAndItsNeighboursAreLiveAtRest)
{
    Pager pager(8);
    EXPECT_EQ(liveness(pager), QList<bool>({true, true, false, false, false, false, false, false}));

    settleOn(pager, 5);
    ASSERT_EQ(pager.model->page(), 5);
    // The pages passed on the way were let go once the pages came to rest.
    EXPECT_EQ(liveness(pager), QList<bool>({false, false, false, false, true, true, true, false}));

    settleOn(pager, 7);
    EXPECT_EQ(liveness(pager), QList<bool>({false, false, false, false, false, false, true, true}));
}

// The pictures a move starts from are taken ahead only once input has been quiet for a while:
// while keys come (the surface's clock standing still after the last one), none is taken;
// then the resting page's and its neighbours' are, and no other page's.
TEST(PagingSurfaceLivePages, PicturesAreTakenAheadOnlyOnceInputIsQuiet)
{
    Pager pager(6);
    settleOn(pager, 2);
    const auto held = [&] {
        QList<bool> pictures;
        for (int index = 0; index < 6; ++index)
            pictures.append(pager.surface->holdsPagePicture(index));
        return pictures;
    };
    const QList<bool> none(6, false);
    pager.surface->discardPagePictures();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(pager.surface.get(), &key);
    // Several times the warm-up's delay pass; on the surface's clock the key stays recent.
    EXPECT_FALSE(QTest::qWaitFor([&] { return held() != none; }, 600));

    pager.advance(1.0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return held() != none && held().count(true) == 3; }, TestWait::kDeadlineMs));
    EXPECT_EQ(held(), QList<bool>({false, true, true, true, false, false}));
}

TEST(PagingSurfaceLivePages, EveryPageAMoveShowsIsLiveBeforeItIsDrawn)
{
    for (const char *style : {"standard", "fade", "depth", "flip", "magic"}) {
        SCOPED_TRACE(style);
        Pager pager(8, 5, QString::fromLatin1(style));
        pager.surface->engine().configure(6, 8, 800);
        pager.surface->apply({PagingEngine::Action::settle(6, 0)});
        for (int frame = 0; frame < 200 && pager.frames.isRunning(); ++frame) {
            pager.advance(1.0 / 60);
            for (int index = 0; index < 8; ++index) {
                if (pager.surface->showsPage(index))
                    EXPECT_TRUE(pager.renderer->liveness.value(pager.page(index), false))
                        << "page " << index << " frame " << frame;
            }
        }
        EXPECT_TRUE(pager.renderer->liveness.value(pager.page(6), false));
    }
}

TEST(PagingSurfaceLivePages, ALongMoveLetsThePagesItPassedGoBeforeItEnds)
{
    Pager pager(16);
    pager.surface->engine().configure(15, 16, 800);
    pager.surface->apply({PagingEngine::Action::settle(15, 0)});
    // Its first frame builds only what it shows: the pages around the target wait until
    // the move comes near them or rests there.
    EXPECT_EQ(liveness(pager).mid(2), QList<bool>(14, false));
    int mostLive = 0;
    for (int frame = 0; frame < 200 && pager.frames.isRunning(); ++frame) {
        pager.advance(1.0 / 60);
        mostLive = std::max(mostLive, int(liveness(pager).count(true)));
    }
    // The pages on screen and the few around the target, never all the pages passed.
    EXPECT_LE(mostLive, 7);
    QList<bool> expected(16, false);
    expected[14] = expected[15] = true;
    EXPECT_EQ(liveness(pager), expected);
}

TEST(PagingSurfaceLivePages, ANewSearchGivesFarPagesTheirContentWithoutMakingThemLive)
{
    Pager pager(8);
    const int before = pager.page(3)->renders;
    pager.model->setQuery(QStringLiteral("a"));
    pager.configure();
    ASSERT_GE(pager.surface->hosts().size(), 4);
    // Far pages know what they show (a renderer that builds lazily builds it when near).
    EXPECT_GT(pager.page(3)->renders, before);
    EXPECT_EQ(pager.page(3)->shown.items, pager.model->itemsOnPage(3));
    EXPECT_TRUE(pager.renderer->liveness.value(pager.page(0), false));
    EXPECT_FALSE(pager.renderer->liveness.value(pager.page(3), false));
}

TEST(PagingSurfaceLivePages, GridPagesHoldTilesOnlyAroundTheShownPage)
{
    Pager pager(8);
    TileContext context(*pager.model, pager.frames);
    showGridPages(pager, context);
    const auto tilesOn
        = [&](int page) { return pager.surface->hosts().at(page)->findChildren<AppTile *>().size(); };
    const int pages = int(pager.surface->hosts().size());
    ASSERT_GE(pages, 4);
    EXPECT_EQ(tilesOn(0), pager.model->itemsOnPage(0).size());
    EXPECT_EQ(tilesOn(1), pager.model->itemsOnPage(1).size());
    for (int page = 2; page < pages; ++page)
        EXPECT_EQ(tilesOn(page), 0) << page;

    settleOn(pager, 3);
    EXPECT_EQ(tilesOn(0), 0);
    EXPECT_EQ(tilesOn(3), pager.model->itemsOnPage(3).size());
    EXPECT_EQ(tilesOn(2), pager.model->itemsOnPage(2).size());
    pager.surface.reset(); // the tiles go before their context
}

// Paging through leaves the pictures of the pages passed decoded; once the pages rest they go,
// and those of the shown page and its neighbours stay, so that a show after a hide draws
// them without decoding anything.
TEST(PagingSurfaceLivePages, PicturesOfPagesLetGoAreReleasedAndThoseNearTheShownPageKept)
{
    Pager pager(8, 12);
    TileContext context(*pager.model, pager.frames);
    auto decodes = std::make_shared<std::atomic<int>>(0);
    showGridPages(pager, context, decodes);
    const int pages = int(pager.surface->hosts().size());
    ASSERT_GE(pages, 7);
    const auto settled = [&] { return context.pictures().pendingCount() == 0; };
    const auto heldPages = [&] {
        QList<int> held;
        for (int page = 0; page < pages; ++page) {
            const QList<LayoutItem> items = pager.model->itemsOnPage(page);
            const bool all = std::all_of(items.cbegin(), items.cend(),
                [&](const LayoutItem &item) { return context.pictures().holds(item.id); });
            const bool none = std::none_of(items.cbegin(), items.cend(),
                [&](const LayoutItem &item) { return context.pictures().holds(item.id); });
            EXPECT_TRUE(all || none) << "page " << page << " is held in part";
            if (all)
                held.append(page);
        }
        return held;
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, TestWait::kDeadlineMs));
    EXPECT_EQ(heldPages(), QList<int>({0, 1}));

    for (int page = 2; page <= 5; ++page) {
        settleOn(pager, page);
        ASSERT_TRUE(QTest::qWaitFor(settled, TestWait::kDeadlineMs));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return heldPages() == QList<int>({4, 5, 6});
        },
        TestWait::kDeadlineMs))
        << heldPages().size();

    pager.surface->hide();
    QTest::qWait(1500); // past the moment the hidden pager gives memory back
    EXPECT_EQ(heldPages(), QList<int>({4, 5, 6}));
    const int decoded = *decodes;
    pager.surface->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(context.pictures().pendingCount(), 0);
    EXPECT_EQ(*decodes, decoded);
    pager.surface.reset(); // the tiles go before their context
}

} // namespace
