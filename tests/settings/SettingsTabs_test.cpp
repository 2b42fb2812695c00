/*
 * Drives the applications and data tabs by clicking their buttons, then checks the texts they show
 * and the state of the model behind them. A templated fixture opens one tab over a model that
 * counts saves and scans, so a test can tell how often an action wrote or scanned. The model
 * changes at once, but the rows follow in a later sync pass, so tests settle before they look at
 * rows again. The static text functions of the data tab are checked from tables, without a window.
 */
#include "SettingsTestSupport.h"
#include "settings/ApplicationsTab.h"
#include "settings/DataTab.h"
#include "support/Waiting.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The path doubles as the identifier: "Zed" gives "/Applications/Zed.app". Hidden sets, layout
// items and records must all build it here to refer to the same application.
QString appID(const QString &name)
{
    return QStringLiteral("/Applications/") + name + QStringLiteral(".app");
}

// Records keyed by their identifier; a name given twice leaves one record. An application left out
// of the list counts as not installed, which the "Gone" case uses.
QHash<QString, AppRecord> catalogue(const QStringList &names)
{
    QHash<QString, AppRecord> records;
    for (const QString &name : names)
        records.insert(appID(name), AppRecord(appID(name), name, QString(), QDateTime()));
    return records;
}

// One tab of the panel shown in a window over a counting model.
template <typename Tab> class TabTest : public ::testing::Test
{
protected:
    void open(const SavedState &state, const QHash<QString, AppRecord> &records = {})
    {
        counting = std::make_unique<CountingModel>(state);
        // The records are set before the tab is built, so its first rows can already show names.
        counting->model->setRecords(records);
        window = std::make_unique<QWidget>();
        window->resize(568, 900);
        // The data tab is built without the sync. With if constexpr the branch not taken is never
        // instantiated, so a tab type needs only the constructor used for it.
        if constexpr (std::is_same_v<Tab, DataTab>)
            tab = new Tab(*counting->model, window.get());
        else
            tab = new Tab(*counting->model, *counting->sync, window.get());
        tab->resize(568, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    LauncherModel &model() { return *counting->model; }

    // Member order matters: the window is destroyed first and deletes the tab, its child, before
    // the model goes.
    std::unique_ptr<CountingModel> counting;
    std::unique_ptr<QWidget> window;
    Tab *tab = nullptr;
};

using ApplicationsTabTest = TabTest<ApplicationsTab>;
using DataTabTest = TabTest<DataTab>;

TEST_F(ApplicationsTabTest, ListsTheFoldersAndTheHiddenApplicationsInCodePointOrder)
{
    SavedState state;
    state.preferences.customDirectories = {"/opt/tools", "/srv/apps"};
    // "Gone" is no longer installed: it shows its file name. "Émile" sorts after every
    // Latin letter, "中文" after it; capitals come before lower case.
    state.hidden = {appID("apple"), appID("中文"), appID("Zed"), appID("Émile"), appID("Gone")};
    state.aliases = {{appID("Zed"), "Zed"}};
    open(state, catalogue({"apple", "中文", "Zed", "Émile"}));

    // Seven texts come first, then a name and a button for each of the five hidden applications: 7
    // + 5 × 2 = 17. The tool buttons in the folder rows add nothing, as buttons without text are
    // skipped.
    EXPECT_EQ(shownTexts(tab),
        (QStringList {"应用来源", "添加文件夹…",
            "自动扫描 /Applications、~/Applications 和系统应用；每 20 秒检查新增应用。", "/opt/tools",
            "/srv/apps", "已隐藏应用（5）", "立即刷新", "Gone", "显示", "Zed", "显示", "apple", "显示",
            "Émile", "显示", "中文", "显示"}));
    EXPECT_EQ(tab->folderRows().size(), 2);
    EXPECT_EQ(tab->hiddenRowWidgets().size(), 5);
}

TEST_F(ApplicationsTabTest, WithNothingHiddenItSaysSo)
{
    open(SavedState());
    EXPECT_EQ(shownTexts(tab),
        (QStringList {"应用来源", "添加文件夹…",
            "自动扫描 /Applications、~/Applications 和系统应用；每 20 秒检查新增应用。", "已隐藏应用（0）",
            "立即刷新", "没有隐藏的应用"}));
}

TEST_F(ApplicationsTabTest, ALongPathIsCutInTheMiddle)
{
    SavedState state;
    // 16 + 40 + 12 = 68 characters, far too wide for the 260 points the tab is given below.
    const QString path
        = QStringLiteral("/very/long/path/") + QString(40, u'x') + QStringLiteral("/last-folder");
    state.preferences.customDirectories = {path};
    open(state);
    tab->resize(260, 900);
    counting->settle();
    const QList<QLabel *> labels = tab->folderRows().first()->findChildren<QLabel *>();
    // Takes the first label that has a text, as a row may also hold labels without one.
    const auto shown
        = std::find_if(labels.cbegin(), labels.cend(), [](const QLabel *l) { return !l->text().isEmpty(); });
    ASSERT_NE(shown, labels.cend());
    EXPECT_TRUE((*shown)->text().startsWith(QStringLiteral("/very"))) << (*shown)->text().toStdString();
    EXPECT_TRUE((*shown)->text().endsWith(QStringLiteral("last-folder"))) << (*shown)->text().toStdString();
    EXPECT_TRUE((*shown)->text().contains(u'…'));
}

TEST_F(ApplicationsTabTest, RemovingAFolderDropsEveryCopyCommitsAndScans)
{
    SavedState state;
    // The repeated folder gets a row of its own, hence three rows. One click must remove both
    // copies with a single save, not one save per copy.
    state.preferences.customDirectories = {"/opt/tools", "/srv/apps", "/opt/tools"};
    open(state);
    ASSERT_EQ(tab->folderRows().size(), 3);
    clickButton(tab->folderRows().first()->findChild<QToolButton *>());
    EXPECT_EQ(model().preferences().customDirectories, QStringList {"/srv/apps"});
    EXPECT_EQ(counting->saves(), 1);
    // The scan does not have to be finished when the click returns, so its counter is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counting->scans() == 1; }, TestWait::kDeadlineMs));
    counting->settle();
    EXPECT_EQ(tab->folderRows().size(), 1);
}

TEST_F(ApplicationsTabTest, ShowingAHiddenApplicationAndRefreshing)
{
    SavedState state;
    state.items = {LayoutItem::app(appID("apple")), LayoutItem::app(appID("Zed"))};
    state.hidden = {appID("apple"), appID("Zed")};
    open(state, catalogue({"apple", "Zed"}));
    // The second row is apple's: "Zed" sorts first.
    clickButton(tab->hiddenRowWidgets()[1]->findChild<QPushButton *>());
    EXPECT_EQ(model().hidden(), QSet<QString> {appID("Zed")});
    // Only a lower bound: the number of saves is not fixed for this action.
    EXPECT_GE(counting->saves(), 1);
    counting->settle();
    EXPECT_EQ(tab->hiddenRowWidgets().size(), 1);
    EXPECT_TRUE(shownTexts(tab).contains(QStringLiteral("已隐藏应用（1）")));

    clickButton(tab->refreshButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return counting->scans() == 1; }, TestWait::kDeadlineMs));
}

TEST_F(ApplicationsTabTest, AddingFoldersListsTheChosenOnes)
{
    open(SavedState());
    clickButton(tab->addFolderButton());
    ASSERT_TRUE(counting->panels->waitForPanel());
    const DesktopFilePanelRequest &request = counting->panels->shown[0]->request;
    EXPECT_EQ(request.kind, DesktopFilePanelRequest::Kind::ChooseFolders);
    EXPECT_EQ(request.message, QStringLiteral("选择包含应用的文件夹"));
    // Closing the fake panel with a list stands for the user's choice. Both folders arrive
    // together and cost one save.
    counting->panels->close(QStringList {QStringLiteral("/opt/新应用"), QStringLiteral("/srv/apps")});
    counting->settle();
    ASSERT_EQ(tab->folderRows().size(), 2);
    EXPECT_EQ(counting->saves(), 1);
    EXPECT_TRUE(shownTexts(tab->folderRows().first()).contains(QStringLiteral("/opt/新应用")));
}

// The number 3 could be converted to the text "3", yet the fallback 1.2 is expected: a version
// counts only if it is stored as text.
TEST(DataTab, TheVersionFollowsTheBundle)
{
    const struct
    {
        const char *name;
        QVariantMap info;
        QString title;
    } rows[] = {
        {"a version", {{"CFBundleShortVersionString", "2.0.1"}}, "Tilvane · Corvel版 2.0.1"},
        {"no version", {}, "Tilvane · Corvel版 1.2"},
        {"not a text", {{"CFBundleShortVersionString", 3}}, "Tilvane · Corvel版 1.2"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DataTab::versionTitle(row.info), row.title);
    }
}

// A path under the home is shortened to "~", and one elsewhere stays whole. A preview ignores the
// data home and uses its project folder. With "/" as the home nothing is shortened, although every
// absolute path begins with it.
TEST(DataTab, TheDataLocationBeginsAtTheHome)
{
    const QVariantMap preview {{"VantorPreview", true}, {"VantorProject", "/home/u/src/tilvane"}};
    const struct
    {
        const char *name;
        QVariantMap info;
        QString home;
        QString dataHome;
        QString line;
    } rows[] = {
        {"installed", {}, "/home/u", "/home/u/.local/share",
            "数据位置：~/.local/share/Tilvane-Corvel版/layout.json"},
        {"elsewhere", {}, "/home/u", "/data/u", "数据位置：/data/u/Tilvane-Corvel版/layout.json"},
        {"preview", preview, "/home/u", "/home/u/.local/share",
            "数据位置：~/src/tilvane/build/preview-data/layout.json"},
        {"home is the root", {}, "/", "/.local/share",
            "数据位置：/.local/share/Tilvane-Corvel版/layout.json"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DataTab::dataLocation(row.info, row.home, row.dataHome), row.line);
    }
}

TEST_F(DataTabTest, ListsItsRowsAndActs)
{
    SavedState state;
    // Stored as b, a, so that sorting by name visibly changes the first item.
    state.items = {LayoutItem::app(appID("b")), LayoutItem::app(appID("a"))};
    open(state, catalogue({"a", "b"}));
    const QStringList texts = shownTexts(tab);
    // Must stop the test on a mismatch, since fixed positions are read below: 7 texts, then 3
    // checked one by one, then 3 more.
    ASSERT_EQ(texts.size(), 13) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts.mid(0, 7),
        (QStringList {"布局备份", "导出或导入应用排序、文件夹、别名、隐藏列表和设置。", "导出布局…",
            "导入布局…", "整理", "按名称重排全部应用", "此操作会解散文件夹；可以先导出布局备份。"}));
    EXPECT_TRUE(texts[7].startsWith(QStringLiteral("Tilvane · Corvel版 ")));
    EXPECT_EQ(texts[8], QStringLiteral("所有布局与偏好只保存在本机。"));
    // Holds only where the data home of the account running the test lies under its home
    // directory.
    EXPECT_TRUE(texts[9].startsWith(QStringLiteral("数据位置：~/"))) << texts[9].toStdString();
    EXPECT_TRUE(texts[9].endsWith(QStringLiteral("/Tilvane-Corvel版/layout.json")));
    EXPECT_EQ(texts.mid(10),
        (QStringList {"权限", "打开权限管理…", "查看应用数据访问状态，并按需打开 macOS 权限设置。"}));

    // The backup buttons ask for their standalone panels.
    clickButton(tab->exportButton());
    ASSERT_TRUE(counting->panels->waitForPanel());
    EXPECT_EQ(counting->panels->shown[0]->request.message, QStringLiteral("选择布局备份的保存位置"));
    counting->panels->close(std::nullopt);
    clickButton(tab->importButton());
    // Closed panels stay in the list, so the import panel is the second one, at index 1.
    ASSERT_TRUE(counting->panels->waitForPanel(2));
    EXPECT_EQ(counting->panels->shown[1]->request.message,
        QStringLiteral("选择要导入的Tilvane布局备份文件（JSON）"));
    counting->panels->close(std::nullopt);

    clickButton(tab->organizeButton());
    EXPECT_EQ(model().items().first().id, appID("a"));
    // Counted since the tab was opened, so this also shows that the two cancelled panels saved
    // nothing.
    EXPECT_EQ(counting->saves(), 1);

    // Set first, so that finding it false afterwards proves the click closed the settings.
    model().setShowSettings(true);
    clickButton(tab->permissionButton());
    EXPECT_FALSE(model().showSettings());
    EXPECT_TRUE(model().showPermissionCenter());
}

} // namespace
