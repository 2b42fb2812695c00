/*
 * Exercises SafeRemoval::removeItem, which deletes a file, link or whole tree by absolute path and
 * reports what stopped it. A caller may pass the identity the item had earlier, and nothing is
 * touched when the path now leads to something else. Links inside a tree are removed as links, and
 * links among the folders above the item are refused. A denied entry or a mounted file system is
 * left in place while the rest of the tree goes. The tests check both the outcome and what is left
 * on disk.
 */
#include "platform/SafeRemoval.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

using namespace TestFiles;

namespace {

// Device and inode go together because inode numbers repeat between file systems. lstat is used so
// that a link is identified as itself and not as its target.
SafeRemoval::Identity identityOf(const QString &path)
{
    struct stat status;
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

class SafeRemovalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
};

TEST_F(SafeRemovalTest, RemovesAWholeTreeAndNothingBesideIt)
{
    writeFile(path("tree/a.txt"));
    writeFile(path("tree/.hidden"));
    writeFile(path("tree/sub/deeper/b"));
    // A newline in a name and a leading dash would upset a removal that went through a shell
    // command or a list of lines.
    writeFile(path("tree/odd\nname/-rf"));
    makeFolder(path("tree/empty"));
    writeFile(path("tree-sibling/keep"));

    const SafeRemoval::Outcome outcome = SafeRemoval::removeItem(path("tree"));

    EXPECT_TRUE(outcome.removed()) << outcome.errorText().toStdString();
    EXPECT_EQ(list(dir.path()), (QStringList {"tree-sibling/", "tree-sibling/keep"}));
}

TEST_F(SafeRemovalTest, LinksAreRemovedAsLinksAndTheirTargetsStay)
{
    writeFile(path("outside/file"), "precious");
    writeFile(path("outside/folder/inner"));
    makeLink(path("outside/file"), path("tree/to-file"));
    makeLink(path("outside/folder"), path("tree/to-folder"));
    // Here the item itself is a link, which is allowed; only the folders above it may not be
    // links.
    makeLink(path("outside/folder"), path("top-link"));

    EXPECT_TRUE(SafeRemoval::removeItem(path("tree")).removed());
    EXPECT_TRUE(SafeRemoval::removeItem(path("top-link")).removed());

    EXPECT_EQ(list(dir.path()),
        (QStringList {"outside/", "outside/file", "outside/folder/", "outside/folder/inner"}));
}

TEST_F(SafeRemovalTest, RefusesAParentFolderThatIsALink)
{
    writeFile(path("real/victim"));
    makeLink(path("real"), path("linked"));

    const SafeRemoval::Outcome outcome = SafeRemoval::removeItem(path("linked/victim"));

    EXPECT_FALSE(outcome.removed());
    // On Linux, opening a link with O_NOFOLLOW gives ELOOP, but ENOTDIR when O_DIRECTORY is set
    // too, so either one shows that the link was not followed.
    EXPECT_TRUE(outcome.errorNumber == ELOOP || outcome.errorNumber == ENOTDIR) << outcome.errorNumber;
    EXPECT_TRUE(exists(path("real/victim")));
}

// A folder further up swapped for a link is caught too, not only the last one, also when
// the link leads to the very item (moved away with its folder) that was meant.
TEST_F(SafeRemovalTest, RefusesAnyFolderOnThePathThatIsALink)
{
    writeFile(path("home/Library/Caches/item/file"));
    // A rename keeps the inode, so the item reached through the new link still has this identity.
    // Comparing identities alone would let the removal through; the link on the way has to stop
    // it.
    const SafeRemoval::Identity item = identityOf(path("home/Library/Caches/item"));
    ASSERT_TRUE(QFile::rename(path("home/Library"), path("outside")));
    makeLink(path("outside"), path("home/Library"));

    const SafeRemoval::Outcome outcome = SafeRemoval::removeItem(path("home/Library/Caches/item"), item);

    EXPECT_FALSE(outcome.removed());
    EXPECT_TRUE(outcome.identityChanged);
    EXPECT_EQ(outcome.errorNumber, ELOOP);
    EXPECT_TRUE(exists(path("outside/Caches/item/file")));
}

TEST_F(SafeRemovalTest, TouchesNothingWhenTheIdentityDiffers)
{
    writeFile(path("tree/file"));
    const SafeRemoval::Identity before = identityOf(path("tree"));
    // The old folder is moved and not deleted, so its inode stays in use. A freed number could be
    // given to the new folder, and the two identities might then match.
    ASSERT_TRUE(QFile::rename(path("tree"), path("tree-old")));
    writeFile(path("tree/replacement"));

    const SafeRemoval::Outcome outcome = SafeRemoval::removeItem(path("tree"), before);

    EXPECT_TRUE(outcome.identityChanged);
    EXPECT_FALSE(outcome.removed());
    EXPECT_TRUE(exists(path("tree/replacement")));

    EXPECT_TRUE(SafeRemoval::removeItem(path("tree"), identityOf(path("tree"))).removed());
    EXPECT_EQ(list(dir.path()), (QStringList {"tree-old/", "tree-old/file"}));
}

TEST_F(SafeRemovalTest, ReportsMissingAndRelativePaths)
{
    EXPECT_EQ(SafeRemoval::removeItem(path("missing")).errorNumber, ENOENT);
    EXPECT_EQ(SafeRemoval::removeItem(QStringLiteral("relative/path")).errorNumber, EINVAL);
    writeFile(path("folder/file"));
    // Resolved, this path would name the temporary folder itself, so it must be refused and not
    // cleaned up.
    EXPECT_EQ(SafeRemoval::removeItem(path("folder/..")).errorNumber, EINVAL);
    EXPECT_EQ(SafeRemoval::removeItem(dir.path() + "/./folder").errorNumber, EINVAL);
    EXPECT_TRUE(exists(path("folder/file")));
}

// A NUL inside a name would cut the name short on its way to the file system: "..\0"
// would name the parent of the folder, "keep\0x" the file "keep".
TEST_F(SafeRemovalTest, RefusesAPathWithANulInside)
{
    writeFile(path("outer/inner/keep"));
    writeFile(path("outer/inner/sub/file"));
    const QString nul(QChar(u'\0'));

    // Each call passes the identity of what the cut name would reach: "inner" for the first,
    // "keep" for the second. The identity check would therefore agree, and only the refusal of the
    // NUL protects them.
    const SafeRemoval::Outcome parent
        = SafeRemoval::removeItem(path("outer/inner/sub/..") + nul, identityOf(path("outer/inner")));
    const SafeRemoval::Outcome sibling
        = SafeRemoval::removeItem(path("outer/inner/keep") + nul + "x", identityOf(path("outer/inner/keep")));

    EXPECT_EQ(parent.errorNumber, EINVAL);
    EXPECT_EQ(sibling.errorNumber, EINVAL);
    EXPECT_EQ(list(path("outer")), (QStringList {"inner/", "inner/keep", "inner/sub/", "inner/sub/file"}));
}

TEST_F(SafeRemovalTest, GoesOnPastADeniedFolderAndReportsTheDenial)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    writeFile(path("tree/locked/stays"));
    writeFile(path("tree/open/goes"));
    writeFile(path("tree/goes-too"));
    // tree/locked and its file are left out. Deleting an entry takes write permission on its
    // folder, so this user can empty tree and tree/open but not tree/locked.
    for (const QString item : {"tree", "tree/open", "tree/open/goes", "tree/goes-too"})
        giveToNobody(path(item));

    SafeRemoval::Outcome outcome;
    runAsNobody([&] { outcome = SafeRemoval::removeItem(path("tree")); });

    // With "stays" in place, neither locked nor tree can be removed either. The outcome must name
    // the denial that caused this, not the folders that are not empty because of it.
    EXPECT_EQ(outcome.errorNumber, EACCES);
    EXPECT_EQ(outcome.failedPath, path("tree/locked/stays"));
    EXPECT_EQ(list(path("tree")), (QStringList {"locked/", "locked/stays"}));
}

// A folder of another file system inside the tree is left alone. The mount lives in a
// private mount namespace of a child process, inside this test's temporary folder.
TEST_F(SafeRemovalTest, StaysOnOneFileSystem)
{
    writeFile(path("tree/file"));
    makeFolder(path("tree/mounted"));
    const QByteArray mountPoint = QFile::encodeName(path("tree/mounted"));
    const QString tree = path("tree");

    // Failed expectations in a child do not reach the parent, so the result travels as an exit
    // status: 77 for no namespace, 2 for the mount point case, 1 for the tree case, 0 for success.
    // _exit skips destructors, so the child does not delete the temporary folder the parent still
    // uses.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Making every mount private first keeps the tmpfs from spreading to the parent's
        // namespace. It needs no unmount, since it goes when the child's namespace ends.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(77);
        writeFile(path("tree/mounted/on-other-fs"));
        // Neither the mount point itself nor a tree holding it takes the other file system.
        const SafeRemoval::Outcome mountPoint = SafeRemoval::removeItem(path("tree/mounted"));
        if (mountPoint.errorNumber != EXDEV || !exists(path("tree/mounted/on-other-fs")))
            ::_exit(2);
        // The walk goes on past the mount: the tree's own file is deleted, the mounted one stays,
        // and EXDEV is still reported.
        const SafeRemoval::Outcome outcome = SafeRemoval::removeItem(tree);
        const bool kept = exists(path("tree/mounted/on-other-fs"));
        const bool fileGone = !exists(path("tree/file"));
        ::_exit(outcome.errorNumber == EXDEV && kept && fileGone ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Without the right to mount, nothing was tested, so this counts as skipped and not as passed.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
