#include "LauncherModelFixtures.h"
#include "LauncherModelTestAccess.h"
#include "platform/BackgroundTask.h"
#include "support/Waiting.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// A catalogue of the given names, each laid out at top level on page 0.
std::unique_ptr<LauncherModel> withApps(const QStringList &appNames)
{
    auto model = makeModel();
    model->setRecords(catalogue(appNames));
    QList<LayoutItem> items;
    for (const QString &name : appNames)
        items.append(appItem(name));
    model->setItems(items);
    return model;
}

// A write to the model and the names a search then finds (or the layout then shows).
struct ModelWrite
{
    const char *name;
    std::function<void(LauncherModel &)> write;
    QStringList found;
};

QStringList searchFor(LauncherModel &model, const QString &text)
{
    model.setQuery(text);
    return names(model.visibleItems());
}

// --- Search ---------------------------------------------------------------------------

TEST(LauncherModelSearch, TheSearchTextIsTrimmedAndLowerCased)
{
    auto model = withApps({"Sound Level Meter", "Metronome", "Notes"});
    const QStringList expected = searchFor(*model, QStringLiteral("meter"));
    EXPECT_EQ(expected, (QStringList {"Sound Level Meter"}));
    EXPECT_EQ(searchFor(*model, QStringLiteral(" Meter \n")), expected);
    EXPECT_EQ(searchFor(*model, QStringLiteral("\tMETER")), expected);
}

TEST(LauncherModelSearch, ResultsAreOrderedByScoreThenByCodePointName)
{
    // "note": Notes 80 (name prefix), Keynote 60 (inside the name), "No Tempo" 50 (latin
    // prefix "notempo"), "Nice Old Tape Editor" 45 (initials "note").
    auto model = withApps({"Keynote", "Nice Old Tape Editor", "No Tempo", "Notes", "Calendar"});
    EXPECT_EQ(searchFor(*model, QStringLiteral("note")),
        (QStringList {"Notes", "Keynote", "No Tempo", "Nice Old Tape Editor"}));

    // Equal scores: plain code-point order, so upper case comes before lower case.
    model = withApps({"apex", "alpha", "Avocado", "Alpha"});
    EXPECT_EQ(searchFor(*model, QStringLiteral("a")), (QStringList {"Alpha", "Avocado", "alpha", "apex"}));

    // Code points, not UTF-16 units: U+FF21 comes before U+1F600, whose surrogates would
    // sort first.
    const QString fullwidth = QStringLiteral("\uFF21 x");
    const QString emoji = QStringLiteral("\U0001F600 x");
    model = withApps({emoji, fullwidth});
    EXPECT_EQ(searchFor(*model, QStringLiteral("x")), (QStringList {fullwidth, emoji}));
}

// The index the first letter searches is made ahead on the pool once the catalogue, the hidden
// set and the aliases have been left alone for a moment; every write after it, and one made
// while it is being made, is what the next letter finds.
TEST(LauncherModelSearch, TheIndexMadeAheadFollowsEveryWrite)
{
    const ModelWrite rows[] = {
        {"nothing written", [](LauncherModel &) {}, {"Mail", "Maps"}},
        {"a new catalogue",
            [](LauncherModel &model) {
                model.setRecords(catalogue(QStringList {"Mail", "Maps", "Mastodon"}));
            },
            {"Mail", "Maps", "Mastodon"}},
        {"a record renamed",
            [](LauncherModel &model) {
                model.mutateRecords([](QHash<QString, AppRecord> &records) {
                    records[appID("Maps")]
                        = AppRecord(appID("Maps"), "Atlas", QString(), AppRecord::distantPast());
                });
            },
            {"Mail"}},
        {"an application hidden",
            [](LauncherModel &model) {
                model.mutateHidden([](QSet<QString> &hidden) { hidden.insert(appID("Mail")); });
            },
            {"Maps"}},
        {"an alias",
            [](LauncherModel &model) {
                model.setAliases({{appID("Notes"), "Marginalia"}});
            },
            {"Mail", "Maps", "Notes"}},
    };
    const auto madeAhead = [](LauncherModel &model) {
        return QTest::qWaitFor(
            [&] { return LauncherModelTestAccess::holdsSearchIndex(model); }, TestWait::kDeadlineMs);
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto after = withApps({"Mail", "Maps", "Notes"});
        ASSERT_TRUE(madeAhead(*after)) << "made without a letter typed";
        row.write(*after);
        EXPECT_EQ(searchFor(*after, QStringLiteral("ma")), row.found) << "written after it was made";

        auto meanwhile = withApps({"Mail", "Maps", "Notes"});
        QTimer *timer = LauncherModelTestAccess::searchIndexTimer(*meanwhile);
        ASSERT_TRUE(timer);
        timer->stop();
        QMetaObject::invokeMethod(timer, "timeout");
        row.write(*meanwhile);
        BackgroundTask::pool()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(searchFor(*meanwhile, QStringLiteral("ma")), row.found) << "written while it was made";
    }
}

// Erasing the last letter shows the layout's list again, kept from before the search, unless
// something it is made of was written while the search was shown.
TEST(LauncherModelSearch, ErasingTheSearchShowsTheLayoutAsItIsNow)
{
    const ModelWrite rows[] = {
        {"nothing written", [](LauncherModel &) {}, {"Mail", "Maps", "Notes"}},
        {"the layout reordered",
            [](LauncherModel &model) {
                model.setItems({appItem("Notes"), appItem("Mail"), appItem("Maps")});
            },
            {"Notes", "Mail", "Maps"}},
        {"an application hidden",
            [](LauncherModel &model) {
                model.mutateHidden([](QSet<QString> &hidden) { hidden.insert(appID("Maps")); });
            },
            {"Mail", "Notes"}},
        {"sorted by name, with an alias that comes first",
            [](LauncherModel &model) {
                model.setAliases({{appID("Notes"), QStringLiteral("Aardvark")}});
                model.mutatePreferences(
                    [](Preferences &preferences) { preferences.sortMode = SortMode::Name; });
            },
            {"Notes", "Mail", "Maps"}},
        {"an application installed",
            [](LauncherModel &model) {
                model.setRecords(catalogue(QStringList {"Mail", "Maps", "Notes", "Music"}));
                model.mutateItems([](QList<LayoutItem> &items) { items.append(appItem("Music")); });
            },
            {"Mail", "Maps", "Notes", "Music"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto model = withApps({"Mail", "Maps", "Notes"});
        ASSERT_EQ(names(model->visibleItems()), (QStringList {"Mail", "Maps", "Notes"}));
        ASSERT_EQ(searchFor(*model, QStringLiteral("no")), QStringList {"Notes"});
        row.write(*model);
        EXPECT_EQ(searchFor(*model, QString()), row.found);
        EXPECT_EQ(searchFor(*model, QStringLiteral("  ")), row.found)
            << "a search of spaces shows the layout too";
    }
}

TEST(LauncherModelSearch, AnAliasCompetesWithTheCatalogueName)
{
    auto model = withApps({"Terminal", "Shell Tools", "Notes"});
    model->setAliases(
        {{appID("Terminal"), QStringLiteral("Shell")}, {appID("Notes"), QStringLiteral("Jotter")}});

    // Terminal is found by its alias exactly (100), ahead of a name prefix (80).
    EXPECT_EQ(searchFor(*model, QStringLiteral("shell")), (QStringList {"Terminal", "Shell Tools"}));
    // ... and still by its own name, which its alias does not contain.
    EXPECT_EQ(searchFor(*model, QStringLiteral("term")), QStringList {"Terminal"});
}

TEST(LauncherModelSearch, TiesUseTheDisplayNameIncludingAliases)
{
    auto model = withApps({"Mail", "Maps"});
    // Both score 80 for "ma" by their catalogue names; the tie is broken by the shown
    // name, which for Mail is its alias.
    model->setAliases({{appID("Mail"), QStringLiteral("Zulu")}});
    EXPECT_EQ(searchFor(*model, QStringLiteral("ma")), (QStringList {"Maps", "Mail"}));
}

TEST(LauncherModelSearch, FolderMembersAreFoundAsApplicationsAndFoldersNever)
{
    auto model = makeModel();
    model->setRecords(catalogue({"Calculator", "Calendar", "Chess"}));
    model->setItems({folderItem("F", "Calc things", {"Calculator", "Chess"}), appItem("Calendar")});

    model->setQuery(QStringLiteral("calc"));
    const QList<LayoutItem> results = model->visibleItems();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0], LayoutItem::app(appID("Calculator")));
}

TEST(LauncherModelSearch, ApplicationsOutsideTheLayoutAreFoundToo)
{
    auto model = makeModel();
    model->setRecords(catalogue({"Unplaced"}));
    EXPECT_EQ(searchFor(*model, QStringLiteral("unp")), QStringList {"Unplaced"});
}

TEST(LauncherModelSearch, HiddenApplicationsAreNeverFound)
{
    auto model = withApps({"Secret", "Second"});
    model->setAliases({{appID("Secret"), QStringLiteral("Visible Name")}});
    model->setHidden({appID("Secret")});
    EXPECT_EQ(searchFor(*model, QStringLiteral("sec")), QStringList {"Second"});
    EXPECT_TRUE(searchFor(*model, QStringLiteral("visible")).isEmpty());
    // Vanished applications have no record and are not found either.
    model->setRecords(catalogue({"Second"}));
    model->setHidden({});
    EXPECT_EQ(searchFor(*model, QStringLiteral("sec")), QStringList {"Second"});
}

TEST(LauncherModelSearch, ASearchTextOfSpacesShowsTheLayout)
{
    auto model = withApps({"B", "A"});
    EXPECT_EQ(searchFor(*model, QStringLiteral("  \n ")), (QStringList {"B", "A"}));
    EXPECT_EQ(searchFor(*model, QStringLiteral("zzz")), QStringList());
}

// --- The layout in sort order ---------------------------------------------------------

TEST(LauncherModelSearch, ManualOrderIsPageThenPosition)
{
    SavedState state;
    state.items = {appItem("A"), appItem("B"), appItem("C"), folderItem("F", "F", {"D"}), appItem("Gone"),
        folderItem("Empty", "Empty", {})};
    state.itemPages = QMap<QString, int> {{appID("A"), 2}, {appID("B"), 0}, {appID("C"), 2}, {"F", 1}};
    auto model = makeModel(state);
    model->setRecords(catalogue({"A", "B", "C", "D"}));
    EXPECT_EQ(names(model->visibleItems()), (QStringList {"B", "F", "A", "C"}));

    // An unknown sort mode orders like manual.
    model->mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Unrecognized; });
    EXPECT_EQ(names(model->visibleItems()), (QStringList {"B", "F", "A", "C"}));
}

TEST(LauncherModelSearch, NameOrderIsCaseInsensitiveWithNumbersByValue)
{
    auto model = withApps({"app 10", "App 2", "zebra", "Beta"});
    model->setItems(model->items() + QList<LayoutItem> {folderItem("F", "Apple", {"Beta"})});
    model->setAliases({{appID("zebra"), QStringLiteral("apple")}});
    model->mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Name; });
    // "apple" (alias) and the folder "Apple" are equal names: layout order decides.
    EXPECT_EQ(names(model->visibleItems()), (QStringList {"App 2", "app 10", "zebra", "F", "Beta"}));
    // Sorting reorders the view only.
    EXPECT_EQ(names(model->items()), (QStringList {"app 10", "App 2", "zebra", "Beta", "F"}));
}

TEST(LauncherModelSearch, AddedOrderIsNewestFirstAndFoldersTakeTheirNewestMember)
{
    auto model = makeModel();
    model->setRecords(catalogue(
        {record("Old", 1), record("Mid", 5), record("New", 9), record("HiddenNew", 12), record("Twin", 5)}));
    model->setHidden({appID("HiddenNew")});
    model->setItems({appItem("Old"), appItem("Mid"), folderItem("F", "F", {"Old", "HiddenNew"}),
        appItem("Twin"), appItem("New")});
    model->mutatePreferences([](Preferences &p) { p.sortMode = SortMode::Added; });
    // The folder shows (Old is visible) and sorts by its hidden member's date.
    EXPECT_EQ(names(model->visibleItems()), (QStringList {"F", "New", "Mid", "Twin", "Old"}));
}

// --- Names, dates and the open folder -------------------------------------------------

TEST(LauncherModelSearch, DisplayNamesComeFromAliasRecordOrPath)
{
    auto model = makeModel();
    model->setRecords(catalogue({record("Mail")}));
    model->setAliases({{appID("Mail"), QStringLiteral("  Post ")}});
    EXPECT_EQ(model->displayName(appID("Mail")), QStringLiteral("  Post "));
    model->setAliases({});
    EXPECT_EQ(model->displayName(appID("Mail")), QStringLiteral("Mail"));

    struct Row
    {
        const char *id;
        const char *expected;
    };
    for (const Row &row : {Row {"/Applications/Vanished.app", "Vanished"},
             Row {"/Apps/Foo.bar.app", "Foo.bar"}, Row {"/opt/NoExtension", "NoExtension"},
             Row {"/opt/.hidden", ".hidden"}, Row {"/opt/Trailing.app/", "Trailing"}}) {
        EXPECT_EQ(model->displayName(QString::fromLatin1(row.id)), QString::fromLatin1(row.expected))
            << row.id;
    }
}

TEST(LauncherModelSearch, TitlesAndDates)
{
    auto model = makeModel();
    model->setRecords(catalogue({record("A", 3)}));
    model->setAliases({{appID("A"), QStringLiteral("Alias")}});
    EXPECT_EQ(model->title(folderItem("F", "Tools", {"A"})), QStringLiteral("Tools"));
    EXPECT_EQ(model->title(appItem("A")), QStringLiteral("Alias"));
    EXPECT_EQ(model->itemDate(appItem("A")), record("A", 3).added);
    EXPECT_EQ(model->itemDate(appItem("Gone")), AppRecord::distantPast());
    EXPECT_EQ(model->itemDate(folderItem("F", "F", {"Gone"})), AppRecord::distantPast());
}

TEST(LauncherModelSearch, TheCurrentFolderIsAFolderOfTheLayout)
{
    auto model = makeModel();
    model->setItems({appItem("A"), folderItem("F", "Tools", {"B"})});
    EXPECT_EQ(model->currentFolder(), std::nullopt);
    model->setOpenFolderID(QStringLiteral("F"));
    ASSERT_TRUE(model->currentFolder());
    EXPECT_EQ(model->currentFolder()->title, QStringLiteral("Tools"));
    model->setOpenFolderID(appID("A"));
    EXPECT_EQ(model->currentFolder(), std::nullopt);
    model->setOpenFolderID(QStringLiteral("Removed"));
    EXPECT_EQ(model->currentFolder(), std::nullopt);
}

} // namespace
