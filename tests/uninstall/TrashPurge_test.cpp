/*
 * Exercises permanent deletion of items an uninstall moved to the Trash, on real files in a
 * temporary directory. The fixture moves folders into a private Trash, records each one's URL and
 * file identity, hands the records to AppManagement::purgeTrashedItems and then checks both the
 * result and the disk. Replaceable administrator shells show whether a privileged script was asked
 * for and what its answer leads to. In the tests of refused items the order matters: items are
 * trashed first, then locked, and the purge runs as nobody.
 */
#include "RemovalTestSupport.h"
#include "support/TestFiles.h"
#include "uninstall/RemovalFileOperations.h"
#include "uninstall/TrashPurge.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace RemovalTestSupport;
using namespace TestFiles;

namespace {

// Follows the item's path when the purge itself finds a mismatch. One that arises while the user
// authorises is reported with a different text, as RefusedItemsGoToOneScriptRun shows.
const QString kChangedInTrash = QStringLiteral("：废纸篓中的项目已变化，未删除");

class TrashPurgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QTemporaryDir makes its folder accessible to the owner only. With mode 0755 the purges
        // that run as nobody can still reach the Trash below it.
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        environment.trash.homeTrash = path("data/Trash");
        environment.trash.uid = ::getuid();
        // Whatever path is asked about, the answer is the temporary directory, so this lookup does
        // not depend on the machine's mounts.
        environment.trash.topDirectoryOf = [this](const QString &) { return dir.path(); };
        // Only the address is kept. A test that installs its own shell must keep that object alive
        // until the purge has returned.
        environment.administratorShell = &shell;
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Creates `relative` with a file inside and moves it to the Trash as an uninstall would.
    TrashedRemoval trashed(const QString &relative)
    {
        writeFile(path(relative + "/file"));
        const Trash::ItemResult result
            = Trash::moveToTrash({path(relative)}, QDateTime::currentDateTime(), environment.trash).value(0);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a record.
        EXPECT_TRUE(result.moved()) << result.errorText().toStdString();
        // The identity is read at the place in the Trash after the move, since that is the path
        // and object the purge will compare.
        return TrashedRemoval {QUrl::fromLocalFile(result.trashedPath),
            AppManagement::fileIdentity(result.trashedPath).value_or(FileIdentity {})};
    }

    TrashPurgeResult purge(const QList<TrashedRemoval> &items, bool allowSystemAuthorization)
    {
        return offMainThread(
            [&] { return AppManagement::purgeTrashedItems(items, allowSystemAuthorization, environment); });
    }

    // Hands the Trash with files/ and info/ to nobody while the items inside stay root's: nobody may
    // remove an item's own entry but not what is inside a folder item.
    void lockItemsForNobody()
    {
        giveToNobody(path("data/Trash"));
        for (const QString folder : {"data/Trash/files", "data/Trash/info"}) {
            giveToNobody(path(folder));
            // QDir::Files leaves folders out, so the info files change owner while folder items
            // under files/ stay root's and refuse to be emptied by nobody.
            for (const QString &name : QDir(path(folder)).entryList(QDir::Files))
                giveToNobody(path(folder) + "/" + name);
        }
    }

    QTemporaryDir dir;
    RemovalEnvironment environment;
    // Tests that expect no privileged run check that its list of scripts stayed empty.
    CannedShell shell {{AdministratorShell::Status::Finished, 0, ""}};
};

TEST_F(TrashPurgeTest, DeletesTheItemsAndTheirInfoFiles)
{
    // Both originals end in com.example.app, so the second cannot take the same name in the Trash.
    // The purge has to find each info file by the item's actual trashed name.
    const TrashedRemoval first = trashed("Library/Caches/com.example.app");
    const TrashedRemoval second = trashed("Library/Logs/com.example.app");
    writeFile(path("data/Trash/files/someone-else"));
    writeFile(path("data/Trash/info/someone-else.trashinfo"));

    const TrashPurgeResult result = purge({first, second}, true);

    EXPECT_TRUE(result.remaining.isEmpty());
    EXPECT_TRUE(result.failures.isEmpty());
    // Entries that belong to others stay, and so do the files/ and info/ folders themselves.
    EXPECT_EQ(list(path("data/Trash")),
        (QStringList {"files/", "files/someone-else", "info/", "info/someone-else.trashinfo"}));
    EXPECT_TRUE(shell.scripts.isEmpty());
}

TEST_F(TrashPurgeTest, AnEmptyListDoesNothing)
{
    const TrashPurgeResult result = purge({}, true);
    EXPECT_TRUE(
        result.remaining.isEmpty() && result.failures.isEmpty() && result.accessDeniedPaths.isEmpty());
    EXPECT_TRUE(shell.scripts.isEmpty());
}

TEST_F(TrashPurgeTest, ItemsAlreadyEmptiedDisappearSilently)
{
    const TrashedRemoval item = trashed("Library/Caches/com.example.app");
    makeFolder(path("elsewhere"));
    // The recorded path is now vacant. The purge treats that as done, and it does not follow the
    // folder to its new place.
    ASSERT_TRUE(QFile::rename(item.id(), path("elsewhere/restored")));

    const TrashPurgeResult result = purge({item}, true);

    EXPECT_TRUE(result.remaining.isEmpty());
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_TRUE(exists(path("elsewhere/restored/file")));
}

TEST_F(TrashPurgeTest, KeepsItemsThatAreNoLongerTheOnesPutThere)
{
    const TrashedRemoval replaced = trashed("a/replaced");
    // The original is moved aside and not deleted, so its inode stays in use and the replacement
    // cannot happen to get the same identity.
    ASSERT_TRUE(QFile::rename(replaced.id(), path("a/original")));
    writeFile(replaced.id() + "/new");
    const TrashedRemoval linked = trashed("b/linked");
    ASSERT_TRUE(QFile::rename(linked.id(), path("b/original")));
    // Following this link would lead to the very folder whose identity was recorded, so the check
    // must look at the link itself.
    makeLink(path("b/original"), linked.id());
    // A record that points outside the Trash, as a tampered resume file could.
    writeFile(path("Documents/thesis/chapter"));
    // The identity matches here, so only the location can rule the item out.
    const TrashedRemoval outside {QUrl::fromLocalFile(path("Documents/thesis")),
        AppManagement::fileIdentity(path("Documents/thesis")).value()};
    writeFile(path("data/Trash/files/nested/deeper/item"));
    // Lies under files/ with a matching identity, but is not a direct child and so is no trashed
    // item of its own.
    const TrashedRemoval nested {QUrl::fromLocalFile(path("data/Trash/files/nested/deeper")),
        AppManagement::fileIdentity(path("data/Trash/files/nested/deeper")).value()};

    const TrashPurgeResult result = purge({replaced, linked, outside, nested}, true);

    ASSERT_EQ(result.remaining.size(), 4);
    EXPECT_EQ(result.failures,
        (QStringList {replaced.id() + kChangedInTrash, linked.id() + kChangedInTrash,
            outside.id() + kChangedInTrash, nested.id() + kChangedInTrash}));
    EXPECT_TRUE(exists(replaced.id() + "/new"));
    EXPECT_TRUE(exists(path("b/original/file")));
    EXPECT_TRUE(exists(path("Documents/thesis/chapter")));
    EXPECT_TRUE(exists(path("data/Trash/files/nested/deeper/item")));
    // An item that is kept also keeps its info file.
    EXPECT_TRUE(exists(path("data/Trash/info/replaced.trashinfo")));
    EXPECT_TRUE(shell.scripts.isEmpty());
}

TEST_F(TrashPurgeTest, RefusedItemsGoToOneScriptRun)
{
    const TrashedRemoval first = trashed("x/first");
    const TrashedRemoval second = trashed("y/second");
    lockItemsForNobody();
    int runs = 0;
    const ProcessAdministratorShell plain = plainShell(dir.path());
    // While the user authorises, the second item is swapped for another folder.
    const InterposedShell counting(
        [&] {
            ++runs;
            ASSERT_TRUE(QFile::rename(second.id(), path("data/Trash/files/moved-aside")));
            writeFile(second.id() + "/other");
        },
        plain);
    // Replaces the fixture's shell for this test. The callback runs during authorisation, after
    // the purge was refused as nobody and before the script deletes anything.
    environment.administratorShell = &counting;

    TrashPurgeResult result;
    runAsNobody([&] { result = AppManagement::purgeTrashedItems({first, second}, true, environment); });

    EXPECT_EQ(runs, 1);
    ASSERT_EQ(result.remaining.size(), 1);
    EXPECT_EQ(result.remaining[0].id(), second.id());
    // The first item is deleted although the second fails, so a mismatch stops only the item it
    // concerns.
    EXPECT_EQ(result.failures, QStringList {second.id() + "：文件或路径已变化，请重新扫描"});
    EXPECT_TRUE(result.accessDeniedPaths.isEmpty());
    EXPECT_FALSE(exists(first.id()));
    EXPECT_FALSE(exists(path("data/Trash/info/first.trashinfo")));
    EXPECT_TRUE(exists(second.id() + "/other"));
}

TEST_F(TrashPurgeTest, RefusedItemsWithoutAuthorisationAreReportedDenied)
{
    const TrashedRemoval item = trashed("x/locked");
    lockItemsForNobody();

    TrashPurgeResult result;
    runAsNobody([&] { result = AppManagement::purgeTrashedItems({item}, false, environment); });

    ASSERT_EQ(result.remaining.size(), 1);
    ASSERT_EQ(result.failures.size(), 1);
    // Only the path and separator are compared, which leaves the wording of the reason open.
    EXPECT_TRUE(result.failures[0].startsWith(item.id() + "：")) << result.failures[0].toStdString();
    EXPECT_EQ(sorted(result.accessDeniedPaths), QStringList {item.id()});
    EXPECT_TRUE(shell.scripts.isEmpty());
}

TEST_F(TrashPurgeTest, ACancelledAuthorisationLeavesEveryRefusedItem)
{
    const TrashedRemoval first = trashed("x/first");
    const TrashedRemoval second = trashed("y/second");
    lockItemsForNobody();
    const CannedShell cancelled({AdministratorShell::Status::Cancelled, 126, ""});
    environment.administratorShell = &cancelled;

    TrashPurgeResult result;
    runAsNobody([&] { result = AppManagement::purgeTrashedItems({first, second}, true, environment); });

    EXPECT_EQ(result.remaining.size(), 2);
    EXPECT_EQ(result.failures,
        (QStringList {
            first.id() + "：已取消管理员授权，未继续删除", second.id() + "：已取消管理员授权，未继续删除"}));
    // Declining to authorise is not a refusal by the system, so no path is listed as denied, and
    // one prompt covers both items.
    EXPECT_TRUE(result.accessDeniedPaths.isEmpty());
    EXPECT_EQ(cancelled.scripts.size(), 1);
}

TEST_F(TrashPurgeTest, ARefusedItemIsDeniedOnlyWhenTheScriptIsRefusedToo)
{
    const TrashedRemoval item = trashed("x/locked");
    lockItemsForNobody();
    const CannedShell refusing({AdministratorShell::Status::Finished, 0, "DENIED:0\n"});
    environment.administratorShell = &refusing;

    TrashPurgeResult result;
    runAsNobody([&] { result = AppManagement::purgeTrashedItems({item}, true, environment); });

    // Being refused as nobody is not enough when authorisation is allowed. The path counts as
    // denied, with the access guidance as its reason, once the script's output reports a denial as
    // well.
    EXPECT_EQ(result.failures, QStringList {item.id() + "：" + RemovalFileOperations::accessGuidance()});
    EXPECT_EQ(sorted(result.accessDeniedPaths), QStringList {item.id()});
}

} // namespace
