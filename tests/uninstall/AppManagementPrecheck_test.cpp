/*
 * Checks the questions asked before an application is removed: whether a path is refused and with
 * which sentence, whether a process runs from inside the bundle, and what the file status helpers
 * say about links and absent paths. The refusal tests share a fixture that builds a folder tree in
 * which one bundle plays the running application. The process tests first use a real child
 * process, then a hand-made process table, so that entries a live system rarely shows can be tried
 * too.
 */
#include "uninstall/AppManagement.h"
#include "uninstall/FileStatus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

class PrecheckTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString root;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        // Foo.APP and Bundles.APP carry the suffix in capitals, because it has to count as an
        // application in any case, both for the item itself and for a bundle enclosing it. mkpath
        // creates the parents, so Suite.app exists as the outer bundle of Agent.app.
        for (const char *folder : {"Applications/Foo.APP", "Applications/Foo", "Applications/Plain",
                 "Applications/Tilvane.app/Contents/MacOS",
                 "Applications/Suite.app/Contents/Library/LoginItems/Agent.app",
                 "Applications/Bundles.APP/Inner/Thing.app", "Library/Application Support/Tool.app"})
            ASSERT_TRUE(QDir().mkpath(root + u'/' + QString::fromUtf8(folder)));
        // A plain file with an application's suffix: the name passes, but there is no bundle
        // folder behind it, so the table expects the same sentence as for Gone.app, which does not
        // exist.
        QFile notes(root + QStringLiteral("/Applications/Notes.app"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        // The link's own name ends in .app and its target's does not. The table expects a refusal,
        // so the suffix that counts is the target's.
        ASSERT_TRUE(QFile::link(
            root + QStringLiteral("/Applications/Plain"), root + QStringLiteral("/Applications/Tool.app")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/Applications/Tilvane.app"),
            root + QStringLiteral("/Applications/Alias.app")));
    }

    // Relative paths are taken below the temporary root, absolute ones as they stand, which lets
    // rows name /System and /Library/Apple. The second URL is the bundle treated as the running
    // application.
    std::optional<QString> reason(const QString &path) const
    {
        const QString full = path.startsWith(u'/') ? path : root + u'/' + path;
        return AppManagement::unavailableReason(
            fileUrl(full), fileUrl(root + QStringLiteral("/Applications/Tilvane.app")));
    }
};

} // namespace

// Each row reaches one sentence, and some would fit two, which fixes the order of the checks.
// /System/Missing.app does not exist, yet it gets the system sentence and not the one for a
// vanished application. Alias.app and the path with ".." show that the running application is
// recognised under other spellings.
TEST_F(PrecheckTest, SentencesInTheirOrder)
{
    struct Row
    {
        const char *path;
        std::optional<QString> expected;
    } rows[] = {
        {"Applications/Foo.APP", std::nullopt},
        {"Applications/Foo.APP/", std::nullopt},
        {"Applications/Foo", QStringLiteral("只能移除应用程序")},
        {"Applications/Tool.app", QStringLiteral("只能移除应用程序")},
        {"Applications/Tilvane.app", QStringLiteral("Tilvane正在运行，不能在这里移除自身")},
        {"Applications/Alias.app", QStringLiteral("Tilvane正在运行，不能在这里移除自身")},
        {"Applications/../Applications/./Tilvane.app", QStringLiteral("Tilvane正在运行，不能在这里移除自身")},
        {"/System/Applications/Calculator.app", QStringLiteral("macOS 系统应用不能移除")},
        {"/System/Missing.app", QStringLiteral("macOS 系统应用不能移除")},
        {"/Library/Apple/System/Library/CoreServices/Example.app", QStringLiteral("macOS 系统应用不能移除")},
        {"Library/Application Support/Tool.app", std::nullopt},
        {"Applications/Suite.app/Contents/Library/LoginItems/Agent.app",
            QStringLiteral("这是另一个应用的内置组件")},
        {"Applications/Bundles.APP/Inner/Thing.app", QStringLiteral("这是另一个应用的内置组件")},
        {"Applications/Gone.app", QStringLiteral("这个应用已不在原来的位置")},
        {"Applications/Notes.app", QStringLiteral("这个应用已不在原来的位置")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(reason(QString::fromUtf8(row.path)), row.expected) << row.path;
}

TEST_F(PrecheckTest, ABundleTheUserMayNotDeleteIsRefused)
{
    // Permission bits do not hold root back, so the refusal could not be provoked.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may delete anything";
    const QString locked = root + QStringLiteral("/Locked");
    ASSERT_TRUE(QDir().mkpath(locked + QStringLiteral("/App.app")));
    // Deleting an entry needs write permission on the folder that holds it, so the parent is
    // locked and not App.app. Read and execute stay, since the bundle must still be found for the
    // permission sentence to be reached.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(reason(locked + QStringLiteral("/App.app")),
        QStringLiteral("当前账户没有移除此应用的权限，请在访达中操作"));
    // Write permission comes back so that the temporary folder can be deleted with its contents.
    // The check above is an EXPECT, so this line runs even when it fails.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The test binary does not sit in a bundle, so only an existing local folder is asked for, not a
// name ending in .app.
TEST(MainBundle, IsTheExecutablesFolderOutsideABundle)
{
    const QUrl own = AppManagement::mainBundleUrl();
    EXPECT_TRUE(own.isLocalFile());
    EXPECT_TRUE(QFileInfo(own.toLocalFile()).isDir());
}

TEST(Running, FindsAProcessWhoseExecutableLiesInsideTheBundle)
{
    QTemporaryDir dir;
    const QString bundle = dir.path() + QStringLiteral("/Sleeper.app");
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS")));
    // A private copy of sleep gives the process an executable path inside the bundle; starting
    // /bin/sleep itself would not.
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/sleeper");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), executable));
    ASSERT_TRUE(QFile::link(bundle, dir.path() + QStringLiteral("/Link.app")));
    EXPECT_FALSE(AppManagement::running(QUrl::fromLocalFile(bundle)));

    QProcess process;
    process.start(executable, {QStringLiteral("30")});
    // start() returns before the program necessarily runs, so looking for the process without this
    // wait would be a race.
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_TRUE(AppManagement::running(QUrl::fromLocalFile(bundle)));
    EXPECT_TRUE(AppManagement::running(QUrl::fromLocalFile(dir.path() + QStringLiteral("/Link.app"))));
    // No folder "x" exists, so the file system could not resolve this path; it matches only if
    // ".." and "." are removed from the text first.
    EXPECT_TRUE(
        AppManagement::running(QUrl::fromLocalFile(dir.path() + QStringLiteral("/x/../Sleeper.app/."))));
    EXPECT_FALSE(AppManagement::running(QUrl::fromLocalFile(dir.path() + QStringLiteral("/Sleeper"))))
        << "a sibling whose name is a prefix is another folder";
    process.kill();
    process.waitForFinished();
}

TEST(Running, ReadsAProcessTableAndSkipsWhatItCannotRead)
{
    QTemporaryDir dir;
    const QString proc = dir.path() + QStringLiteral("/proc");
    // Entry 333 gets no exe link and stands for a process that cannot be read; the scan has to
    // pass over it without failing.
    for (const char *pid : {"1", "22", "self", "333"})
        ASSERT_TRUE(QDir().mkpath(proc + u'/' + QString::fromUtf8(pid)));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/true"), proc + QStringLiteral("/1/exe")));
    // Linux appends " (deleted)" to the link target once a running executable is unlinked. The
    // target does not exist here, so the match must come from the link's text.
    ASSERT_TRUE(QFile::link(
        QStringLiteral("/Apps/Deleted.app/Contents/MacOS/d (deleted)"), proc + QStringLiteral("/22/exe")));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/Apps/Self.app/Contents/MacOS/s"), proc + QStringLiteral("/self/exe")));
    EXPECT_TRUE(AppManagement::running(QUrl::fromLocalFile(QStringLiteral("/Apps/Deleted.app")), proc));
    EXPECT_FALSE(AppManagement::running(QUrl::fromLocalFile(QStringLiteral("/Apps/Self.app")), proc))
        << "only numeric entries are processes";
    EXPECT_FALSE(AppManagement::running(QUrl::fromLocalFile(QStringLiteral("/Apps/Other.app")), proc));
}

TEST(FileStatus, IdentityLinksAndMissingPaths)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/f");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString link = dir.path() + QStringLiteral("/l");
    // The relative target is looked up in the link's own folder, where nothing has that name, so
    // the link dangles.
    ASSERT_TRUE(QFile::link(QStringLiteral("missing-target"), link));

    EXPECT_FALSE(AppManagement::isSymlink(file));
    EXPECT_TRUE(AppManagement::isSymlink(link));
    EXPECT_FALSE(AppManagement::isSymlink(dir.path() + QStringLiteral("/none")));
    ASSERT_TRUE(AppManagement::fileIdentity(file).has_value());
    ASSERT_TRUE(AppManagement::fileIdentity(link).has_value()) << "a dangling link still has an identity";
    EXPECT_NE(*AppManagement::fileIdentity(file), *AppManagement::fileIdentity(link));
    EXPECT_FALSE(AppManagement::fileIdentity(dir.path() + QStringLiteral("/none")).has_value());
    EXPECT_TRUE(AppManagement::pathIsMissing(dir.path() + QStringLiteral("/none")));
    EXPECT_FALSE(AppManagement::pathIsMissing(link));
    EXPECT_FALSE(AppManagement::pathIsMissing(file + QStringLiteral("/below-a-file")))
        << "ENOTDIR is not missing";
}
