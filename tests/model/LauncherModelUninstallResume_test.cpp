/*
 * Runs the uninstall flow through a real model and follows the file that carries an unfinished
 * removal across a restart. A test starts a model, lets the queued and background work settle, and
 * then compares the report, the plan and the file on disk. Starting a second model in the same
 * temporary home stands for the restart. Other tests put a prepared file, or a folder, in that
 * place before the start, because the model restores its state while starting. The last test uses
 * the real engine on temporary folders, with a recorder in place of the administrator shell.
 */
#include "FixtureFiles.h"
#include "UninstallFlowFixture.h"
#include "platform/BackgroundTask.h"
#include "platform/Trash.h"
#include "uninstall/FileStatus.h"
#include "uninstall/PendingUninstall.h"
#include "uninstall/RemovalEnvironment.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace fixtures;

namespace {

// The application's ID is also its path, which is why it can be turned into a file URL below.
const QString kPaint = appID(QStringLiteral("Paint"));

// A live model (it restores and writes the resume file) in a temporary home, on the fake
// engine unless a test hands it another.
class UninstallResumeTest : public ::testing::Test
{
protected:
    UninstallResumeTest()
    {
        scanner.setRecords({record(QStringLiteral("Paint")), record(QStringLiteral("Notes"))});
    }

    // Returns after settling, so the start-up work is finished when a test looks at the model. The
    // services come from the fixture's members, so a later call meets the same home, scanner and
    // fake engine.
    std::unique_ptr<LauncherModel> start(std::optional<UninstallEngine> uninstallEngine = std::nullopt)
    {
        LauncherModelServices services;
        services.uninstallEngine = uninstallEngine.value_or(engine.engine());
        services.scheduleDelayedCall = delayed.scheduler();
        services.scanApplications = scanner.operation();
        auto model = std::make_unique<LauncherModel>(
            SavedState(), true, writes.operation(), home.dataDirectory(), services);
        model->setPresentationWindow(&window);
        settle();
        return model;
    }

    void settle()
    {
        for (int round = 0; round < 1000; ++round) {
            // Waits for the workers first, since their results reach the model as events. Events
            // are processed twice because handling one can post another.
            BackgroundTask::pool()->waitForDone();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // Runs at most one delayed call a round, because that call may start new background
            // work that the next round has to wait for. The loop ends only when no call ran, no
            // worker is active and the queue is empty.
            if (!delayed.runNext() && BackgroundTask::pool()->activeThreadCount() == 0
                && delayed.calls->isEmpty())
                return;
        }
        // The limit of 1000 rounds turns work that keeps rescheduling itself into a failure
        // instead of a hang. FAIL leaves only this function, so the calling test goes on.
        FAIL() << "the flow did not settle";
    }

    // Uninstalls Paint with the fake engine, whose removal leaves one denied path.
    void uninstallWithDeniedPath(LauncherModel &model)
    {
        // The plan has to be in place before the request, and the report before the confirmation,
        // since the fake engine answers each step from this state.
        engine.state->plan.entries = {entry(kPaint, RemovalEntry::Category::Application),
            entry(home.path() + QStringLiteral("/Library/Containers/com.paint"),
                RemovalEntry::Category::Container)};
        engine.state->plan.home = QUrl::fromLocalFile(home.path());
        model.requestUninstall(kPaint);
        settle();
        RemovalReport report;
        report.applicationName = QStringLiteral("Paint");
        report.removed = {kPaint};
        // The container is listed both as remaining and as denied, while the application itself
        // counts as removed. This is the half-finished state that keeps the resume file.
        report.remaining = {engine.state->plan.entries.last()};
        report.accessDeniedPaths = {engine.state->plan.entries.last().id()};
        engine.state->reports = {report};
        model.confirmUninstall();
        settle();
        ASSERT_TRUE(model.uninstallReport());
    }

    TemporaryHome home;
    FakeUninstallEngine engine;
    FakeScanner scanner;
    QueuedCalls delayed;
    Writes writes;
    QWindow window;
};

TEST_F(UninstallResumeTest, TheFileIsKeptForTheOwnerWhileAPathIsDeniedAndGoesWithTheReport)
{
    auto model = start();
    uninstallWithDeniedPath(*model);

    ASSERT_TRUE(QFile::exists(home.resumeFile()));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(home.resumeFile()).constData(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const auto stored = PendingUninstall::fromJsonData(readFixtureFile(home.resumeFile()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->report, *model->uninstallReport());
    EXPECT_EQ(stored->plan, *model->removalPlan());

    model->setUninstallReport(std::nullopt); // "完成"
    EXPECT_FALSE(QFile::exists(home.resumeFile()));
}

TEST_F(UninstallResumeTest, AfterARestartTheReportIsBackAndTheFileUntouched)
{
    {
        // The inner scope destroys the first model before the next one starts. Ending a model must
        // leave the file behind, unlike dismissing the report.
        auto first = start();
        uninstallWithDeniedPath(*first);
    }
    const RemovalReport stored = PendingUninstall::fromJsonData(readFixtureFile(home.resumeFile()))->report;
    // The time is kept besides the bytes because rewriting the same content would leave the bytes
    // equal.
    const QDateTime modified = QFileInfo(home.resumeFile()).lastModified();
    const QByteArray bytes = readFixtureFile(home.resumeFile());

    auto model = start();
    ASSERT_TRUE(model->uninstallReport());
    EXPECT_EQ(*model->uninstallReport(), stored);
    // The report returns as the result of a finished run: no application awaits confirmation and
    // no removal is in progress.
    EXPECT_FALSE(model->pendingUninstallID());
    EXPECT_FALSE(model->isUninstalling());
    ASSERT_TRUE(model->removalPlan());
    EXPECT_EQ(model->removalPlan()->application, QUrl::fromLocalFile(kPaint));
    EXPECT_TRUE(model->removalPlan()->entries.isEmpty()); // only the plan's inputs come back
    EXPECT_EQ(QFileInfo(home.resumeFile()).lastModified(), modified);
    EXPECT_EQ(readFixtureFile(home.resumeFile()), bytes);
}

TEST_F(UninstallResumeTest, AFileOfAnotherHomeOrCutOffIsLeftAlone)
{
    UninstallPlan plan = planFor(home.path());
    const RemovalReport report = reportDenying({home.path() + QStringLiteral("/Library/Mail")});
    // Serialized before the home is changed below, so the cut-off row names the right home and is
    // refused for its broken content alone.
    const QByteArray whole = PendingUninstall {plan, report}.toJsonData();
    plan.home = QUrl::fromLocalFile(QStringLiteral("/home/somebody-else"));
    struct Row
    {
        const char *name;
        QByteArray content;
    };
    const Row rows[] = {
        {"another home", PendingUninstall {plan, report}.toJsonData()},
        {"cut off", whole.left(whole.size() / 2)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeFixtureFile(home.resumeFile(), row.content));
        auto model = start();
        EXPECT_FALSE(model->uninstallReport());
        EXPECT_FALSE(model->removalPlan());
        EXPECT_EQ(readFixtureFile(home.resumeFile()), row.content);
        // The next request brings the file in line: no report, no file.
        model->requestUninstall(kPaint);
        settle();
        EXPECT_FALSE(QFile::exists(home.resumeFile()));
    }
}

TEST_F(UninstallResumeTest, AFolderInThePlaceOfTheFileGivesTheToastAndKeepsTheReport)
{
    // The folder has a child, so it can be neither overwritten as a file nor removed as an empty
    // directory, and saving is sure to fail.
    ASSERT_TRUE(QDir().mkpath(home.resumeFile() + QStringLiteral("/in-the-way")));
    auto model = start();
    uninstallWithDeniedPath(*model);
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("无法保存待清理清单，重启前请保持当前窗口：")))
        << model->toast()->toStdString();
    // The toast must be longer than the fixed prefix, so some reason for the failure follows it.
    EXPECT_GT(model->toast()->size(), QStringLiteral("无法保存待清理清单，重启前请保持当前窗口：").size());
    EXPECT_TRUE(model->uninstallReport());
}

// A resume file edited by someone else names paths outside the application: none of them
// may be removed, trashed or handed to the administrator, whatever the report says.
TEST_F(UninstallResumeTest, ATamperedFileNeverActsOnForeignPaths)
{
    const QString bundle
        = makeFakeBundle(home.path() + QStringLiteral("/Applications"), QStringLiteral("Paint.app"),
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
            "<string>com.example.paint</string></dict></plist>");
    // The folder is named after the bundle identifier in the plist above, which is how a scan can
    // link it to the application.
    const QString cache = home.path() + QStringLiteral("/Library/Caches/com.example.paint");
    ASSERT_TRUE(writeFixtureFile(cache + QStringLiteral("/data"), "cache"));
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.path() + QStringLiteral("/documents/thesis.txt");
    const QString trashVictim = elsewhere.path() + QStringLiteral("/photos/holiday.jpg");
    ASSERT_TRUE(writeFixtureFile(victim, "precious"));
    ASSERT_TRUE(writeFixtureFile(trashVictim, "precious"));

    UninstallPlan plan;
    plan.application = QUrl::fromLocalFile(bundle);
    plan.applicationName = QStringLiteral("Paint");
    // Loading must reduce these names to "paint" and the identifiers to "com.example.paint". As
    // path components, ".." means the parent folder and "." the folder itself, so neither can name
    // an application's files.
    plan.matchingNames = {QStringLiteral("paint"), QStringLiteral(""), QStringLiteral("..")};
    plan.bundleIdentifiers = {QStringLiteral("com.example.paint"), QStringLiteral(".")};
    plan.home = QUrl::fromLocalFile(home.path());
    plan.entries = {entry(victim)};
    // The file itself declares the foreign folders as allowed; the list must be empty after
    // loading, so this permission is not carried over.
    plan.allowedRoots
        = {elsewhere.path() + QStringLiteral("/documents"), elsewhere.path() + QStringLiteral("/photos")};
    RemovalReport report;
    report.applicationName = QStringLiteral("Paint");
    RemovalEntry foreign = entry(victim);
    // This is the victim's true identity, so comparing identities would find no difference. The
    // path has to be refused because the fresh scan does not yield it.
    foreign.identity = *AppManagement::fileIdentity(victim);
    RemovalEntry ours = entry(cache);
    ours.identity = FileIdentity {1, 1}; // the file's word is not taken: the fresh scan's is
    report.remaining = {foreign, ours};
    report.trashedItems
        = {TrashedRemoval {QUrl::fromLocalFile(trashVictim), *AppManagement::fileIdentity(trashVictim)}};
    report.accessDeniedPaths = {victim};
    report.permanentlyDeleted = true;
    ASSERT_TRUE(writeFixtureFile(home.resumeFile(), PendingUninstall {plan, report}.toJsonData()));

    fixtures::ScriptRecorder shell;
    RemovalEnvironment environment;
    // The environment keeps the recorder's address, so the recorder is declared before the model
    // and outlives it.
    environment.administratorShell = &shell;
    // Points the system location at a temporary path, so the scan does not depend on the machine
    // running the test.
    environment.scanLocations
        = AppManagement::ScanLocations {elsewhere.path() + QStringLiteral("/system"), std::nullopt};
    auto model = start(UninstallEngine(environment));
    ASSERT_TRUE(model->uninstallReport());
    ASSERT_TRUE(model->removalPlan());
    EXPECT_TRUE(model->removalPlan()->allowedRoots.isEmpty());
    EXPECT_EQ(model->removalPlan()->matchingNames, QSet<QString> {QStringLiteral("paint")});
    EXPECT_EQ(model->removalPlan()->bundleIdentifiers, QSet<QString> {QStringLiteral("com.example.paint")});

    // Both ways to delete are tried, the leftovers first and then the trashed items. Settling in
    // between finishes the first before the second works on the report.
    model->cleanAllResiduals();
    settle();
    model->purgeCurrentUninstallTrash();
    settle();

    EXPECT_EQ(readFixtureFile(victim), "precious");
    EXPECT_EQ(readFixtureFile(trashVictim), "precious");
    EXPECT_TRUE(shell.scripts.isEmpty());
    // What the fresh scan found of the application went; the foreign path is reported.
    EXPECT_FALSE(QFile::exists(cache));
    const QStringList failures = model->uninstallReport()->failures;
    // Each failure is the path followed by the reason. The report is read after both actions and
    // must hold the messages of both, so the purge may not drop the earlier one.
    EXPECT_TRUE(failures.contains(victim + QStringLiteral("：扫描后文件或路径已变化，请重新扫描")))
        << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures.contains(trashVictim + QStringLiteral("：废纸篓中的项目已变化，未删除")));
}

} // namespace
