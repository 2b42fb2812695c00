/*
 * Checks how a folder is opened without following links and how its children are read through the
 * descriptor, using real entries in a temporary folder. The first test compares the sorted listing
 * with a fixed table and with what fstatat reports on the same descriptor. The second covers
 * folders that do not open and a descriptor that is not valid.
 */
#include "FixtureFiles.h"
#include "platform/FolderListing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

TEST(FolderListing, ListsEachChildOnceWithItsKindWithoutFollowingLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFixtureFile(dir.filePath("file"), "x"));
    ASSERT_TRUE(writeFixtureFile(dir.filePath(".hidden"), "x"));
    ASSERT_TRUE(writeFixtureFile(dir.filePath("folder/inside"), "x"));
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("link")));
    // A pipe is neither file, folder nor link, so it stands for the kind Other.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);

    const FileDescriptor folder = FolderListing::openFolderNoFollow(QFile::encodeName(dir.path()));
    ASSERT_TRUE(folder.valid());
    // Starts at -1 so that the 0 expected below has to come from read().
    int error = -1;
    QList<FolderListing::Child> children = FolderListing::read(folder.get(), &error);
    EXPECT_EQ(error, 0);
    // The system promises no order for directory entries, so both sides are compared by name; '.'
    // sorts before the letters.
    std::sort(children.begin(), children.end(),
        [](const FolderListing::Child &a, const FolderListing::Child &b) { return a.name < b.name; });
    const struct
    {
        QByteArray name;
        FolderListing::Kind kind;
    } expected[] = {
        {".hidden", FolderListing::Kind::File},
        {"file", FolderListing::Kind::File},
        {"folder", FolderListing::Kind::Directory},
        {"link", FolderListing::Kind::Symlink},
        {"pipe", FolderListing::Kind::Other},
    };
    ASSERT_EQ(children.size(), std::size(expected));
    for (qsizetype i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i].name, expected[i].name);
        EXPECT_EQ(children[i].kind, expected[i].kind) << expected[i].name.constData();
        struct stat info = {};
        // Without AT_SYMLINK_NOFOLLOW, "link" would report the inode of "folder".
        ASSERT_EQ(::fstatat(folder.get(), children[i].name.constData(), &info, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_EQ(children[i].inode, quint64(info.st_ino)) << expected[i].name.constData();
    }
    // The descriptor is still usable, and a second listing starts from the beginning.
    EXPECT_EQ(FolderListing::read(folder.get()).size(), children.size());
}

TEST(FolderListing, UnopenableFoldersListNothingAndSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("link")));
    EXPECT_FALSE(FolderListing::openFolderNoFollow(QFile::encodeName(dir.filePath("link"))).valid());
    EXPECT_FALSE(FolderListing::openFolderNoFollow(QByteArray()).valid());
    EXPECT_FALSE(FolderListing::openFolderNoFollow(QFile::encodeName(dir.filePath("missing"))).valid());

    int error = 0;
    EXPECT_TRUE(FolderListing::read(-1, &error).isEmpty());
    EXPECT_EQ(error, EBADF);
}

} // namespace
