/*
 * Exercises file operations on real entries in a temporary folder and checks both the resulting
 * tree and the messages of the errors they throw. Paths are built relative to a root owned by the
 * fixture, failureOf() turns an expected FileError into its text, and tree() gives a listing to
 * compare. Much of it concerns symbolic links, which are to be treated as entries of their own,
 * and operations that must not leave partial results behind.
 */
#include "FixtureFiles.h"
#include "platform/FileSystem.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

class FileSystemTest : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return m_root.path() + u'/' + relative; }
    // Without an argument the whole temporary root is listed. In the result folders end with a
    // slash and links appear as "name -> target".
    QStringList tree(const QString &relative = QString()) const
    {
        return TestFiles::list(relative.isEmpty() ? m_root.path() : path(relative));
    }

    // Runs `step`, which must throw FileError, and gives its description.
    static QString failureOf(const std::function<void()> &step)
    {
        // Other exceptions pass through and fail the test by themselves. If nothing is thrown, the
        // failure is recorded here and the empty text lets the caller go on.
        try {
            step();
        } catch (const FileError &error) {
            return error.localizedDescription();
        }
        ADD_FAILURE() << "no FileError";
        return QString();
    }

private:
    QTemporaryDir m_root;
};

TEST_F(FileSystemTest, KindsOfEntryWithoutFollowingLinks)
{
    TestFiles::writeFile(path("file"));
    TestFiles::makeFolder(path("folder"));
    TestFiles::makeLink(path("file"), path("link"));
    TestFiles::makeLink(path("gone"), path("dangling"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);

    // Only leadsSomewhere() follows a link. A link to a regular file is therefore not regular
    // itself, and the dangling one exists as an entry although it leads nowhere.
    struct Row
    {
        const char *name;
        bool exists, leadsSomewhere, regular, link;
    } rows[] = {
        {"file", true, true, true, false},
        {"folder", true, true, false, false},
        {"link", true, true, false, true},
        {"dangling", true, false, false, true},
        {"fifo", true, true, false, false},
        {"missing", false, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row's name is also the name of the entry created above, so the two have to be kept
        // in step.
        const QString at = path(QString::fromLatin1(row.name));
        EXPECT_EQ(FileSystem::entryExists(at), row.exists);
        EXPECT_EQ(FileSystem::leadsSomewhere(at), row.leadsSomewhere);
        EXPECT_EQ(FileSystem::isRegularFile(at), row.regular);
        EXPECT_EQ(FileSystem::isSymbolicLink(at), row.link);
    }
}

TEST_F(FileSystemTest, CreatingFoldersAcceptsExistingOnesAndNamesTheBlockedPath)
{
    FileSystem::createDirectories(path("a/b/c"));
    // Repeating the call must neither throw nor change anything.
    FileSystem::createDirectories(path("a/b/c"));
    EXPECT_EQ(tree(), (QStringList {"a/", "a/b/", "a/b/c/"}));

    TestFiles::writeFile(path("plain"));
    // The message names the folder that was asked for, not the plain file "plain" that stands in
    // its way.
    EXPECT_EQ(failureOf([&] { FileSystem::createDirectories(path("plain/inside")); }),
        QStringLiteral("无法创建文件夹“%1”：路径中有一项不是文件夹").arg(path("plain/inside")));
}

TEST_F(FileSystemTest, MovingAndRemovingReportWhatFailed)
{
    TestFiles::writeFile(path("from"), "content");
    FileSystem::move(path("from"), path("to"));
    EXPECT_EQ(readFixtureFile(path("to")), "content");
    // The source was moved away above, so this second move has nothing to work on, and the message
    // names the source rather than the target.
    EXPECT_EQ(failureOf([&] { FileSystem::move(path("from"), path("again")); }),
        QStringLiteral("无法移动“%1”：文件或文件夹不存在").arg(path("from")));

    FileSystem::removeFileIfPresent(path("to"));
    FileSystem::removeFileIfPresent(path("to")); // already gone: fine
    TestFiles::makeFolder(path("folder"));
    // Only the start of the message is compared, which leaves the system's reason after the colon
    // open. The listing below confirms that the folder survived.
    EXPECT_TRUE(failureOf([&] {
        FileSystem::removeFileIfPresent(path("folder"));
    }).startsWith(QStringLiteral("无法删除“%1”：").arg(path("folder"))));
    EXPECT_EQ(tree(), QStringList {"folder/"});
}

TEST_F(FileSystemTest, RemovingATreeTakesLinksButNeverTheirTargets)
{
    TestFiles::writeFile(path("outside/precious"));
    TestFiles::writeFile(path("tree/sub/file"));
    // A removal that followed this link would delete "outside/precious", which the final listing
    // expects to find untouched.
    TestFiles::makeLink(path("outside"), path("tree/sub/link"));
    FileSystem::removeTree(path("tree"));
    FileSystem::removeTree(path("tree")); // already gone: fine
    EXPECT_EQ(tree(), (QStringList {"outside/", "outside/precious"}));
}

TEST_F(FileSystemTest, CopyingATreeKeepsLinksAndLeavesNothingHalfDone)
{
    TestFiles::writeFile(path("from/sub/file"), "data");
    // Nothing exists at the place this link points to, so the copy succeeds only if the link is
    // recreated with its text unchanged instead of being followed.
    TestFiles::makeLink(QStringLiteral("../outside"), path("from/sub/link"));
    TestFiles::writeFile(path("stale/left-over")); // an earlier, interrupted copy
    // The third path is where the copy is built before it becomes the target. What is already
    // there has to be cleared first, or "left-over" would turn up in the listing of "to".
    FileSystem::copyTree(path("from"), path("to"), path("stale"));
    EXPECT_EQ(tree("to"), (QStringList {"sub/", "sub/file", "sub/link -> ../outside"}));
    EXPECT_FALSE(FileSystem::entryExists(path("stale")));

    // A FIFO cannot be copied: the copy fails part-way and leaves neither target nor temporary.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("from/sub/z-pipe")).constData(), 0600), 0);
    // The error names the top of the tree being copied, not the pipe inside it that caused the
    // failure.
    EXPECT_TRUE(failureOf([&] {
        FileSystem::copyTree(path("from"), path("again"), path("temporary"));
    }).startsWith(QStringLiteral("无法拷贝“%1”：").arg(path("from"))));
    EXPECT_FALSE(FileSystem::entryExists(path("again")));
    EXPECT_FALSE(FileSystem::entryExists(path("temporary")));
}

TEST_F(FileSystemTest, ListingNamesFollowsALinkedFolder)
{
    TestFiles::writeFile(path("folder/a"));
    TestFiles::makeFolder(path("folder/b"));
    TestFiles::makeLink(path("folder"), path("linked"));
    QStringList names = FileSystem::listNames(path("linked"));
    // The listing promises no particular order, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList {"a", "b"}));
    EXPECT_EQ(failureOf([&] { FileSystem::listNames(path("missing")); }),
        QStringLiteral("无法列出文件夹“%1”：文件或文件夹不存在").arg(path("missing")));
}

} // namespace
