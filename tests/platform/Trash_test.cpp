/*
 * Moves real files to the Trash and checks both the returned ItemResult and what lies on disk
 * afterwards. Trash::Locations redirects the home Trash and the lookup of a volume's top folder
 * into temporary folders, so the user's own Trash stays out of the tests. TrashTest keeps items
 * and home Trash on one device; TopDirectoryTrashTest puts the home Trash on another, which sends
 * the same kind of move to a Trash in the volume's top folder. Tests that need two devices skip
 * themselves when /dev/shm does not provide the second.
 */
#include "platform/Trash.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace TestFiles;

namespace {

// Local time, because the DeletionDate in an info file is local time without a zone; the expected
// text is then the same in any time zone.
const QDateTime kDeletionDate(QDate(2026, 3, 9), QTime(14, 5, 7), Qt::LocalTime);

// A file that cannot be opened reads as empty, so a comparison with non-empty content also proves
// that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Follows links, so the answer is the device of the target. A path that cannot be examined gives
// dev_t(-1).
dev_t deviceOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(-1);
}

// Each test gets a new fixture object and so an empty folder, which holds the items as well as the
// Trash.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        locations.homeTrash = dir.filePath("data/Trash");
        locations.uid = ::getuid();
        // Every path is said to lie on a volume whose top is the test folder. The lambda reads dir
        // through this, so locations must not be used after the fixture is gone.
        locations.topDirectoryOf = [this](const QString &) { return dir.path(); };
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Moves a single item without an expected identity. If the list is empty, value(0) gives a
    // default result instead of reading out of range, and the count check has already recorded the
    // failure.
    Trash::ItemResult trashOne(const QString &item)
    {
        const QList<Trash::ItemResult> results = Trash::moveToTrash({item}, kDeletionDate, locations);
        EXPECT_EQ(results.size(), 1);
        return results.value(0);
    }

    QTemporaryDir dir;
    Trash::Locations locations;
};

TEST_F(TrashTest, MovesIntoTheHomeTrashWithItsInfoFile)
{
    // The name mixes non-ASCII letters, a space and characters with a meaning in URLs; all of
    // these are encoded in the info file but stay as they are in the names on disk.
    const QString item = path("Library/Caches/数据 50%#?.plist");
    writeFile(item, "cached");

    const Trash::ItemResult result = trashOne(item);

    ASSERT_TRUE(result.moved()) << result.errorText().toStdString();
    EXPECT_EQ(result.path, item);
    EXPECT_EQ(result.trashedPath, path("data/Trash/files/数据 50%#?.plist"));
    EXPECT_FALSE(exists(item));
    EXPECT_EQ(readAll(result.trashedPath), "cached");
    // The folder's own path is encoded too, since its location varies; "/" is passed as the
    // character to leave alone.
    const QByteArray expectedPath = QFile::encodeName(dir.path()).toPercentEncoding("/")
        + "/Library/Caches/%E6%95%B0%E6%8D%AE%2050%25%23%3F.plist";
    EXPECT_EQ(readAll(path("data/Trash/info/数据 50%#?.plist.trashinfo")),
        "[Trash Info]\nPath=" + expectedPath + "\nDeletionDate=2026-03-09T14:05:07\n");
    EXPECT_EQ(Trash::infoPathFor(result.trashedPath), path("data/Trash/info/数据 50%#?.plist.trashinfo"));
}

TEST_F(TrashTest, ResolvesNameClashesWithoutReplacingAnything)
{
    writeFile(path("a/report.txt"), "first");
    writeFile(path("b/report.txt"), "second");
    writeFile(path("c/report.txt"), "third");
    writeFile(path("d/.config"), "hidden");
    writeFile(path("e/.config"), "hidden too");
    // A stray info file and a stray item, each without its partner, block their names.
    writeFile(path("data/Trash/info/report 2.txt.trashinfo"), "stray");
    writeFile(path("data/Trash/files/report 3.txt"), "stray");

    const QList<Trash::ItemResult> results
        = Trash::moveToTrash({path("a/report.txt"), path("b/report.txt"), path("c/report.txt"),
                                 path("d/.config"), path("e/.config")},
            kDeletionDate, locations);

    QStringList names;
    for (const Trash::ItemResult &result : results) {
        ASSERT_TRUE(result.moved()) << result.errorText().toStdString();
        names << QFileInfo(result.trashedPath).fileName();
    }
    // The first report keeps its name. The second finds 2 blocked by the stray info file and 3 by
    // the stray item, so it becomes 4, and the third becomes 5. The number goes before the
    // extension, but the leading dot of ".config" does not start one, hence ".config 2".
    EXPECT_EQ(names, (QStringList {"report.txt", "report 4.txt", "report 5.txt", ".config", ".config 2"}));
    EXPECT_EQ(readAll(path("data/Trash/files/report 3.txt")), "stray");
    EXPECT_EQ(readAll(path("data/Trash/info/report 2.txt.trashinfo")), "stray");
    EXPECT_EQ(readAll(path("data/Trash/files/report 5.txt")), "third");
    // The info file records the original name and not the numbered one, which is what a restore
    // needs.
    EXPECT_TRUE(readAll(path("data/Trash/info/report 5.txt.trashinfo")).contains("/c/report.txt\n"));
}

TEST_F(TrashTest, EachItemReportsItsOwnError)
{
    writeFile(path("ok/one"));
    writeFile(path("ok/two"));
    makeLink(path("ok"), path("link"));

    // Failing items stand between good ones to show that an error does not end the batch and that
    // results keep the order of the requests.
    const QList<Trash::ItemResult> results
        = Trash::moveToTrash({path("missing"), path("ok/one"), path("ok/.."), path("link"), path("ok/two")},
            kDeletionDate, locations);

    ASSERT_EQ(results.size(), 5);
    EXPECT_EQ(results[0].errorNumber, ENOENT);
    EXPECT_TRUE(results[1].moved());
    // A path ending in ".." names a folder above and not an entry of "ok"; followed here, it would
    // be the whole test folder.
    EXPECT_EQ(results[2].errorNumber, EINVAL);
    EXPECT_TRUE(results[3].moved()); // the link itself goes, its target stays
    EXPECT_TRUE(results[4].moved());
    EXPECT_FALSE(results[0].errorText().isEmpty());
    EXPECT_TRUE(exists(path("ok")));
    EXPECT_EQ(
        list(path("data/Trash/info")), (QStringList {"link.trashinfo", "one.trashinfo", "two.trashinfo"}));
    // The listing shows a link as "name -> target", which proves that the link was moved and not a
    // copy of what it points to.
    EXPECT_EQ(list(path("data/Trash/files")), (QStringList {"link -> " + path("ok"), "one", "two"}));
}

TEST_F(TrashTest, RefusesAPathWithANulInside)
{
    writeFile(path("ok/keep"));
    writeFile(path("ok/sub/file"));
    // A QString can hold this character, but a C path ends at it: the first path below would reach
    // the system as "ok/keep", an existing file, and the second as "ok/sub/..", which is "ok"
    // itself.
    const QString nul(QChar(u'\0'));

    const QList<Trash::ItemResult> results = Trash::moveToTrash(
        {path("ok/keep") + nul + "x", path("ok/sub/..") + nul}, kDeletionDate, locations);

    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].errorNumber, EINVAL);
    EXPECT_EQ(results[1].errorNumber, EINVAL);
    EXPECT_EQ(list(path("ok")), (QStringList {"keep", "sub/", "sub/file"}));
    EXPECT_FALSE(exists(path("data/Trash/files/keep")));
}

TEST_F(TrashTest, ACrossDeviceRenameFailsAndLeavesNoInfoFile)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/tilvane-trash-XXXXXX"));
    // On a single device the rename would succeed and there would be no error to check.
    if (!other.isValid() || deviceOf(other.path()) == deviceOf(dir.path()))
        GTEST_SKIP() << "no second file system for a temporary folder";
    const QString item = other.filePath("big-folder/file");
    writeFile(item);
    // Pretend the other file system's top folder is this test's folder: the Trash chosen
    // then lies on another device, and the rename must fail instead of copying.
    const Trash::ItemResult result = trashOne(other.filePath("big-folder"));

    EXPECT_EQ(result.errorNumber, EXDEV);
    EXPECT_TRUE(exists(item));
    // The Trash folders may stay once created, but they must be empty: an info file without its
    // item would describe something that was never moved.
    EXPECT_EQ(list(path(".Trash-" + QString::number(::getuid()))), (QStringList {"files/", "info/"}));
}

// Uses lstat, so a link is identified as itself and not as its target. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
ItemIdentity identityOf(const QString &path)
{
    struct stat status;
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return ItemIdentity::of(status);
}

TEST_F(TrashTest, MovesOnlyTheExpectedItemAndReportsTheIdentityFoundThere)
{
    writeFile(path("a/item/file"));
    writeFile(path("b/item/file"), "original");
    const ItemIdentity a = identityOf(path("a/item"));
    const ItemIdentity b = identityOf(path("b/item"));
    // The original is renamed and not deleted, so it keeps its inode and the file system cannot
    // hand the same number to the replacement.
    ASSERT_TRUE(QFile::rename(path("b/item"), path("b/original")));
    writeFile(path("b/item/file"), "replacement");

    const QList<Trash::ItemResult> results = Trash::moveToTrash(
        {Trash::Request {path("a/item"), a}, Trash::Request {path("b/item"), b}}, kDeletionDate, locations);

    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].moved());
    EXPECT_EQ(results[0].trashedPath, path("data/Trash/files/item"));
    // A rename within one file system keeps the inode, so the item is still recognizable in the
    // Trash.
    EXPECT_EQ(results[0].trashedIdentity, a);
    EXPECT_EQ(results[1].outcome, Trash::Outcome::Changed);
    EXPECT_FALSE(results[1].moved());
    EXPECT_TRUE(results[1].trashedPath.isEmpty());
    EXPECT_EQ(readAll(path("b/item/file")), "replacement");
    // The refused item leaves no trace here, neither a file nor an info file.
    EXPECT_EQ(list(path("data/Trash")),
        (QStringList {"files/", "files/item/", "files/item/file", "info/", "info/item.trashinfo"}));
}

TEST_F(TrashTest, AFolderOnThePathThatIsALinkMovesNothing)
{
    const struct
    {
        const char *name;
        const char *swapped; // the folder that becomes a link to where it went
    } rows[] = {
        {"the parent", "home/Library/Caches"},
        {"a folder further up", "home/Library"},
    };
    // Each row rearranges its folders, so it needs a tree of its own; the Trash is the fixture's
    // and has to stay without the item in every row.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir tree;
        const auto at = [&](const QString &relative) { return tree.filePath(relative); };
        writeFile(at("home/Library/Caches/item/file"));
        const ItemIdentity item = identityOf(at("home/Library/Caches/item"));
        // The folder moves away with the item inside and a link to it takes its place: the
        // item is the one expected, but it no longer lies where it was found.
        ASSERT_TRUE(QFile::rename(at(row.swapped), at("outside")));
        makeLink(at("outside"), at(row.swapped));
        // Taken after the swap, as the state the move must leave alone. The item lies at a
        // different depth in each row, so the listing is compared with itself and not with fixed
        // names.
        const QStringList outside = list(at("outside"));

        const Trash::ItemResult result = Trash::moveToTrash(
            {Trash::Request {at("home/Library/Caches/item"), item}}, kDeletionDate, locations)
                                             .value(0);

        // The item's identity still matches when it is reached through the link, so comparing
        // identities alone would let this move happen; the link on the way has to be noticed.
        EXPECT_EQ(result.outcome, Trash::Outcome::Changed);
        EXPECT_EQ(list(at("outside")), outside);
        EXPECT_FALSE(exists(path("data/Trash/files/item")));
        EXPECT_FALSE(exists(path("data/Trash/info/item.trashinfo")));
    }
}

// Every failure to create or write a part of the Trash is the Trash's own error, named by
// the part that failed, never a refusal of the item.
TEST(TrashFolderProblems, AreReportedAsAnUnusableTrash)
{
    // Parents come before their children, because the loop below creates the folders and gives
    // them away one by one.
    const QStringList wholeTrash {"data", "data/Trash", "data/Trash/files", "data/Trash/info"};
    const struct
    {
        const char *name;
        const char *fileInTheWay; // a file where a folder of the Trash belongs
        QStringList nobodysFolders; // folders made for nobody, who then moves the item
        const char *readOnly; // the one of them nobody may not write into
        int error;
        // What could not be created or written, which need not be the obstacle itself: a file at
        // "data" is reported as a failure to create "data/Trash".
        const char *failedPath;
        // The %1 is replaced by the row's temporary folder before comparing.
        const char *text;
    } rows[] = {
        {"a file where the data folder belongs", "data", {}, nullptr, ENOTDIR, "data/Trash",
            "无法创建文件夹“%1/data/Trash”：路径中有一项不是文件夹"},
        {"a file where the Trash belongs", "data/Trash", {}, nullptr, ENOTDIR, "data/Trash",
            "无法创建文件夹“%1/data/Trash”：路径中有一项不是文件夹"},
        {"a file where files/ belongs", "data/Trash/files", {}, nullptr, ENOTDIR, "data/Trash/files",
            "无法创建文件夹“%1/data/Trash/files”：路径中有一项不是文件夹"},
        {"a read-only data folder", nullptr, {"data"}, "data", EACCES, "data/Trash",
            "无法创建文件夹“%1/data/Trash”：没有权限"},
        {"a read-only files/ folder", nullptr, wholeTrash, "data/Trash/files", EACCES, "data/Trash/files",
            "无法写入“%1/data/Trash/files”：没有权限"},
        {"a read-only info/ folder", nullptr, wholeTrash, "data/Trash/info", EACCES,
            "data/Trash/info/item.trashinfo", "无法写入“%1/data/Trash/info/item.trashinfo”：没有权限"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // QTemporaryDir makes a folder only its owner can enter; the mode is widened so that
        // nobody can reach the items inside.
        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        writeFile(dir.filePath("items/item"));
        // Renaming needs write access to the folder an item leaves, so nobody gets that folder as
        // well as the item. What then fails can only be the Trash.
        giveToNobody(dir.filePath("items"));
        giveToNobody(dir.filePath("items/item"));
        if (row.fileInTheWay)
            writeFile(dir.filePath(row.fileInTheWay), "in the way");
        for (const QString &folder : row.nobodysFolders) {
            makeFolder(dir.filePath(folder));
            giveToNobody(dir.filePath(folder));
        }
        // Permission bits do not hold back root, so the rows about missing permission make the
        // move as nobody. The other rows fail on the kind of file in the way, which is the same
        // for any user.
        const bool asNobody = row.readOnly != nullptr;
        if (asNobody)
            ::chmod(QFile::encodeName(dir.filePath(row.readOnly)).constData(), 0555);
        Trash::Locations locations;
        locations.homeTrash = dir.filePath("data/Trash");
        locations.uid = asNobody ? 65534 : ::getuid();
        locations.topDirectoryOf = [&](const QString &) { return dir.path(); };

        // Declared outside the lambda so that the checks below can read it whichever way the move
        // was run.
        Trash::ItemResult result;
        const auto move = [&] {
            result = Trash::moveToTrash({dir.filePath("items/item")}, kDeletionDate, locations).value(0);
        };
        if (asNobody)
            runAsNobody(move);
        else
            move();

        // For the read-only files/ folder, EACCES alone could come from either side of a rename;
        // the outcome and failedPath pin it on the Trash and not on the item.
        EXPECT_EQ(result.outcome, Trash::Outcome::TrashUnusable);
        EXPECT_EQ(result.errorNumber, row.error);
        EXPECT_EQ(result.failedPath, dir.filePath(row.failedPath));
        EXPECT_EQ(result.errorText(), QString::fromUtf8(row.text).arg(dir.path()));
        EXPECT_TRUE(exists(dir.filePath("items/item")));
    }
}

// Puts the home Trash on a different device from the items, so a move has to use a Trash in the
// volume's top folder, which is still the test folder.
class TopDirectoryTrashTest : public TrashTest
{
protected:
    void SetUp() override
    {
        // Has to run first: it fills in the locations, and the home Trash it sets is replaced
        // below.
        TrashTest::SetUp();
        // The home Trash on another device makes this folder "another file system".
        if (!home.isValid() || deviceOf(home.path()) == deviceOf(dir.path()))
            GTEST_SKIP() << "no second file system for a temporary folder";
        locations.homeTrash = home.filePath("Trash");
        writeFile(path("volume/sub folder/item"), "content");
    }
    QString uid() const { return QString::number(::getuid()); }

    QTemporaryDir home {QStringLiteral("/dev/shm/tilvane-home-XXXXXX")};
};

TEST_F(TopDirectoryTrashTest, UsesTheOwnTrashFolderWithARelativePath)
{
    // The info path is relative to the volume's top folder, so it stays right when the volume is
    // mounted elsewhere; the home Trash records absolute paths instead.
    const Trash::ItemResult result = trashOne(path("volume/sub folder/item"));

    ASSERT_TRUE(result.moved()) << result.errorText().toStdString();
    EXPECT_EQ(result.trashedPath, path(".Trash-" + uid() + "/files/item"));
    EXPECT_EQ(readAll(path(".Trash-" + uid() + "/info/item.trashinfo")),
        "[Trash Info]\nPath=volume/sub%20folder/item\nDeletionDate=2026-03-09T14:05:07\n");
    // A home Trash that is not used must not be created either.
    EXPECT_FALSE(exists(home.filePath("Trash")));
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(path(".Trash-" + uid())).constData(), &status), 0);
    // Only the owner may enter, since other users may have access to the same volume. The mask
    // removes the file type and the special bits from the comparison.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(TopDirectoryTrashTest, UsesTheSharedTrashOnlyWhenItIsAStickyFolder)
{
    makeFolder(path(".Trash"));
    ::chmod(QFile::encodeName(path(".Trash")).constData(), 01777);

    const Trash::ItemResult result = trashOne(path("volume/sub folder/item"));

    ASSERT_TRUE(result.moved()) << result.errorText().toStdString();
    // Inside the shared folder each user has a subfolder named by uid, without the ".Trash-"
    // prefix used next to it.
    EXPECT_EQ(result.trashedPath, path(".Trash/" + uid() + "/files/item"));
    EXPECT_TRUE(exists(path(".Trash/" + uid() + "/info/item.trashinfo")));
}

TEST_F(TopDirectoryTrashTest, IgnoresASharedTrashThatIsNotStickyOrIsALink)
{
    // The link's target has exactly the mode a shared Trash needs, so being a link is the only
    // reason to turn it down.
    makeFolder(path("elsewhere"));
    ::chmod(QFile::encodeName(path("elsewhere")).constData(), 01777);
    makeLink(path("elsewhere"), path(".Trash"));

    EXPECT_EQ(trashOne(path("volume/sub folder/item")).trashedPath, path(".Trash-" + uid() + "/files/item"));
    EXPECT_EQ(list(path("elsewhere")), QStringList());

    // Removes the link and not the folder behind it. The real folder that follows lacks only the
    // sticky bit, the second reason to turn a shared Trash down.
    ASSERT_TRUE(QFile::remove(path(".Trash")));
    makeFolder(path(".Trash"));
    ::chmod(QFile::encodeName(path(".Trash")).constData(), 0777);
    // The first item is already in the Trash, so the second half needs a new one.
    writeFile(path("volume/second"));
    EXPECT_EQ(trashOne(path("volume/second")).trashedPath, path(".Trash-" + uid() + "/files/second"));
    EXPECT_EQ(list(path(".Trash")), QStringList());
}

// The Trash looks up a volume's top folder after it checked the item and before it renames
// it: the moment another process could put something else at the item's name.
TEST_F(TopDirectoryTrashTest, AnItemPutAtTheNameBetweenCheckAndMoveGoesBack)
{
    // Replaces the fixture's lookup with one that also swaps the item. The original is moved aside
    // and not deleted, so its content can be checked afterwards and its inode is not reused.
    locations.topDirectoryOf = [this](const QString &) {
        EXPECT_TRUE(QFile::rename(path("volume/sub folder/item"), path("volume/moved-away")));
        writeFile(path("volume/sub folder/item"), "intruder");
        return dir.path();
    };

    const Trash::ItemResult result = trashOne(path("volume/sub folder/item"));

    // Both files must survive: the newcomer at the name it was put at, the original where it was
    // moved to. The empty files/ and info/ show that the attempt was undone completely.
    EXPECT_EQ(result.outcome, Trash::Outcome::Changed);
    EXPECT_EQ(readAll(path("volume/sub folder/item")), "intruder");
    EXPECT_EQ(readAll(path("volume/moved-away")), "content");
    EXPECT_EQ(list(path(".Trash-" + uid())), (QStringList {"files/", "info/"}));
}

TEST_F(TrashTest, KnowsWhatLiesDirectlyInTheUsersTrash)
{
    writeFile(path("a/item"));
    writeFile(path("a/folder/inner"));
    const QString item = trashOne(path("a/item")).trashedPath;
    const QString folder = trashOne(path("a/folder")).trashedPath;
    // These have the right folder names in the wrong place, the right place on a volume, and a
    // link that leads to the real files/ folder.
    writeFile(path("lookalike/files/item"));
    writeFile(path(".Trash-" + QString::number(::getuid()) + "/files/on-volume"));
    makeLink(path("data/Trash/files"), path("linked/files"));

    EXPECT_TRUE(Trash::isDirectlyInUserTrash(item, locations));
    EXPECT_TRUE(Trash::isDirectlyInUserTrash(folder, locations));
    EXPECT_TRUE(Trash::isDirectlyInUserTrash(
        path(".Trash-" + QString::number(::getuid()) + "/files/on-volume"), locations));
    // Being somewhere below files/ is not enough; the item must be its direct child.
    EXPECT_FALSE(Trash::isDirectlyInUserTrash(folder + "/inner", locations));
    EXPECT_FALSE(Trash::isDirectlyInUserTrash(path("data/Trash/files"), locations));
    EXPECT_FALSE(Trash::isDirectlyInUserTrash(path("data/Trash/info/item.trashinfo"), locations));
    EXPECT_FALSE(Trash::isDirectlyInUserTrash(path("lookalike/files/item"), locations));
    // The same file is accepted above by its real path, so the answer depends on how the path gets
    // there and not just on the file it reaches.
    EXPECT_FALSE(Trash::isDirectlyInUserTrash(path("linked/files/item"), locations));
    // Has the same ending as the accepted path but is relative, so it would depend on the working
    // directory.
    EXPECT_FALSE(Trash::isDirectlyInUserTrash(QStringLiteral("data/Trash/files/item"), locations));
}

TEST(TrashPaths, FindsTheMountPointOfAFolder)
{
    QTemporaryDir dir;
    const QString top = Trash::mountPointOf(dir.path());
    ASSERT_FALSE(top.isEmpty());
    EXPECT_TRUE(dir.path().startsWith(top));
    EXPECT_EQ(deviceOf(top), deviceOf(dir.path()));
    // The root folder is its own parent, so there is nothing above it to compare with. Elsewhere,
    // a parent on another device shows that the search stopped neither too low nor too high.
    if (top != QLatin1String("/")) {
        EXPECT_NE(deviceOf(QFileInfo(top).path()), deviceOf(top));
    }
}

TEST(TrashPaths, EncodesInfoPathsAsUrls)
{
    // Encoding works on UTF-8 bytes, so "é" becomes the two escapes %C3%A9. Slashes stay readable,
    // and a relative path stays relative.
    const struct
    {
        const char *path;
        const char *encoded;
    } rows[] = {
        {"/home/u/plain-name_1.txt~", "/home/u/plain-name_1.txt~"},
        {"/a b/c", "/a%20b/c"},
        {"/100%/#?&=+", "/100%25/%23%3F%26%3D%2B"},
        {"/line\nbreak", "/line%0Abreak"},
        {"/é", "/%C3%A9"},
        {"rel/path", "rel/path"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Trash::encodeInfoPath(QString::fromUtf8(row.path)), QByteArray(row.encoded)) << row.path;
}

TEST(TrashPaths, InfoPathBelongsOnlyToItemsInFiles)
{
    // The info file's name takes the item's name unencoded, space included; encoding concerns only
    // the Path inside it.
    EXPECT_EQ(Trash::infoPathFor("/t/Trash/files/a b"), "/t/Trash/info/a b.trashinfo");
    // The parent folder must be called "files"; otherwise there is no matching info/ folder and
    // the result is empty.
    EXPECT_EQ(Trash::infoPathFor("/t/Trash/other/a"), QString());
}

} // namespace
