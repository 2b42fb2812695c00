#include "LauncherModelLifecycleFixtures.h"
#include "model/LayoutDocument.h"
#include "platform/UserDefaults.h"
#include "support/Waiting.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace fixtures;
using Access = LauncherModelTestAccess;

namespace {

// A model in test mode (it scans only when asked) with an injected scanner and writer.
struct Catalogue
{
    explicit Catalogue(SavedState state = grid(2, 2))
        : model(std::make_unique<LauncherModel>(
            state, false, writes.operation(), QString(), scanningWith(scanner)))
    { }
    ~Catalogue() { finishScans(); }

    // One scan that finds `records`, its result merged before this returns.
    void scan(const QList<AppRecord> &records)
    {
        scanner.setRecords(records);
        model->scanApps();
        finishScans();
    }

    Writes writes;
    FakeScanner scanner;
    std::unique_ptr<LauncherModel> model;
};

AppRecord utility(const QString &name)
{
    return AppRecord(QStringLiteral("/System/Applications/Utilities/") + name + QStringLiteral(".app"), name,
        QString(), QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
}

QString nameOf(const QString &id)
{
    return id.section(u'/', -1).chopped(4);
}

// Each top-level item as name@page, a folder as title{members}@page.
QStringList pagedNames(const LauncherModel &model)
{
    QStringList result;
    for (const LayoutItem &item : model.items()) {
        QString text = nameOf(item.id);
        if (item.isFolder()) {
            QStringList members;
            for (const QString &id : item.apps)
                members.append(nameOf(id));
            text = item.title + u'{' + members.join(u',') + u'}';
        }
        result.append(text + u'@' + QString::number(model.pageForItem(item.id)));
    }
    return result;
}

TEST(LauncherModelCatalogueRefresh, AFirstScanFillsAFreshLayoutAndGathersTheUtilities)
{
    Catalogue c;
    c.scan({record("Zed"), record("Alpha"), utility("Terminal"), record("Mail"), utility("Console")});
    const LauncherModel &model = *c.model;

    EXPECT_TRUE(Access::initialAppScanCompleted(model));
    EXPECT_EQ(model.records().size(), 5);
    // Name order, four per page (Alpha, Console, Mail, Terminal | Zed); the utilities became
    // one folder where the first stood, on its page.
    EXPECT_EQ(
        pagedNames(model), (QStringList {"Alpha@0", "系统工具{Console,Terminal}@0", "Mail@0", "Zed@1"}));
    EXPECT_TRUE(model.preferences().didApplySystemToolsFolder);
    ASSERT_EQ(c.writes.count(), 1);
    EXPECT_TRUE(c.writes.last().preferences.didApplySystemToolsFolder);
    EXPECT_EQ(c.writes.last().items, model.items());

    // The folder is made once: a later utility is placed like any new application.
    c.scan({record("Zed"), record("Alpha"), utility("Terminal"), record("Mail"), utility("Console"),
        utility("Disk")});
    EXPECT_EQ(pagedNames(model),
        (QStringList {"Alpha@0", "系统工具{Console,Terminal}@0", "Mail@0", "Zed@1", "Disk@1"}));
    EXPECT_EQ(c.writes.count(), 2);
    EXPECT_EQ(std::count_if(model.items().cbegin(), model.items().cend(),
                  [](const LayoutItem &item) { return item.isFolder(); }),
        1);
}

TEST(LauncherModelCatalogueRefresh, DesktopEntriesOfTheSystemCategoryAreGatheredToo)
{
    const QString monitor = QStringLiteral("/usr/share/applications/monitor.desktop");
    const QString editor = QStringLiteral("/usr/share/applications/editor.desktop");
    Catalogue c;
    c.scan({AppRecord(monitor, QStringLiteral("Monitor"), QStringLiteral("monitor.desktop"),
                AppRecord::distantPast(), {QStringLiteral("System"), QStringLiteral("GTK")}),
        AppRecord(editor, QStringLiteral("Editor"), QStringLiteral("editor.desktop"),
            AppRecord::distantPast(), {QStringLiteral("Utility")})});
    const QList<LayoutItem> &items = c.model->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], LayoutItem::app(editor));
    EXPECT_TRUE(items[1].isFolder());
    EXPECT_EQ(items[1].title, QStringLiteral("系统工具"));
    EXPECT_EQ(items[1].apps, QStringList {monitor});
}

TEST(LauncherModelCatalogueRefresh, AnExistingSystemToolsFolderTakesTheTopLevelUtilities)
{
    SavedState state = grid(4, 3);
    const QString terminal = utility("Terminal").id;
    const QString console = utility("Console").id;
    const QString disk = utility("Disk").id;
    state.items = {LayoutItem::app(terminal), folderItem("W", "Work", {}), appItem("Mail"),
        LayoutItem {QStringLiteral("T"), LayoutItem::Kind::Folder, QStringLiteral("系统工具"), {console}},
        LayoutItem::app(disk)};
    state.items[1].apps = {utility("Grapher").id}; // a utility inside another folder stays
    state.itemPages = QMap<QString, int> {{terminal, 0}, {"W", 0}, {appID("Mail"), 0}, {"T", 0}, {disk, 0}};
    state.hidden = {disk}; // hidden utilities move too
    Catalogue c(state);
    c.scan({utility("Terminal"), utility("Console"), utility("Disk"), utility("Grapher"), record("Mail")});

    const LauncherModel &model = *c.model;
    ASSERT_EQ(model.items().size(), 3);
    EXPECT_EQ(model.items()[0].id, QStringLiteral("W"));
    EXPECT_EQ(model.items()[0].apps, QStringList {utility("Grapher").id});
    EXPECT_EQ(model.items()[2].id, QStringLiteral("T"));
    EXPECT_EQ(model.items()[2].apps, (QStringList {console, terminal, disk}));
    EXPECT_FALSE(model.itemPages().contains(terminal));
    EXPECT_FALSE(model.itemPages().contains(disk));
    EXPECT_EQ(c.writes.count(), 1);
}

TEST(LauncherModelCatalogueRefresh, AFirstScanWithoutUtilitiesOnlySetsTheFlag)
{
    SavedState state = grid(4, 3);
    state.items = {appItem("A")};
    state.itemPages = QMap<QString, int> {{appID("A"), 0}};
    Catalogue c(state);
    c.scan({record("A")});
    EXPECT_EQ(names(c.model->items()), QStringList {"A"});
    EXPECT_TRUE(c.model->preferences().didApplySystemToolsFolder);
    EXPECT_EQ(c.writes.count(), 1); // the flag must reach the file

    // With the flag set, a rescan of the same applications warrants no write at all.
    const qint64 revision = c.model->contentRevision();
    c.scan({record("A")});
    EXPECT_EQ(c.writes.count(), 1);
    EXPECT_EQ(c.model->contentRevision(), revision);
}

TEST(LauncherModelCatalogueRefresh, NewVanishedReturningAndChangedApplications)
{
    SavedState state = grid(4, 3);
    state.preferences.didApplySystemToolsFolder = true;
    state.items = {appItem("A"), folderItem("F", "Work", {"B", "C"})};
    state.itemPages = QMap<QString, int> {{appID("A"), 0}, {"F", 0}};
    Catalogue c(state);
    LauncherModel &model = *c.model;

    c.scan({record("A"), record("B"), record("C"), record("New")});
    EXPECT_EQ(names(model.items()), (QStringList {"A", "F", "New"}));
    EXPECT_EQ(model.pageForItem(appID("New")), 0);
    EXPECT_EQ(c.writes.count(), 1);

    for (const char *name : {"A", "B", "C", "New"})
        Access::cacheIcon(model, appID(QString::fromLatin1(name)));
    // A changed (a new date), B vanished: their icons go, their places stay, nothing is saved.
    c.scan({record("A", 9), record("C"), record("New")});
    EXPECT_EQ(model.records().value(appID("A")).added, record("A", 9).added);
    EXPECT_FALSE(model.records().contains(appID("B")));
    EXPECT_EQ(Access::cachedIcons(model), (QStringList {appID("C"), appID("New")}));
    EXPECT_EQ(model.items()[1].apps, (QStringList {appID("B"), appID("C")}));
    EXPECT_EQ(c.writes.count(), 1);

    // B is back where it was; nothing new is placed.
    c.scan({record("A", 9), record("B"), record("C"), record("New")});
    EXPECT_EQ(names(model.items()), (QStringList {"A", "F", "New"}));
    EXPECT_EQ(model.visibleItems().size(), 3);
    EXPECT_EQ(c.writes.count(), 1);
}

// Most rescans find what the last one found: then the model is left exactly as it is, unless
// it moved while the scan ran, when what was found is merged against it as it is then.
TEST(LauncherModelCatalogueRefresh, ARescanThatFindsWhatTheLastOneFoundChangesNothing)
{
    SavedState state = grid(4, 3);
    state.preferences.didApplySystemToolsFolder = true;
    state.preferences.customDirectories = {FakeScanner::kGated};
    state.items = {appItem("A")};
    Catalogue c(state);
    LauncherModel &model = *c.model;
    const auto scanReleased = [&c](const QList<AppRecord> &records) {
        c.scanner.setRecords(records);
        c.scanner.release();
        c.model->scanApps();
        finishScans();
    };
    scanReleased({record("A"), record("B")});
    ASSERT_EQ(names(model.items()), (QStringList {"A", "B"}));
    const qsizetype writes = c.writes.count();

    const QHash<QString, AppRecord> records = model.records();
    const qint64 revision = model.contentRevision();
    QSignalSpy willChange(&model, &LauncherModel::objectWillChange);
    scanReleased({record("B"), record("A")});
    EXPECT_EQ(willChange.count(), 0);
    EXPECT_TRUE(model.records().isSharedWith(records));
    EXPECT_EQ(model.contentRevision(), revision);
    EXPECT_EQ(c.writes.count(), writes);

    // The same findings, while B's record is dropped and a new item is placed mid-scan.
    c.scanner.setRecords({record("A"), record("B")});
    model.scanApps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.scanner.calls() == 3; }, TestWait::kDeadlineMs));
    model.mutateRecords([](QHash<QString, AppRecord> &all) { all.remove(appID("B")); });
    c.scanner.release();
    finishScans();
    EXPECT_EQ(model.records().value(appID("B")), record("B"));
    EXPECT_EQ(names(model.items()), (QStringList {"A", "B"}));

    // Settled again, the next such rescan leaves it alone once more.
    willChange.clear();
    scanReleased({record("A"), record("B")});
    EXPECT_EQ(willChange.count(), 0);

    // Paging and editing move only what the page repairs read: the same findings still leave
    // the catalogue, the layout and the shown page alone.
    model.mutateItemPages([](QMap<QString, int> &pages) { pages.insert(appID("B"), 1); });
    scanReleased({record("A"), record("B")});
    model.setPage(1);
    model.setIsEditing(true);
    const qsizetype writesWhilePaged = c.writes.count();
    const qint64 revisionWhilePaged = model.contentRevision();
    willChange.clear();
    scanReleased({record("A"), record("B")});
    EXPECT_EQ(willChange.count(), 0);
    EXPECT_EQ(model.page(), 1);
    EXPECT_EQ(model.contentRevision(), revisionWhilePaged);
    EXPECT_EQ(c.writes.count(), writesWhilePaged);
}

// The shown page 1 loses its only application: it vanishes from the scan, or it is hidden
// while the next scan finds what the last one found. Either way the empty page goes, the
// shown page follows and the renumbered page map is saved.
TEST(LauncherModelCatalogueRefresh, AnApplicationLeavingTheShownPageMovesTheCurrentPage)
{
    struct Row
    {
        const char *name;
        bool hidden;
        QList<AppRecord> secondScan;
    };
    const Row rows[] = {
        {"vanished from the scan", false, {record("A")}},
        {"hidden, the scan repeated", true, {record("A"), record("B")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SavedState state = grid(4, 3);
        state.preferences.didApplySystemToolsFolder = true;
        state.items = {appItem("A"), appItem("B")};
        state.itemPages = QMap<QString, int> {{appID("A"), 0}, {appID("B"), 1}};
        Catalogue c(state);
        c.scan({record("A"), record("B")});
        c.model->setPage(1);
        EXPECT_EQ(c.writes.count(), 0);
        if (row.hidden)
            c.model->mutateHidden([](QSet<QString> &hidden) { hidden.insert(appID("B")); });

        c.scan(row.secondScan);
        EXPECT_EQ(c.model->page(), 0);
        EXPECT_EQ(c.model->pageForItem(appID("B")), 0); // rides with the last used page
        EXPECT_EQ(c.writes.count(), 1);
    }
}

TEST(LauncherModelCatalogueRefresh, OnlyTheNewestScanIsMerged)
{
    SavedState state = grid(4, 3);
    state.preferences.didApplySystemToolsFolder = true;
    Catalogue c(state);
    LauncherModel &model = *c.model;

    // The first scan is held back until the second has been merged.
    model.mutatePreferences([](Preferences &p) { p.customDirectories = {FakeScanner::kGated}; });
    c.scanner.setRecords({record("Old")});
    model.scanApps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.scanner.calls() == 1; }, TestWait::kDeadlineMs));
    model.mutatePreferences([](Preferences &p) { p.customDirectories = {}; });
    c.scanner.setRecords({record("New")});
    model.scanApps();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.records().contains(appID("New")); }, TestWait::kDeadlineMs));

    c.scanner.release();
    finishScans();
    EXPECT_EQ(names(model.items()), QStringList {"New"});
    EXPECT_FALSE(model.records().contains(appID("Old")));

    // A removal advances the generation: a scan running across it is dropped too.
    model.mutatePreferences([](Preferences &p) { p.customDirectories = {FakeScanner::kGated}; });
    c.scanner.setRecords({record("Gone")});
    model.scanApps();
    Access::setScanGeneration(model, Access::scanGeneration(model) + 1);
    c.scanner.release();
    finishScans();
    EXPECT_FALSE(model.records().contains(appID("Gone")));
}

TEST(LauncherModelCatalogueRefresh, AScanIsMergedAgainstTheLayoutAndCatalogueAsTheyAreWhenItArrives)
{
    SavedState state = grid(4, 3);
    state.preferences.didApplySystemToolsFolder = true;
    state.items = {appItem("A"), folderItem("F", "Work", {"B"})};
    Catalogue c(state);
    LauncherModel &model = *c.model;
    c.scan({record("A"), record("B")});
    const qsizetype writesBefore = c.writes.count();

    model.mutatePreferences([](Preferences &p) { p.customDirectories = {FakeScanner::kGated}; });
    c.scanner.setRecords({record("A"), record("B"), record("New")});
    model.scanApps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.scanner.calls() == 2; }, TestWait::kDeadlineMs));
    // While it runs, New is put into the folder and A's record changes.
    model.mutateItems([](QList<LayoutItem> &items) { items[1].apps.append(appID("New")); });
    model.mutateRecords(
        [](QHash<QString, AppRecord> &records) { records.insert(appID("A"), record("A", 9)); });
    Access::cacheIcon(model, appID("A"));
    Access::cacheIcon(model, appID("B"));
    c.scanner.release();
    finishScans();

    // New has its place already; A's record differs from the one shown, so its icon goes.
    EXPECT_EQ(names(model.items()), (QStringList {"A", "F"}));
    EXPECT_EQ(model.items()[1].apps, (QStringList {appID("B"), appID("New")}));
    EXPECT_EQ(model.records().value(appID("A")), record("A"));
    EXPECT_EQ(Access::cachedIcons(model), QStringList {appID("B")});
    EXPECT_EQ(c.writes.count(), writesBefore);
}

// The merge takes over the layout the pool worked out while nothing moved since the scan
// started, and works it out itself otherwise. Both must end in the same layout, current page
// and saved document: each row is merged once each way (the second model writes its layout,
// unchanged, while its scan runs).
TEST(LauncherModelCatalogueRefresh, TheLayoutWorkedOutOnThePoolIsTheOneTheModelWouldMake)
{
    const auto apps = [](const QStringList &names) {
        QList<AppRecord> records;
        for (const QString &name : names)
            records.append(record(name));
        return records;
    };
    const struct
    {
        const char *name;
        QList<LayoutItem> items;
        QMap<QString, int> pages;
        QStringList hidden;
        QList<AppRecord> before, after;
        int currentPage;
        bool editing;
        bool planned; // the pool's layout is taken over
        QStringList expected;
    } rows[] = {
        {"new applications fill the last page, then open one", {appItem("A"), appItem("B"), appItem("C")}, {},
            {}, apps({"A", "B", "C"}), apps({"A", "B", "C", "D", "E", "F"}), 0, false, true,
            {"A@0", "B@0", "C@0", "D@0", "E@1", "F@1"}},
        {"a returning application overflows its page to the end",
            {appItem("A"), appItem("B"), appItem("C"), appItem("D"), appItem("E"), appItem("F")},
            {{appID("A"), 0}, {appID("B"), 0}, {appID("C"), 0}, {appID("D"), 0}, {appID("E"), 0},
                {appID("F"), 1}},
            {}, apps({"A", "B", "C", "D", "F"}), apps({"A", "B", "C", "D", "E", "F", "G"}), 1, false, true,
            {"A@0", "B@0", "C@0", "D@0", "F@1", "E@1", "G@1"}},
        {"hidden applications take no cell", {appItem("A"), appItem("B"), appItem("C"), appItem("D")}, {},
            {"X"}, apps({"A", "B", "C", "D"}), apps({"A", "B", "C", "D", "X", "Y"}), 0, true, true,
            {"A@0", "B@0", "C@0", "D@0", "X@0", "Y@1"}},
        {"nothing new", {appItem("A"), appItem("B")}, {}, {}, apps({"A", "B"}), apps({"B", "A"}), 0, false,
            true, {"A@0", "B@0"}},
        {"a vanished application empties the current page", {appItem("A"), appItem("B")},
            {{appID("A"), 0}, {appID("B"), 1}}, {}, apps({"A", "B"}), apps({"A", "New"}), 1, false, false,
            {"A@0", "B@0", "New@0"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SavedState state = grid(2, 2);
        state.preferences.didApplySystemToolsFolder = true;
        state.items = row.items;
        if (!row.pages.isEmpty())
            state.itemPages = row.pages;
        for (const QString &name : row.hidden)
            state.hidden.append(appID(name));

        QStringList layouts;
        QList<QByteArray> documents;
        for (const bool layoutWrittenMeanwhile : {false, true}) {
            Catalogue c(state);
            LauncherModel &model = *c.model;
            c.scan(row.before);
            model.setPage(row.currentPage);
            model.setIsEditing(row.editing);
            const qsizetype writesBefore = c.writes.count();
            const quint64 revisionBefore = Access::layoutRevision(model);

            c.scanner.setRecords(row.after);
            model.scanApps();
            if (layoutWrittenMeanwhile)
                model.mutateItems([](QList<LayoutItem> &) {});
            finishScans();

            if (!layoutWrittenMeanwhile && row.planned) {
                // Taken over in one write, or none.
                EXPECT_LE(Access::layoutRevision(model) - revisionBefore, 1u);
            }
            EXPECT_EQ(pagedNames(model), row.expected);
            layouts.append(
                pagedNames(model).join(u' ') + QStringLiteral(" page ") + QString::number(model.page()));
            documents.append(
                c.writes.count() > writesBefore ? LayoutDocument::encode(c.writes.last()) : QByteArray());
        }
        EXPECT_EQ(layouts[0], layouts[1]);
        EXPECT_EQ(documents[0], documents[1]);
    }
}

TEST(LauncherModelCatalogueRefresh, AResultArrivingDuringADragOrThePageOverviewIsDropped)
{
    for (const bool overview : {false, true}) {
        SavedState state = grid(4, 3);
        state.items = {appItem("A")};
        Catalogue c(state);
        LauncherModel &model = *c.model;
        model.mutatePreferences([](Preferences &p) { p.customDirectories = {FakeScanner::kGated}; });
        c.scanner.setRecords({record("A"), record("B")});
        model.scanApps();
        if (overview)
            model.setShowPageOverview(true);
        else
            model.setDraggingID(appID("A"));
        c.scanner.release();
        finishScans();

        EXPECT_FALSE(Access::initialAppScanCompleted(model)) << overview;
        EXPECT_TRUE(model.records().isEmpty()) << overview;
        EXPECT_EQ(model.items().size(), 1) << overview;
        EXPECT_EQ(c.writes.count(), 0) << overview;

        // While the guard holds, no scan starts at all.
        const int calls = c.scanner.calls();
        model.scanApps();
        finishScans();
        EXPECT_EQ(c.scanner.calls(), calls) << overview;
    }
}

TEST(LauncherModelCatalogueRefresh, NoScanStartsWhileAnUninstallStepRuns)
{
    Catalogue c;
    c.model->setIsUninstalling(true);
    c.model->scanApps();
    finishScans();
    EXPECT_EQ(c.scanner.calls(), 0);
    EXPECT_EQ(Access::scanGeneration(*c.model), 0);
}

TEST(LauncherModelCatalogueRefresh, AModelGoneBeforeItsScanEndsIsLeftAlone)
{
    Catalogue c;
    c.model->mutatePreferences([](Preferences &p) { p.customDirectories = {FakeScanner::kGated}; });
    c.model->scanApps();
    c.model.reset();
    c.scanner.release();
    finishScans(); // the merge finds no model and does nothing
    EXPECT_EQ(c.writes.count(), 0);
}

TEST(LauncherModelCatalogueRefresh, TheFirstRunRequestWaitsForTheFirstMergeAndIsMadeOnce)
{
    UserDefaults::open()->remove(UserDefaults::kStartupSystemPermissionPromptRequested);
    Catalogue c;
    Access::setFirstLaunchPermissionFlowPending(*c.model);
    c.scan({record("A")});
    EXPECT_FALSE(Access::firstLaunchPermissionFlowPending(*c.model));
    EXPECT_TRUE(UserDefaults::open()->value(UserDefaults::kStartupSystemPermissionPromptRequested).toBool());
    UserDefaults::open()->remove(UserDefaults::kStartupSystemPermissionPromptRequested);
}

TEST(LauncherModelCatalogueRefresh, TheScanIsGivenTheExtraFolders)
{
    Catalogue c;
    QStringList seen;
    LauncherModelServices services;
    services.scanApplications = [&seen](const QStringList &folders) {
        seen = folders;
        return QList<AppRecord> {};
    };
    c.model = std::make_unique<LauncherModel>(grid(4, 3), false, c.writes.operation(), QString(), services);
    c.model->mutatePreferences([](Preferences &p) { p.customDirectories = {"/opt/apps", "/srv/apps"}; });
    c.model->scanApps();
    finishScans();
    EXPECT_EQ(seen, (QStringList {"/opt/apps", "/srv/apps"}));
}

} // namespace
