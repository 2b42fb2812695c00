/*
 * Checks what a LauncherModel takes from stored state and what it gives back: the repairs made at
 * construction, the state handed to the persist operation, the bytes of layout.json and a pending
 * uninstall read from disk. A model built with scanning on saves its repairs itself and starts a
 * scan, so files and scanner records have to be in place before it is constructed; with scanning
 * off it does neither. finishScans() ends the running scans before results are read or the
 * fixtures go away.
 */
#include "FixtureFiles.h"
#include "LauncherModelLifecycleFixtures.h"
#include "model/LayoutDocument.h"
#include "model/LayoutIdentity.h"
#include "platform/AtomicFile.h"
#include "platform/LoginItem.h"
#include "support/Waiting.h"
#include "uninstall/PendingUninstall.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>
#include <stdexcept>

using namespace fixtures;
using Access = LauncherModelTestAccess;

namespace {

// As columns and rows at once, this overflows an int if the two are multiplied before they are
// limited.
constexpr int kMaxInt = std::numeric_limits<int>::max();

// A live model (scanning on) in a temporary home, with a scanner that finds `records`.
struct LiveModel
{
    explicit LiveModel(const SavedState &state, const QList<AppRecord> &records = {},
        const QString &customIconDirectory = QString())
    {
        scanner.setRecords(records);
        model = std::make_unique<LauncherModel>(state, true, writes.operation(),
            customIconDirectory.isEmpty() ? home.dataDirectory() : customIconDirectory,
            scanningWith(scanner));
    }
    // Runs before the members are destroyed, so no scan is still using the scanner or the
    // temporary home when they go.
    ~LiveModel() { finishScans(); }

    // The order of the members matters: the home is set up before the others and outlives them,
    // and the model goes before the scanner and the write log it was given.
    TemporaryHome home;
    Writes writes;
    FakeScanner scanner;
    std::unique_ptr<LauncherModel> model;
};

// --- Construction ---------------------------------------------------------------------------

TEST(LauncherModelPersistence, ALiveModelDerivesPagesFromPositionsAndStartsScanning)
{
    // Twelve items fill a page of 4 by 3. Of App0 to App12, App11 is the twelfth and ends page 0,
    // while App12 starts page 1.
    SavedState state = grid(4, 3);
    state.items = appItems("App", 13);
    LiveModel live(state);
    LauncherModel &model = *live.model;

    EXPECT_EQ(model.itemPages().value(appID("App11")), 0);
    EXPECT_EQ(model.itemPages().value(appID("App12")), 1);
    EXPECT_EQ(model.itemPages().size(), 13);
    EXPECT_EQ(live.writes.count(), 0); // nothing needed saving
    EXPECT_TRUE(Access::preservesPendingUninstall(model));

    // One scan at once, then one every 20 seconds.
    EXPECT_EQ(Access::scanGeneration(model), 1);
    QTimer *timer = Access::scanTimer(model);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 20'000);
    EXPECT_FALSE(timer->isSingleShot());
    finishScans();
    EXPECT_EQ(live.scanner.calls(), 1);
    // A firing scans again (made quick here rather than waited for).
    timer->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return live.scanner.calls() >= 2; }, TestWait::kDeadlineMs));
}

TEST(LauncherModelPersistence, LaunchAtLoginStartsFromTheAutostartEntry)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> entry;
        bool launchAtLogin;
    } rows[] = {
        {"no entry", std::nullopt, false},
        {"an entry of this copy", LoginItem::entryText(QCoreApplication::applicationFilePath()), true},
        {"an entry of another copy", QByteArray("[Desktop Entry]\nType=Application\nExec=/opt/tilvane\n"),
            false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryHome home;
        if (row.entry) {
            ASSERT_TRUE(writeFixtureFile(
                home.path() + QStringLiteral("/.config/autostart/local.vantor.tilvane.desktop"), *row.entry));
        }
        // With no services given, the model uses its default login item, which reads the entry
        // under the home that is now in force.
        LauncherModel model(SavedState(), false, {});
        EXPECT_EQ(model.launchAtLogin(), row.launchAtLogin);
    }
}

TEST(LauncherModelPersistence, AModelThatDoesNotScanDoesNothingByItself)
{
    TemporaryHome home;
    Writes writes;
    FakeScanner scanner;
    SavedState state;
    state.preferences.appIconStyle = AppIconStyle::Custom; // no icon: becomes corvel
    // Out of range on purpose: a live model would change this to 4 and save, while this one must
    // leave it alone.
    state.preferences.columns = 0;
    LauncherModel model(state, false, writes.operation(), home.dataDirectory(), scanningWith(scanner));
    // Would wait for a scan had one been started, which is what makes the zero calls below mean
    // something.
    finishScans();

    EXPECT_EQ(model.preferences().appIconStyle, AppIconStyle::Corvel);
    EXPECT_EQ(model.preferences().columns, 0); // kept as stored until a commit
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(scanner.calls(), 0);
    EXPECT_EQ(Access::scanTimer(model), nullptr);
    EXPECT_FALSE(Access::preservesPendingUninstall(model));
}

TEST(LauncherModelPersistence, TheIconStyleIsMadeValidAndSavedOnlyWhenItChanged)
{
    QTemporaryDir withIcon;
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // The custom style is kept when this file lies in the icon directory. The other directory
    // stays empty and plays the case of a lost icon.
    ASSERT_TRUE(icon.save(QDir(withIcon.path()).filePath(QStringLiteral("custom-icon-light.png"))));
    QTemporaryDir withoutIcon;

    struct Row
    {
        const char *stored;
        bool iconPresent;
        const char *expected;
        // The writes expected from construction alone: one if the stored style had to be replaced,
        // none if it stands. "sparkly" is replaced although an icon is present, because no style
        // has that name.
        qsizetype saves;
    } rows[] = {
        {"corvel", false, "corvel", 0},
        {"default", false, "default", 0},
        {"native15", false, "native15", 0},
        {"custom", true, "custom", 0},
        {"custom", false, "corvel", 1},
        {"sparkly", true, "corvel", 1},
        {"", false, "corvel", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored);
        // The style as layout.json stores it, so that texts no version knows come in too.
        const std::optional<SavedState> state = LayoutDocument::decode(
            R"({"items": [], "hidden": [], "aliases": {}, "preferences": {"appIconStyle": ")"
            + QByteArray(row.stored) + R"("}})");
        ASSERT_TRUE(state);
        LiveModel live(*state, {}, row.iconPresent ? withIcon.path() : withoutIcon.path());
        EXPECT_EQ(AppIconStyles::toString(live.model->preferences().appIconStyle),
            QString::fromLatin1(row.expected));
        ASSERT_EQ(live.writes.count(), row.saves);
        if (row.saves) {
            EXPECT_TRUE(LayoutDocument::encode(live.writes.last())
                            .contains(QByteArray(QByteArray(R"("appIconStyle" : ")") + row.expected + '"')));
        }
    }
}

// A stored grid the settings could never have produced is committed to their limits by the
// live model, with the same re-flow a commit makes, and saved once.
TEST(LauncherModelPersistence, ALiveModelBringsAStoredGridIntoTheSettingsRange)
{
    // Numbers that are too low end at 4 columns and 3 rows here, those that are too high at 11 and
    // 8. So 20 by 20 becomes a page of 88 and App99 lands on page 99 / 88 = 1; with 4 by 5 it is
    // page 99 / 20 = 4.
    struct Row
    {
        const char *name;
        int columns, rows;
        int expectedColumns, expectedRows;
    } rows[] = {
        {"no columns", 0, 5, 4, 5},
        {"negative rows", 6, -2, 6, 3},
        {"overflowing", kMaxInt, kMaxInt, 11, 8},
        {"too wide", 20, 20, 11, 8},
    };
    for (const Row &row : rows) {
        SavedState state = grid(row.columns, row.rows);
        state.items = appItems("App", 100);
        LiveModel live(state);
        const LauncherModel &model = *live.model;
        EXPECT_EQ(model.preferences().columns, row.expectedColumns) << row.name;
        EXPECT_EQ(model.preferences().rows, row.expectedRows) << row.name;
        const int size = row.expectedColumns * row.expectedRows;
        // The capacity used for paging follows the corrected grid; if it kept the stored one, the
        // pages would not match what can be drawn.
        EXPECT_EQ(Access::appliedGridCapacity(model), size) << row.name;
        // Packed in order into pages of the drawable size.
        EXPECT_EQ(model.pageForItem(appID("App0")), 0) << row.name;
        EXPECT_EQ(model.pageForItem(appID("App99")), 99 / size) << row.name;
        // Both numbers can change, yet there is one write for the finished result, already holding
        // the new values.
        ASSERT_EQ(live.writes.count(), 1) << row.name;
        EXPECT_EQ(live.writes.last().preferences.columns, row.expectedColumns) << row.name;
    }

    // A grid inside the range is taken as stored and saves nothing.
    SavedState state = grid(11, 3);
    LiveModel live(state);
    EXPECT_EQ(live.model->pageSize(), 33);
    EXPECT_EQ(live.writes.count(), 0);
}

// --- Unique ids -----------------------------------------------------------------------------

QStringList describe(const QList<LayoutItem> &items)
{
    // One line for each item with its kind, id, title and members, so a failed comparison prints
    // readable text and still notices a change in order.
    QStringList lines;
    for (const LayoutItem &item : items)
        lines.append(toString(item.kind) + u' ' + item.id + u' ' + item.title + u' ' + item.apps.join(u','));
    return lines;
}

// Among equals the first place wins, but an application at the top level wins over its membership
// in a folder even if the folder comes first. So folder F with A and B, followed by A, becomes F
// with B, followed by A.
TEST(LauncherModelPersistence, RepeatedIdsAreJoinedWithoutLosingAnythingDistinct)
{
    const LayoutItem a = appItem("A");
    // B is in there twice, so even the row without repeated top-level ids shows a change, to B and
    // C.
    const LayoutItem folder = folderItem("F", "Work", {"B", "C", "B"});
    // Same id as the folder above with another title: its new member D is added to the first
    // folder, and its title is dropped.
    const LayoutItem sameFolderAgain = folderItem("F", "Other title", {"C", "D"});
    // Its member F is the id of a folder. It is removed from the members, while the folder itself
    // keeps its place at the top level.
    const LayoutItem folderNamingAFolder {QStringLiteral("G"), LayoutItem::Kind::Folder,
        QStringLiteral("Nested"), {appID("E"), QStringLiteral("F")}};
    struct Row
    {
        const char *name;
        QList<LayoutItem> stored;
        QList<LayoutItem> expected;
    } rows[] = {
        {"already unique", {a, folder}, {a, folderItem("F", "Work", {"B", "C"})}},
        {"an application twice keeps its first place", {a, appItem("X"), a}, {a, appItem("X")}},
        {"a folder twice adds the missing members", {folder, a, sameFolderAgain},
            {folderItem("F", "Work", {"B", "C", "D"}), a}},
        {"a folder id among members is dropped", {folderNamingAFolder, folder},
            {folderItem("G", "Nested", {"E"}), folderItem("F", "Work", {"B", "C"})}},
        {"an application id used by a folder",
            {a, LayoutItem {appID("A"), LayoutItem::Kind::Folder, "T", {}}}, {a}},
        {"an application at top level and in a folder stays at top level",
            {folderItem("F", "Work", {"A", "B"}), a}, {folderItem("F", "Work", {"B"}), a}},
        {"an application in two folders stays in the first",
            {folderItem("F", "Work", {"B", "C"}), folderItem("G", "Play", {"C", "D"})},
            {folderItem("F", "Work", {"B", "C"}), folderItem("G", "Play", {"D"})}},
        {"a folder left empty stays", {a, folderItem("G", "Play", {"A"})}, {a, folderItem("G", "Play", {})}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(describe(LayoutIdentity::withUniqueIds(row.stored)), describe(row.expected)) << row.name;
    }

    // The model is built from the repaired layout: one page entry and one place per id.
    SavedState state;
    state.items = {a, appItem("X"), a, folder, sameFolderAgain};
    auto model = makeModel(state);
    EXPECT_EQ(names(model->items()), (QStringList {"A", "X", "F"}));
    EXPECT_EQ(model->itemPages().size(), 3);

    // Taking members out of a folder can no longer make two top-level items of one id.
    state.items = {a, folderItem("F", "Work", {"A", "B", "C"}), folderItem("G", "Play", {"B", "D"})};
    // The repair leaves F with B and C, and G with D. B then moves out to the place after F, G
    // gives way to D and F to C, which makes the order A, C, B, D.
    model = makeModel(state);
    model->removeFromFolder(appID("B"), QStringLiteral("F"));
    model->dissolve(QStringLiteral("G"));
    model->dissolve(QStringLiteral("F"));
    QStringList ids;
    for (const LayoutItem &item : model->items())
        ids.append(item.id);
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size()) << qPrintable(ids.join(u' '));
    EXPECT_EQ(names(model->items()), (QStringList {"A", "C", "B", "D"}));
}

// --- Saving -------------------------------------------------------------------------------

TEST(LauncherModelPersistence, SavingWritesHiddenIdsSortedAndAPageForEveryTopLevelItem)
{
    Writes writes;
    SavedState state;
    state.items = {appItem("Present"), appItem("Vanished"), appItem("Hidden"), folderItem("F", "Empty", {})};
    // Three of the four items have no page here, and "stale" is an id without an item.
    state.itemPages = QMap<QString, int> {{appID("Present"), 0}, {QStringLiteral("stale"), 7}};
    // These two sort differently by code point and by UTF-16 unit. U+1F600 starts with the
    // surrogate D83D, which is below E000, so a plain QString comparison would put it first; the
    // saved order goes by code point and puts it last.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    const QString privateUse = QString(QChar(0xE000));
    state.hidden = {QStringLiteral("b"), astral, appID("Hidden"), privateUse, QStringLiteral("a")};
    LauncherModel model(state, false, writes.operation());
    // Vanished gets no record, so it cannot be shown, but it stays in the layout and is saved with
    // a page.
    model.setRecords(catalogue({record("Present"), record("Hidden")}));

    EXPECT_TRUE(model.save());
    ASSERT_EQ(writes.count(), 1);
    const SavedState &written = writes.last();
    EXPECT_EQ(written.hidden,
        (QStringList {appID("Hidden"), QStringLiteral("a"), QStringLiteral("b"), privateUse, astral}));
    ASSERT_TRUE(written.itemPages);
    // Invisible items (vanished, hidden, an empty folder) keep a page; the stale id is gone.
    EXPECT_EQ(written.itemPages->keys(),
        (QStringList {appID("Hidden"), appID("Present"), appID("Vanished"), QStringLiteral("F")}));
    EXPECT_EQ(written.items, model.items());
}

TEST(LauncherModelPersistence, SavingRepairsOverflowAndGapsFirst)
{
    Writes writes;
    SavedState state = grid(2, 1);
    state.items = {appItem("A"), appItem("B"), appItem("C"), appItem("D")};
    state.itemPages = QMap<QString, int> {{appID("A"), 0}, {appID("B"), 0}, {appID("C"), 0}, {appID("D"), 5}};
    LauncherModel model(state, false, writes.operation());
    // The pages are repaired against the catalogue; without records they would be saved as they
    // stand.
    model.setRecords(catalogue(QStringList {"A", "B", "C", "D"}));

    model.save();
    // C overflows page 0 onto the last page (D's); the gap before it closes.
    const QMap<QString, int> expected {{appID("A"), 0}, {appID("B"), 0}, {appID("C"), 1}, {appID("D"), 1}};
    EXPECT_EQ(*writes.last().itemPages, expected);
    // C moves behind D in the list as well, since it joined the end of D's page.
    EXPECT_EQ(names(writes.last().items), (QStringList {"A", "B", "D", "C"}));
}

// --- The bytes of layout.json ------------------------------------------------------------

// A hand-edited layout.json: ids with slashes, quotes, Chinese and a character beyond
// U+FFFF; a page map with a gap, an entry for an id that is not laid out and none for one
// item; hidden ids out of order; preference texts that name no known value.
const char *const kEditedLayout = R"({
  "items": [
    {"id": "/Applications/Zeta.app", "kind": "app", "title": "", "apps": []},
    {"id": "/Applications/Alpha \"Pro\".app", "kind": "app", "title": "", "apps": []},
    {"id": "F1", "kind": "folder", "title": "工具/Tools", "apps": ["/Applications/计算器.app", "/Applications/Gone.app"]},
    {"id": "/Applications/\ud83d\ude00 Smile.app", "kind": "app", "title": "", "apps": []},
    {"id": "/Applications/Hidden.app", "kind": "app", "title": "", "apps": []},
    {"id": "/Applications/Vanished.app", "kind": "app", "title": "", "apps": []},
    {"id": "/Applications/Beta.app", "kind": "app", "title": "", "apps": []}
  ],
  "hidden": ["/Applications/Hidden.app", "/Applications/\ud83d\ude00 Smile.app", "/Applications/\uffee Half.app", "/Applications/A.app"],
  "aliases": {"/Applications/Zeta.app": "最后", "/Applications/Beta.app": "B \\ slash\tTab"},
  "itemPages": {"/Applications/Zeta.app": 0, "/Applications/Alpha \"Pro\".app": 2, "F1": 2,
                "/Applications/\ud83d\ude00 Smile.app": 5, "/Applications/Hidden.app": 5,
                "/Applications/Vanished.app": 7, "/Applications/Elsewhere.app": 3},
  "preferences": {"columns": 4, "rows": 3, "sortMode": "byColour", "hotCorner": "topMiddleLeft",
                  "shortcut": "f4", "appIconStyle": "native15", "pageTransition": "magic",
                  "customDirectories": ["/opt/apps", "/srv/我的"], "didApplySystemToolsFolder": true}
})";

// layout.json as the model wrote it for kEditedLayout, but for the pages, which follow
// in each row.
const char *const kSavedLayout = R"golden({
  "aliases" : {
    "\/Applications\/Beta.app" : "B \\ slash\tTab",
    "\/Applications\/Zeta.app" : "最后"
  },
  "hidden" : [
    "\/Applications\/A.app",
    "\/Applications\/Hidden.app",
    "\/Applications\/￮ Half.app",
    "\/Applications\/😀 Smile.app"
  ],
  "itemPages" : {
%1
  },
  "items" : [
    {
      "apps" : [],
      "id" : "\/Applications\/Zeta.app",
      "kind" : "app",
      "title" : ""
    },
    {
      "apps" : [],
      "id" : "\/Applications\/Alpha \"Pro\".app",
      "kind" : "app",
      "title" : ""
    },
    {
      "apps" : [
        "\/Applications\/计算器.app",
        "\/Applications\/Gone.app"
      ],
      "id" : "F1",
      "kind" : "folder",
      "title" : "工具\/Tools"
    },
    {
      "apps" : [],
      "id" : "\/Applications\/😀 Smile.app",
      "kind" : "app",
      "title" : ""
    },
    {
      "apps" : [],
      "id" : "\/Applications\/Hidden.app",
      "kind" : "app",
      "title" : ""
    },
    {
      "apps" : [],
      "id" : "\/Applications\/Vanished.app",
      "kind" : "app",
      "title" : ""
    },
    {
      "apps" : [],
      "id" : "\/Applications\/Beta.app",
      "kind" : "app",
      "title" : ""
    }
  ],
  "preferences" : {
    "appIconStyle" : "native15",
    "columns" : 4,
    "customDirectories" : [
      "\/opt\/apps",
      "\/srv\/我的"
    ],
    "didApplySystemToolsFolder" : true,
    "hotCorner" : "topMiddleLeft",
    "pageTransition" : "magic",
    "returnToFirstPage" : false,
    "rows" : 3,
    "shortcut" : "f4",
    "showNames" : true,
    "sortMode" : "byColour",
    "trackpadPinch" : true,
    "useWallpaper" : true
  }
})golden";

TEST(LauncherModelPersistence, SavingWritesTheSameBytesForTheSameLayout)
{
    // Decoded from text rather than built in code, so unknown preference texts such as "byColour"
    // come in and must come out again unchanged.
    const auto state = LayoutDocument::decode(kEditedLayout);
    ASSERT_TRUE(state.has_value());
    QHash<QString, AppRecord> records;
    int day = 0;
    // Gone, a member of F1, and Vanished get no record, so the folder is shown for its other
    // member and Vanished is not shown at all.
    for (const char *name : {"Zeta", "Alpha \"Pro\"", "计算器", "\U0001F600 Smile", "Hidden", "Beta"})
        records.insert(appID(QString::fromUtf8(name)), record(QString::fromUtf8(name), day++));

    const struct
    {
        const char *name;
        bool withCatalogue;
        // Put in place of %1 in kSavedLayout. With a catalogue, the visible items sit on pages 0
        // and 2, so 2 becomes 1, and the invisible ones on pages 5 and 7 are brought to that last
        // page. Beta has no stored page and gets 0.
        const char *pages;
    } rows[] = {
        {"pages repaired", true, R"(    "\/Applications\/Alpha \"Pro\".app" : 1,
    "\/Applications\/Beta.app" : 0,
    "\/Applications\/Hidden.app" : 1,
    "\/Applications\/Vanished.app" : 1,
    "\/Applications\/Zeta.app" : 0,
    "\/Applications\/😀 Smile.app" : 1,
    "F1" : 1)"},
        // The pages as they stand, without the entry for an id that is not laid out.
        {"before any catalogue", false, R"(    "\/Applications\/Alpha \"Pro\".app" : 2,
    "\/Applications\/Beta.app" : 0,
    "\/Applications\/Hidden.app" : 5,
    "\/Applications\/Vanished.app" : 7,
    "\/Applications\/Zeta.app" : 0,
    "\/Applications\/😀 Smile.app" : 5,
    "F1" : 2)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<QByteArray> written;
        // Encodes inside the operation, so each save is kept as the bytes it would have written at
        // that moment.
        LauncherModel model(*state, false,
            [&written](const SavedState &saved) { written.append(LayoutDocument::encode(saved)); });
        if (row.withCatalogue)
            model.setRecords(records);
        model.save();
        // Again unchanged, and after a change that is taken back.
        model.save();
        const QList<LayoutItem> items = model.items();
        // Reversing and restoring the list must leave no trace in the pages or the order. Neither
        // setItems() call saves, or the count below would be more than three.
        model.setItems(QList<LayoutItem>(items.crbegin(), items.crend()));
        model.setItems(items);
        model.save();
        ASSERT_EQ(written.size(), 3);
        // The golden text holds no place marker but %1, so arg() replaces nothing else; keep it
        // that way when changing it.
        const QByteArray expected
            = QString::fromUtf8(kSavedLayout).arg(QString::fromUtf8(row.pages)).toUtf8();
        for (const QByteArray &bytes : std::as_const(written))
            EXPECT_EQ(bytes, expected);
    }
}

TEST(LauncherModelPersistence, AFailedSaveShowsItsToastUntilASaveSucceeds)
{
    Writes writes;
    LauncherModel model(SavedState(), false, writes.operation());
    const QString failure = QStringLiteral(
        "保存设置和布局失败：无法写入“/data/layout.json”：设备上没有空间；请检查数据目录的空间和写入权限");

    // The state is shared with the operation handed to the model, so the switch works after the
    // model was built.
    writes.state->failing = true;
    EXPECT_FALSE(model.save());
    EXPECT_EQ(model.toast(), failure);

    writes.state->failing = false;
    EXPECT_TRUE(model.save());
    // The model withdraws this toast because it came from its own failed save; the check below
    // shows that it does not clear one from elsewhere.
    EXPECT_EQ(model.toast(), std::nullopt);

    // Another subsystem's message survives a successful save.
    model.setToast(QStringLiteral("无法打开：Paint"));
    EXPECT_TRUE(model.save());
    EXPECT_EQ(model.toast(), QStringLiteral("无法打开：Paint"));

    // Any failure the user can read reaches the toast with its own text…
    LauncherModel other(
        SavedState(), false, [](const SavedState &) { throw LocalizedError(QStringLiteral("磁盘已移除")); });
    // A LocalizedError is caught in save(), and its text is set between the fixed start and the
    // advice at the end. The return value is then false.
    EXPECT_FALSE(other.save());
    EXPECT_EQ(
        other.toast(), QStringLiteral("保存设置和布局失败：磁盘已移除；请检查数据目录的空间和写入权限"));
    // …while a programming error is not dressed up as one.
    LauncherModel faulty(
        SavedState(), false, [](const SavedState &) { throw std::logic_error("state out of range"); });
    // A std::logic_error passes through save() to the caller, and no toast is set on the way.
    EXPECT_THROW(faulty.save(), std::logic_error);
    EXPECT_EQ(faulty.toast(), std::nullopt);
}

TEST(LauncherModelPersistence, TheDefaultSaveWritesLayoutJsonInTheDataDirectory)
{
    TemporaryHome home;
    SavedState state;
    state.items = {appItem("A")};
    state.hidden = {QStringLiteral("z"), QStringLiteral("y")};
    // No persist operation is given, which selects the default one that writes to the data
    // directory of the current home.
    LauncherModel model(state, false);
    ASSERT_TRUE(model.save());

    const SavedState loaded = StateStore::load();
    EXPECT_EQ(loaded.items, state.items);
    EXPECT_EQ(loaded.hidden, (QStringList {QStringLiteral("y"), QStringLiteral("z")}));
    // The state came without pages, but the save wrote one for A, so the loaded map is not empty.
    EXPECT_EQ(loaded.itemPages, (QMap<QString, int> {{appID("A"), 0}}));
}

TEST(LauncherModelPersistence, TheTrashStandInReportsFailure)
{
    LauncherModel model(SavedState(), false);
    try {
        // The function in default services throws a FileError rather than returning, so a caller
        // cannot take a file that was not moved for trashed.
        LauncherModelServices().trashCustomIcon(QStringLiteral("/tmp/custom-icon-light.png"));
        FAIL() << "the move must not be reported as done";
    } catch (const FileError &error) {
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

// --- Pending uninstall ----------------------------------------------------------------------

TEST(LauncherModelPersistence, APendingUninstallIsRestoredOnlyForThisHome)
{
    struct Row
    {
        const char *name;
        std::function<QByteArray(const QString &home)> content; // empty: no file
        bool restored;
    } rows[] = {
        {"this home",
            [](const QString &home) {
                return PendingUninstall {planFor(home), reportDenying({home + "/Library/Mail"})}.toJsonData();
            },
            true},
        {"this home written with a trailing slash",
            [](const QString &home) {
                // The slash makes the home in the plan differ as text from the current one, so a
                // plain string comparison would reject it.
                return PendingUninstall {planFor(home + "/"), reportDenying({home + "/Library/Mail"})}
                    .toJsonData();
            },
            true},
        {"another home",
            [](const QString &) {
                // Well formed, but its paths lie in another home, so it must not be offered here.
                return PendingUninstall {planFor("/home/somebody"), reportDenying({"/home/somebody/Library"})}
                    .toJsonData();
            },
            false},
        {"not JSON", [](const QString &) { return QByteArray("{\"plan\": "); }, false},
        {"JSON of another shape", [](const QString &) { return QByteArray("{\"plan\": 3, \"report\": []}"); },
            false},
        {"no file", {}, false},
    };
    for (const Row &row : rows) {
        // The file exists before the model is built, in the data directory of the home.
        auto home = std::make_unique<TemporaryHome>();
        QByteArray content;
        if (row.content) {
            content = row.content(home->path());
            ASSERT_TRUE(QDir().mkpath(home->dataDirectory()));
            AtomicFile::write(home->resumeFile(), content);
        }
        Writes writes;
        FakeScanner scanner;
        // The resume file is read during construction, which is why it was written above.
        LauncherModel model(
            SavedState(), true, writes.operation(), home->dataDirectory(), scanningWith(scanner));
        finishScans();

        EXPECT_EQ(model.removalPlan().has_value(), row.restored) << row.name;
        EXPECT_EQ(model.uninstallReport().has_value(), row.restored) << row.name;
        if (row.restored) {
            EXPECT_EQ(model.uninstallReport()->accessDeniedPaths.size(), 1) << row.name;
        }
        // The file is left exactly as it was.
        QFile file(home->resumeFile());
        if (row.content) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.name;
            // Reading neither removes a restored file nor cleans up a rejected one, so a pending
            // plan is still there for the next start.
            EXPECT_EQ(file.readAll(), content) << row.name;
        } else {
            EXPECT_FALSE(file.exists()) << row.name;
        }
        EXPECT_EQ(model.toast(), std::nullopt) << row.name;
    }
}

// A FIFO in the resume file's place would block an ordinary open until some writer came.
TEST(LauncherModelPersistence, AResumeFileThatIsNoRegularFileIsIgnored)
{
    TemporaryHome home;
    ASSERT_TRUE(QDir().mkpath(home.dataDirectory()));
    // The test has no writer for the FIFO, so a model that opened it the ordinary way would hang
    // in its constructor instead of failing an expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.resumeFile()).constData(), 0600), 0);
    Writes writes;
    FakeScanner scanner;
    LauncherModel model(SavedState(), true, writes.operation(), home.dataDirectory(), scanningWith(scanner));
    finishScans();
    EXPECT_FALSE(model.removalPlan().has_value());
    EXPECT_FALSE(model.uninstallReport().has_value());
    EXPECT_EQ(model.toast(), std::nullopt);
}

TEST(LauncherModelPersistence, AResumeFileThatCannotBeWrittenIsShownInTheToast)
{
    LiveModel live {SavedState()};
    // Scans are done before the file is put in the way, so the failure below comes from the resume
    // file alone.
    finishScans();
    // A plain file where the data directory belongs: the folder cannot be created.
    ASSERT_TRUE(writeFixtureFile(live.home.dataDirectory(), "in the way"));
    live.model->setRemovalPlan(planFor(live.home.path()));
    // Setting the plan and the report is enough to make the model write the resume file; the test
    // calls no save of its own.
    live.model->setUninstallReport(
        reportDenying({live.home.path() + QStringLiteral("/Library/Containers/x")}));
    const QString prefix = QStringLiteral("无法保存待清理清单，重启前请保持当前窗口：");
    ASSERT_TRUE(live.model->toast());
    EXPECT_TRUE(live.model->toast()->startsWith(prefix));
    // The prefix alone is not enough: the reason for the failure has to follow it.
    EXPECT_GT(live.model->toast()->size(), prefix.size());
}

} // namespace
