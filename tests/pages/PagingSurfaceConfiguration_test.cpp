/*
 * Configures a PagingSurface from a launcher model again and again, and checks what each pass
 * rebuilds, resets or leaves alone. The usual course is to change the model, call configure, and
 * then read the render counts, the render keys or the animation generation. The render key of a
 * page holds what it was built from, such as its items, revision, selection, editing and dragged
 * item, so the tests can see why a page was or was not rebuilt. Some work is put off to the event
 * queue, and those tests deliver the posted events by hand. The last tests configure the surface
 * as the pager inside an open folder.
 */
#include "PagerFixture.h"
#include "uninstall/RemovalReport.h"
#include "pages/PageVisibility.h"

#include <QAccessible>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace pagertest;

QList<PageHost *> hostsOf(const Pager &pager)
{
    return pager.surface->hosts();
}

// How often each page was built, by page.
QList<int> renders(const Pager &pager)
{
    QList<int> counts;
    // The count belongs to the page widget, so it starts again at 1 when a host is replaced and
    // grows when the page is rebuilt in place.
    for (int index = 0; index < pager.surface->hosts().size(); ++index)
        counts.append(pager.page(index)->renders);
    return counts;
}

TEST(PagingSurfaceConfiguration, HostsOnePagePerModelPageAndNamesTheCurrentOne)
{
    Pager pager(3);
    ASSERT_EQ(pager.surface->hosts().size(), 3);
    EXPECT_EQ(pager.surface->accessibleName(), QStringLiteral("应用页面，第 1 页，共 3 页"));
    EXPECT_EQ(renders(pager), QList<int>({1, 1, 1}));
    EXPECT_EQ(pager.page(1)->shown.items, pager.model->itemsOnPage(1));
    ASSERT_EQ(pager.surface->visibility().size(), 3);
    EXPECT_TRUE(pager.surface->visibility().at(0)->active());
    EXPECT_FALSE(pager.surface->visibility().at(1)->active());

    Pager five(5);
    // Moves the engine directly and leaves the model out, so what follows is the work of apply
    // alone: it renames the surface and passes the active state to page 2. The spoken page number
    // counts from 1, the index from 0.
    five.surface->engine().configure(2, 5, 800);
    five.surface->apply({PagingEngine::Action::settle(2, 0)});
    EXPECT_EQ(five.surface->accessibleName(), QStringLiteral("应用页面，第 3 页，共 5 页"));
    EXPECT_TRUE(five.surface->visibility().at(2)->active());
    EXPECT_FALSE(five.surface->visibility().at(0)->active());
}

TEST(PagingSurfaceConfiguration, OnlyTheCurrentPageIsReadByAssistiveTechnologies)
{
    Pager pager(2);
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(pager.surface.get());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->role(), QAccessible::Grouping);
    QAccessibleInterface *current
        = QAccessible::queryAccessibleInterface(pager.surface->hosts().at(0)->hosting());
    QAccessibleInterface *other
        = QAccessible::queryAccessibleInterface(pager.surface->hosts().at(1)->hosting());
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(current->state().invisible);
    EXPECT_GT(current->childCount(), 0);
    // Hiding the page is not enough for a reader that walks the tree, so a page that is not
    // current must report no children either.
    EXPECT_TRUE(other->state().invisible);
    EXPECT_EQ(other->childCount(), 0);
}

TEST(PagingSurfaceConfiguration, ConfiguringAnUnchangedModelAgainRebuildsAndResetsNothing)
{
    Pager pager(3);
    // All three are compared later: no renderer call, no new animation generation, and the very
    // same host objects in the same order.
    const int calls = pager.renderer->calls;
    const int generation = pager.surface->animationGeneration();
    const QList<PageHost *> hosts = hostsOf(pager);
    pager.configure();
    pager.configure();
    EXPECT_EQ(pager.renderer->calls, calls);
    EXPECT_EQ(pager.surface->animationGeneration(), generation);
    EXPECT_EQ(hostsOf(pager), hosts);
}

TEST(PagingSurfaceConfiguration, PageRevisionTellsSwappedItemsAndChangedNamesApart)
{
    Pager pager(1, 4);
    // A copy, so the change of alias further down leaves it alone and only the name looked up in
    // the model can alter the revision.
    const QList<LayoutItem> items = pager.model->itemsOnPage(0);
    QList<LayoutItem> swapped = items;
    swapped.swapItemsAt(1, 2);
    const quint64 revision = PagingSurface::pageRevision(items, *pager.model);
    EXPECT_EQ(PagingSurface::pageRevision(items, *pager.model), revision);
    EXPECT_NE(PagingSurface::pageRevision(swapped, *pager.model), revision);

    pager.model->mutateAliases(
        [&](QMap<QString, QString> &aliases) { aliases.insert(items.at(0).id, "Other"); });
    EXPECT_NE(PagingSurface::pageRevision(items, *pager.model), revision);
}

TEST(PagingSurfaceConfiguration, RebuildsOnlyThePagesWhoseContentChanged)
{
    Pager pager(3);
    // Two applications of page 1 swap places: the same ids, in another order.
    pager.model->mutateItems([](QList<LayoutItem> &items) { items.swapItemsAt(5, 6); });
    pager.configure();
    EXPECT_EQ(renders(pager), QList<int>({1, 2, 1}));

    // An alias shows on page 2 only.
    pager.model->mutateAliases(
        [](QMap<QString, QString> &aliases) { aliases.insert(fixtures::appID("p2a0"), "Renamed"); });
    pager.configure();
    EXPECT_EQ(renders(pager), QList<int>({1, 2, 2}));

    // Nothing a page shows: the toast, the search focus, the wallpaper.
    pager.model->setToast(QStringLiteral("保存设置和布局失败：x"));
    pager.model->setSearchFocusToken(7);
    pager.configure();
    EXPECT_EQ(renders(pager), QList<int>({1, 2, 2}));

    // The captions switch shows on every page.
    pager.model->mutatePreferences([](Preferences &preferences) { preferences.showNames = false; });
    // Each page is built once more on top of its own count, from 1, 2, 2 to 2, 3, 3.
    pager.configure();
    EXPECT_EQ(renders(pager), QList<int>({2, 3, 3}));
}

TEST(PagingSurfaceConfiguration, AStyleChangeDiscardsEveryHostAndAnIconSizeChangeRebuildsInPlace)
{
    Pager pager(3);
    const QList<PageHost *> before = hostsOf(pager);
    // A QPointer turns null when its object is destroyed, so the test can ask about the old hosts
    // later without touching them.
    QList<QPointer<PageHost>> oldHosts;
    for (PageHost *host : before)
        oldHosts.append(host);
    QList<QPointer<PageVisibility>> oldVisibility;
    for (PageVisibility *visibility : pager.surface->visibility())
        oldVisibility.append(visibility);

    // Only the icon size differs from the earlier configuration. The hosts stay and each page is
    // built a second time.
    pager.surface->configure(*pager.model, 64, 100);
    EXPECT_EQ(hostsOf(pager), before);
    EXPECT_EQ(renders(pager), QList<int>({2, 2, 2}));

    pager.model->mutatePreferences(
        [](Preferences &preferences) { preferences.pageTransition = PageTransitionStyle::Fade; });
    pager.configure();
    ASSERT_EQ(pager.surface->hosts().size(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_TRUE(oldHosts.at(index).isNull());
        EXPECT_TRUE(oldVisibility.at(index).isNull());
    }
    // Counts of 1 rather than 3 show that these are new pages in new hosts, not old ones built
    // again.
    EXPECT_EQ(renders(pager), QList<int>({1, 1, 1}));
}

TEST(PagingSurfaceConfiguration, AFlipStyleStacksTheHostsOnItsStage)
{
    Pager pager(3, 5, QStringLiteral("flip"));
    EXPECT_TRUE(pager.surface->cubeStage()->isVisible());
    for (PageHost *host : pager.surface->hosts()) {
        EXPECT_EQ(host->parentWidget(), pager.surface->cubeStage());
        // All hosts share one rectangle here, unlike on the strip, where each page has a place of
        // its own.
        EXPECT_EQ(host->geometry(), QRect(0, 0, 800, 600));
    }
    // Stacked at rest, only the current page shows.
    EXPECT_TRUE(pager.surface->hosts().at(0)->isVisible());
    EXPECT_FALSE(pager.surface->hosts().at(1)->isVisible());

    // With reduced motion the flip style falls back to the strip, where page 2 lies at 2 · 800 =
    // 1600.
    ReducedMotion reduced(true);
    pager.surface->arrangePageHosts();
    EXPECT_FALSE(pager.surface->cubeStage()->isVisible());
    EXPECT_EQ(pager.surface->hosts().at(2)->parentWidget(), pager.surface->strip());
    EXPECT_EQ(pager.surface->hosts().at(2)->geometry(), QRect(1600, 0, 800, 600));
}

TEST(PagingSurfaceConfiguration, TheKeyboardSelectionMarksOnlyThePageHoldingIt)
{
    Pager pager(3);
    // The index runs through the whole model: 7 falls on page 1 with five items a page, and the
    // key keeps 7 rather than the place within the page.
    pager.model->setSelectedIndex(7);
    pager.configure();
    EXPECT_EQ(pager.surface->renderKeys().value(1).selected, std::optional<int>(7));
    EXPECT_FALSE(pager.surface->renderKeys().value(0).selected);
    EXPECT_FALSE(pager.surface->renderKeys().value(2).selected);
    EXPECT_EQ(renders(pager), QList<int>({1, 2, 1}));

    // Within the page: that page only; to the next page: both.
    pager.model->setSelectedIndex(8);
    pager.configure();
    EXPECT_EQ(renders(pager), QList<int>({1, 3, 1}));
    // Index 10 is the first item of page 2. Page 1 is built again to drop the mark and page 2 to
    // show it.
    pager.model->setSelectedIndex(10);
    pager.configure();
    EXPECT_EQ(renders(pager), QList<int>({1, 4, 2}));

    // Three pages of five hold the indices 0 to 14, so 99 belongs to no page and no mark is left.
    pager.model->setSelectedIndex(99);
    pager.configure();
    for (int page = 0; page < 3; ++page)
        EXPECT_FALSE(pager.surface->renderKeys().value(page).selected);
}

TEST(PagingSurfaceConfiguration, EditModeAppliesToTheCurrentPageOnly)
{
    Pager pager(3);
    pager.model->setIsEditing(true);
    pager.configure();
    EXPECT_TRUE(pager.surface->renderKeys().value(0).editing);
    EXPECT_FALSE(pager.surface->renderKeys().value(1).editing);
    EXPECT_EQ(renders(pager), QList<int>({2, 1, 1}));

    // Turning the page in edit mode rebuilds the page left and the page entered.
    pager.model->setPage(1);
    pager.configure();
    EXPECT_EQ(renders(pager), QList<int>({3, 2, 1}));

    // Outside edit mode a page change rebuilds nothing.
    pager.model->setIsEditing(false);
    pager.configure();
    // Taken after edit mode has been left, so any rebuild caused by leaving it is not put down to
    // the page change.
    const QList<int> after = renders(pager);
    pager.model->setPage(2);
    pager.configure();
    EXPECT_EQ(renders(pager), after);
}

TEST(PagingSurfaceConfiguration, UnderTheSettingsTheSurfaceHidesAndNoPageEdits)
{
    Pager pager(2);
    pager.model->setIsEditing(true);
    pager.model->setShowSettings(true);
    pager.configure();
    EXPECT_FALSE(pager.surface->isVisible());
    // The model is still editing at this point; the key leaves it out while the settings cover the
    // surface. Closing them brings the edit state back without setting it again.
    EXPECT_FALSE(pager.surface->renderKeys().value(0).editing);
    EXPECT_FALSE(pager.surface->inputEnabled());
    pager.model->setShowSettings(false);
    pager.configure();
    EXPECT_TRUE(pager.surface->isVisible());
    EXPECT_TRUE(pager.surface->renderKeys().value(0).editing);
    EXPECT_TRUE(pager.surface->inputEnabled());
}

TEST(PagingSurfaceConfiguration, WhileAnItemIsDraggedPagesCarryNoRevision)
{
    Pager pager(2);
    const QString dragged = fixtures::appID("p0a1");
    pager.model->beginDragging(dragged);
    pager.configure();
    for (int page = 0; page < pager.surface->hosts().size(); ++page) {
        // Revision 0 stands for none. The dragged id goes into the key of every page, not only the
        // page that holds the item.
        EXPECT_EQ(pager.surface->renderKeys().value(page).revision, 0u);
        EXPECT_EQ(pager.surface->renderKeys().value(page).draggedID, std::optional<QString>(dragged));
    }
}

// The cells of page `page` that show the merge highlight, by item id.
QStringList highlighted(const Pager &pager, int page)
{
    QStringList ids;
    for (IconSurface *cell : pager.page(page)->cells) {
        // Folder state 1 is the merge highlight. The other cells are skipped, so an empty list
        // means that no cell shows it.
        if (cell->folderState() == 1)
            ids.append(cell->itemID());
    }
    return ids;
}

TEST(PagingSurfaceConfiguration, AfterARebuildDuringADragTheMergeHighlightLandsOnTheNewCell)
{
    Pager pager(2);
    const QString target = fixtures::appID("p0a3");
    pager.model->beginDragging(fixtures::appID("p0a1"));
    pager.model->setDragMergeTarget(target);
    pager.configure();
    // Once the rebuilt page is in place, not inside the configuration.
    EXPECT_EQ(highlighted(pager, 0), QStringList());
    // Delivers what is queued without running an event loop. The check before it makes sure that
    // the highlight was still pending when configure returned.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(highlighted(pager, 0), QStringList({target}));

    // A preview that reorders the page makes new cells: the highlight follows its item.
    pager.model->mutateItems([](QList<LayoutItem> &items) { items.swapItemsAt(0, 3); });
    pager.configure();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(highlighted(pager, 0), QStringList({target}));
    EXPECT_EQ(pager.page(0)->cells.first()->itemID(), target);
}

// One way to cover the pages, with the model change that opens it and the one that closes it
// again.
struct OverlayRow
{
    const char *label;
    std::function<void(LauncherModel &)> open;
    std::function<void(LauncherModel &)> close;
};

TEST(PagingSurfaceConfiguration, AnOverlayTurnsInputOffAndResetsPagingOnce)
{
    const OverlayRow rows[] = {
        {"open folder", [](LauncherModel &m) { m.setOpenFolderID(QStringLiteral("F")); },
            [](LauncherModel &m) { m.setOpenFolderID(std::nullopt); }},
        {"settings", [](LauncherModel &m) { m.setShowSettings(true); },
            [](LauncherModel &m) { m.setShowSettings(false); }},
        {"rename alert", [](LauncherModel &m) { m.setRenameTarget(fixtures::appID("p0a0")); },
            [](LauncherModel &m) { m.setRenameTarget(std::nullopt); }},
        {"uninstall panel", [](LauncherModel &m) { m.setPendingUninstallID(fixtures::appID("p0a0")); },
            [](LauncherModel &m) { m.setPendingUninstallID(std::nullopt); }},
        {"uninstall result", [](LauncherModel &m) { m.setUninstallReport(RemovalReport()); },
            [](LauncherModel &m) { m.setUninstallReport(std::nullopt); }},
    };
    for (const OverlayRow &row : rows) {
        SCOPED_TRACE(row.label);
        Pager pager(3);
        // A drag that is not finished, so there is a tracked gesture and a shifted origin for the
        // overlay to reset.
        pager.surface->drag(-300, false);
        ASSERT_TRUE(pager.surface->engine().isTracking());
        const int generation = pager.surface->animationGeneration();

        row.open(*pager.model);
        pager.configure();
        EXPECT_FALSE(pager.surface->inputEnabled());
        EXPECT_FALSE(pager.surface->engine().isTracking());
        EXPECT_EQ(pager.surface->displayedOrigin(), 0);
        EXPECT_EQ(pager.surface->animationGeneration(), generation + 1);
        // The overlay is still open on this pass. Only the change to covered resets the paging, so
        // the generation must not rise again.
        pager.configure();
        EXPECT_EQ(pager.surface->animationGeneration(), generation + 1);

        // Nothing pages while input is off.
        pager.surface->drag(-500, true);
        EXPECT_EQ(pager.model->page(), 0);
        EXPECT_EQ(pager.surface->hitTarget(pager.iconCentre(0, 0)), nullptr);

        row.close(*pager.model);
        pager.configure();
        EXPECT_TRUE(pager.surface->inputEnabled());
    }
}

TEST(PagingSurfaceConfiguration, WhileThePageOverviewStaysOpenNothingChanges)
{
    Pager pager(3);
    pager.model->setShowPageOverview(true);
    pager.configure();
    EXPECT_FALSE(pager.surface->inputEnabled());
    // Read after the overview has opened, so the work done on opening it does not count.
    const int calls = pager.renderer->calls;
    const int generation = pager.surface->animationGeneration();

    // Both changes would normally show: the captions switch rebuilds every page and a new page
    // number starts an animation. While the overview is open they are held back.
    pager.model->mutatePreferences([](Preferences &preferences) { preferences.showNames = false; });
    pager.model->setPage(2);
    pager.configure();
    EXPECT_EQ(pager.renderer->calls, calls);
    EXPECT_EQ(pager.surface->animationGeneration(), generation);

    // The settings still get through and hide the surface, even with the overview open.
    pager.model->setShowSettings(true);
    pager.configure();
    EXPECT_FALSE(pager.surface->isVisible());
}

TEST(PagingSurfaceConfiguration, ATypedSearchJumpsWhileAPageChangeFromTheModelSettles)
{
    Pager pager(3);
    pager.model->setPage(1);
    pager.configure();
    EXPECT_TRUE(pager.surface->isAnimating());
    // The engine is on the new page as soon as the animation starts; only the displayed origin
    // still has to travel, to −1 · 800.
    EXPECT_EQ(pager.surface->engine().page(), 1);
    pager.settleDown();
    EXPECT_FALSE(pager.surface->isAnimating());
    EXPECT_EQ(pager.surface->displayedOrigin(), -800);

    // With a query set, the same kind of page change puts the origin in place at once, without an
    // animation.
    pager.model->setQuery(QStringLiteral("p"));
    pager.model->setPage(0);
    pager.configure();
    EXPECT_FALSE(pager.surface->isAnimating());
    EXPECT_EQ(pager.surface->displayedOrigin(), 0);
}

// A renderer that asks the surface for another configuration while it builds a page, as a
// page that writes to the model while it is built would.
class ReconfiguringRenderer : public TestPageRenderer
{
public:
    using TestPageRenderer::TestPageRenderer;

    QWidget *render(const PageContent &content, QWidget *current) override
    {
        // Counted before the request below, so a page built from inside that request would raise
        // the depth to 2 and be recorded.
        ++depth;
        deepest = std::max(deepest, depth);
        if (surface && model && !asked) {
            // Set before the call, so that a render started from within configure could not ask
            // again and recurse.
            asked = true;
            surface->configure(*model, 60, 120);
        }
        QWidget *page = TestPageRenderer::render(content, current);
        --depth;
        return page;
    }

    // Surface and model are borrowed, not owned. As long as either is null no request is made and
    // the class renders like its base.
    PagingSurface *surface = nullptr;
    LauncherModel *model = nullptr;
    bool asked = false;
    int depth = 0;
    int deepest = 0;
};

TEST(PagingSurfaceConfiguration, AConfigurationAskedForDuringOneRunsAfterIt)
{
    Pager pager(3);
    auto renderer = std::make_shared<ReconfiguringRenderer>(pager.frames);
    renderer->surface = pager.surface.get();
    renderer->model = pager.model.get();
    pager.surface->setPageRenderer(renderer);
    // The captions switch touches every page, so the pass has three pages to build and the request
    // comes during the first.
    pager.model->mutatePreferences([](Preferences &preferences) { preferences.showNames = false; });
    pager.configure();
    // The request came while the first page was built: no page was built inside another,
    // and the running configuration finished with its own values.
    EXPECT_EQ(renderer->deepest, 1);
    EXPECT_EQ(renderer->calls, 3);
    // The request asked for a tile width of 120; 100 shows that it has not taken effect yet.
    EXPECT_EQ(pager.surface->tileWidth(), 100);
    // Then it runs, once.
    QCoreApplication::sendPostedEvents(pager.surface.get(), QEvent::MetaCall);
    EXPECT_EQ(pager.surface->tileWidth(), 120);
    EXPECT_EQ(renderer->calls, 6);
    QCoreApplication::sendPostedEvents(pager.surface.get(), QEvent::MetaCall);
    EXPECT_EQ(renderer->calls, 6);
}

TEST(PagingSurfaceConfiguration, AFolderHasNineIconsAPageAndAtLeastOnePage)
{
    Pager pager(1);
    QStringList members;
    // Ten members are one more than fit on a page of nine, so the folder gets two pages and the
    // last member stands alone on the second.
    for (int index = 0; index < 10; ++index)
        members.append(fixtures::appID(QStringLiteral("m%1").arg(index)));
    QStringList names;
    for (int index = 0; index < 10; ++index)
        names.append(QStringLiteral("m%1").arg(index));
    auto records = pager.model->records();
    records.insert(fixtures::catalogue(names));
    pager.model->setRecords(records);
    pager.model->mutateItems([&](QList<LayoutItem> &items) {
        items.append(
            LayoutItem {QStringLiteral("F"), LayoutItem::Kind::Folder, QStringLiteral("文件夹"), members});
        items.append(LayoutItem {QStringLiteral("E"), LayoutItem::Kind::Folder, QStringLiteral("空"), {}});
    });
    pager.model->setOpenFolderID(QStringLiteral("F"));

    auto renderer = std::make_shared<TestPageRenderer>(pager.frames);
    PagingSurface folder(pager.frames);
    folder.setPageRenderer(renderer);
    folder.resize(600, 400);
    QList<int> pagesSeen;
    // Page 5 is asked for but only pages 0 and 1 exist, so the folder opens on page 1.
    folder.configureFolder(
        *pager.model, QStringLiteral("F"), 5, 60, 600, [&](int page) { pagesSeen.append(page); });
    ASSERT_EQ(folder.hosts().size(), 2);
    EXPECT_EQ(folder.folderPage(), 1);
    EXPECT_EQ(folder.renderKeys().value(1).itemIDs, QStringList({members.last()}));
    EXPECT_EQ(folder.renderKeys().value(0).itemIDs.size(), 9);
    EXPECT_TRUE(folder.inputEnabled());
    ASSERT_EQ(renderer->folderPages.size(), 2);
    EXPECT_EQ(renderer->folderPages.at(1).pageIndex, 1);
    EXPECT_EQ(renderer->folderPages.at(1).folderID, QStringLiteral("F"));

    PagingSurface empty(pager.frames);
    empty.setPageRenderer(std::make_shared<TestPageRenderer>(pager.frames));
    // The model's open folder is still F while this surface shows E. Without any members it still
    // gets one page, and its input is off.
    empty.configureFolder(*pager.model, QStringLiteral("E"), 0, 60, 600, [](int) {});
    EXPECT_EQ(empty.hosts().size(), 1);
    EXPECT_FALSE(empty.inputEnabled());
}

TEST(PagingSurfaceConfiguration, AFolderPagerTakesTheWheelOverItsOwnAreaOnly)
{
    Pager pager(1);
    // Two members make a folder of a single page, so there is nowhere for the wheel to turn to.
    // Both ids are read before the folder itself is appended.
    pager.model->mutateItems([&](QList<LayoutItem> &items) {
        items.append(LayoutItem {QStringLiteral("F"), LayoutItem::Kind::Folder, QStringLiteral("文件夹"),
            QList<LayoutItem>(items).size() > 0 ? QStringList {items.at(0).id, items.at(1).id}
                                                : QStringList()});
    });
    pager.model->setOpenFolderID(QStringLiteral("F"));

    QWidget window;
    window.resize(900, 700);
    // Owned by the window as its child. The window is declared after the pager and therefore goes
    // first, taking this surface with it.
    auto *folder = new PagingSurface(pager.frames, &window);
    folder->setPageRenderer(std::make_shared<TestPageRenderer>(pager.frames));
    folder->setGeometry(100, 100, 600, 400);
    window.show();
    QList<int> pagesSeen;
    folder->configureFolder(
        *pager.model, QStringLiteral("F"), 0, 60, 600, [&](int page) { pagesSeen.append(page); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Sends one notch of the wheel to the native window rather than to a widget, so the pager has
    // to work out from the position whether the event is its own.
    const auto wheelAt = [&](QPoint point, double time) {
        QWheelEvent event(point, window.mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // Event timestamps are in milliseconds, while the tests give seconds.
        event.setTimestamp(ulong(time * 1000));
        return QCoreApplication::sendEvent(window.windowHandle(), &event) && event.isAccepted();
    };
    // Over the folder's pager the wheel is taken; one page only exists, so it stays.
    wheelAt(QPoint(300, 300), 10);
    EXPECT_EQ(pagesSeen, QList<int>({0}));
    // Beside it the event passes on.
    wheelAt(QPoint(20, 20), 11);
    EXPECT_EQ(pagesSeen, QList<int>({0}));
}

} // namespace
