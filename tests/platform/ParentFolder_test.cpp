/*
 * Exercises ParentFolder::open, which takes an absolute path and yields an open descriptor of the
 * folder that holds the item, with the cleaned paths and the item's name. A link among the folders
 * on the way is refused, while the item itself may be a link or may be missing. Callers then act
 * on the item by name through the descriptor, so they stay with the folder that was opened even
 * when its path comes to lead elsewhere.
 */
#include "platform/ParentFolder.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

using namespace TestFiles;

namespace {

class ParentFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
};

TEST_F(ParentFolderTest, RefusesEveryLinkOnTheWayButNotTheItem)
{
    writeFile(path("real/inner/item"));
    writeFile(path("plain-file"));
    makeLink(path("real"), path("linked"));
    makeLink(path("real/inner"), path("real/linked-inner"));
    makeLink(path("real/inner/item"), path("real/inner/item-link"));
    // Built from a QChar so that the NUL is kept as a character of the path; a C string would end
    // at it.
    const QString nul(QChar(u'\0'));

    const struct
    {
        const char *name;
        QString path;
        int error; // 0: opened
    } rows[] = {
        {"a plain path", path("real/inner/item"), 0},
        {"an item that is itself a link", path("real/inner/item-link"), 0},
        {"a missing item in a real folder", path("real/inner/missing"), 0},
        {"the parent is a link", path("real/linked-inner/item"), ELOOP},
        {"a folder further up is a link", path("linked/inner/item"), ELOOP},
        {"a file on the way", path("plain-file/item"), ENOTDIR},
        {"a missing folder on the way", path("missing/item"), ENOENT},
        {"a relative path", QStringLiteral("real/inner/item"), EINVAL},
        {"a dot-dot component", path("real/inner/../inner/item"), EINVAL},
        {"a NUL inside", path("real/inner/item") + nul + "x", EINVAL},
        {"the root itself", QStringLiteral("/"), EINVAL},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at a value no row expects, so a refusal that leaves the error unset fails the
        // check below.
        int error = -1;
        const std::optional<ParentFolder> parent = ParentFolder::open(row.path, error);
        EXPECT_EQ(parent.has_value(), row.error == 0);
        if (row.error != 0) {
            EXPECT_EQ(error, row.error);
        }
    }
}

TEST_F(ParentFolderTest, NamesTheItemInsideTheCleanedFolder)
{
    writeFile(path("a/b/item"));
    int error = 0;
    // The doubled slash and the trailing one must both go. Split at its last slash as it stands,
    // this path would give an empty item name inside "item".
    const std::optional<ParentFolder> parent = ParentFolder::open(dir.path() + "//a/b/item/", error);

    ASSERT_TRUE(parent) << error;
    EXPECT_EQ(parent->folderPath, path("a/b"));
    EXPECT_EQ(parent->itemPath, path("a/b/item"));
    EXPECT_EQ(parent->itemName, "item");
    struct stat status;
    EXPECT_EQ(::fstatat(parent->folder.get(), "item", &status, AT_SYMLINK_NOFOLLOW), 0);

    // The parent of a top-level item is the root, which must come out as "/" and not as an empty
    // path.
    const std::optional<ParentFolder> top = ParentFolder::open(QStringLiteral("/tmp"), error);
    ASSERT_TRUE(top) << error;
    EXPECT_EQ(top->folderPath, "/");
    EXPECT_EQ(top->itemName, "tmp");
}

TEST_F(ParentFolderTest, KeepsTheFolderItOpenedWhenThePathIsSwappedLater)
{
    writeFile(path("home/Caches/item"), "planned");
    writeFile(path("outside/Caches/item"), "precious");
    int error = 0;
    const std::optional<ParentFolder> parent = ParentFolder::open(path("home/Caches/item"), error);
    ASSERT_TRUE(parent) << error;

    // After the rename and the new link, home/Caches/item names the precious file. The unlink
    // still takes the planned one, because the descriptor stays with the folder that is now under
    // home-away.
    ASSERT_TRUE(QFile::rename(path("home"), path("home-away")));
    makeLink(path("outside"), path("home"));

    ASSERT_EQ(::unlinkat(parent->folder.get(), "item", 0), 0);
    EXPECT_FALSE(exists(path("home-away/Caches/item")));
    EXPECT_TRUE(exists(path("outside/Caches/item")));
}

// The walk needs only the right to pass through a folder, as a path lookup does.
TEST_F(ParentFolderTest, PassesThroughFoldersItMayNotList)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    writeFile(path("closed/inner/item"));
    ::chmod(QFile::encodeName(path("closed")).constData(), 0711);
    ::chmod(QFile::encodeName(path("closed/inner")).constData(), 0711);

    std::optional<ParentFolder> parent;
    int error = 0;
    // Mode 0711 lets others look up a name in a folder but not read its list, so opening these
    // folders for reading would be denied to this user. The temporary folder itself was opened to
    // 0755 because QTemporaryDir makes it for its owner alone.
    runAsNobody([&] { parent = ParentFolder::open(path("closed/inner/item"), error); });

    ASSERT_TRUE(parent) << error;
    struct stat status;
    EXPECT_EQ(::fstatat(parent->folder.get(), "item", &status, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace
