/*
 * Checks how a chosen part of an uninstall plan is carried out: by permanent deletion, by moves to
 * the Trash, or by a script run with administrator rights. The fixture builds a plan over a
 * temporary folder and an environment whose Trash, clock, scan places and shell are replaced, so
 * the steps can be steered and observed. Tests add entries, which records the identity of each
 * item, then change the disk and run execute() or executeCleanup(). The report and the files left
 * behind must show that only items still matching the plan were touched. The clock doubles as a
 * hook, since it is read between the checks and a Trash move.
 */
#include "RemovalTestSupport.h"
#include "platform/Clock.h"
#include "support/TestFiles.h"
#include "uninstall/FileUrls.h"
#include "uninstall/RemovalError.h"
#include "uninstall/RemovalExecutor.h"
#include "uninstall/RemovalFileOperations.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <thread>

using namespace RemovalTestSupport;
using namespace TestFiles;
using Category = RemovalEntry::Category;
using AppManagement::RemovalOption;
using AppManagement::RemovalOptions;

namespace {

// Failure lines are the path of the entry followed by one of these reasons. The first comes from
// the path check, the second from comparing identities before an item is handled, the third from
// the Trash batch when it finds a change at the move itself.
const QString kGuardRefused = QStringLiteral("：路径不在允许范围、含符号链接或已变化，请重新扫描");
const QString kChangedSinceScan = QStringLiteral("：扫描后文件已变化，请重新扫描");
const QString kChangedInTrashBatch = QStringLiteral("：文件或路径已变化，请重新扫描");

// Gives each test a plan without entries and an environment confined to the temporary folder.
// Tests fill both through add() and by assigning single fields, then run the executor.
class RemovalExecutorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. The folder is then opened to
        // other users, because QTemporaryDir creates it for its owner only and some tests act as
        // another user who has to pass through it.
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        makeFolder(path("data"));
        // The Trash lies in the fixture, and every path reports the fixture as its top directory,
        // so the moves stay within the temporary folder.
        environment.trash.homeTrash = path("data/Trash");
        environment.trash.uid = ::getuid();
        environment.trash.topDirectoryOf = [this](const QString &) { return dir.path(); };
        // A fixed time makes runs repeatable. Several tests replace this function to act at the
        // moment a Trash move asks for the time.
        environment.now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
        // The executor scans again after a removal. These settings keep that scan within the
        // fixture, away from the folders of the user who runs the tests.
        environment.scanLocations.systemRoot = path("system");
        environment.scanLocations.userCacheFolder = std::nullopt;
        environment.scanLocations.configHome = std::nullopt;
        environment.scanLocations.dataHome = std::nullopt;
        environment.scanLocations.stateHome = std::nullopt;
        environment.scanLocations.flatpakApplications = std::nullopt;
        // Only the address is stored. A test that puts its own shell here has to keep it alive
        // until execute() has returned.
        environment.administratorShell = &unusedShell;

        plan.application = QUrl::fromLocalFile(path("Applications/Tool.app"));
        plan.applicationName = QStringLiteral("Tool");
        // Name and identifier are what the later scan looks for, so items called
        // "com.example.tool" are found again if they remain.
        plan.matchingNames = {QStringLiteral("tool")};
        plan.bundleIdentifiers = {QStringLiteral("com.example.tool")};
        plan.home = QUrl::fromLocalFile(path("home"));
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Adds an item of the fixture tree to the plan as the scan would have found it.
    RemovalEntry add(const QString &relative, Category category = Category::Cache, bool needsReview = false)
    {
        // Creates the item only if it is missing, so a test can prepare its own contents first.
        // The item becomes a folder with one file in it, even if its name ends in ".plist".
        if (!exists(path(relative)))
            writeFile(path(relative + "/file"));
        // Records the identity of the item as it is now. Whatever a test changes on disk
        // afterwards counts as a change since the scan.
        RemovalEntry entry = entryFor(path(relative), category);
        entry.needsReview = needsReview;
        plan.entries << entry;
        // The bundle is allowed as itself. Making its folder a root would also allow the other
        // applications beside it.
        if (category != Category::Application)
            plan.allowedRoots << FileUrls::parentPath(entry.id());
        return entry;
    }
    RemovalEntry addApplication()
    {
        writeFile(path("Applications/Tool.app/Contents/Info.plist"));
        return add("Applications/Tool.app", Category::Application);
    }

    // Runs the executor for the fixture's plan through offMainThread. Tests that act as another
    // user call AppManagement::execute themselves.
    RemovalReport execute(const QSet<QString> &selected, RemovalOptions options)
    {
        return offMainThread([&] { return AppManagement::execute(plan, selected, options, environment); });
    }

    // A set makes comparisons independent of the order in which a scan or report lists its
    // entries.
    static QSet<QString> ids(const QList<RemovalEntry> &entries)
    {
        QSet<QString> set;
        for (const RemovalEntry &entry : entries)
            set.insert(entry.id());
        return set;
    }

    // Declared first and therefore destroyed last, so the temporary folder outlives the other
    // members.
    QTemporaryDir dir;
    RemovalEnvironment environment;
    UninstallPlan plan;
    // Reports that it could not be started and records the scripts it is given, so a test can show
    // that none was handed over.
    CannedShell unusedShell {{AdministratorShell::Status::NotStarted, -1, ""}};
};

// A process whose executable lies inside the application bundle, for the running test.
class RunningApplication
{
public:
    explicit RunningApplication(const QString &bundle)
    {
        // The program is copied rather than linked: a process started through a link would run
        // from /bin and not from inside the bundle.
        const QString executable = bundle + QStringLiteral("/Contents/MacOS/Tool");
        QDir().mkpath(QFileInfo(executable).path());
        QFile::copy(QStringLiteral("/bin/sleep"), executable);
        QFile::setPermissions(
            executable, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // The sleep ends after 60 seconds by itself, which bounds the life of the process even if
        // the destructor is not reached.
        m_process.start(executable, {QStringLiteral("60")});
        EXPECT_TRUE(m_process.waitForStarted());
    }
    // Waiting after the kill makes sure the process has ended before the fixture goes on to delete
    // its folder.
    ~RunningApplication()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// With nothing selected the result is a new scan: no removals, no failures, and every entry still
// remaining. The report repeats the mode asked for, so it says permanent although nothing was
// deleted.
TEST_F(RemovalExecutorTest, AnEmptySelectionOnlyRescans)
{
    const RemovalEntry application = addApplication();
    add("home/Library/Caches/com.example.tool");
    // Would make any removal fail. That no error is thrown shows that an empty selection returns
    // before that check, or without it.
    const RunningApplication running(path("Applications/Tool.app"));

    const RemovalReport report
        = execute({}, RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization);

    EXPECT_TRUE(report.removed.isEmpty());
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_EQ(report.applicationName, "Tool");
    EXPECT_EQ(ids(report.remaining), ids(plan.entries));
    EXPECT_TRUE(report.permanentlyDeleted);
}

// One invalid item rejects the whole selection with an error, before the valid application beside
// it is touched.
TEST_F(RemovalExecutorTest, RefusesASelectionOutsideTheSelectableEntries)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry receipt = add("home/Library/Caches/com.example.receipt", Category::Receipts);
    // Changes the copy held by the plan, which is the last one added; the executor goes by that
    // copy and not by the returned one.
    plan.entries.last().selectable = false;
    const QStringList before = list(dir.path());

    // The first selection names a path that is not in the plan, the second an entry that is there
    // but cannot be selected.
    for (const QSet<QString> &selected : {QSet<QString> {application.id(), path("home/elsewhere")},
             QSet<QString> {application.id(), receipt.id()}}) {
        try {
            execute(selected, RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization);
            ADD_FAILURE() << "no error";
        } catch (const AppManagement::RemovalError &error) {
            EXPECT_EQ(error.localizedDescription(), "所选项目包含不可移除或无效路径，请重新扫描。");
        }
    }
    // Compares the whole tree with the listing taken before, so a partial removal would show as
    // well.
    EXPECT_EQ(list(dir.path()), before);
}

// The bundle is not selected, only its cache. The removal is refused all the same, since a running
// application would write its files again.
TEST_F(RemovalExecutorTest, RefusesARunningApplicationBeforeTouchingAnything)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    const RunningApplication running(path("Applications/Tool.app"));

    try {
        execute({cache.id()}, RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization);
        ADD_FAILURE() << "no error";
    } catch (const AppManagement::RemovalError &error) {
        EXPECT_EQ(error.localizedDescription(),
            "应用仍在运行。请先退出应用及其后台组件，再卸载，避免关联文件被重新生成。");
    }
    EXPECT_TRUE(exists(cache.id()));
}

// Each item is judged by itself: one that fails is reported, and the walk goes on with the others.
// Only the application stops it, as the next test shows.
TEST_F(RemovalExecutorTest, PermanentWalkRemovesOnlyWhatStillIsTheScannedItem)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    const RemovalEntry gone = add("home/Library/Caches/com.example.tool.gone");
    const RemovalEntry replaced = add("home/Library/Logs/com.example.tool");
    const RemovalEntry linkedParent = add("home/Library/Preferences/com.example.tool.plist");
    const RemovalEntry outsideRoots = add("home/Documents/tool-notes");
    // The item stays in the plan while its folder is no longer a root, so the path check alone has
    // to refuse it.
    plan.allowedRoots.remove(path("home/Documents"));
    // After the scan: one item vanished, one was replaced by another folder, and one
    // parent folder became a link to a folder outside.
    ASSERT_TRUE(QDir(gone.id()).removeRecursively());
    // Renamed and not deleted: while the original exists its inode number cannot be given to the
    // new folder, so the two identities are sure to differ.
    ASSERT_TRUE(QFile::rename(replaced.id(), path("home/replaced-original")));
    writeFile(replaced.id() + "/new");
    // The planned item still exists behind the link and is still the same one. Only the check for
    // links along the path can refuse it.
    ASSERT_TRUE(QFile::rename(path("home/Library/Preferences"), path("outside")));
    makeLink(path("outside"), path("home/Library/Preferences"));

    const RemovalReport report = execute(
        {application.id(), cache.id(), gone.id(), replaced.id(), linkedParent.id(), outsideRoots.id()},
        RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization);

    // An item that has vanished since the scan counts as removed, because the state asked for is
    // already reached.
    EXPECT_EQ(sorted(report.removed), (QStringList {application.id(), cache.id(), gone.id()}));
    // The lines are expected in the order of the paths (Documents, Logs, Preferences), not in the
    // order in which the plan got its entries.
    EXPECT_EQ(report.failures,
        (QStringList {outsideRoots.id() + kGuardRefused, replaced.id() + kChangedSinceScan,
            linkedParent.id() + kGuardRefused}));
    EXPECT_TRUE(exists(replaced.id() + "/new"));
    // The file behind the linked folder must survive, or the deletion would have left the place it
    // was allowed to act in.
    EXPECT_TRUE(exists(path("outside/com.example.tool.plist/file")));
    EXPECT_TRUE(exists(outsideRoots.id()));
    EXPECT_FALSE(exists(application.id()));
    EXPECT_TRUE(report.trashedItems.isEmpty());
}

// The application goes first. If it cannot be removed, its related files must stay, since an
// installed application may still need them.
TEST_F(RemovalExecutorTest, AFailedApplicationStopsTheWalk)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    // Puts another bundle at the same path, so the path check passes and only the identity
    // differs.
    ASSERT_TRUE(QFile::rename(application.id(), path("Applications/Tool-original.app")));
    writeFile(application.id() + "/Contents/Info.plist");

    // Nothing may be removed in the first round, so the second can use the same files for the
    // Trash mode.
    for (const bool permanently : {true, false}) {
        const RemovalReport report = execute({application.id(), cache.id()},
            permanently ? RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization
                        : RemovalOptions(RemovalOption::AllowSystemAuthorization));

        EXPECT_TRUE(report.removed.isEmpty());
        EXPECT_EQ(report.failures, QStringList {application.id() + kChangedSinceScan});
        EXPECT_TRUE(exists(cache.id() + "/file"));
        EXPECT_TRUE(exists(application.id()));
    }
}

// The same rule as for a changed bundle, here with a denial. The cache could be moved by the
// acting user, and so could the Trash be created; only the folder holding the bundle is closed to
// that user.
TEST_F(RemovalExecutorTest, ABundleThatCannotGoToTheTrashLeavesEverythingElse)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    giveToNobody(path("home/Library/Caches"));
    giveToNobody(path("data"));

    RemovalReport report;
    runAsNobody([&] {
        report = AppManagement::execute(
            plan, {application.id(), cache.id()}, RemovalOption::AllowSystemAuthorization, environment);
    });

    EXPECT_TRUE(report.removed.isEmpty());
    // Only the bundle is reported. The cache was not tried, so it has no failure line of its own.
    EXPECT_EQ(
        report.failures, QStringList {application.id() + "：" + RemovalFileOperations::accessGuidance()});
    EXPECT_EQ(sorted(report.accessDeniedPaths), QStringList {application.id()});
    EXPECT_TRUE(exists(application.id()));
    EXPECT_TRUE(exists(cache.id() + "/file"));
    EXPECT_TRUE(report.trashedItems.isEmpty());
}

// Without the option for permanent deletion the items go to the Trash, the bundle first and the
// others after it. An entry that was not chosen stays and appears as remaining.
TEST_F(RemovalExecutorTest, TrashModeMovesTheApplicationAloneAndTheRestInOneBatch)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    const RemovalEntry logs = add("home/Library/Logs/com.example.tool");
    const RemovalEntry unchosen = add("home/Library/Caches/com.example.tool.other");

    const RemovalReport report
        = execute({application.id(), cache.id(), logs.id()}, RemovalOption::AllowSystemAuthorization);

    EXPECT_EQ(sorted(report.removed), sorted(QSet<QString> {application.id(), cache.id(), logs.id()}));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    EXPECT_FALSE(report.permanentlyDeleted);
    QStringList trashed;
    for (const TrashedRemoval &item : report.trashedItems) {
        trashed << item.id();
        // The path in the Trash must lead to the item that was reported, with the same identity,
        // as a move keeps it.
        EXPECT_EQ(AppManagement::fileIdentity(item.id()), item.identity);
    }
    // Two items share one name, so the second gets a number. It goes before the last dot, since
    // ".tool" is taken for an extension: "com.example.tool" becomes "com.example 2.tool".
    EXPECT_EQ(trashed,
        (QStringList {path("data/Trash/files/Tool.app"), path("data/Trash/files/com.example.tool"),
            path("data/Trash/files/com.example 2.tool")}));
    EXPECT_EQ(ids(report.remaining), QSet<QString> {unchosen.id()});
}

// Without the option for authorisation a denied item is only reported, with the guidance and its
// path, and the shell is not asked. The other item is removed as usual.
TEST_F(RemovalExecutorTest, DenialsWithoutAuthorisationAreReportedWithGuidance)
{
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    const RemovalEntry mine = add("home/Library/Logs/com.example.tool");
    // Deleting a folder needs write access to the folder above it and to itself, so each level is
    // handed over. The Caches folder is left out, which makes its item the denied one.
    for (const QString item : {"home/Library/Logs", "home/Library/Logs/com.example.tool",
             "home/Library/Logs/com.example.tool/file", "data"})
        giveToNobody(path(item));

    RemovalReport report;
    runAsNobody([&] {
        report = AppManagement::execute(
            plan, {cache.id(), mine.id()}, RemovalOption::DeletePermanently, environment);
    });

    EXPECT_EQ(sorted(report.removed), QStringList {mine.id()});
    EXPECT_EQ(report.failures, QStringList {cache.id() + "：" + RemovalFileOperations::accessGuidance()});
    EXPECT_EQ(sorted(report.accessDeniedPaths), QStringList {cache.id()});
    EXPECT_TRUE(exists(cache.id()));
    EXPECT_TRUE(unusedShell.scripts.isEmpty());
}

// Once the bundle is denied, all remaining items join it in one script, so the user is asked for
// authorisation once and not for each item.
TEST_F(RemovalExecutorTest, ADeniedApplicationTakesEverythingLeftToOneScriptRun)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    const RemovalEntry logs = add("home/Library/Logs/com.example.tool");
    // The user may delete the bundle's folder but not what lies inside it.
    giveToNobody(path("Applications"));
    giveToNobody(application.id());
    int runs = 0;
    const ProcessAdministratorShell plain = plainShell(dir.path());
    // Counts the run and then passes the script on to the plain shell, which carries it out, so
    // both the number of runs and the effect on disk can be checked.
    const InterposedShell counting([&] { ++runs; }, plain);
    environment.administratorShell = &counting;

    RemovalReport report;
    runAsNobody([&] {
        report = AppManagement::execute(plan, {application.id(), cache.id(), logs.id()},
            RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization, environment);
    });

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sorted(report.removed), sorted(QSet<QString> {application.id(), cache.id(), logs.id()}));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    // The bundle was denied at first but then removed by the script, so it must not remain in the
    // list of denied paths.
    EXPECT_TRUE(report.accessDeniedPaths.isEmpty());
    // Both folders are still there and empty: the script removed the items and left their parents.
    EXPECT_EQ(list(path("home/Library")), (QStringList {"Caches/", "Logs/"}));
}

// Here the bundle is not involved. The walk removes what it can, and only the denied cache goes to
// the script. The second half repeats this with an authorisation that the user cancels.
TEST_F(RemovalExecutorTest, DeniedRelatedFilesGoToTheScriptAfterTheWalk)
{
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    const RemovalEntry mine = add("home/Library/Logs/com.example.tool");
    for (const QString item : {"home/Library/Logs", "home/Library/Logs/com.example.tool",
             "home/Library/Logs/com.example.tool/file"})
        giveToNobody(path(item));
    const ProcessAdministratorShell plain = plainShell(dir.path());
    const CannedShell cancelled({AdministratorShell::Status::Cancelled, 126, ""});

    environment.administratorShell = &plain;
    RemovalReport report;
    runAsNobody([&] {
        report = AppManagement::execute(plan, {cache.id(), mine.id()},
            RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization, environment);
    });
    EXPECT_EQ(sorted(report.removed), sorted(QSet<QString> {cache.id(), mine.id()}));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();

    // Added after the first removal. The plan still holds the two earlier entries, but only this
    // one is selected.
    const RemovalEntry again = add("home/Library/Caches/com.example.tool.again");
    environment.administratorShell = &cancelled;
    runAsNobody([&] {
        report = AppManagement::execute(plan, {again.id()},
            RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization, environment);
    });
    EXPECT_TRUE(report.removed.isEmpty());
    // A cancelled authorisation gives a reason of its own, not the guidance about access, because
    // the user chose to stop.
    EXPECT_EQ(report.failures, QStringList {again.id() + "：已取消管理员授权，未继续删除"});
    EXPECT_TRUE(exists(again.id() + "/file"));
}

// Authorisation is allowed, and still the script is not used: a container with protected data is
// reported with the guidance instead.
TEST_F(RemovalExecutorTest, AContainerWhoseDataIsProtectedIsLeftWithGuidance)
{
    const RemovalEntry container = add("home/Library/Containers/com.example.tool", Category::Container);
    // Readable by its owner only, so the other user can see the container but cannot open what it
    // protects.
    makeFolder(container.id() + "/Data");
    ::chmod(QFile::encodeName(container.id() + "/Data").constData(), 0700);
    const CannedShell refusing({AdministratorShell::Status::Finished, 0, ""});
    environment.administratorShell = &refusing;

    RemovalReport report;
    runAsNobody([&] {
        report = AppManagement::execute(plan, {container.id()},
            RemovalOption::DeletePermanently | RemovalOption::AllowSystemAuthorization, environment);
    });

    EXPECT_EQ(report.failures, QStringList {container.id() + "：" + RemovalFileOperations::accessGuidance()});
    EXPECT_EQ(sorted(report.accessDeniedPaths), QStringList {container.id()});
    EXPECT_TRUE(exists(container.id() + "/Data"));
    // The shell would have reported success. An empty list of scripts shows that the decision was
    // made before asking it.
    EXPECT_TRUE(refusing.scripts.isEmpty());
}

// The two roads to the Trash: item by item in the walk (no authorisation), and one batch
// after the walk (with authorisation).
const struct TrashRoad
{
    const char *name;
    bool allowSystemAuthorization;
    // Neither value asks for permanent deletion, so both lead to the Trash and differ only in how
    // the items get there.
    RemovalOptions options() const
    {
        return allowSystemAuthorization ? RemovalOptions(RemovalOption::AllowSystemAuthorization)
                                        : RemovalOptions();
    }
} kTrashRoads[] = {{"single move", false}, {"batch", true}};

// A test's own tree below the fixture folder, so that rows start afresh.
class TrashRoadTest : public RemovalExecutorTest
{
protected:
    // Clears the plan as well as the files: entries kept from an earlier row would refer to items
    // that no longer exist. The data folder is made again because the Trash is created inside it.
    void startAfresh()
    {
        for (const QString folder : {"home", "outside", "data"})
            removeTree(path(folder));
        makeFolder(path("data"));
        plan.entries.clear();
        plan.allowedRoots.clear();
    }
    // If the path is a link, only the link is removed. Treating it as a folder would empty the
    // folder it leads to.
    static void removeTree(const QString &root)
    {
        if (AppManagement::isSymlink(root))
            QFile::remove(root);
        else
            QDir(root).removeRecursively();
    }
    // The failure line for an entry that the Trash found changed, as the road reports it.
    static QString changedLine(const RemovalEntry &entry, const TrashRoad &road)
    {
        // The two roads notice the same change in different places and word it differently, so the
        // expected line depends on the road.
        return entry.id() + (road.allowSystemAuthorization ? kChangedInTrashBatch : kChangedSinceScan);
    }
};

// At the moment between the executor's checks and the Trash move, a folder above the planned
// items becomes a link: the Trash must move nothing, and least of all what the link leads to.
TEST_F(TrashRoadTest, AFolderSwappedForALinkBetweenCheckAndMoveMovesNothing)
{
    enum class Swap {
        MovedAway, // the folder goes elsewhere with the planned items; a link to it takes its place
        Unrelated, // a link to an unrelated folder holding items of the same names takes its place
    };
    const struct
    {
        const char *name;
        const char *folder;
        Swap swap;
    } rows[] = {
        {"the parent moved away", "home/Library/Caches", Swap::MovedAway},
        {"a folder further up moved away", "home/Library", Swap::MovedAway},
        {"the parent replaced", "home/Library/Caches", Swap::Unrelated},
        {"a folder further up replaced", "home/Library", Swap::Unrelated},
    };
    for (const TrashRoad &road : kTrashRoads) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(road.name) + ", " + row.name);
            startAfresh();
            const QString folder = path(row.folder);
            // Keeps the last part of the name, so the link stands for a folder called the same,
            // such as outside/Caches for home/Library/Caches.
            const QString target = path("outside/") + QFileInfo(folder).fileName();
            QList<RemovalEntry> entries {add("home/Library/Caches/com.example.tool")};
            // The single road gets one item only, since a second would be checked after the swap
            // and refused for the link in its path, with another message. The batch checks all
            // items before it moves any.
            if (road.allowSystemAuthorization)
                entries << add("home/Library/Caches/com.example.tool.more");
            // Rebuilds the paths below the target. For "home/Library" the entry leaves
            // "/Caches/com.example.tool", so the file lands in
            // outside/Library/Caches/com.example.tool and can be reached through the link.
            if (row.swap == Swap::Unrelated) {
                for (const RemovalEntry &entry : entries)
                    writeFile(target + entry.id().mid(folder.size()) + "/file", "precious");
            }
            // Has to exist before the swap in every row, as the moved folder is renamed into it.
            makeFolder(path("outside"));
            QStringList outsideAfterSwap;
            bool swapped = false;
            // The Trash asks for the time after the executor's checks and before the move, which
            // makes this call the moment for the swap.
            environment.now = [&] {
                // The time may be asked for again, and the folder can be exchanged only once.
                if (!swapped) {
                    swapped = true;
                    // In the first case the planned items themselves end up behind the link, so
                    // comparing their identity alone would not reveal the swap. In the second,
                    // other items with the same names do.
                    const QString away = row.swap == Swap::MovedAway ? target : folder + ".old";
                    EXPECT_TRUE(QFile::rename(folder, away));
                    makeLink(target, folder);
                    // Taken after the swap, because the first case adds the moved folder to this
                    // place.
                    outsideAfterSwap = list(path("outside"));
                }
                return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
            };

            QSet<QString> selected = ids(entries);
            const RemovalReport report = execute(selected, road.options());

            // Had the clock not been read, nothing would have been exchanged and the checks below
            // would prove nothing.
            ASSERT_TRUE(swapped);
            QStringList expected;
            for (const RemovalEntry &entry : entries)
                expected << changedLine(entry, road);
            EXPECT_EQ(report.failures, expected);
            EXPECT_TRUE(report.removed.isEmpty());
            EXPECT_TRUE(report.trashedItems.isEmpty());
            EXPECT_TRUE(report.accessDeniedPaths.isEmpty());
            EXPECT_EQ(list(path("outside")), outsideAfterSwap);
            // Nothing may be left in the data folder, not even a Trash folder made for the
            // attempt.
            EXPECT_EQ(list(path("data")), QStringList());
        }
    }
}

// Only the system refusing the item itself is a denial with the Full Disk Access guidance
// and a place in the resume file; a Trash that cannot be made reports its own error.
TEST_F(TrashRoadTest, ATrashThatCannotBeCreatedIsAFailureNotADenial)
{
    // Each row breaks the Trash in its own way and gives the reason expected, with %1 standing for
    // the path of the data folder.
    const struct
    {
        const char *name;
        bool asNobody;
        std::function<void(const QString &data)> breakTrash;
        QString reason;
    } rows[] = {
        {"a file in the way", false, [](const QString &data) { writeFile(data + "/Trash", "in the way"); },
            QStringLiteral("：无法创建文件夹“%1/Trash”：路径中有一项不是文件夹")},
        {"a read-only data folder", true,
            [](const QString &data) {
                // The acting user owns the folder, but it then loses its write permission, so
                // creating the Trash fails while the folder can still be read.
                giveToNobody(data);
                ::chmod(QFile::encodeName(data).constData(), 0555);
            },
            QStringLiteral("：无法创建文件夹“%1/Trash”：没有权限")},
    };
    for (const TrashRoad &road : kTrashRoads) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(road.name) + ", " + row.name);
            startAfresh();
            const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
            // The item and its folder belong to the acting user, so the item could be moved and
            // the Trash is the only thing that can fail.
            for (const QString item : {"home/Library/Caches", "home/Library/Caches/com.example.tool",
                     "home/Library/Caches/com.example.tool/file"})
                giveToNobody(path(item));
            row.breakTrash(path("data"));
            // The Trash must be told the user the removal really runs as, which differs between
            // the two rows.
            environment.trash.uid = row.asNobody ? 65534 : ::getuid();

            RemovalReport report;
            const auto run
                = [&] { report = AppManagement::execute(plan, {cache.id()}, road.options(), environment); };
            if (row.asNobody)
                runAsNobody(run);
            else
                offMainThread(run);

            EXPECT_EQ(report.failures, QStringList {cache.id() + row.reason.arg(path("data"))});
            EXPECT_TRUE(report.accessDeniedPaths.isEmpty());
            EXPECT_TRUE(report.removed.isEmpty());
            EXPECT_TRUE(exists(cache.id() + "/file"));
            ::chmod(QFile::encodeName(path("data")).constData(), 0755);
        }
    }
}

// Another process keeps trading a folder above the planned items for a link to an outside
// folder with items of the same names while uninstalls run on both roads. Whenever the
// trade lands between a check and the move, the outside items must stay where they are,
// and only planned items may reach the Trash.
TEST_F(TrashRoadTest, RandomSwapsOfAFolderAboveThePlanNeverMoveAnythingElse)
{
    constexpr double kBudgetSeconds = 2.0;
    constexpr int kItems = 3;
    const QString library = path("home/Library");
    const QString swap = path("home/Library.swap");
    const QString caches = path("home/Library/Caches");
    for (int i = 0; i < kItems; ++i)
        writeFile(path(QStringLiteral("outside/Caches/com.example.tool.%1/file").arg(i)), "precious");
    makeLink(path("outside"), swap);
    const QStringList outside = list(path("outside"));
    // RENAME_EXCHANGE trades the two names in one step, so the library path is at every instant
    // either the folder or the link and is never missing. The result tells whether the trade took
    // place.
    const auto exchange = [&] {
        return ::renameat2(AT_FDCWD, QFile::encodeName(library).constData(), AT_FDCWD,
                   QFile::encodeName(swap).constData(), RENAME_EXCHANGE)
            == 0;
    };

    int rounds = 0;
    int moved = 0;
    int refused = 0;
    int changedAtTheMove = 0; // seen only by the batch's Trash move, not by an earlier check
    const SteadyClock &clock = SteadyClock::shared();
    const double start = clock.now();
    // Runs at least one round, then goes on until the time is used up or a check has failed. The
    // number of rounds thus depends on the machine.
    do {
        SCOPED_TRACE(rounds);
        // Even rounds move item by item, odd rounds use the batch.
        const TrashRoad &road = kTrashRoads[rounds % 2];
        plan.entries.clear();
        plan.allowedRoots.clear();
        // At this point the library is the real folder again, because the previous round put it
        // back; otherwise this would delete the outside items through the link.
        QDir(caches).removeRecursively();
        // Identities rather than paths: behind the link, an outside item has the same path as a
        // planned one and differs only in its identity.
        QSet<FileIdentity> planned;
        for (int i = 0; i < kItems; ++i)
            planned.insert(add(QStringLiteral("home/Library/Caches/com.example.tool.%1").arg(i)).identity);

        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            while (!stop)
                exchange();
        });
        const RemovalReport report = execute(ids(plan.entries), road.options());
        // Stopped and joined before any fatal check, since leaving the scope with the thread still
        // joinable would end the whole program.
        stop = true;
        swapper.join();
        // The swapper may have stopped with the link in place. One more exchange restores the
        // folder, for the checks and for the next round.
        if (AppManagement::isSymlink(library))
            ASSERT_TRUE(exchange());

        ASSERT_EQ(list(path("outside")), outside);
        for (const TrashedRemoval &item : report.trashedItems) {
            EXPECT_TRUE(planned.contains(item.identity)) << item.id().toStdString();
            EXPECT_EQ(AppManagement::fileIdentity(item.id()), item.identity);
        }
        // Looks into the Trash itself and not only at the report, so an item that was moved
        // without being reported is found too.
        for (const QString &name :
            QDir(path("data/Trash/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            EXPECT_TRUE(planned.contains(*AppManagement::fileIdentity(path("data/Trash/files/") + name)));
        // Every item reported as removed must have a counterpart in the Trash; none may count as
        // removed merely because the swap hid it for a moment.
        EXPECT_EQ(report.removed.size(), report.trashedItems.size());
        moved += report.trashedItems.size();
        refused += report.failures.size();
        for (const QString &failure : report.failures)
            changedAtTheMove += failure.endsWith(kChangedInTrashBatch) ? 1 : 0;
        // Empties the Trash, so names and identities of this round cannot be mistaken for those of
        // the next.
        QDir(path("data/Trash")).removeRecursively();
        ++rounds;
    } while (clock.now() - start < kBudgetSeconds && !HasFailure());

    // Written to the test's record, to show how often the swap was met. These figures depend on
    // timing, so they are not checked one by one.
    RecordProperty("rounds", rounds);
    RecordProperty("moved", moved);
    RecordProperty("refused", refused);
    RecordProperty("changedAtTheMove", changedAtTheMove);
    // The share of refusals is a matter of chance; required is only that the rounds handled some
    // items at all.
    EXPECT_GT(moved + refused, 0);
}

// The check allows the planned bundle itself and the direct children of a root. A root as such,
// anything deeper, and any path that is a link or leads through one are refused.
TEST(SafeRemovalPath, AllowsOnlyTheBundleOrItemsDirectlyInsideARoot)
{
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const auto path = [&](const QString &relative) { return dir.filePath(relative); };
    writeFile(path("Applications/Tool.app/Contents/Info.plist"));
    writeFile(path("Applications/Other.app/Contents/Info.plist"));
    writeFile(path("Applications/Tool/Contents/Info.plist"));
    writeFile(path("Caches/com.example.tool/file"));
    writeFile(path("Caches/deeper/com.example.tool"));
    makeLink(path("Caches/com.example.tool"), path("Caches/link"));
    makeLink(path("Caches"), path("LinkedRoot"));
    const QSet<QString> roots {path("Caches"), path("LinkedRoot")};
    const QUrl application = QUrl::fromLocalFile(path("Applications/Tool.app"));

    // The spellings with a trailing slash, "." or ".." are accepted, so the path is tidied before
    // it is compared. The folder "x" does not exist, which shows that the tidying works on the
    // text and not on the disk.
    const struct
    {
        const char *relative;
        bool allowed;
    } rows[] = {
        {"Applications/Tool.app", true},
        {"Applications/Tool.app/", true},
        {"Applications/./Tool.app", true},
        {"Applications/Other.app", false},
        {"Caches/com.example.tool", true},
        {"Caches/x/../com.example.tool", true},
        {"Caches/deeper/com.example.tool", false},
        {"Caches/link", false},
        {"LinkedRoot/com.example.tool", false},
        {"Caches", false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(AppManagement::safeRemovalPath(QUrl::fromLocalFile(path(row.relative)), application, roots),
            row.allowed)
            << row.relative;
    }
    // The path equals the application's own path and is still refused: unlike the first row, it
    // does not end in ".app".
    EXPECT_FALSE(AppManagement::safeRemovalPath(QUrl::fromLocalFile(path("Applications/Tool")),
        QUrl::fromLocalFile(path("Applications/Tool")), roots));
}

// Adds nothing to the fixture; it only gives the tests of executeCleanup() a group name of their
// own.
class ExecuteCleanupTest : public RemovalExecutorTest
{
};

TEST_F(ExecuteCleanupTest, LaterPassesTakeNewlyFoundResidualsUpToThreePasses)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    // Each Trash move leaves a new residual behind, as a helper that keeps writing would.
    int moves = 0;
    // Each single move reads the clock once, so the counter equals the number of moves, and each
    // move leaves one folder with that number behind.
    environment.now = [&] {
        writeFile(path(QStringLiteral("home/Library/Logs/com.example.tool.%1/log").arg(++moves)));
        return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    };

    const RemovalReport report = offMainThread([&] {
        return AppManagement::executeCleanup(
            plan, {application.id(), cache.id()}, RemovalOption::IncludeDiscovered, environment);
    });

    // Pass 0 moves the bundle and the cache (residuals 1 and 2), pass 1 moves those
    // (residuals 3 and 4), pass 2 moves those; residuals 5 and 6 stay.
    EXPECT_EQ(moves, 6);
    EXPECT_EQ(report.removed.size(), 6);
    // Number 4 was written during pass 1, so its removal proves that pass 2 took place and found
    // it.
    EXPECT_TRUE(report.removed.contains(path("home/Library/Logs/com.example.tool.4")));
    EXPECT_EQ(ids(report.remaining),
        (QSet<QString> {
            path("home/Library/Logs/com.example.tool.5"), path("home/Library/Logs/com.example.tool.6")}));
    EXPECT_EQ(report.trashedItems.size(), 6);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
}

// Two limits of the repeated passes: an entry that needs review is not added by itself, and
// nothing is added at all as long as the bundle has not been removed.
TEST_F(ExecuteCleanupTest, NeverAddsEntriesThatNeedReviewOrWhileTheBundleStays)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    writeFile(path("home/Library/Caches/com.example.tool-helper/file")); // a weak match: needs review
    writeFile(path("home/Library/Logs/com.example.tool/log"));

    // The bundle is not selected here. Only the cache goes, although the logs are a strong match
    // and the option to include discovered items is set.
    const RemovalReport kept = offMainThread([&] {
        return AppManagement::executeCleanup(plan, {cache.id()},
            RemovalOption::DeletePermanently | RemovalOption::IncludeDiscovered, environment);
    });
    EXPECT_EQ(sorted(kept.removed), QStringList {cache.id()});
    EXPECT_TRUE(exists(path("home/Library/Logs/com.example.tool/log")));

    // Gives the second run something to select besides the bundle, as the cache is already gone.
    // The logs, found only by the new scan, must now be taken as well.
    const RemovalEntry again = add("home/Library/Caches/com.example.tool.again");
    const RemovalReport report = offMainThread([&] {
        return AppManagement::executeCleanup(plan, {application.id(), again.id()},
            RemovalOption::DeletePermanently | RemovalOption::IncludeDiscovered, environment);
    });
    EXPECT_EQ(sorted(report.removed),
        sorted(QSet<QString> {application.id(), again.id(), path("home/Library/Logs/com.example.tool")}));
    EXPECT_TRUE(exists(path("home/Library/Caches/com.example.tool-helper/file")));
    EXPECT_EQ(ids(report.remaining), QSet<QString> {path("home/Library/Caches/com.example.tool-helper")});
    EXPECT_TRUE(report.permanentlyDeleted);
}

// The path is not in the plan, so the first pass throws. With no earlier results to keep, the
// error goes to the caller instead of becoming a failure line.
TEST_F(ExecuteCleanupTest, TheFirstPassErrorReachesTheCaller)
{
    addApplication();
    EXPECT_THROW(offMainThread([&] {
        return AppManagement::executeCleanup(plan, {path("nowhere")},
            RemovalOption::DeletePermanently | RemovalOption::IncludeDiscovered, environment);
    }),
        AppManagement::RemovalError);
}

// Once the first pass has removed something, a later refusal must not hide it: the report keeps
// the items already removed and adds a failure line for each item the refused pass was to take.
TEST_F(ExecuteCleanupTest, ALaterPassThatFailsKeepsTheEarlierResults)
{
    const RemovalEntry application = addApplication();
    const RemovalEntry cache = add("home/Library/Caches/com.example.tool");
    // At the second Trash move of pass 0 (the bundle is already in the Trash) a helper
    // starts from a copy of the bundle at its old place, which is then deleted again: the
    // process still runs from the bundle's path, so pass 1 refuses to start.
    int moves = 0;
    qint64 helper = 0;
    environment.now = [&] {
        // Each of the two moves of pass 0 leaves one residual, and these are what pass 1 would
        // remove.
        writeFile(path(QStringLiteral("home/Library/Logs/com.example.tool.%1/log").arg(++moves)));
        if (moves == 2) {
            const QString executable = application.id() + "/Contents/MacOS/Tool";
            makeFolder(QFileInfo(executable).path());
            QFile::copy(QStringLiteral("/bin/sleep"), executable);
            QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner);
            // Started detached, so it is not tied to an object inside this function; its process
            // number is kept to end it later.
            QProcess::startDetached(executable, {QStringLiteral("60")}, {}, &helper);
            QDir(application.id()).removeRecursively();
        }
        return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    };

    const RemovalReport report = offMainThread([&] {
        return AppManagement::executeCleanup(
            plan, {application.id(), cache.id()}, RemovalOption::IncludeDiscovered, environment);
    });
    // Comes before the checks, since a fatal one would leave the test with the helper still
    // running. The test for a positive number matters because kill() with 0 would hit the whole
    // process group.
    if (helper > 0)
        ::kill(pid_t(helper), SIGKILL);

    ASSERT_GT(helper, 0);
    EXPECT_EQ(sorted(report.removed), sorted(QSet<QString> {application.id(), cache.id()}));
    const QString reason = "：应用仍在运行。请先退出应用及其后台组件，再卸载，避免关联文件被重新生成。";
    EXPECT_EQ(report.failures,
        (QStringList {path("home/Library/Logs/com.example.tool.1") + reason,
            path("home/Library/Logs/com.example.tool.2") + reason}));
    EXPECT_EQ(ids(report.remaining),
        (QSet<QString> {
            path("home/Library/Logs/com.example.tool.1"), path("home/Library/Logs/com.example.tool.2")}));
    // The bundle and the cache from pass 0. The residuals were refused and so have no place in the
    // Trash.
    EXPECT_EQ(report.trashedItems.size(), 2);
}

} // namespace
