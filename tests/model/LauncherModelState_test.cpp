/*
 * Pins down how the model publishes its state: each write is compared with the number of
 * announcements, the change of the content revision and what an observer can read during the
 * signal. The later tests follow the effects of such writes on the cached visible list, the
 * selection, alias search and the host callback. The construction tests then check how a saved
 * state becomes the model's page map, hidden set and aliases, including grids that cannot be used
 * as stored. Set-up writes come before a counter is connected or a revision is read, so that the
 * write under test is measured alone.
 */
#include "LauncherModelFixtures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace fixtures;

namespace {

// Records every announcement together with a snapshot taken inside the signal, so that a
// test can see what observers see at that moment.
template <typename Snapshot> struct Announcements
{
    // The connection lasts as long as the model and its lambda points to this object. The recorder
    // must therefore stay alive and at the same address while the model can still emit.
    Announcements(LauncherModel &model, std::function<Snapshot()> take)
    {
        QObject::connect(
            &model, &LauncherModel::objectWillChange, &model, [this, take] { seen.append(take()); });
    }
    // Holds one entry per emission, in order, so its size doubles as the count of announcements.
    QList<Snapshot> seen;
};

struct WriteRow
{
    const char *name;
    std::function<void(LauncherModel &)> write;
    int announcements; // objectWillChange emissions of the one write
    qint64 revisionChange; // contentRevision after minus before
};

class PublishedWrites : public ::testing::TestWithParam<WriteRow>
{
};

TEST_P(PublishedWrites, AnnounceEveryWriteOnceAndTrackContentAsSpecified)
{
    const WriteRow &row = GetParam();
    auto model = makeModel();
    model->setRecords(catalogue({"Mail"}));
    model->setItems({appItem("Mail")});
    ASSERT_EQ(model->visibleItems().size(), 1);

    int announced = 0;
    QObject::connect(model.get(), &LauncherModel::objectWillChange, model.get(), [&] { ++announced; });
    // The set-up writes have already moved the counter, so the test compares a difference and not
    // an absolute value.
    const qint64 before = model->contentRevision();
    row.write(*model);

    EXPECT_EQ(announced, row.announcements);
    EXPECT_EQ(model->contentRevision() - before, row.revisionChange);
}

// Equal values on purpose: a write counts whether or not the value differs.
INSTANTIATE_TEST_SUITE_P(LauncherModelState, PublishedWrites,
    ::testing::Values(WriteRow {"records", [](LauncherModel &m) { m.setRecords(m.records()); }, 1, 1},
        WriteRow {"items", [](LauncherModel &m) { m.setItems(m.items()); }, 1, 1},
        WriteRow {"itemPages", [](LauncherModel &m) { m.setItemPages(m.itemPages()); }, 1, 1},
        WriteRow {"hidden", [](LauncherModel &m) { m.setHidden(m.hidden()); }, 1, 1},
        WriteRow {"aliases", [](LauncherModel &m) { m.setAliases(m.aliases()); }, 1, 1},
        WriteRow {"preferences", [](LauncherModel &m) { m.setPreferences(m.preferences()); }, 1, 1},
        WriteRow {"draggingID", [](LauncherModel &m) { m.setDraggingID(m.draggingID()); }, 1, 1},
        WriteRow {
            "dragMergeTarget", [](LauncherModel &m) { m.setDragMergeTarget(m.dragMergeTarget()); }, 1, 1},
        // query announces itself and the selection it resets.
        WriteRow {"query", [](LauncherModel &m) { m.setQuery(m.query()); }, 2, 1},
        WriteRow {"page", [](LauncherModel &m) { m.setPage(m.page()); }, 1, 0},
        WriteRow {"selectedIndex", [](LauncherModel &m) { m.setSelectedIndex(m.selectedIndex()); }, 1, 0},
        WriteRow {"draftPages", [](LauncherModel &m) { m.setDraftPages(m.draftPages()); }, 1, 0},
        WriteRow {"toast", [](LauncherModel &m) { m.setToast(m.toast()); }, 1, 0},
        // leaving edit mode announces itself and the page overview it closes.
        WriteRow {"isEditing", [](LauncherModel &m) { m.setIsEditing(false); }, 3, 0},
        WriteRow {"isUninstalling", [](LauncherModel &m) { m.setIsUninstalling(false); }, 1, 0},
        WriteRow {"uninstallReport", [](LauncherModel &m) { m.setUninstallReport(std::nullopt); }, 1, 0},
        WriteRow {
            "in-place items", [](LauncherModel &m) { m.mutateItems([](QList<LayoutItem> &) {}); }, 1, 1},
        WriteRow {"in-place preferences",
            [](LauncherModel &m) { m.mutatePreferences([](Preferences &p) { p.showNames = !p.showNames; }); },
            1, 1},
        WriteRow {"in-place draft pages",
            [](LauncherModel &m) { m.mutateDraftPages([](QSet<int> &d) { d.insert(2); }); }, 1, 0},
        // Plain fields announce nothing.
        WriteRow {"inlineRenamingFolderID",
            [](LauncherModel &m) { m.setInlineRenamingFolderID(QStringLiteral("F")); }, 0, 0},
        WriteRow {"presentationWindow", [](LauncherModel &m) { m.setPresentationWindow(nullptr); }, 0, 0}),
    [](const ::testing::TestParamInfo<WriteRow> &info) {
        // Test names may contain only letters, digits and underscores, so "in-place items" becomes
        // "in_place_items". Two row names that differ only in replaced characters would collide,
        // and parameter names must be unique within the suite.
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(LauncherModelState, ObserversStillSeeTheOldValueInsideTheAnnouncement)
{
    auto model = makeModel();
    model->setQuery(QStringLiteral("old"));
    // Attached after the first query is stored, so the set-up write is not among the recorded
    // announcements.
    Announcements<QString> queries(*model, [&] { return model->query(); });
    model->setQuery(QStringLiteral("new"));
    // The second announcement is the selection reset, made after the text was stored.
    ASSERT_EQ(queries.seen.size(), 2);
    EXPECT_EQ(queries.seen[0], QStringLiteral("old"));
    EXPECT_EQ(queries.seen[1], QStringLiteral("new"));

    model->setItems({appItem("A")});
    Announcements<qsizetype> sizes(*model, [&] { return model->items().size(); });
    // The snapshot must read one item although the append happens in place: the announcement comes
    // before the change, not after the callable has run.
    model->mutateItems([](QList<LayoutItem> &items) { items.append(appItem("B")); });
    ASSERT_EQ(sizes.seen.size(), 1);
    EXPECT_EQ(sizes.seen[0], 1);
    EXPECT_EQ(model->items().size(), 2);
}

TEST(LauncherModelState, AChangeOfOneFolderMemberListIsOneWrite)
{
    auto model = makeModel();
    model->setRecords(catalogue({"A", "B", "C"}));
    model->setItems({folderItem("F", "Tools", {"A", "B"}), appItem("C")});
    ASSERT_EQ(model->visibleItems().size(), 2);

    int announced = 0;
    QObject::connect(model.get(), &LauncherModel::objectWillChange, model.get(), [&] { ++announced; });
    const qint64 before = model->contentRevision();
    // The change lies two levels down, inside the app list of a folder, yet counts as a write of
    // the items. Folder F stays in the view with A as its single member.
    model->mutateItems([](QList<LayoutItem> &items) { items[0].apps.removeLast(); });

    EXPECT_EQ(announced, 1);
    EXPECT_EQ(model->contentRevision(), before + 1);
    EXPECT_EQ(model->visibleItems()[0].apps, QStringList {appID("A")});
}

TEST(LauncherModelState, TheVisibleListIsServedFromTheCacheUntilAContentWrite)
{
    auto model = makeModel();
    model->setRecords(catalogue({"A", "B"}));
    model->setItems({appItem("A")});
    // The copy shares its data block with the cache and keeps that block alive. isSharedWith then
    // tells a cached list from a rebuilt one, even where both would hold equal items.
    const QList<LayoutItem> first = model->visibleItems();
    EXPECT_TRUE(model->visibleItems().isSharedWith(first));
    EXPECT_EQ(names(first), QStringList {"A"});

    model->mutateItems([](QList<LayoutItem> &items) { items.append(appItem("B")); });
    EXPECT_FALSE(model->visibleItems().isSharedWith(first));
    EXPECT_EQ(names(model->visibleItems()), (QStringList {"A", "B"}));
    // A copy taken before the write stays valid and unchanged.
    EXPECT_EQ(names(first), QStringList {"A"});
}

TEST(LauncherModelState, TheSearchTextResetsTheSelectionAtEveryWrite)
{
    auto model = makeModel();
    model->setSelectedIndex(4);
    // An empty query leaves nothing selected, whatever was selected before.
    model->setQuery(QString());
    EXPECT_EQ(model->selectedIndex(), std::nullopt);

    // Three spaces count as text for the selection, so the first result is selected; the text is
    // not trimmed for this decision.
    model->setQuery(QStringLiteral("   "));
    EXPECT_EQ(model->selectedIndex(), 0);

    model->setSelectedIndex(3);
    const qint64 before = model->contentRevision();
    // Repeating the same text still moves the selection from 3 back to 0 and advances the revision
    // by one, so an equal value is no reason to skip the write.
    model->setQuery(QStringLiteral("   "));
    EXPECT_EQ(model->selectedIndex(), 0);
    EXPECT_EQ(model->contentRevision(), before + 1);
}

TEST(LauncherModelState, EveryRemovalActivityWriteReachesTheHost)
{
    auto model = makeModel();
    model->setIsUninstalling(false); // no callback installed: nothing else happens
    QList<bool> calls;
    model->onRemovalActivityChanged = [&](bool active) { calls.append(active); };
    model->setIsUninstalling(true);
    model->setIsUninstalling(true);
    model->setIsUninstalling(false);
    // The write made before the callback was installed leaves no entry, and the repeated true
    // gives two. The host gets one call per write, not one per change of state.
    EXPECT_EQ(calls, (QList<bool> {true, true, false}));
}

TEST(LauncherModelState, ThePresentationWindowIsHeldWeakly)
{
    auto model = makeModel();
    auto window = std::make_unique<QWindow>();
    int announced = 0;
    QObject::connect(model.get(), &LauncherModel::objectWillChange, model.get(), [&] { ++announced; });
    model->setPresentationWindow(window.get());
    EXPECT_EQ(model->presentationWindow(), window.get());
    // Destroying the window must clear the model's reference by itself. Neither setting the window
    // nor losing it is announced, so an observer of objectWillChange learns of neither.
    window.reset();
    EXPECT_EQ(model->presentationWindow(), nullptr);
    EXPECT_EQ(announced, 0);
}

TEST(LauncherModelState, AliasesAreSearchableFromTheirWriteOn)
{
    auto model = makeModel();
    model->setRecords(catalogue({"Terminal", "Notes"}));
    model->setQuery(QStringLiteral("shell"));
    EXPECT_TRUE(model->visibleItems().isEmpty());

    // The query "shell" is already in place and finds the alias "Shell" without being typed again,
    // so matching ignores case and the search data follows the alias write. The item keeps its own
    // name, Terminal, in the result.
    model->mutateAliases(
        [](QMap<QString, QString> &aliases) { aliases.insert(appID("Terminal"), QStringLiteral("Shell")); });
    EXPECT_EQ(names(model->visibleItems()), QStringList {"Terminal"});

    // Removing the aliases must also take them out of the search data, or Terminal would still be
    // found by its old alias.
    model->setAliases({});
    EXPECT_TRUE(model->visibleItems().isEmpty());
}

TEST(LauncherModelState, TheLaunchersOwnIconEmptiesEveryCacheAndAdvancesBothCounters)
{
    auto model = makeModel();
    model->setRecords(catalogue({"A"}));
    model->setItems({appItem("A")});
    // Held until the comparison below, so that the old block cannot be freed and its address
    // reused by the rebuilt list.
    const QList<LayoutItem> cached = model->visibleItems();
    const qint64 revision = model->contentRevision();
    int announced = 0;
    QObject::connect(model.get(), &LauncherModel::objectWillChange, model.get(), [&] { ++announced; });

    model->applicationIconDidChange(QImage(4, 4, QImage::Format_ARGB32));

    EXPECT_EQ(model->contentRevision(), revision + 1);
    EXPECT_FALSE(model->visibleItems().isSharedWith(cached));
    EXPECT_EQ(model->applicationIconRevision(), 1);
    // The icon change advances two counters but is announced once, so observers are not told twice
    // of one event.
    EXPECT_EQ(announced, 1);
}

// --- Construction ---------------------------------------------------------------------

TEST(LauncherModelConstruction, APageMapIsBuiltFromPositionsWhenTheDocumentHasNone)
{
    // A page has 4 times 3, or 12, cells, and an item's page is its index divided by 12. App11 is
    // the last item of page 0 and App12 the first of page 1.
    SavedState state = grid(4, 3);
    state.items = appItems("App", 13);
    auto model = makeModel(state);
    EXPECT_EQ(model->itemPages().value(appID("App0")), 0);
    EXPECT_EQ(model->itemPages().value(appID("App11")), 0);
    EXPECT_EQ(model->itemPages().value(appID("App12")), 1);
    EXPECT_EQ(model->itemPages().size(), 13);
}

TEST(LauncherModelConstruction, ADegenerateStoredGridGivesOneItemPerPageOrOnePage)
{
    struct Row
    {
        int columns, rows, expectedPageOfThird;
    };
    // The third item has index 2, so page 2 means one item per page. For 0 x 5, raising each side
    // to 1 would give five cells and page 0, so the whole capacity must fall to one. For -5 x -6
    // the product 30 looks usable, so the sides have to be checked as well. The largest int
    // squared does not fit an int, so the product must not be computed in that type without a
    // guard.
    for (const Row &row : {Row {0, 5, 2}, Row {6, -1, 2}, Row {-5, -6, 2},
             Row {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0}}) {
        SavedState state = grid(row.columns, row.rows);
        state.items = appItems("App", 3);
        auto model = makeModel(state);
        EXPECT_EQ(model->itemPages().value(appID("App2")), row.expectedPageOfThird)
            << row.columns << " x " << row.rows;
    }
}

TEST(LauncherModelConstruction, ASavedPageMapIsTakenUnchanged)
{
    SavedState state;
    state.items = {appItem("A"), appItem("B")};
    // The map places an item that does not exist and has no entry for B. Construction neither
    // drops the first nor fills in the second.
    state.itemPages = QMap<QString, int> {{appID("A"), 4}, {QStringLiteral("gone"), 2}};
    // The saved list may hold duplicates; the model keeps a set, so B is hidden once.
    state.hidden = {appID("B"), appID("B")};
    state.aliases = {{appID("A"), QStringLiteral("Alpha")}};
    auto model = makeModel(state);
    EXPECT_EQ(model->itemPages(), *state.itemPages);
    EXPECT_EQ(model->hidden(), QSet<QString> {appID("B")});
    EXPECT_EQ(model->displayName(appID("A")), QStringLiteral("Alpha"));
}

TEST(LauncherModelConstruction, AnUnreadableCustomIconDoesNotCount)
{
    QTemporaryDir directory;
    QFile broken(QDir(directory.path()).filePath(QStringLiteral("custom-icon-light.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists under the expected name but cannot be decoded, so its presence alone must
    // not count as a custom icon.
    broken.write("not an image");
    broken.close();
    LauncherModel model(SavedState(), false, {}, directory.path());
    EXPECT_FALSE(model.hasCustomIcon());
}

} // namespace
