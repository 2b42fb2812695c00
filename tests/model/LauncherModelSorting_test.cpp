/*
 * Builds models from small placed layouts and checks what organizing by name and choosing a sort
 * mode do to items, page numbers, the view and saves. Organizing rewrites the stored items and
 * their pages and leaves the model in manual mode, while a sort mode goes into the preferences and
 * changes the view derived from the same items. Columns times rows gives the cells of a page, and
 * the expected page numbers follow from that product.
 */
#include "PlacedLayout.h"

#include <gtest/gtest.h>

using namespace fixtures;
using namespace placed;

namespace {

TEST(LauncherModelSorting, OrganizeByNameDissolvesFoldersAndPlacesEverythingByTitle)
{
    Layout layout {.columns = 2, .rows = 1, .sortMode = SortMode::Added};
    layout.items = onPage({appItem("zeta"), folderItem("F", "Mid", {"Beta", "alpha"})}, 0);
    // Page 3 leaves pages 1 and 2 empty. Six titles on two cells a page must end on pages 0, 0, 1,
    // 1, 2, 2, so organizing numbers pages afresh instead of keeping gaps.
    layout.items.append(onPage({appItem("App 10"), folderItem("G", "Games", {"Gone", "App 2"})}, 3));
    layout.missing = {"Gone"};
    auto saves = std::make_shared<Saves>();
    auto model = build(layout, saves);
    // A later page and an open folder are set first, so that the resets checked below are real
    // changes.
    model->setPage(1);
    model->setOpenFolderID(QStringLiteral("G"));

    model->organizeByName();
    // Case-insensitive, numbers by value; the vanished application takes a cell too.
    EXPECT_EQ(pagedNames(*model),
        (Paged {{"alpha", 0}, {"App 2", 0}, {"App 10", 1}, {"Beta", 1}, {"Gone", 2}, {"zeta", 2}}));
    EXPECT_EQ(model->preferences().sortMode, SortMode::Manual);
    EXPECT_EQ(model->page(), 0);
    EXPECT_FALSE(model->openFolderID().has_value());
    EXPECT_EQ(saves->count, 3); // one per folder dissolved, then the layout
    EXPECT_EQ(saves->last.items, model->items());
    EXPECT_EQ(saves->last.preferences.sortMode, SortMode::Manual);
}

TEST(LauncherModelSorting, AHiddenApplicationStillTakesACellOfTheFirstPage)
{
    Layout layout {.columns = 2, .rows = 2};
    layout.items = onPage({appItem("E"), appItem("D"), appItem("C"), appItem("B")}, 0);
    layout.items.append(onPage({appItem("A")}, 1));
    layout.hidden = {"B"};
    auto model = build(layout);

    model->organizeByName();
    // Four cells make a page: A, B, C and D fill page 0 and E moves to page 1. The hidden B is
    // counted there but not shown, which leaves three visible items.
    EXPECT_EQ(pagedNames(*model), (Paged {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 1}}));
    EXPECT_EQ(model->itemsOnPage(0).size(), 3);
}

TEST(LauncherModelSorting, SortCommitsThePreferencesEvenForTheCurrentMode)
{
    Layout layout {.columns = 2, .rows = 1};
    layout.items = onPage({appItem("A"), appItem("B")}, 0);
    layout.items.append(onPage({appItem("C")}, 1));
    auto saves = std::make_shared<Saves>();
    auto model = build(layout, saves);
    int shortcutCalls = 0;
    model->onShortcutChanged = [&] { ++shortcutCalls; };
    // Lies far beyond the two pages of this layout; after the sort the page must be in range
    // again.
    model->setPage(7);

    model->sort(SortMode::Manual);
    EXPECT_LT(model->page(), model->pageCount());
    EXPECT_EQ(saves->count, 1);
    EXPECT_EQ(shortcutCalls, 1);
}

TEST(LauncherModelSorting, AnotherSortOnlyReordersTheViewAndManualComesBack)
{
    Layout layout {.columns = 4, .rows = 3};
    layout.items = onPage({appItem("Zed"), appItem("Amp")}, 0);
    layout.items.append(onPage({appItem("Kit")}, 1));
    auto model = build(layout);
    const QList<LayoutItem> items = model->items();
    const QMap<QString, int> pages = model->itemPages();

    model->sort(SortMode::Name);
    EXPECT_EQ(names(model->visibleItems()), (QStringList {"Amp", "Kit", "Zed"}));
    // Three items fit into the twelve cells of one page, so the view has one page although the
    // stored map still uses two.
    EXPECT_EQ(model->pageCount(), 1);
    EXPECT_EQ(model->items(), items);

    model->sort(SortMode::Manual);
    EXPECT_EQ(model->items(), items);
    EXPECT_EQ(model->itemPages(), pages);
    EXPECT_EQ(model->pageCount(), 2);
}

TEST(LauncherModelSorting, AnUnknownModeIsStoredAndOrdersLikeManualOnSlicedPages)
{
    Layout layout {.columns = 4, .rows = 3};
    layout.items = onPage({appItem("Zed")}, 0);
    layout.items.append(onPage({appItem("Amp")}, 1));
    auto model = build(layout);

    model->sort(SortMode::Unrecognized);
    EXPECT_EQ(model->preferences().sortMode, SortMode::Unrecognized);
    EXPECT_EQ(names(model->visibleItems()), (QStringList {"Zed", "Amp"}));
    // The stored pages 0 and 1 are ignored here: the list is cut every twelve items, and two items
    // make one page.
    EXPECT_EQ(model->pageCount(), 1);
    EXPECT_EQ(names(model->itemsOnPage(0)), (QStringList {"Zed", "Amp"}));
}

} // namespace
