/*
 * Makes changes in real watched folders and checks which watch numbers takeChanges() then reports.
 * WatchedFolders sets up two sibling folders with one watch object, so that a test can show not
 * only that a change was noticed but also that it was assigned to the right folder. Changes
 * collect until takeChanges() is called, which hands them over and empties the collection, so the
 * order of changing and taking matters throughout. Where the temporary folder's file system cannot
 * be watched, the tests are skipped.
 */
#include "FixtureFiles.h"
#include "platform/FolderChangeWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool moved(const QString &from, const QString &to)
{
    // Plain rename() replaces an existing target, which QFile::rename() refuses to do. The row
    // that replaces a file depends on this.
    return rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

// Two folders side by side with a file and a subfolder each, watched.
class WatchedFolders
{
public:
    WatchedFolders()
    {
        // The contents are created before the watches start, so the setup itself leaves no changes
        // waiting.
        for (const QString folder : {"one", "two"}) {
            writeFixtureFile(path(folder + "/file"), "text");
            QDir().mkpath(path(folder + "/sub"));
        }
        one = watch.watch(encoded(path("one"))).value_or(-1);
        two = watch.watch(encoded(path("two"))).value_or(-1);
    }

    // False where the temporary folder's file system is not one that is watched.
    bool watching() const { return m_dir.isValid() && one != -1 && two != -1 && one != two; }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

private:
    // Declared before the watch and therefore destroyed after it: watching has ended by the time
    // the temporary folder is deleted.
    QTemporaryDir m_dir;

public:
    FolderChangeWatch watch;
    int one = -1;
    int two = -1;
};

class FolderChangeWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_folders.watching())
            GTEST_SKIP() << "the temporary folder is on a file system that is not watched";
    }

    QString path(const QString &relative) const { return m_folders.path(relative); }

    WatchedFolders m_folders;
    FolderChangeWatch &m_watch = m_folders.watch;
    // Copied from m_folders, which has to be declared above so that its constructor has already
    // set the numbers.
    const int m_one = m_folders.one;
    const int m_two = m_folders.two;
};

TEST_F(FolderChangeWatchTest, ReportsTheFolderWhereAChangeWasMade)
{
    struct Row
    {
        const char *change;
        std::function<void(const WatchedFolders &)> apply;
    };
    const auto touch = [](const QString &file) {
        // The first entry is the access time, where UTIME_NOW asks for the current time. The
        // second sets the modification time to 12345 seconds after the epoch, far from what the
        // file had.
        const timespec times[2] = {{0, UTIME_NOW}, {12345, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, encoded(file).constData(), times, 0), 0);
    };
    // Each change takes place in or on "one" and leaves "two" alone, so every row expects the
    // number of "one" and nothing else.
    const QList<Row> rows {
        {"a file written in place",
            [](const WatchedFolders &at) {
                QFile file(at.path("one/file"));
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write("more");
            }},
        {"a file's times set", [&](const WatchedFolders &at) { touch(at.path("one/file")); }},
        {"a file's permissions changed",
            [](const WatchedFolders &at) {
                ASSERT_EQ(chmod(encoded(at.path("one/file")).constData(), 0600), 0);
            }},
        {"a file added",
            [](const WatchedFolders &at) { ASSERT_TRUE(writeFixtureFile(at.path("one/new"), "x")); }},
        {"a file removed", [](const WatchedFolders &at) { ASSERT_TRUE(QFile::remove(at.path("one/file"))); }},
        {"a file replaced by a rename",
            [](const WatchedFolders &at) {
                // This file is created in the parent folder, which is not watched, so only the
                // rename into "one" can be reported.
                ASSERT_TRUE(writeFixtureFile(at.path("elsewhere"), "other"));
                ASSERT_TRUE(moved(at.path("elsewhere"), at.path("one/file")));
            }},
        {"a file moved away",
            [](const WatchedFolders &at) { ASSERT_TRUE(moved(at.path("one/file"), at.path("moved"))); }},
        {"a subfolder's times set", [&](const WatchedFolders &at) { touch(at.path("one/sub")); }},
        {"the folder's own times set", [&](const WatchedFolders &at) { touch(at.path("one")); }},
        {"the folder moved",
            [](const WatchedFolders &at) { ASSERT_TRUE(moved(at.path("one"), at.path("three"))); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.change);
        // New folders for each row, because several changes remove or move what the next row would
        // need.
        WatchedFolders folders;
        ASSERT_TRUE(folders.watching());
        ASSERT_TRUE(folders.watch.takeChanges().changed.isEmpty());

        row.apply(folders);
        const FolderChangeWatch::Changes changes = folders.watch.takeChanges();

        // A set, so a change that raises several events, such as opening, writing and closing a
        // file, still counts once.
        EXPECT_EQ(changes.changed, QSet<int>({folders.one}));
        EXPECT_FALSE(changes.overflowed);
        EXPECT_TRUE(folders.watch.takeChanges().changed.isEmpty()) << "reported once";
    }
}

TEST_F(FolderChangeWatchTest, ReadingAndChangesBelowASubfolderAreNoChange)
{
    QFile file(path("one/file"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "text");
    struct stat info = {};
    ASSERT_EQ(stat(encoded(path("one/file")).constData(), &info), 0);
    // Watches do not reach into subfolders: a new file in "one/sub" goes unreported, although
    // setting the times of "one/sub" itself is a change to "one".
    ASSERT_TRUE(writeFixtureFile(path("one/sub/inner"), "x"));

    EXPECT_TRUE(m_watch.takeChanges().changed.isEmpty());
}

TEST_F(FolderChangeWatchTest, AWatchEndsWithItsFolderOrWhenLetGo)
{
    ASSERT_TRUE(QDir(path("one")).removeRecursively());
    // Let go before the file is added, so the change in "two" must not appear. The deleted folder,
    // in contrast, is reported one last time before its watch ends.
    m_watch.unwatch(m_two);
    ASSERT_TRUE(writeFixtureFile(path("two/new"), "x"));

    EXPECT_EQ(m_watch.takeChanges().changed, QSet<int>({m_one}));
    EXPECT_FALSE(m_watch.isWatching(m_one));
    EXPECT_FALSE(m_watch.isWatching(m_two));
    EXPECT_EQ(m_watch.watchCount(), 0);
}

TEST_F(FolderChangeWatchTest, WatchesOnlyFoldersReachedWithoutALinkWithinItsBudget)
{
    ASSERT_TRUE(QFile::link(path("one"), path("link")));
    EXPECT_EQ(m_watch.watch(encoded(path("link"))), std::nullopt);
    EXPECT_EQ(m_watch.watch(encoded(path("one/file"))), std::nullopt);
    EXPECT_EQ(m_watch.watch(encoded(path("missing"))), std::nullopt);
    // Watching the same folder again returns the existing number, so the count below stays at two
    // and a repeated call uses up no budget.
    EXPECT_EQ(m_watch.watch(encoded(path("one"))), m_one) << "one watch per folder";
    EXPECT_EQ(m_watch.watchCount(), 2);

    FolderChangeWatch small(2);
    EXPECT_TRUE(small.watch(encoded(path("one"))));
    EXPECT_TRUE(small.watch(encoded(path("two"))));
    // "one/sub" is a real folder that could be watched, so the limit of two given to the
    // constructor is the only reason for this refusal.
    EXPECT_EQ(small.watch(encoded(path("one/sub"))), std::nullopt);
}

TEST_F(FolderChangeWatchTest, AQueueThatRanOverReportsThatAnythingMayHaveChanged)
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    // Text that is not a number gives 0, which the next check treats as a reason to skip.
    const int queued = limit.readAll().trimmed().toInt();
    if (queued <= 0 || queued > 100000)
        GTEST_SKIP() << "the kernel queues too many events to run over quickly";
    // Alternating between two names: the kernel folds an event into the one before it when
    // they are the same.
    const QByteArray files[] = {encoded(path("two/file")), encoded(path("two/sub"))};
    // Makes one change more than the queue holds, without taking any in between. The index
    // alternates between the two entries, and the mode switches every second step: 0700 for i = 0
    // and 1, 0755 for 2 and 3. Each entry thus gets a different mode every time its turn comes.
    for (int i = 0; i <= queued; ++i)
        ASSERT_EQ(chmod(files[i % 2].constData(), i % 4 < 2 ? 0700 : 0755), 0);

    EXPECT_TRUE(m_watch.takeChanges().overflowed);
}

} // namespace
