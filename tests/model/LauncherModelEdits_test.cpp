/*
 * Runs the model's direct edits (hiding, renaming, moving by one place, and moving into or out of
 * folders) and checks the resulting order, pages and saves. Each test describes a Layout, builds a
 * model from it through EditFixture, calls the edit and compares names paired with page numbers.
 * The saves object is shared with the model, so a test can read both the count and the last saved
 * state. Small grids such as 2 × 1 make pages overflow after one extra item. Page numbers matter
 * in the results: an edit that saves also closes gaps between pages, while a refused edit leaves
 * them as they were.
 */
#include "PlacedLayout.h"

#include <gtest/gtest.h>

using namespace fixtures;
using namespace placed;

namespace {

struct EditFixture
{
    explicit EditFixture(const Layout &layout)
        : model(build(layout, saves))
    { }
    // Must stay declared before model. Members are initialised in declaration order, and build()
    // receives this pointer while model is being initialised; swapped, it would read a pointer not
    // yet constructed.
    std::shared_ptr<Saves> saves = std::make_shared<Saves>();
    std::unique_ptr<LauncherModel> model;
};

// --- Hiding -----------------------------------------------------------------------------

TEST(LauncherModelEdits, HidingTheOnlyAppOfAPageRemovesThePageAndTheSelection)
{
    // Two cells a page, so page 0 is full from the start and nothing can move up into it.
    Layout layout {.columns = 2, .rows = 1};
    layout.items = onPage({appItem("A"), appItem("B")}, 0);
    layout.items.append(onPage({appItem("Lonely")}, 1));
    layout.items.append(onPage({appItem("C")}, 2));
    EditFixture f(layout);
    // Index 2 is Lonely, counted from zero over the whole list, so the selection points at the
    // item about to vanish.
    f.model->setSelectedIndex(2);

    f.model->hideApp(appID("Lonely"));
    EXPECT_TRUE(f.model->hidden().contains(appID("Lonely")));
    EXPECT_EQ(f.saves->count, 1);
    EXPECT_EQ(f.saves->last.hidden, QStringList {appID("Lonely")});
    EXPECT_FALSE(f.model->selectedIndex().has_value());
    // The hidden application keeps its place and moves with the next page that is shown.
    EXPECT_EQ(pagedNames(*f.model), (Paged {{"A", 0}, {"B", 0}, {"Lonely", 1}, {"C", 1}}));

    // Hiding twice adds no second entry but does save again.
    f.model->hideApp(appID("Lonely"));
    EXPECT_EQ(f.model->hidden().size(), 1);
    EXPECT_EQ(f.saves->count, 2);
}

TEST(LauncherModelEdits, UnhidingIntoAFullPagePushesItsLastVisibleItemOn)
{
    Layout layout {.columns = 2, .rows = 1};
    // Three items on a page of two cells are valid here because H is hidden and takes no cell.
    layout.items = onPage({appItem("A"), appItem("H"), appItem("B")}, 0);
    layout.items.append(onPage({appItem("C")}, 1));
    layout.hidden = {"H"};
    EditFixture f(layout);

    f.model->unhide(appID("H"));
    EXPECT_FALSE(f.model->hidden().contains(appID("H")));
    EXPECT_EQ(f.saves->count, 1);
    // With H visible, page 0 would need three cells. B, its last visible item, moves to the front
    // of page 1, where it and C fill both cells.
    EXPECT_EQ(pagedNames(*f.model), (Paged {{"A", 0}, {"H", 0}, {"B", 1}, {"C", 1}}));

    // An id that is not hidden changes nothing, yet the call still saves.
    f.model->unhide(appID("Never hidden"));
    EXPECT_EQ(f.saves->count, 2);
}

// --- Names ------------------------------------------------------------------------------

TEST(LauncherModelEdits, RenameNamesFoldersByTitleAndApplicationsByAlias)
{
    // One rename with the folder title, aliases and save count expected afterwards. Title and
    // aliases are both checked in every row, so a name stored in the wrong place shows up.
    struct Row
    {
        const char *name;
        QString id;
        QString text;
        QString expectedTitle;
        QMap<QString, QString> expectedAliases;
        int saves;
    };
    // The text is trimmed first: "  Work " is stored as "Work", and text of spaces and line breaks
    // only is refused without a save. An alias is not compared with the catalogue name, so "Top"
    // for Top is stored like any other.
    const QList<Row> rows {
        {"only spaces change nothing", QStringLiteral("F"), QStringLiteral("  \n "), QStringLiteral("Tools"),
            {}, 0},
        {"a folder gets the trimmed title", QStringLiteral("F"), QStringLiteral("  Work "),
            QStringLiteral("Work"), {}, 1},
        {"an application inside a folder gets an alias", appID("Inside"), QStringLiteral(" Mine\n"),
            QStringLiteral("Tools"), {{appID("Inside"), QStringLiteral("Mine")}}, 1},
        {"an alias equal to the catalogue name is stored", appID("Top"), QStringLiteral("Top"),
            QStringLiteral("Tools"), {{appID("Top"), QStringLiteral("Top")}}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row, so neither aliases nor save counts leak into the next.
        EditFixture f({.items = onPage({appItem("Top"), folderItem("F", "Tools", {"Inside", "Other"})}, 0)});
        f.model->rename(row.id, row.text);
        // Index 1 is the folder. Renaming an application, even one inside it, must leave its title
        // at "Tools".
        EXPECT_EQ(f.model->items().at(1).title, row.expectedTitle);
        EXPECT_EQ(f.model->aliases(), row.expectedAliases);
        EXPECT_EQ(f.saves->count, row.saves);
    }
}

TEST(LauncherModelEdits, ResettingAnAliasSavesEvenWithoutOne)
{
    EditFixture f({.items = onPage({appItem("Top")}, 0)});
    f.model->rename(appID("Top"), QStringLiteral("Mine"));
    EXPECT_EQ(f.model->displayName(appID("Top")), QStringLiteral("Mine"));

    f.model->resetAlias(appID("Top"));
    EXPECT_TRUE(f.model->aliases().isEmpty());
    EXPECT_EQ(f.model->displayName(appID("Top")), QStringLiteral("Top"));
    f.model->resetAlias(appID("Top"));
    // One save for the rename and one for each reset, including the second, which had no alias
    // left to remove.
    EXPECT_EQ(f.saves->count, 3);
}

// --- Moving by one place --------------------------------------------------------------------

TEST(LauncherModelEdits, MoveSwapsNeighboursAndThePageFollows)
{
    struct Row
    {
        const char *name;
        SortMode sortMode;
        QString id;
        int offset;
        // The folder named by the caller; it only matters if it really holds the item.
        std::optional<QString> folder;
        Paged expected;
        // The page shown afterwards. The test starts on page 1, so 0 means the view followed the
        // moved item and 1 means nothing happened.
        int page;
        int saves;
    };
    // Page 0 is full (2 × 1): A, B; page 1: C, F(older) ; page 2: D.
    const Paged untouched {{"A", 0}, {"B", 0}, {"C", 1}, {"F", 1}, {"D", 2}};
    // In the first row the swap gives A, C, B, F, D and C takes page 0, which would then hold
    // three items in two cells. B is the one to leave, and it goes behind D on page 2 even though
    // F leaves a cell free on page 1. A move past either end, an unknown id or a sort mode other
    // than manual must neither change nor save anything.
    const QList<Row> rows {
        {"the first of page 1 backwards joins page 0; the full page's repair moves B to the end",
            SortMode::Manual, appID("C"), -1, {}, {{"A", 0}, {"C", 0}, {"F", 1}, {"D", 2}, {"B", 2}}, 0, 1},
        {"forwards within a page", SortMode::Manual, appID("A"), 1, {},
            {{"B", 0}, {"A", 0}, {"C", 1}, {"F", 1}, {"D", 2}}, 0, 1},
        {"the last item forwards does nothing", SortMode::Manual, appID("D"), 1, {}, untouched, 1, 0},
        {"the first item backwards does nothing", SortMode::Manual, appID("A"), -1, {}, untouched, 1, 0},
        {"an unknown item does nothing", SortMode::Manual, appID("Nobody"), 1, {}, untouched, 1, 0},
        {"another sort mode does nothing", SortMode::Name, appID("A"), 1, {}, untouched, 1, 0},
        {"a folder that does not hold the item moves it at top level", SortMode::Manual, appID("A"), 1,
            QStringLiteral("F"), {{"B", 0}, {"A", 0}, {"C", 1}, {"F", 1}, {"D", 2}}, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Layout layout {.columns = 2, .rows = 1, .sortMode = row.sortMode};
        layout.items = onPage({appItem("A"), appItem("B")}, 0);
        layout.items.append(onPage({appItem("C"), folderItem("F", "Tools", {"X", "Y", "Z"})}, 1));
        layout.items.append(onPage({appItem("D")}, 2));
        EditFixture f(layout);
        // Starting away from page 0 lets the page check tell a followed move from one that did
        // nothing.
        f.model->setPage(1);

        f.model->move(row.id, row.offset, row.folder);
        EXPECT_EQ(pagedNames(*f.model), row.expected);
        EXPECT_EQ(f.model->page(), row.page);
        EXPECT_EQ(f.saves->count, row.saves);
    }
}

// With a folder that holds the item, the swap happens in the folder's member list: A, B, C becomes
// A, C, B.
TEST(LauncherModelEdits, MoveInsideAFolderSwapsItsMembers)
{
    EditFixture f({.items = onPage({folderItem("F", "Tools", {"A", "B", "C"})}, 0)});
    f.model->move(appID("C"), -1, QStringLiteral("F"));
    EXPECT_EQ(f.model->items().at(0).apps, (QStringList {appID("A"), appID("C"), appID("B")}));
    EXPECT_EQ(f.saves->count, 1);

    // A is now first and B last, so both moves would leave the list. They must be ignored without
    // a save, and the count stays at 1.
    f.model->move(appID("A"), -1, QStringLiteral("F"));
    f.model->move(appID("B"), 1, QStringLiteral("F"));
    EXPECT_EQ(f.model->items().at(0).apps, (QStringList {appID("A"), appID("C"), appID("B")}));
    EXPECT_EQ(f.saves->count, 1);
}

// --- Into and out of folders ------------------------------------------------------------------

TEST(LauncherModelEdits, MoveToFolderMakesAnApplicationTheLastMember)
{
    EditFixture f({.items = onPage({appItem("A"), folderItem("F", "Tools", {"X", "Y"}), appItem("B")}, 0)});
    f.model->moveToFolder(appID("A"), QStringLiteral("F"));

    EXPECT_EQ(names(f.model->items()), (QStringList {"F", "B"}));
    EXPECT_EQ(f.model->items().at(0).apps, (QStringList {appID("X"), appID("Y"), appID("A")}));
    EXPECT_EQ(f.saves->count, 1);
    // Only top-level items have a page entry. A's must go when it becomes a member, both in the
    // model and in the saved state.
    EXPECT_FALSE(f.model->itemPages().contains(appID("A")));
    EXPECT_FALSE(f.saves->last.itemPages->contains(appID("A")));
}

TEST(LauncherModelEdits, MoveToFolderIgnoresWhatIsNotATopLevelApplication)
{
    struct Row
    {
        const char *name;
        QString id;
        QString folder;
    };
    const QList<Row> rows {
        // A folder inside a folder would hide its own members from every view.
        {"a folder into another folder", QStringLiteral("G"), QStringLiteral("F")},
        {"a folder into itself", QStringLiteral("F"), QStringLiteral("F")},
        {"an unknown item", appID("Nobody"), QStringLiteral("F")},
        {"into an application", appID("A"), appID("B")},
        {"into an unknown folder", appID("A"), QStringLiteral("Nowhere")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Kept without pages so the same list can be compared with the model's items afterwards.
        const QList<LayoutItem> items {appItem("A"), appItem("B"), folderItem("F", "Tools", {"X", "Y"}),
            folderItem("G", "Games", {"P", "Q"})};
        EditFixture f({.items = onPage(items, 0)});
        f.model->moveToFolder(row.id, row.folder);
        EXPECT_EQ(f.model->items(), items);
        EXPECT_EQ(f.saves->count, 0);
    }
}

// A folder needs two members here. When X leaves, Y alone remains and takes the folder's place,
// with X right behind it. Page 1 then holds B, Y, X and C, which exactly fills its 2 × 2 cells.
TEST(LauncherModelEdits, RemovingOneOfTwoMembersDissolvesTheFolder)
{
    Layout layout {.columns = 2, .rows = 2};
    layout.items = onPage({appItem("A")}, 0);
    layout.items.append(onPage({appItem("B"), folderItem("F", "Tools", {"X", "Y"}), appItem("C")}, 1));
    EditFixture f(layout);
    f.model->setOpenFolderID(QStringLiteral("F"));

    f.model->removeFromFolder(appID("X"), QStringLiteral("F"));
    EXPECT_EQ(pagedNames(*f.model), (Paged {{"A", 0}, {"B", 1}, {"Y", 1}, {"X", 1}, {"C", 1}}));
    EXPECT_FALSE(f.model->openFolderID().has_value());
    EXPECT_EQ(f.saves->count, 1);
}

TEST(LauncherModelEdits, RemoveFromFolderPlacesTheApplication)
{
    struct Row
    {
        const char *name;
        QString id;
        // An item id and a side: false inserts before that item, true after it. Without a value
        // the application goes right behind the folder.
        std::optional<LauncherModel::FolderExitDestination> destination;
        Paged expected;
        int saves;
    };
    // Page 0: F (three members), B; page 3: X, Y. A save renumbers page 3 to page 1.
    const QList<Row> rows {
        {"no destination: right after the folder on its page", appID("M1"), {},
            {{"F", 0}, {"M1", 0}, {"B", 0}, {"X", 1}, {"Y", 1}}, 1},
        {"before a destination on a later page", appID("M1"),
            LauncherModel::FolderExitDestination {appID("Y"), false},
            {{"F", 0}, {"B", 0}, {"X", 1}, {"M1", 1}, {"Y", 1}}, 1},
        {"after a destination", appID("M1"), LauncherModel::FolderExitDestination {appID("X"), true},
            {{"F", 0}, {"B", 0}, {"X", 1}, {"M1", 1}, {"Y", 1}}, 1},
        // A destination that is gone gives no page of its own: the folder's page, beside
        // which the application is inserted, not page 0 of a later page's folder.
        {"a destination that is not laid out", appID("M1"),
            LauncherModel::FolderExitDestination {appID("Gone"), true},
            {{"F", 0}, {"M1", 0}, {"B", 0}, {"X", 1}, {"Y", 1}}, 1},
        {"a member the folder does not hold", appID("B"), {}, {{"F", 0}, {"B", 0}, {"X", 3}, {"Y", 3}}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Three cells a page, so the application fits beside either pair and no overflow blurs the
        // expected place.
        Layout layout {.columns = 3, .rows = 1};
        layout.items = onPage({folderItem("F", "Tools", {"M1", "M2", "M3"}), appItem("B")}, 0);
        layout.items.append(onPage({appItem("X"), appItem("Y")}, 3));
        EditFixture f(layout);
        f.model->removeFromFolder(row.id, QStringLiteral("F"), row.destination);
        EXPECT_EQ(pagedNames(*f.model), row.expected);
        EXPECT_EQ(f.saves->count, row.saves);
    }
}

TEST(LauncherModelEdits, ADestinationMissingFromTheLayoutKeepsTheFoldersPage)
{
    // The folder sits on page 2; before the mend the application landed on page 0.
    Layout layout {.columns = 2, .rows = 1};
    layout.items = onPage({appItem("A")}, 0);
    layout.items.append(onPage({folderItem("F", "Tools", {"M1", "M2", "M3"})}, 2));
    EditFixture f(layout);

    // The side is false, but with no such item to insert before, the application still lands
    // behind the folder, at index 2 after A and F.
    f.model->removeFromFolder(
        appID("M1"), QStringLiteral("F"), LauncherModel::FolderExitDestination {appID("Vanished"), false});
    EXPECT_EQ(f.model->items().at(2), LayoutItem::app(appID("M1")));
    EXPECT_EQ(f.model->pageForItem(appID("M1")), f.model->pageForItem(QStringLiteral("F")));
    // Nothing was on page 1, so the save renumbers the folder's page from 2 to 1 and M1 goes with
    // it.
    EXPECT_EQ(f.model->pageForItem(appID("M1")), 1);
}

TEST(LauncherModelEdits, DissolvingALastMemberClosesWhicheverFolderIsOpen)
{
    const QList<LayoutItem> items {
        folderItem("F", "Tools", {"A", "B"}), folderItem("G", "Games", {"P", "Q"})};
    EditFixture f({.items = onPage(items, 0)});
    // G is opened although F is the folder that will dissolve.
    f.model->setOpenFolderID(QStringLiteral("G"));

    f.model->removeFromFolder(appID("A"), QStringLiteral("F"));
    EXPECT_EQ(names(f.model->items()), (QStringList {"B", "A", "G"}));
    // G still exists, but removing the second-last member clears the open folder without asking
    // which one it was. Calling dissolve() behaves differently and leaves another open folder
    // alone.
    EXPECT_FALSE(f.model->openFolderID().has_value());
}

TEST(LauncherModelEdits, DissolveSpillsMembersThatDoNotFitOntoTheNextPage)
{
    Layout layout; // 6 × 5 = 30 cells
    layout.items = onPage(appItems("A", 29), 0);
    QStringList members;
    // Zero-padded to two digits, giving M00 to M11.
    for (int i = 0; i < 12; ++i)
        members.append(QStringLiteral("M%1").arg(i, 2, 10, QChar(u'0')));
    // The folder takes the thirtieth and last cell of page 0.
    layout.items.append({folderItem("F", "Many", members), 0});
    layout.items.append(onPage(appItems("N", 3), 1));
    EditFixture f(layout);
    f.model->setOpenFolderID(QStringLiteral("F"));

    f.model->dissolve(QStringLiteral("F"));
    EXPECT_EQ(f.saves->count, 1);
    EXPECT_FALSE(f.model->openFolderID().has_value());
    QStringList page1;
    for (const LayoutItem &item : f.model->itemsOnPage(1))
        page1.append(names({item}));
    // The folder's cell is the only one set free, so M00 takes it and the other eleven members
    // have to move on.
    EXPECT_EQ(names(f.model->itemsOnPage(0)).last(), QStringLiteral("M00"));
    // M01 to M11 come before the items already on page 1 and keep their order, so N0 to N2 follow
    // from index 11.
    EXPECT_EQ(page1.mid(0, 11), members.mid(1));
    EXPECT_EQ(page1.mid(11), (QStringList {"N0", "N1", "N2"}));
}

TEST(LauncherModelEdits, DissolveKeepsHiddenAndVanishedMembersAndAnotherOpenFolder)
{
    Layout layout;
    layout.items = onPage(
        {folderItem("F", "Tools", {"A", "Hidden", "Gone"}), folderItem("G", "Games", {"P", "Q"})}, 0);
    layout.hidden = {"Hidden"};
    // Gone is a member of the folder but has no application behind it, while Hidden has one that
    // is not shown.
    layout.missing = {"Gone"};
    EditFixture f(layout);
    f.model->setOpenFolderID(QStringLiteral("G"));

    f.model->dissolve(QStringLiteral("F"));
    // All three members take the folder's place in their old order. Leaving out those that cannot
    // be shown would lose their position for good.
    EXPECT_EQ(names(f.model->items()), (QStringList {"A", "Hidden", "Gone", "G"}));
    EXPECT_EQ(f.model->openFolderID(), QStringLiteral("G"));

    // Neither an unknown id nor an application's id names a folder, so both calls must return
    // without adding to the one save.
    f.model->dissolve(QStringLiteral("Nowhere"));
    f.model->dissolve(appID("A"));
    EXPECT_EQ(f.saves->count, 1);
}

} // namespace
