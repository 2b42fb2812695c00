/*
 * Runs the model's desktop file panels end to end: adding application folders, exporting the
 * layout and importing it again. A request hides the launcher and prepares a panel; the test waits
 * for it, closes it with paths or a cancel, and checks the model, layout.json and the order of
 * host callbacks in `calls`. Saves go through the real StateStore into a temporary folder, so
 * tests can compare the bytes on disk. Application scans only count, and tests wait for them
 * because they come later than the answer.
 */
#include "FakeDesktopFilePanels.h"
#include "LauncherModelFixtures.h"
#include "model/LayoutDocument.h"
#include "model/LayoutImport.h"
#include "model/StateStore.h"
#include "support/Waiting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace fixtures;

namespace {

// A model whose layout.json is a real file in a temporary folder, with fake panels and
// counters for every host callback it calls.
class LauncherModelBackupTest : public ::testing::Test
{
protected:
    // Starts each test on an empty state; a test that needs another one calls build again.
    void SetUp() override { build(SavedState()); }

    void build(const SavedState &state)
    {
        // The old model goes before the new one is made on the same folder. `calls` and the scan
        // count are not reset, so their entries carry over from one build to the next.
        model.reset();
        LauncherModelServices services;
        services.filePanels = panels;
        // The lambda owns a share of the counter instead of holding the fixture, so a late scan
        // still has something valid to count in; the atomic lets it run on another thread.
        services.scanApplications = [scans = scans](const QStringList &) {
            ++*scans;
            return QList<AppRecord>();
        };
        services.hideOtherInstances = [this] { calls.append(QStringLiteral("hideOthers")); };
        const QString folder = data.path();
        model = std::make_unique<LauncherModel>(
            state, false, [folder](const SavedState &saved) { StateStore::saveIn(folder, saved); }, folder,
            services);
        model->onDesktopFilePanelHide = [this] { calls.append(QStringLiteral("panelHide")); };
        model->onShow = [this] { calls.append(QStringLiteral("show")); };
        model->onShortcutChanged = [this] { calls.append(QStringLiteral("shortcut")); };
        model->onApplicationIconChanged = [this] { calls.append(QStringLiteral("icon")); };
    }

    QString layoutFile() const { return data.filePath(StateStore::kLayoutFileName); }
    // Gives an empty array when the file cannot be opened, the same as for an empty file.
    QByteArray layoutBytes() const
    {
        QFile file(layoutFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString writeBackup(const QByteArray &content)
    {
        const QString path = chosen.filePath(QStringLiteral("backup.json"));
        // Each call replaces the same backup.json. The file is closed when the function returns,
        // so the content is on disk before a panel hands out the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    // The import panel answered with `path`.
    void importFrom(const QString &path)
    {
        // `shown` also keeps closed panels. Waiting for one more than before makes each import in
        // a test answer its own panel.
        model->importLayout();
        ASSERT_TRUE(panels->waitForPanel(panels->shown.size() + 1));
        panels->close(QStringList {path});
    }

    QTemporaryDir data;
    QTemporaryDir chosen;
    std::shared_ptr<FakeDesktopFilePanels> panels = std::make_shared<FakeDesktopFilePanels>();
    std::shared_ptr<std::atomic<int>> scans = std::make_shared<std::atomic<int>>(0);
    QStringList calls;
    std::unique_ptr<LauncherModel> model;
};

TEST_F(LauncherModelBackupTest, APanelGetsTheLauncherOutOfTheWayAndStaysSingle)
{
    model->addDirectory();
    EXPECT_EQ(calls, QStringList({"hideOthers", "panelHide"}));
    EXPECT_TRUE(model->focusDesktopFilePanelIfNeeded()) << "being prepared";
    // Requests while it is prepared are dropped.
    model->exportLayout();
    model->importLayout();
    ASSERT_TRUE(panels->waitForPanel());
    // Lets the event loop run once, so that a second panel queued by the dropped requests would
    // show up in the count.
    QTest::qWait(0);
    EXPECT_EQ(panels->shown.size(), 1);
    EXPECT_EQ(panels->shown[0]->request.kind, DesktopFilePanelRequest::Kind::ChooseFolders);
    EXPECT_EQ(panels->shown[0]->request.message, QStringLiteral("选择包含应用的文件夹"));
    EXPECT_TRUE(panels->shown[0]->request.allowsMultipleSelection);

    // While shown, every request and every show only brings it forward.
    const int fronted = panels->fronted;
    EXPECT_TRUE(model->focusDesktopFilePanelIfNeeded());
    model->exportLayout();
    model->importLayout();
    EXPECT_EQ(panels->fronted, fronted + 3);
    EXPECT_EQ(panels->shown.size(), 1);

    panels->close(std::nullopt);
    EXPECT_FALSE(model->focusDesktopFilePanelIfNeeded());
    EXPECT_FALSE(calls.contains(QStringLiteral("show"))) << "a cancelled panel leaves the launcher hidden";
}

TEST_F(LauncherModelBackupTest, ChosenFoldersAreAppendedOnceInThePanelsOrder)
{
    // With b listed and c, b, a picked, b is skipped and the rest appended as picked: b, c, a.
    model->mutatePreferences([](Preferences &p) { p.customDirectories = {QStringLiteral("/opt/b")}; });
    model->addDirectory();
    ASSERT_TRUE(panels->waitForPanel());
    // Drops the entries from opening the panel, so only the effects of the answer are left.
    calls.clear();
    panels->close(QStringList {QStringLiteral("/opt/c"), QStringLiteral("/opt/b"), QStringLiteral("/opt/a")});
    EXPECT_EQ(model->preferences().customDirectories, QStringList({"/opt/b", "/opt/c", "/opt/a"}));
    EXPECT_EQ(calls, QStringList({"shortcut", "show"})) << "committed, then shown again";
    EXPECT_TRUE(
        LayoutDocument::decodeOrThrow(layoutBytes()).preferences.customDirectories.contains("/opt/a"));
    // The count adds up over the test, so the second round below waits for 2.
    EXPECT_TRUE(QTest::qWaitFor([this] { return *scans >= 1; }, TestWait::kDeadlineMs));

    // Only folders already listed: nothing appended, yet committed, scanned and shown.
    model->addDirectory();
    ASSERT_TRUE(panels->waitForPanel(2));
    calls.clear();
    panels->close(QStringList {QStringLiteral("/opt/a")});
    EXPECT_EQ(model->preferences().customDirectories.size(), 3);
    EXPECT_EQ(calls, QStringList({"shortcut", "show"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return *scans >= 2; }, TestWait::kDeadlineMs));
}

TEST_F(LauncherModelBackupTest, AnExportedLayoutImportsBackAsItWas)
{
    SavedState state;
    state.items = {appItem("Mail"), folderItem(newFolderID(), "工具", {"Notes", "Chess"}), appItem("Maps")};
    // Pages are keyed by item id, and a folder has an entry under its own id like an app.
    state.itemPages = QMap<QString, int> {{appID("Mail"), 0}, {state.items[1].id, 0}, {appID("Maps"), 1}};
    // Out of order on purpose, so that the sorting done by the export can be seen.
    state.hidden = {appID("Zed"), appID("Books")};
    state.aliases = {{appID("Mail"), QStringLiteral("邮件")}};
    state.preferences.columns = 7;
    state.preferences.shortcut = Shortcut::F4;
    state.preferences.pageTransition = PageTransitionStyle::Magic;
    build(state);
    model->setPage(1);

    model->exportLayout();
    ASSERT_TRUE(panels->waitForPanel());
    const DesktopFilePanelRequest &request = panels->shown[0]->request;
    EXPECT_EQ(request.kind, DesktopFilePanelRequest::Kind::SaveFile);
    EXPECT_EQ(request.message, QStringLiteral("选择布局备份的保存位置"));
    EXPECT_EQ(request.fileName, QStringLiteral("Tilvane布局.json"));
    EXPECT_TRUE(request.jsonOnly);
    EXPECT_TRUE(request.canCreateDirectories);
    const QString path = chosen.filePath(QStringLiteral("Tilvane布局.json"));
    calls.clear();
    panels->close(QStringList {path});
    EXPECT_TRUE(calls.isEmpty()) << "a written backup leaves the launcher hidden";
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const SavedState exported = LayoutDocument::decodeOrThrow(written.readAll());
    EXPECT_EQ(exported.hidden, QStringList({appID("Books"), appID("Zed")})) << "sorted";

    // An empty model on the same folder, so what is found after the import came from the backup
    // and not from the earlier model.
    build(SavedState());
    importFrom(path);
    EXPECT_EQ(model->items(), state.items);
    EXPECT_EQ(model->itemPages(), *state.itemPages);
    EXPECT_EQ(model->hidden(), QSet<QString>(state.hidden.cbegin(), state.hidden.cend()));
    EXPECT_EQ(model->aliases(), state.aliases);
    EXPECT_EQ(model->preferences(), state.preferences);
    EXPECT_EQ(model->page(), 0);
    // The last three only, because opening the import panel has put its own entries before them.
    EXPECT_EQ(calls.mid(calls.size() - 3), QStringList({"shortcut", "icon", "show"}));
    EXPECT_EQ(LayoutDocument::decodeOrThrow(layoutBytes()).items, state.items) << "saved";
    EXPECT_TRUE(QTest::qWaitFor([this] { return *scans >= 1; }, TestWait::kDeadlineMs));
}

TEST_F(LauncherModelBackupTest, AFailedWriteBringsTheSettingsBackWithTheReason)
{
    model->exportLayout();
    ASSERT_TRUE(panels->waitForPanel());
    calls.clear();
    // The folders in this path do not exist and the export does not make them, so the write fails.
    panels->close(QStringList {chosen.filePath(QStringLiteral("missing/folder/backup.json"))});
    EXPECT_EQ(calls, QStringList {"show"});
    EXPECT_TRUE(model->showSettings());
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("导出失败："))) << model->toast()->toStdString();
}

TEST_F(LauncherModelBackupTest, ARefusedFileLeavesTheModelAndLayoutFileAsTheyWere)
{
    SavedState state;
    state.items = {appItem("Mail"), appItem("Maps")};
    state.hidden = {appID("Zed")};
    build(state);
    // Puts a layout.json on disk first; otherwise the comparison of bytes would only compare two
    // empty arrays.
    ASSERT_TRUE(model->save());
    const QByteArray before = layoutBytes();
    const QList<LayoutItem> items = model->items();
    const Preferences preferences = model->preferences();

    // One byte over the limit, the smallest size that must be refused.
    QByteArray huge(LayoutImport::kMaxFileBytes + 1, ' ');
    const struct
    {
        const char *name;
        QByteArray content;
    } rows[] = {
        {"not JSON", "<html>not a layout</html>"},
        {"another shape", R"({"items": {}, "hidden": [], "aliases": {}, "preferences": {}})"},
        {"duplicate ids",
            R"({"items": [{"id": "/X.app", "kind": "app", "title": "", "apps": []},
                          {"id": "/X.app", "kind": "app", "title": "", "apps": []}],
                "hidden": [], "aliases": {}, "preferences": {}})"},
        {"negative page",
            R"({"items": [{"id": "/X.app", "kind": "app", "title": "", "apps": []}],
                "hidden": [], "aliases": {}, "preferences": {}, "itemPages": {"/X.app": -4}})"},
        {"larger than any backup", huge},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        calls.clear();
        // Settings and toast are cleared for each row, so finding them set again is the work of
        // this import. The list of calls has neither "shortcut" nor "icon", which shows that
        // nothing was committed.
        model->setShowSettings(false);
        model->setToast(std::nullopt);
        importFrom(writeBackup(row.content));
        EXPECT_EQ(calls, QStringList({"hideOthers", "panelHide", "show"}));
        EXPECT_TRUE(model->showSettings());
        ASSERT_TRUE(model->toast().has_value());
        EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("导入失败：")))
            << model->toast()->toStdString();
        EXPECT_EQ(model->items(), items);
        EXPECT_EQ(model->preferences(), preferences);
        EXPECT_EQ(model->hidden(), QSet<QString> {appID("Zed")});
        EXPECT_EQ(layoutBytes(), before);
    }
    EXPECT_EQ(*scans, 0);
}

TEST_F(LauncherModelBackupTest, ABackupWithoutPageMapIsPlacedByPositionsOfItsOwnGrid)
{
    // The backup has no page map, so pages follow from positions in its own 6 by 5 grid of 30
    // cells: position 29 is on page 0, 30 on page 1, and 64 on page 2, as 64 / 30 is 2.
    QList<LayoutItem> items = appItems(QStringLiteral("A"), 65);
    SavedState backup;
    backup.items = items;
    backup.preferences.columns = 6;
    backup.preferences.rows = 5;
    importFrom(writeBackup(LayoutDocument::encode(backup)));
    EXPECT_EQ(model->pageForItem(appID("A29")), 0);
    EXPECT_EQ(model->pageForItem(appID("A30")), 1);
    EXPECT_EQ(model->pageForItem(appID("A64")), 2);
    EXPECT_EQ(model->pageSize(), 30);
}

TEST_F(LauncherModelBackupTest, AGridOfNoColumnsIsTakenIntoTheSettingsRange)
{
    SavedState backup;
    backup.items = appItems(QStringLiteral("A"), 20);
    // Both values lie outside the allowed range, one on each side: 0 columns become 4 and 100 rows
    // become 8. Pages are counted with the corrected 4 by 8 grid, so all 20 items fit on page 0.
    backup.preferences.columns = 0;
    backup.preferences.rows = 100;
    importFrom(writeBackup(LayoutDocument::encode(backup)));
    EXPECT_EQ(model->preferences().columns, 4);
    EXPECT_EQ(model->preferences().rows, 8);
    EXPECT_EQ(model->pageForItem(appID("A19")), 0) << "32 cells a page";
    EXPECT_FALSE(model->toast().has_value());
}

// The data folder holds no icon pictures, so an imported Custom cannot be shown here. The rows
// share one model, and each import replaces the style left by the row before.
TEST_F(LauncherModelBackupTest, TheImportedIconStyleIsOneThisMachineCanShow)
{
    const struct
    {
        const char *name;
        QByteArray stored;
        AppIconStyle expected;
    } rows[] = {
        {"custom without custom icons", "custom", AppIconStyle::Corvel},
        {"native15", "native15", AppIconStyle::Native15},
        {"default", "default", AppIconStyle::Default},
        {"unknown", "glass", AppIconStyle::Corvel},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The quotation marks next to the raw string delimiters belong to the JSON, so the stored
        // name lands between quotes.
        importFrom(
            writeBackup(R"({"items": [], "hidden": [], "aliases": {}, "preferences": {"appIconStyle": ")"
                + row.stored + R"("}})"));
        EXPECT_EQ(model->preferences().appIconStyle, row.expected);
    }
}

// The fixture keeps the panels alive after the model is gone. `calls` still holds just the two
// entries from opening the panel: no import and no show follow the late answer.
TEST_F(LauncherModelBackupTest, APanelClosedAfterTheModelWentDoesNothing)
{
    model->importLayout();
    ASSERT_TRUE(panels->waitForPanel());
    model.reset();
    panels->close(QStringList {writeBackup("{}")});
    EXPECT_EQ(calls, QStringList({"hideOthers", "panelHide"}));
}

} // namespace
