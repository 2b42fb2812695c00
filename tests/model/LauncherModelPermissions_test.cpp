/*
 * Drives a LauncherModel through fakes to check its system permissions: the probe of other
 * applications' data folders, the launch-at-login toggle and the permission centre. The fixture's
 * build() makes a new model that shares the login item, the workspace and the stored defaults with
 * the one before, so calling it twice plays two starts of the program. Scans and probes finish
 * through the event loop, so a test starts one and then waits with mergeScan() or waitForProbe()
 * before it looks at the result. Two tests put a real AutostartLoginItem behind the model and
 * compare the desktop entry on disk.
 */
#include "FakeLoginItem.h"
#include "FixtureFiles.h"
#include "LauncherModelFixtures.h"
#include "LauncherModelTestAccess.h"
#include "platform/FileError.h"
#include "platform/LaunchWorkspace.h"
#include "platform/LoginItem.h"
#include "platform/LoginItemService.h"
#include "platform/MainBundle.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "support/ProgramCopies.h"
#include "support/TestFiles.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcherBase>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace fixtures;
using Access = LauncherModelTestAccess;

namespace {

class RecordingWorkspace final : public LaunchWorkspace
{
public:
    void openApplication(const QString &) override { }
    void revealInFileManager(const QString &path) override { revealed.append(path); }
    QStringList revealed;
};

// The user defaults of this test binary's home, emptied before and after each test.
void clearDefaults()
{
    const auto defaults = UserDefaults::open();
    for (const QString &key : {UserDefaults::kStartupSystemPermissionPromptRequested,
             UserDefaults::kLaunchAtLoginDefaultApplied, UserDefaults::kPreviewLaunchAtLogin})
        defaults->remove(key);
    defaults->sync();
}

bool storedDefault(const QString &key)
{
    return UserDefaults::open()->value(key).toBool();
}

class LauncherModelPermissionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearDefaults();
        build();
    }
    void TearDown() override
    {
        model.reset();
        MainBundle::setPathForTesting(std::nullopt);
        clearDefaults();
    }

    // Plays a start of the program with an empty SavedState. Call it again after changing
    // something the model reads while it is constructed, such as loginItem->enabled.
    void build()
    {
        // Ends the old model before the new one is made. The assignment below alone would
        // construct the new one first and have two alive at once.
        model.reset();
        LauncherModelServices services;
        services.loginItem = loginItem;
        services.workspace = workspace;
        // Captures the address of the list and copies it when a scan runs, so a test can fill
        // `scanned` after build() and before mergeScan().
        services.scanApplications = [records = &scanned](const QStringList &) { return *records; };
        // Settings::None is decided here, by leaving the function empty, and so needs a new
        // build() to take effect. Start and Fail are told apart when the function is called.
        if (settings != Settings::None)
            services.openPermissionSettings = [this] {
                calls.append(QStringLiteral("settings"));
                return settings == Settings::Start;
            };
        // The false keeps the model from scanning by itself, so there is no catalogue until a test
        // sets records or calls mergeScan().
        model = std::make_unique<LauncherModel>(
            SavedState(), false, LauncherModel::PersistOperation(), QString(), services);
        model->onHide = [this] { calls.append(QStringLiteral("hide")); };
    }

    // Runs a scan and waits until it has been merged and whatever the merge started (a probe)
    // has delivered.
    void mergeScan()
    {
        model->scanApps();
        // Counting watchers rather than scans covers a probe that the merge starts, since it has a
        // watcher of its own. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return runningTasks() == 0; }, TestWait::kDeadlineMs));
        QCoreApplication::processEvents();
        ASSERT_TRUE(Access::initialAppScanCompleted(*model));
    }
    void waitForProbe()
    {
        // Leaves at once when no probe runs, because NotChecked also differs from Checking.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return model->appDataAccessStatus() != AppDataAccessStatus::Checking; },
                TestWait::kDeadlineMs));
    }
    // Scans and probes that have not delivered yet: each has a watcher until it delivered.
    qsizetype runningTasks() const
    {
        return model->findChildren<QFutureWatcherBase *>(Qt::FindDirectChildrenOnly).size();
    }

    QList<AppRecord> scanned;
    std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    QStringList calls;
    // What the desktop's permission settings do when opened.
    enum class Settings { None, Start, Fail } settings = Settings::Start;
    // Declared last and so destroyed first: the callbacks given to it point at `scanned`, `calls`
    // and `settings`.
    std::unique_ptr<LauncherModel> model;
};

AppRecord withBundleID(const QString &name, const QString &bundleID)
{
    AppRecord r = record(name);
    r.bundleID = bundleID;
    return r;
}

TEST_F(LauncherModelPermissionsTest, ARequestWhileAProbeRunsStartsNoOther)
{
    model->requestAppDataAccess();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::Checking);
    model->requestAppDataAccess();
    // No event has been processed since the first request, so a probe that was already done would
    // still have its watcher and be counted.
    EXPECT_EQ(runningTasks(), 1);
    waitForProbe();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::NoContainer) << "nothing to probe";
    // A finished probe can be asked again.
    model->requestAppDataAccess();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::Checking);
    waitForProbe();
}

TEST_F(LauncherModelPermissionsTest, TheCatalogueIsProbedInCodePointOrderWithoutTheLaunchersOwnIdentifier)
{
    const QString containers = QDir::homePath() + QStringLiteral("/.var/app/");
    QTemporaryDir root;
    MainBundle::setPathForTesting(makeFakeBundle(root.path(), QStringLiteral("Tilvane.app"),
        PropertyList::serialize(
            {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("local.vantor.tilvane")}},
            PropertyList::Format::Xml)));
    // The launcher's own container could be listed; it must not decide.
    TestFiles::makeFolder(containers + QStringLiteral("local.vantor.tilvane"));
    // Both records drop out, one for being the launcher's and one for its empty identifier, so no
    // candidate is left although a folder exists.
    model->setRecords(catalogue({withBundleID("Own", "local.vantor.tilvane"), withBundleID("NoID", "")}));
    model->requestAppDataAccess();
    waitForProbe();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::NoContainer);

    // "b.empty" has an empty folder; "a.absent" (first in order) has none.
    TestFiles::makeFolder(containers + QStringLiteral("b.empty"));
    // Sorted and without repeats, the candidates are a.absent and b.empty. The missing folder of
    // the first does not end the probe with NoContainer; it goes on to the second, whose empty but
    // readable folder gives Allowed.
    model->setRecords(catalogue({withBundleID("B", "b.empty"), withBundleID("A", "a.absent"),
        withBundleID("B2", "b.empty"), withBundleID("Own", "local.vantor.tilvane")}));
    model->requestAppDataAccess();
    waitForProbe();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::Allowed);
    // The home is shared with the tests that follow, and a folder left here could turn their
    // NoContainer into Allowed.
    QDir(containers).removeRecursively();
}

TEST_F(LauncherModelPermissionsTest, TheFirstRunProbeWaitsForTheFirstMergeAndHappensOnce)
{
    scanned = {withBundleID("Mail", "com.example.mail")};
    model->requestFirstLaunchSystemPermissionsIfNeeded();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::NotChecked) << "no catalogue yet";
    EXPECT_FALSE(storedDefault(UserDefaults::kStartupSystemPermissionPromptRequested));

    mergeScan();
    EXPECT_TRUE(storedDefault(UserDefaults::kStartupSystemPermissionPromptRequested));
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::NoContainer) << "probed after the merge";

    // The application gets a data folder: a probe now would say Allowed. Neither a later scan
    // nor a repeated request probes again in this process...
    const QString container = QDir::homePath() + QStringLiteral("/.var/app/com.example.mail");
    TestFiles::makeFolder(container);
    mergeScan();
    model->requestFirstLaunchSystemPermissionsIfNeeded();
    EXPECT_EQ(runningTasks(), 0);
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::NoContainer);
    // ...nor at the next start.
    build();
    // A new model has no memory of the probe, so it is the stored flag that holds this request
    // back, also through the merge that follows.
    model->requestFirstLaunchSystemPermissionsIfNeeded();
    mergeScan();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::NotChecked);
    QDir(container).removeRecursively();
}

TEST_F(LauncherModelPermissionsTest, AFirstRunRequestAfterTheFirstMergeProbesAtOnce)
{
    // `scanned` is empty here: a merge that finds no application still counts as the first one, so
    // the request need not wait for a catalogue with entries.
    mergeScan();
    model->requestFirstLaunchSystemPermissionsIfNeeded();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::Checking);
    waitForProbe();
}

// The stored flag marks a request that was carried out, not one that was made. Setting it in the
// request itself would lose the probe for good if the program ended before its first merge.
TEST_F(LauncherModelPermissionsTest, AStartThatEndsWhileTheRequestWaitsAsksAgainNextTime)
{
    model->requestFirstLaunchSystemPermissionsIfNeeded();
    build(); // the process ended before its first scan
    EXPECT_FALSE(storedDefault(UserDefaults::kStartupSystemPermissionPromptRequested));
    model->requestFirstLaunchSystemPermissionsIfNeeded();
    mergeScan();
    EXPECT_TRUE(storedDefault(UserDefaults::kStartupSystemPermissionPromptRequested));
    waitForProbe();
}

// The toggle shows what the login item ended up with, not the wish. In "failed to turn off" the
// wish is false, but unregistering fails, so the toggle stays true, the toast carries the reason
// and the default is not marked as applied.
TEST_F(LauncherModelPermissionsTest, LaunchAtLoginShowsWhatIsInForceAndSaysWhyNot)
{
    const struct
    {
        const char *name;
        bool wanted;
        bool enabledBefore;
        // Nothing fails here, but the entry has no effect until the user confirms it. The toggle
        // stays off, a toast asks for the confirmation, and the default still counts as applied.
        bool needsApproval;
        std::optional<QString> failure;
        bool shown;
        std::optional<QString> toast;
        // False after a failure, which leaves applyDefaultLaunchAtLogin() free to try again at the
        // next start.
        bool defaultApplied;
    } rows[] = {
        {"on", true, false, false, std::nullopt, true, std::nullopt, true},
        {"off", false, true, false, std::nullopt, false, std::nullopt, true},
        {"held back for approval", true, false, true, std::nullopt, false,
            QStringLiteral("请在系统设置的登录项中确认Tilvane"), true},
        {"failed", true, false, false, QStringLiteral("磁盘已满"), false,
            QStringLiteral("无法更新登录项：磁盘已满"), false},
        {"failed to turn off", false, true, false, QStringLiteral("权限不足"), true,
            QStringLiteral("无法更新登录项：权限不足"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        clearDefaults();
        loginItem->enabled = row.enabledBefore;
        loginItem->needsApproval = row.needsApproval;
        loginItem->failure = row.failure;
        build();
        EXPECT_EQ(model->launchAtLogin(), row.enabledBefore) << "read at start";
        model->setLaunchAtLogin(row.wanted);
        EXPECT_EQ(model->launchAtLogin(), row.shown);
        EXPECT_EQ(model->toast(), row.toast);
        EXPECT_EQ(storedDefault(UserDefaults::kLaunchAtLoginDefaultApplied), row.defaultApplied);
    }
}

TEST_F(LauncherModelPermissionsTest, TheDefaultTurnsLaunchAtLoginOnOncePerUser)
{
    model->applyDefaultLaunchAtLogin();
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_EQ(loginItem->calls, QStringList {"register"});
    // The user turns it off: it stays off at the next start.
    model->setLaunchAtLogin(false);
    // The flag is already stored, so the default is not applied over the user's choice; a second
    // "register" in the list would show that it was.
    build();
    model->applyDefaultLaunchAtLogin();
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_EQ(loginItem->calls, QStringList({"register", "unregister"}));

    // Already in force: marked as applied without registering.
    clearDefaults();
    loginItem->enabled = true;
    loginItem->calls.clear();
    build();
    model->applyDefaultLaunchAtLogin();
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_TRUE(loginItem->calls.isEmpty());
    EXPECT_TRUE(storedDefault(UserDefaults::kLaunchAtLoginDefaultApplied));

    // A failed registration is tried again, with its message, at the next start.
    clearDefaults();
    loginItem->enabled = false;
    loginItem->failure = QStringLiteral("只读文件系统");
    for (int start = 0; start < 2; ++start) {
        build();
        model->applyDefaultLaunchAtLogin();
        EXPECT_EQ(model->toast(), QStringLiteral("无法更新登录项：只读文件系统"));
    }
    EXPECT_EQ(loginItem->calls, QStringList({"register", "register"}));
}

TEST_F(LauncherModelPermissionsTest, APreviewKeepsItsChoiceInItsDefaultsAndNeverTouchesTheEntry)
{
    QTemporaryDir root;
    MainBundle::setPathForTesting(makeFakeBundle(root.path(), QStringLiteral("Tilvane.app"),
        PropertyList::serialize({{QStringLiteral("VantorPreview"), true}}, PropertyList::Format::Xml)));
    // The model from SetUp() was made before the bundle was in place, so a new one is needed to
    // start as a preview.
    build();
    model->applyDefaultLaunchAtLogin();
    EXPECT_TRUE(model->launchAtLogin()) << "nothing stored means on";
    model->setLaunchAtLogin(false);
    build();
    model->applyDefaultLaunchAtLogin();
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_TRUE(loginItem->calls.isEmpty());
    // And it makes no first-run request.
    model->requestFirstLaunchSystemPermissionsIfNeeded();
    // A request that was kept waiting would be carried out by this merge, so NotChecked after it
    // shows that none was made.
    mergeScan();
    EXPECT_EQ(model->appDataAccessStatus(), AppDataAccessStatus::NotChecked);
}

TEST(LauncherModelLoginEntry, AProgramPathNoEntryCanCarryBecomesTheLoginToast)
{
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("autostart/local.vantor.tilvane.desktop"));
    LauncherModelServices services;
    // In a desktop entry a line break ends the value, so the rest of this path would be read as a
    // second Exec key. The path is refused before the entry is written, which is why the file does
    // not exist afterwards.
    services.loginItem = std::make_shared<AutostartLoginItem>(QStringLiteral("/opt/a\nExec=/bin/evil"), file);
    LauncherModel model(SavedState(), false, LauncherModel::PersistOperation(), QString(), services);
    model.setLaunchAtLogin(true);
    EXPECT_FALSE(model.launchAtLogin());
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_TRUE(model.toast()->startsWith(QStringLiteral("无法更新登录项：程序路径含有换行符")));
    EXPECT_FALSE(QFile::exists(file));

    // A path with a space, a per cent sign and a quote is written so that it comes back whole.
    const QString awkward = config.filePath(QStringLiteral("a b/100%/\"q\"/tilvane"));
    ASSERT_TRUE(writeFixtureFile(awkward, "#!/bin/sh\n", QFile::ExeOwner));
    services.loginItem = std::make_shared<AutostartLoginItem>(awkward, file);
    LauncherModel other(SavedState(), false, LauncherModel::PersistOperation(), QString(), services);
    other.setLaunchAtLogin(true);
    EXPECT_TRUE(other.launchAtLogin());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The per cent sign is doubled, as a single one starts a field code. A quote inside the quoted
    // argument needs a backslash, and the string rules of desktop entries double that backslash,
    // so "q" is written as \\"q\\".
    const QByteArray exec
        = "Exec=\"" + QFile::encodeName(config.path()) + "/a b/100%%/\\\\\"q\\\\\"/tilvane\"\n";
    EXPECT_TRUE(written.readAll().contains(exec));
    other.setLaunchAtLogin(false);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(other.launchAtLogin());
}

// The start of an installed or a build folder's copy with the user's real autostart entry:
// the entry follows the copy the user keeps, an entry the user switched off stays as it is,
// and the toggle shows whether a copy that exists starts at login.
TEST_F(LauncherModelPermissionsTest, TheLoginEntryFollowsTheCopyTheUserKeeps)
{
    QTemporaryDir root;
    ASSERT_TRUE(ProgramCopies::markBuildFolder(root.filePath(QStringLiteral("clone/build"))));
    const QString built = ProgramCopies::write(root.filePath(QStringLiteral("clone/build")));
    const QString installed = ProgramCopies::write(root.filePath(QStringLiteral("home/.local/lib/tilvane")));
    const QString gone
        = root.filePath(QStringLiteral("deleted clone/build/Tilvane.app/Contents/MacOS/tilvane"));
    ASSERT_FALSE(built.isEmpty());
    ASSERT_FALSE(installed.isEmpty());
    const QString file = root.filePath(QStringLiteral("config/autostart/local.vantor.tilvane.desktop"));
    // Names a copy that exists, so the last key is the one reason for the toggle to be off.
    const QByteArray switchedOff = "[Desktop Entry]\nType=Application\nExec=\"" + QFile::encodeName(built)
        + "\"\nX-GNOME-Autostart-enabled=false\n";
    // An entry is rewritten when its copy is gone, or when it names a build folder's copy and an
    // installed one runs. With `built` in the entry and `installed` running, the toggle is on at
    // the start and the entry then changes to `installed`; the other way round the entry stays.
    const struct
    {
        const char *name;
        std::optional<QByteArray> entry; // none: no file
        bool defaultTaken; // an earlier start applied the default or the user decided
        QString running;
        bool shownAtStart; // the toggle before the default's step
        std::optional<QByteArray> entryAfter; // none: no file
        bool shown;
    } rows[] = {
        {"first start ever", std::nullopt, false, built, false, LoginItem::entryText(built), true},
        {"the user switched it off in the settings", std::nullopt, true, installed, false, std::nullopt,
            false},
        {"the named copy is gone", LoginItem::entryText(gone), true, installed, false,
            LoginItem::entryText(installed), true},
        {"the named copy is gone, a build folder's copy runs", LoginItem::entryText(gone), true, built, false,
            LoginItem::entryText(built), true},
        {"the named copy is gone before the default was taken", LoginItem::entryText(gone), false, installed,
            false, LoginItem::entryText(installed), true},
        {"a build folder's copy, then an installed copy", LoginItem::entryText(built), true, installed, true,
            LoginItem::entryText(installed), true},
        {"an installed copy, then a build folder's copy", LoginItem::entryText(installed), true, built, true,
            LoginItem::entryText(installed), true},
        {"switched off on the desktop, an installed copy runs", switchedOff, true, installed, false,
            switchedOff, false},
        {"switched off on the desktop before the default was taken", switchedOff, false, installed, false,
            switchedOff, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        clearDefaults();
        QFile::remove(file);
        if (row.entry)
            ASSERT_TRUE(writeFixtureFile(file, *row.entry));
        if (row.defaultTaken) {
            const auto defaults = UserDefaults::open();
            defaults->setValue(UserDefaults::kLaunchAtLoginDefaultApplied, true);
            defaults->sync();
        }
        LauncherModelServices services;
        services.loginItem = std::make_shared<AutostartLoginItem>(row.running, file);
        LauncherModel model(SavedState(), false, LauncherModel::PersistOperation(), QString(), services);
        EXPECT_EQ(model.launchAtLogin(), row.shownAtStart);

        model.applyDefaultLaunchAtLogin();
        EXPECT_EQ(model.launchAtLogin(), row.shown);
        EXPECT_EQ(model.toast(), std::nullopt);
        // Holds in every row, also where the entry was switched off: that counts as the user's
        // decision, so the default will not be tried again.
        EXPECT_TRUE(storedDefault(UserDefaults::kLaunchAtLoginDefaultApplied)) << "taken, or decided";
        if (row.entryAfter)
            EXPECT_EQ(readFixtureFile(file), *row.entryAfter);
        else
            EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(LauncherModelPermissionsTest, ALoginItemThatCannotFollowThisCopySaysWhyOnce)
{
    // With this set the model asks the login item to follow this copy, and a failure there ends
    // the step without a "register".
    loginItem->leftForAnotherCopy = true;
    loginItem->failure = QStringLiteral("只读文件系统");
    build();
    model->applyDefaultLaunchAtLogin();
    EXPECT_EQ(model->toast(), QStringLiteral("无法更新登录项：只读文件系统"));
    EXPECT_EQ(loginItem->calls, QStringList {"follow"}) << "no registration failing the same way";
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_FALSE(storedDefault(UserDefaults::kLaunchAtLoginDefaultApplied));

    // Once it can be written, this copy takes it over and with it the default.
    loginItem->failure.reset();
    loginItem->calls.clear();
    build();
    model->applyDefaultLaunchAtLogin();
    EXPECT_EQ(loginItem->calls, QStringList {"follow"});
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_TRUE(storedDefault(UserDefaults::kLaunchAtLoginDefaultApplied));
}

TEST_F(LauncherModelPermissionsTest, ThePermissionCentreAndTheSettingsPageItOpens)
{
    model->setShowSettings(true);
    model->openPermissionCenter();
    EXPECT_FALSE(model->showSettings());
    EXPECT_TRUE(model->showPermissionCenter());
    EXPECT_TRUE(model->canOpenPermissionSettings());
    model->openFullDiskAccessSettings();
    EXPECT_FALSE(model->showPermissionCenter());
    EXPECT_EQ(calls, QStringList({"settings", "hide"})) << "the launcher steps aside once they run";

    calls.clear();
    model->showPermissionApplicationInFinder();
    EXPECT_EQ(calls, QStringList {"hide"});
    // Without a bundle there is no application folder to point at, so the path of the executable
    // is revealed instead.
    EXPECT_EQ(workspace->revealed, QStringList {QCoreApplication::applicationFilePath()})
        << "outside a bundle";

    model->setShowPermissionCenter(true);
    model->closePermissionCenter();
    EXPECT_FALSE(model->showPermissionCenter());
}

TEST_F(LauncherModelPermissionsTest, SettingsThatCannotStartOrDoNotExistNeverJustHideTheLauncher)
{
    const struct
    {
        const char *name;
        Settings settings;
        bool offered;
        QStringList calls;
        std::optional<QString> toast;
    } rows[] = {
        {"settings that fail to start", Settings::Fail, true, {"settings"},
            QStringLiteral("无法打开系统设置")},
        {"a desktop without such settings", Settings::None, false, {}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        settings = row.settings;
        build();
        calls.clear();
        EXPECT_EQ(model->canOpenPermissionSettings(), row.offered);
        model->openPermissionCenter();
        model->openFullDiskAccessSettings();
        EXPECT_FALSE(model->showPermissionCenter());
        // With Settings::Fail the list holds "settings" but no "hide", so the launcher stays in
        // view with its toast. With None neither is called, and the centre just closes.
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(model->toast(), row.toast);
    }
}

} // namespace
