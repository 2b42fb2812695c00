/*
 * Checks what committing the preferences does to the model: the grid is bounded, items are dealt
 * out again when the number of cells per page changes, the current page moves along, and the
 * result is saved and reported through a callback. Each test builds a Committed, whose model saves
 * through a recording Writes and counts callback calls. commitGrid edits the preferences and then
 * calls updatePreferences, in that order, because the commit works on the values already stored.
 * The outcome is read back from the model, the last write and the call count.
 */
#include "LauncherModelLifecycleFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
using Access = LauncherModelTestAccess;

namespace {

// A model whose page map was built for `columns` × `rows` and whose catalogue holds every
// application of the layout except the `missing` ones.
struct Committed
{
    Committed(int columns, int rows, const QList<std::pair<QString, int>> &placed,
        const QStringList &hidden = {}, const QStringList &missing = {})
    {
        SavedState state = grid(columns, rows);
        QMap<QString, int> pages;
        QStringList present;
        for (const auto &[name, page] : placed) {
            state.items.append(appItem(name));
            pages.insert(appID(name), page);
            // A missing application keeps its layout item and its page but gets no record, which
            // is how the tests model a vanished one.
            if (!missing.contains(name))
                present.append(name);
        }
        for (const QString &name : hidden)
            state.hidden.append(appID(name));
        state.itemPages = pages;
        model = std::make_unique<LauncherModel>(state, false, writes.operation());
        model->setRecords(catalogue(present));
        // Set last, so hookCalls starts at zero for the commit under test. The lambda holds this,
        // so a Committed must stay where it was built.
        model->onShortcutChanged = [this] { ++hookCalls; };
    }

    // Passes the numbers on unbounded, so a test can hand in 0 or -7 and see what
    // updatePreferences makes of them.
    void commitGrid(int columns, int rows)
    {
        model->mutatePreferences([&](Preferences &p) {
            p.columns = columns;
            p.rows = rows;
        });
        model->updatePreferences();
    }

    // The layout as pages of names.
    QList<QStringList> pages() const
    {
        QList<QStringList> result;
        for (const LayoutItem &item : model->items()) {
            const int page = model->pageForItem(item.id);
            // Pads with empty lists up to the item's page, so the list index is the page number
            // and items may come in any page order. Items on pages 0 and 2 give three lists, the
            // middle one empty.
            while (result.size() <= page)
                result.append(QStringList());
            result[page].append(names({item}).constFirst());
        }
        return result;
    }

    // Declared before model so that it is built first and destroyed last, as the model is given
    // its operation.
    Writes writes;
    std::unique_ptr<LauncherModel> model;
    int hookCalls = 0;
};

// Numbering runs on across pages: counts {30, 10} give App0 to App29 on page 0 and App30 to App39
// on page 1.
QList<std::pair<QString, int>> onPages(const QString &prefix, const QList<int> &countsPerPage, int first = 0)
{
    QList<std::pair<QString, int>> placed;
    int n = first;
    for (int page = 0; page < countsPerPage.size(); ++page) {
        for (int i = 0; i < countsPerPage[page]; ++i)
            placed.append({prefix + QString::number(n++), page});
    }
    return placed;
}

QList<qsizetype> sizes(const QList<QStringList> &pages)
{
    QList<qsizetype> result;
    for (const QStringList &page : pages)
        result.append(page.size());
    return result;
}

TEST(LauncherModelPreferences, TheGridIsClampedIntoTheSettingsRange)
{
    // Columns are held to 4 to 11 and rows to 3 to 8, each on its own: 3 x 9 becomes 4 x 8, a
    // capacity of 32.
    struct Row
    {
        int columns, rows, expectedColumns, expectedRows;
    } rows[] = {{3, 9, 4, 8}, {0, 0, 4, 3}, {-7, 5, 4, 5}, {12, 2, 11, 3}, {11, 8, 11, 8}, {6, 5, 6, 5}};
    for (const Row &row : rows) {
        Committed c(6, 5, {});
        const qint64 revision = c.model->contentRevision();
        c.commitGrid(row.columns, row.rows);
        EXPECT_EQ(c.model->preferences().columns, row.expectedColumns) << row.columns << "x" << row.rows;
        EXPECT_EQ(c.model->preferences().rows, row.expectedRows) << row.columns << "x" << row.rows;
        EXPECT_EQ(Access::appliedGridCapacity(*c.model), row.expectedColumns * row.expectedRows);
        // The edit, then the two writes of the commit (an empty layout re-flows to nothing).
        EXPECT_GE(c.model->contentRevision(), revision + 3);
        EXPECT_EQ(c.writes.count(), 1);
        EXPECT_EQ(c.writes.last().preferences.columns, row.expectedColumns);
        EXPECT_EQ(c.hookCalls, 1);
        EXPECT_EQ(c.model->page(), 0);
    }
}

TEST(LauncherModelPreferences, ACommitWithoutChangeStillClampsThePageSavesAndTellsTheHost)
{
    Committed c(6, 5, onPages("App", {3}));
    // Three items fill only page 0, so page 4 lies past the end and the commit has to bring it
    // back to 0.
    c.model->setPage(4);
    const qint64 revision = c.model->contentRevision();
    c.model->updatePreferences();
    EXPECT_EQ(c.model->page(), 0);
    EXPECT_EQ(c.model->contentRevision(), revision + 2); // two writes of the preferences
    EXPECT_EQ(c.writes.count(), 1);
    EXPECT_EQ(c.hookCalls, 1);

    // A failed save does not stop the commit.
    c.writes.state->failing = true;
    c.model->updatePreferences();
    EXPECT_EQ(c.hookCalls, 2);
    EXPECT_TRUE(c.model->toast().has_value());
}

TEST(LauncherModelPreferences, ChangingTheCellsPerPageReflowsThePagesInOrder)
{
    struct Row
    {
        const char *name;
        int fromColumns, fromRows;
        QList<int> before;
        int toColumns, toRows;
        QList<qsizetype> after;
    } rows[] = {
        {"shrink 6x5 to 4x3", 6, 5, {30, 10}, 4, 3, {12, 12, 12, 4}},
        {"grow 4x3 to 6x5", 4, 3, {12, 5, 12}, 6, 5, {29}},
        {"same cells, other shape", 6, 5, {30, 2}, 5, 6, {30, 2}},
        {"empty layout", 6, 5, {}, 4, 3, {}},
    };
    for (const Row &row : rows) {
        const auto placed = onPages("App", row.before);
        Committed c(row.fromColumns, row.fromRows, placed);
        c.model->setIsEditing(true);
        // The draft page and the selection are markers: a re-flow must clear both, and a commit
        // without one must leave both alone.
        c.model->setDraftPages({7});
        c.model->setSelectedIndex(3);
        c.commitGrid(row.toColumns, row.toRows);
        const QList<QStringList> pages = c.pages();
        EXPECT_EQ(sizes(pages), row.after) << row.name;
        QStringList order;
        for (const QStringList &page : pages)
            order += page;
        QStringList expectedOrder;
        for (const auto &[name, page] : placed)
            expectedOrder.append(name);
        EXPECT_EQ(order, expectedOrder) << row.name; // nothing lost, old order kept
        EXPECT_EQ(names(c.model->items()), expectedOrder) << row.name;
        // Only the product counts. 6 x 5 to 5 x 6 stays at 30 cells, so the pages stand; 6 x 5 to
        // 4 x 3 drops to 12, and 40 items become 12, 12, 12 and 4.
        const bool reflowed = row.fromColumns * row.fromRows != row.toColumns * row.toRows;
        EXPECT_EQ(c.model->draftPages().isEmpty(), reflowed) << row.name;
        EXPECT_EQ(c.model->selectedIndex(), reflowed ? std::nullopt : std::optional<int>(3)) << row.name;
        EXPECT_EQ(c.writes.count(), 1) << row.name;
        EXPECT_EQ(c.writes.last().itemPages->size(), placed.size()) << row.name;
    }
}

TEST(LauncherModelPreferences, TheReflowOrdersByOldPageThenPosition)
{
    // Stored out of page order: B (page 1) comes first in the list.
    Committed c(4, 3, {{"B", 1}, {"A", 0}, {"C", 1}});
    // Going from 12 to 30 cells sets off the re-flow. A comes first from page 0, then B and C from
    // page 1 in their list order.
    c.commitGrid(6, 5);
    EXPECT_EQ(names(c.model->items()), (QStringList {"A", "B", "C"}));
}

TEST(LauncherModelPreferences, TheCurrentPageFollowsItsFirstVisibleItem)
{
    // Pages of 30, 30: the user is on old page 1, whose first item is the 31st (index 30);
    // with 12 cells per page that is page 2.
    struct Row
    {
        SortMode sortMode;
        const char *query;
        int expectedPage;
    } rows[] = {{SortMode::Manual, "", 2}, {SortMode::Name, "", 1}, {SortMode::Manual, "App", 1}};
    for (const Row &row : rows) {
        Committed c(6, 5, onPages("App", {30, 30}));
        // Only manual order without a search moves the page, to 30 / 12 = 2. Under name order or a
        // search the page number stays 1.
        c.model->setPage(1);
        c.model->mutatePreferences([&](Preferences &p) { p.sortMode = row.sortMode; });
        c.model->setQuery(QString::fromLatin1(row.query));
        c.commitGrid(4, 3);
        EXPECT_EQ(c.model->page(), row.expectedPage)
            << SortModes::toString(row.sortMode).toStdString() << "/" << row.query;
        EXPECT_EQ(c.model->selectedIndex(), std::nullopt);
    }

    // The anchor is the first visible item: a hidden one before it does not count.
    Committed c(6, 5, {{"Shown0", 0}, {"Hidden", 1}, {"Shown1", 1}}, {"Hidden"});
    // Shown1 is the anchor here and the second visible item, so its index 1 falls on page 0 at 12
    // cells per page.
    c.model->setPage(1);
    c.commitGrid(1, 1); // clamped to 4 x 3: everything fits on page 0
    EXPECT_EQ(c.model->page(), 0);
}

TEST(LauncherModelPreferences, InvisibleItemsRideWithTheNextVisibleOne)
{
    // 13 visible items around two hidden and one vanished application, then a hidden one last.
    QList<std::pair<QString, int>> placed = onPages("App", {12});
    placed.append({"Hidden", 0});
    placed.append({"Vanished", 0});
    placed.append({"App12", 1});
    placed.append({"App13", 1});
    placed.append({"HiddenLast", 1});
    Committed c(6, 5, placed, {"Hidden", "HiddenLast"}, {"Vanished"});
    // App0 to App11 fill the 12 cells of page 0 and App12 opens page 1. Hidden and Vanished sit
    // between them in the list, so following the previous visible item would have left them on
    // page 0.
    c.commitGrid(4, 3);
    const LauncherModel &model = *c.model;
    EXPECT_EQ(model.pageForItem(appID("App11")), 0);
    EXPECT_EQ(model.pageForItem(appID("Hidden")), 1); // the page of App12, the next visible
    EXPECT_EQ(model.pageForItem(appID("Vanished")), 1);
    EXPECT_EQ(model.pageForItem(appID("App12")), 1);
    EXPECT_EQ(model.pageForItem(appID("HiddenLast")), 1); // the last page
    EXPECT_EQ(model.pageCount(), 2);
}

TEST(LauncherModelPreferences, BeforeTheFirstScanEveryItemCountsAsVisible)
{
    Committed c(6, 5, onPages("App", {13}));
    // Empties the catalogue, so no item has a record. The 13 items must still take up cells,
    // giving 12 and 1.
    c.model->setRecords({});
    c.commitGrid(4, 3);
    EXPECT_EQ(sizes(c.pages()), (QList<qsizetype> {12, 1}));
}

} // namespace
