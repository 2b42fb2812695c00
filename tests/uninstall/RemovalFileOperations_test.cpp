/*
 * Runs batches of removal entries against a temporary directory and checks what is left on disk
 * and what the result says about each entry. An entry records the identity of its item when it is
 * built, so a test first creates the item, then the entry, then makes whatever change it studies,
 * and only then starts the removal. For authorised deletion the entries become a shell script, the
 * script prints one line per entry index, and those lines are turned back into removed paths,
 * failures and denied paths. Some tests let a real `/bin/sh` do the work; others use a fixed
 * answer to reach the error paths.
 */
#include "RemovalTestSupport.h"
#include "support/TestFiles.h"
#include "uninstall/RemovalError.h"
#include "uninstall/RemovalFileOperations.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

using namespace RemovalTestSupport;
using namespace TestFiles;
using Category = RemovalEntry::Category;

namespace {

// Expected both for a FAILED line and for an OK line whose path still exists afterwards.
const QString kStillPresent
    = QStringLiteral("管理员授权后仍未能删除，请重新扫描并检查文件是否被占用或锁定。");
// Expected for an entry that has no result line of its own because an application earlier in the
// batch failed.
const QString kApplicationPending
    = QStringLiteral("应用本体尚未移除，关联数据暂未处理；请使用一键清理全部重试。");
// Expected for a CHANGED line: the path no longer leads to the recorded item by the recorded way,
// or it is a link.
const QString kChanged = QStringLiteral("文件或路径已变化，请重新扫描");

// Gives each test its own directory and an environment that points into it, so trash and deletions
// stay inside the fixture.
class RemovalFileOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, which matters because an invalid directory
        // has no path to build on.
        ASSERT_TRUE(dir.isValid());
        // Recycled items are expected below this folder, in `files`; a test that recycles as
        // another user has to make `data` writable for it first.
        environment.trash.homeTrash = path("data/Trash");
        // Answers with the fixture root for every path, so the real mount points of the machine
        // play no part.
        environment.trash.topDirectoryOf = [this](const QString &) { return dir.path(); };
        // A fixed clock keeps results independent of when the test runs.
        environment.now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Runs the deletion on a worker, since it refuses the main thread. An exception thrown there
    // is stored in the future and rethrown by its get(), so callers can catch RemovalError as if
    // the call were direct.
    RemovalBatchResult deleteAuthorized(const QList<RemovalEntry> &entries, const AdministratorShell &shell)
    {
        // Only the address is kept, and it stays in the environment after the call, so the shell
        // has to live as long as the environment is used with it.
        environment.administratorShell = &shell;
        return offMainThread(
            [&] { return RemovalFileOperations::permanentlyDeleteAuthorized(entries, environment); });
    }

    // Declared before the environment and therefore destroyed after it; its destructor deletes the
    // tree.
    QTemporaryDir dir;
    RemovalEnvironment environment;
};

// Pins the exact quoted form for simple cases, then lets a real shell undo the quoting for the
// hard ones.
TEST(ShellQuoting, QuotesEveryByteLiterally)
{
    EXPECT_EQ(RemovalFileOperations::shellQuoted("plain"), "'plain'");
    // A single quote cannot occur inside single quotes, so the text is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it', \', 's'.
    EXPECT_EQ(RemovalFileOperations::shellQuoted("it's"), "'it'\\''s'");
    // Empty text still has to give a pair of quotes, otherwise the argument would vanish and the
    // following ones would move up.
    EXPECT_EQ(RemovalFileOperations::shellQuoted(""), "''");

    // Covers line breaks at the end, command substitution in both spellings, a text that looks
    // like an option, backslashes, variables, a wildcard, and bytes outside ASCII.
    const QByteArray nasty[] = {"it's", "a\nb\n", "$(touch pwned)", "`touch pwned`", "-rf",
        "\\n \"q\" $HOME *", "''", "\xe6\x95\xb0\xe6\x8d\xae"};
    for (const QByteArray &text : nasty) {
        QProcess shell;
        // `printf '%s'` neither interprets its argument nor adds a line break, so the output must
        // equal the sample byte for byte. The command passes through a QString, so samples have to
        // be valid UTF-8.
        shell.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
                QString::fromUtf8("printf '%s' " + RemovalFileOperations::shellQuoted(text))});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.readAllStandardOutput(), text);
    }
}

// A result line counts only if the whole line is a known word, a colon and digits; anything else
// the shell prints is dropped.
TEST(ScriptResultLines, AcceptsOnlyWholeResultLines)
{
    // Only the first four lines qualify. The others each break one rule: blanks around the text, a
    // prefix, a carriage return, lower case, a negative or missing number, two results on one
    // line, an unknown word, a shell message, a trailing quote.
    const QByteArray output = "OK:0\nDENIED:12\nFAILED:3\nCHANGED:4\n"
                              "OK:5 \n OK:6\nxOK:7\nOK:8\r\nok:9\nOK:-10\nOK:\nOK:11OK:12\nREMOVED:13\n"
                              "sh: 1: cd: can't cd to /tmp/a\nOK:14'\n";
    EXPECT_EQ(sorted(RemovalFileOperations::scriptResultLines(output)),
        (QStringList {"CHANGED:4", "DENIED:12", "FAILED:3", "OK:0"}));
}

// Feeds result lines straight into the mapping, without a shell. The number in a line is the
// position of the entry in the batch, so OK:1 speaks about entries[1].
TEST_F(RemovalFileOperationsTest, MapsEachEntryByItsOwnResultLine)
{
    // The only row that exists on disk. This is what makes OK:1 a failure while OK:0, whose path
    // is absent, counts as removed.
    writeFile(path("still-here"));
    const struct
    {
        const char *name;
        Category category;
        bool exists;
    } rows[] = {
        {"gone-ok", Category::Cache, false}, // 0 OK and gone: removed
        {"still-here", Category::Cache, true}, // 1 OK but present: still present
        {"changed", Category::Cache, false}, // 2 CHANGED
        {"denied", Category::Cache, false}, // 3 DENIED
        {"app.app", Category::Application, false}, // 4 FAILED: the application failed
        {"after-failed", Category::Cache, false}, // 5 FAILED after the application
        {"after-no-line", Category::Cache, false}, // 6 no line after the application
        {"after-denied", Category::Support, false}, // 7 DENIED after the application
    };
    QList<RemovalEntry> entries;
    // The order of the rows fixes the indexes used in the lines below, so a row inserted in the
    // middle shifts all that follow.
    for (const auto &row : rows) {
        RemovalEntry entry;
        entry.url = QUrl::fromLocalFile(path(row.name));
        entry.category = row.category;
        entries << entry;
    }
    // Index 6 is left out on purpose. With the application failed at 4, a missing line means
    // pending, while 5 and 7 keep the meaning of their own lines.
    const QSet<QString> lines {"OK:0", "OK:1", "CHANGED:2", "DENIED:3", "FAILED:4", "FAILED:5", "DENIED:7"};

    const RemovalBatchResult result = RemovalFileOperations::scriptBatchResult(entries, lines);

    const QString guidance = RemovalFileOperations::accessGuidance();
    EXPECT_EQ(sorted(result.removed), QStringList {path("gone-ok")});
    // Failures come in entry order although the lines are an unordered set, and each is the path,
    // a full-width colon and the reason.
    EXPECT_EQ(result.failures,
        (QStringList {
            path("still-here") + "：" + kStillPresent,
            path("changed") + "：" + kChanged,
            path("denied") + "：" + guidance,
            path("app.app") + "：" + kStillPresent,
            path("after-failed") + "：" + kStillPresent,
            path("after-no-line") + "：" + kApplicationPending,
            path("after-denied") + "：" + guidance,
        }));
    // Being denied is recorded in addition to the failure text, whether the entry stands before or
    // after the failed application.
    EXPECT_EQ(sorted(result.accessDeniedPaths), (QStringList {path("after-denied"), path("denied")}));
    // Authorised deletion is permanent, so it never lists trashed items.
    EXPECT_TRUE(result.trashedItems.isEmpty());
}

// Deletes items whose names would mean something to a shell and then compares the whole tree, so
// both a survivor and a wrongly deleted neighbour show up.
TEST_F(RemovalFileOperationsTest, ScriptRemovesExactlyTheEntriesWhateverTheirNames)
{
    const QStringList names {"it's", "new\nline", "trailing\n", "$(touch pwned)", "`touch pwned2`", "-rf",
        "--", "a b  c", "*", "\\back\\slash", "\"quo\"", "数据"};
    QList<RemovalEntry> entries;
    for (const QString &name : names) {
        // Every entry is a folder with content two levels down, so the removal has to be
        // recursive.
        writeFile(path("Caches/" + name + "/inner/file"));
        entries << entryFor(path("Caches/" + name));
    }
    // A neighbour of the entry named `*`: it would disappear if that name were expanded as a
    // pattern.
    writeFile(path("Caches/keep"));
    // Here the parent folder has the awkward name, ending in a line break, which command
    // substitution would strip. The parent path needs the same care as the item name.
    writeFile(path("odd\nparent'$(x)\n/entry"));
    entries << entryFor(path("odd\nparent'$(x)\n/entry"));
    writeFile(path("odd\nparent'$(x)\n/keep"));
    // The shell starts inside `Caches`, so a `touch` that ran by mistake would leave its file in
    // the tree that is listed below.
    const ProcessAdministratorShell shell = plainShell(path("Caches"));

    const RemovalBatchResult result = deleteAuthorized(entries, shell);

    // The removed paths form a set; equal sizes mean all 13 entries (12 names and the one with the
    // odd parent) were reported under distinct paths.
    EXPECT_EQ(result.removed.size(), entries.size());
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join('\n').toStdString();
    // Parent folders stay even when emptied of their entries; only the entries themselves go.
    EXPECT_EQ(list(dir.path()),
        (QStringList {"Caches/", "Caches/keep", "odd\nparent'$(x)\n/", "odd\nparent'$(x)\n/keep"}));
}

// The entry's own path is a link to a folder. Nothing changes between recording and deletion, yet
// the answer is CHANGED and both failure text and target are checked.
TEST_F(RemovalFileOperationsTest, ScriptRemovesALinkNotItsTarget)
{
    // A file behind the link, so that following the link while deleting would be noticed.
    writeFile(path("outside/precious"));
    makeLink(path("outside"), path("Caches/com.example.link"));
    const ProcessAdministratorShell shell = plainShell(dir.path());

    const RemovalBatchResult result = deleteAuthorized({entryFor(path("Caches/com.example.link"))}, shell);

    // A link is never what the scan records; the script leaves it alone as changed.
    EXPECT_EQ(result.failures, QStringList {path("Caches/com.example.link") + "：" + kChanged});
    EXPECT_TRUE(exists(path("outside/precious")));
}

// Checks that the way to an item is verified and not just the item itself.
TEST_F(RemovalFileOperationsTest, ParentSwappedForALinkRemovesNothingOutside)
{
    writeFile(path("home/Library/Caches/com.example.app/data"));
    // Recorded before the swap, so the entry holds the identity of the folder that is moved below.
    const RemovalEntry entry = entryFor(path("home/Library/Caches/com.example.app"));
    makeFolder(path("outside"));
    const ProcessAdministratorShell shell = plainShell(dir.path());
    // While the user authorises, another process moves the item elsewhere and puts a link
    // where its folder was: the item keeps its inode, only its parent changed.
    const InterposedShell swapping(
        [&] {
            ASSERT_TRUE(
                QFile::rename(path("home/Library/Caches/com.example.app"), path("outside/com.example.app")));
            // Frees the name for the link. Afterwards the recorded path leads through the link to
            // `outside/com.example.app`, the very item that was recorded, so comparing the item's
            // identity alone would let the deletion go ahead.
            ASSERT_TRUE(QFile::rename(path("home/Library/Caches"), path("home/Library/Caches-old")));
            makeLink(path("outside"), path("home/Library/Caches"));
        },
        shell);

    const RemovalBatchResult result = deleteAuthorized({entry}, swapping);

    EXPECT_TRUE(result.removed.isEmpty());
    EXPECT_EQ(result.failures, QStringList {entry.id() + "：" + kChanged});
    EXPECT_TRUE(exists(path("outside/com.example.app/data")));
}

// Another folder has taken the recorded path, so the path matches but the identity does not.
TEST_F(RemovalFileOperationsTest, ReplacedItemIsNotRemoved)
{
    writeFile(path("Caches/com.example.app/old"));
    const RemovalEntry entry = entryFor(path("Caches/com.example.app"));
    // The old folder is moved, not deleted: while it exists its inode number is in use, so the new
    // folder cannot receive the same one.
    ASSERT_TRUE(QFile::rename(path("Caches/com.example.app"), path("moved-away")));
    writeFile(path("Caches/com.example.app/new"));
    const ProcessAdministratorShell shell = plainShell(dir.path());

    const RemovalBatchResult result = deleteAuthorized({entry}, shell);

    EXPECT_EQ(result.failures, QStringList {entry.id() + "：" + kChanged});
    EXPECT_TRUE(exists(path("Caches/com.example.app/new")));
}

// An item that vanished by itself has reached the wanted state, so it is reported as removed and
// not as changed or failed.
TEST_F(RemovalFileOperationsTest, AnEntryGoneBeforeTheScriptCountsAsRemoved)
{
    writeFile(path("Caches/gone"));
    const RemovalEntry entry = entryFor(path("Caches/gone"));
    ASSERT_TRUE(QFile::remove(path("Caches/gone")));
    const ProcessAdministratorShell shell = plainShell(dir.path());

    const RemovalBatchResult result = deleteAuthorized({entry}, shell);

    EXPECT_EQ(sorted(result.removed), QStringList {entry.id()});
    EXPECT_TRUE(result.failures.isEmpty());
}

// Runs the script as nobody with tracing on. The first entry can be deleted and the second cannot,
// which makes a mixed-up answer visible.
TEST_F(RemovalFileOperationsTest, ForgedLinesOnStandardErrorNeverReachTheResult)
{
    // The trace of `sh -x` echoes every command, paths included, on standard error. A
    // name holding a line break and "CHANGED:1" would forge the answer for entry 1, which
    // the system really refuses, if standard error got through.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // The folder name spans three lines when printed, and the middle one reads exactly CHANGED:1,
    // a line the parser would accept.
    writeFile(path("Caches/x\nCHANGED:1\n/file"));
    // Deleting needs write access to the containing folder, so `Caches` and the entry are handed
    // over along with the file.
    for (const QString item : {"Caches", "Caches/x\nCHANGED:1\n", "Caches/x\nCHANGED:1\n/file"})
        giveToNobody(path(item));
    // Stays with the user running the test, so nobody is refused and the true answer for index 1
    // is DENIED.
    writeFile(path("Locked/second/file"));
    const RemovalEntry first = entryFor(path("Caches/x\nCHANGED:1\n"));
    const RemovalEntry second = entryFor(path("Locked/second"));
    const ProcessAdministratorShell tracing = plainShell(dir.path(), true, {QStringLiteral("-x")});

    const RemovalBatchResult result = deleteAuthorized({first, second}, tracing);

    EXPECT_EQ(sorted(result.removed), QStringList {first.id()});
    // The access text proves that the DENIED line counted; a CHANGED line from the trace would
    // have brought the other text.
    EXPECT_EQ(result.failures, QStringList {second.id() + "：" + RemovalFileOperations::accessGuidance()});
    EXPECT_EQ(sorted(result.accessDeniedPaths), QStringList {second.id()});
}

// A failed application ends the batch, so its data is not deleted while the application is still
// there. The fixture root is opened to mode 0755 because QTemporaryDir creates it for its owner
// only, and nobody could not even reach the items.
TEST_F(RemovalFileOperationsTest, StopsAfterTheApplicationFailsAndClassifiesDenials)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    writeFile(path("Applications/Tool.app/Contents/Info.plist"));
    writeFile(path("Library/Caches/com.example.tool/file"));
    // The application has to come first: only entries after it are held back when it fails.
    const QList<RemovalEntry> entries {entryFor(path("Applications/Tool.app"), Category::Application),
        entryFor(path("Library/Caches/com.example.tool"))};
    const ProcessAdministratorShell asNobody = plainShell(dir.path(), true);

    const RemovalBatchResult result = deleteAuthorized(entries, asNobody);

    const QString guidance = RemovalFileOperations::accessGuidance();
    EXPECT_TRUE(result.removed.isEmpty());
    // Nobody could not have deleted the second entry either. Its pending text and its absence from
    // the denied paths are what show that it was not tried.
    EXPECT_EQ(result.failures,
        (QStringList {entries[0].id() + "：" + guidance, entries[1].id() + "：" + kApplicationPending}));
    EXPECT_EQ(sorted(result.accessDeniedPaths), QStringList {entries[0].id()});
    EXPECT_TRUE(exists(path("Library/Caches/com.example.tool/file")));
}

// Unlike a failed application, a denied cache entry leaves the rest of the batch running.
TEST_F(RemovalFileOperationsTest, DeniedEntriesDoNotStopTheOthers)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    writeFile(path("Library/Caches/root-owned/file"));
    writeFile(path("Library/Mine/own/file"));
    // `Library/Mine` is included because removing `own` changes its parent folder.
    for (const QString item : {"Library/Mine", "Library/Mine/own", "Library/Mine/own/file"})
        giveToNobody(path(item));
    // The refused entry comes first, so the removal of the second one shows that the script
    // carried on.
    const QList<RemovalEntry> entries {
        entryFor(path("Library/Caches/root-owned")), entryFor(path("Library/Mine/own"))};
    const ProcessAdministratorShell asNobody = plainShell(dir.path(), true);

    const RemovalBatchResult result = deleteAuthorized(entries, asNobody);

    EXPECT_EQ(sorted(result.removed), QStringList {entries[1].id()});
    EXPECT_EQ(
        result.failures, QStringList {entries[0].id() + "：" + RemovalFileOperations::accessGuidance()});
    EXPECT_EQ(sorted(result.accessDeniedPaths), QStringList {entries[0].id()});
}

// If the shell gives no usable answer, the whole batch throws instead of reporting per entry.
TEST_F(RemovalFileOperationsTest, AuthorisationProblemsThrowTheirOwnTexts)
{
    writeFile(path("Caches/item"));
    const QList<RemovalEntry> entries {entryFor(path("Caches/item"))};
    // Output is trimmed and appended to the general sentence: "  broken \n" adds just "broken",
    // and empty output adds nothing. Cancelling has its own sentence. A shell that finished with
    // exit code 2 is an error as well.
    const struct
    {
        AdministratorShell::Status status;
        int exitCode;
        QByteArray output;
        QString message;
    } rows[] = {
        {AdministratorShell::Status::Cancelled, 126, "", "已取消管理员授权，未继续删除"},
        {AdministratorShell::Status::NotAuthorized, 127,
            "\nError executing command as another user: Not authorized\n",
            "管理员授权未完成，请重试。Error executing command as another user: Not authorized"},
        {AdministratorShell::Status::NotStarted, -1, "", "管理员授权未完成，请重试。"},
        {AdministratorShell::Status::Finished, 2, "  broken \n", "管理员授权未完成，请重试。broken"},
    };
    for (const auto &row : rows) {
        // A new shell for each row, so that its list of scripts starts empty.
        const CannedShell shell({row.status, row.exitCode, row.output});
        try {
            deleteAuthorized(entries, shell);
            ADD_FAILURE() << "no error for " << row.message.toStdString();
        } catch (const AppManagement::RemovalError &error) {
            EXPECT_EQ(error.localizedDescription(), row.message);
        }
        // Exactly one script was handed over: the failure did not lead to a second request for
        // authorisation.
        EXPECT_EQ(shell.scripts.size(), 1);
    }
    // The canned shell runs nothing, so a missing item would mean that something was deleted
    // without the shell.
    EXPECT_TRUE(exists(path("Caches/item")));

    // A missing shell program gives the same sentence, never the process's own message.
    const ProcessAdministratorShell missing(path("no-such-pkexec"), {});
    try {
        deleteAuthorized(entries, missing);
        ADD_FAILURE() << "no error for a missing program";
    } catch (const AppManagement::RemovalError &error) {
        EXPECT_EQ(error.localizedDescription(), "管理员授权未完成，请重试。");
    }
}

// Uses a small program in place of pkexec, so the message passes through a real process instead of
// a canned result.
TEST_F(RemovalFileOperationsTest, APkexecThatIsNotAuthorisedShowsWhatItSaid)
{
    writeFile(path("Caches/item"));
    const QString program = path("bin/pkexec");
    // The program first reads its standard input to the end, so the side sending the script is not
    // cut off by an early exit. Then it prints its message with blanks around it and leaves with
    // 127.
    writeFile(program,
        "#!/bin/sh\ncat >/dev/null\n"
        "printf '\\n  Error executing command as another user: Not authorized\\n\\n"
        "This incident has been reported.\\n'\nexit 127\n");
    // It needs the execute bit to be started and the read bit because `/bin/sh` has to read it as
    // a script.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    const ProcessAdministratorShell pkexec(program, {QStringLiteral("/bin/sh")});

    try {
        deleteAuthorized({entryFor(path("Caches/item"))}, pkexec);
        ADD_FAILURE() << "no error";
    } catch (const AppManagement::RemovalError &error) {
        // Only the ends are trimmed; the blank line between the two sentences stays.
        EXPECT_EQ(error.localizedDescription(),
            "管理员授权未完成，请重试。Error executing command as another user: Not authorized\n\n"
            "This incident has been reported.");
    }
    EXPECT_TRUE(exists(path("Caches/item")));
}

// Calls the function directly on the test's own thread, not through deleteAuthorized, which would
// move it to a worker.
TEST_F(RemovalFileOperationsTest, RefusesTheMainThreadButNotAnEmptyBatch)
{
    writeFile(path("Caches/item"));
    // Would report success if it were asked, so a removal that slipped past the thread check could
    // not go unnoticed.
    const CannedShell shell({AdministratorShell::Status::Finished, 0, "OK:0\n"});
    environment.administratorShell = &shell;

    // An empty batch returns an empty result before the thread is checked; with an entry the same
    // call throws.
    EXPECT_TRUE(RemovalFileOperations::permanentlyDeleteAuthorized({}, environment).removed.isEmpty());
    try {
        RemovalFileOperations::permanentlyDeleteAuthorized({entryFor(path("Caches/item"))}, environment);
        ADD_FAILURE() << "ran on the main thread";
    } catch (const AppManagement::RemovalError &error) {
        EXPECT_EQ(error.localizedDescription(), "清理操作需要在后台执行，请重新尝试");
    }
    // Covers both calls: neither the empty batch nor the refused one asked for authorisation.
    EXPECT_TRUE(shell.scripts.isEmpty());
}

// Three outcomes in one batch: a folder that can be moved, a file whose parent folder refuses, and
// a file that is already gone.
TEST_F(RemovalFileOperationsTest, RecycleJudgesEachEntryByItsOwnOutcome)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    writeFile(path("Library/Caches/mine/file"));
    writeFile(path("Library/Locked/theirs"));
    makeFolder(path("data"));
    // `Library/Caches` must be writable to move `mine` out of it, and `data` to create the trash
    // inside. `Library/Locked` is left out, so `theirs` is refused.
    for (const QString item : {"Library/Caches", "Library/Caches/mine", "Library/Caches/mine/file", "data"})
        giveToNobody(path(item));
    const QList<RemovalEntry> entries {entryFor(path("Library/Caches/mine")),
        entryFor(path("Library/Locked/theirs")), entryFor(path("Library/Caches/mine/file"))};
    // Removed only after all identities are recorded, so the third entry is one that existed when
    // scanned and has since vanished.
    ASSERT_TRUE(QFile::remove(path("Library/Caches/mine/file")));
    environment.trash.uid = 65534;

    RemovalBatchResult result;
    runAsNobody([&] { result = RemovalFileOperations::recycle(entries, environment); });

    // The vanished file counts as removed because it has left its place, but it also gets a
    // failure text below since no trash path is known for it.
    EXPECT_EQ(sorted(result.removed), (QStringList {entries[0].id(), entries[2].id()}));
    ASSERT_EQ(result.trashedItems.size(), 1);
    EXPECT_EQ(result.trashedItems[0].id(), path("data/Trash/files/mine"));
    // A move within one file system keeps the inode, so the item in the trash can still be matched
    // with the recorded entry.
    EXPECT_EQ(result.trashedItems[0].identity, entries[0].identity);
    // Only the refused entry is denied; the one that vanished is not.
    EXPECT_EQ(sorted(result.accessDeniedPaths), QStringList {entries[1].id()});
    EXPECT_EQ(result.failures,
        (QStringList {entries[1].id() + "：" + RemovalFileOperations::accessGuidance(),
            entries[2].id() + "：已移出原位置，但未能取得废纸篓路径，请在访达中检查"}));
    EXPECT_TRUE(exists(path("Library/Locked/theirs")));
}

// Each folder below is one case; the probe runs as nobody, for whom folders with mode 0700 are
// closed.
TEST_F(RemovalFileOperationsTest, ProbesTheDataFolderOfSandboxContainers)
{
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // The container itself is readable and only its `Data` folder is closed, so looking at the
    // outer folder alone would miss it.
    makeFolder(path("Containers/com.example.locked/Data"));
    ::chmod(QFile::encodeName(path("Containers/com.example.locked/Data")).constData(), 0700);
    makeFolder(path("Containers/com.example.open/Data"));
    // `Data` is a link to a closed folder. It is not reported, so the state of a link's target
    // does not count as denied access.
    makeFolder(path("Containers/com.example.linked"));
    makeFolder(path("locked-elsewhere"));
    ::chmod(QFile::encodeName(path("locked-elsewhere")).constData(), 0700);
    makeLink(path("locked-elsewhere"), path("Containers/com.example.linked/Data"));
    // No `Data` folder here: the container itself is closed, and that is reported too.
    makeFolder(path("Other/com.example.direct"));
    ::chmod(QFile::encodeName(path("Other/com.example.direct")).constData(), 0700);
    // Just as closed, but a cache: only entries of the container category are probed.
    makeFolder(path("Caches/com.example.cache"));
    ::chmod(QFile::encodeName(path("Caches/com.example.cache")).constData(), 0700);

    QList<RemovalEntry> entries {entryFor(path("Containers/com.example.locked"), Category::Container),
        entryFor(path("Containers/com.example.open"), Category::Container),
        entryFor(path("Containers/com.example.linked"), Category::Container),
        entryFor(path("Other/com.example.direct"), Category::Container),
        entryFor(path("Caches/com.example.cache"), Category::Cache)};
    // Built by hand because entryFor expects the item to exist. A missing container is not a
    // denied one.
    RemovalEntry missing;
    missing.url = QUrl::fromLocalFile(path("Containers/missing"));
    missing.category = Category::Container;
    entries << missing;

    QSet<QString> denied;
    runAsNobody([&] { denied = RemovalFileOperations::prepareContainerAccess(entries); });

    EXPECT_EQ(sorted(denied), (QStringList {entries[0].id(), entries[3].id()}));
}

// This split decides between asking for disk access and reporting another failure.
TEST(AccessDenied, CountsOnlyPermissionErrors)
{
    EXPECT_TRUE(RemovalFileOperations::accessDenied(EACCES));
    EXPECT_TRUE(RemovalFileOperations::accessDenied(EPERM));
    // Zero stands for no error. A busy item or a read-only file system also prevents deletion, but
    // granting access would not help there.
    for (const int other : {0, ENOENT, EXDEV, EBUSY, EROFS, ENOTEMPTY})
        EXPECT_FALSE(RemovalFileOperations::accessDenied(other)) << other;
}

// Pins the whole sentence, since it is also the reason attached to every denied path in a result.
TEST(AccessGuidance, NamesTheProgram)
{
    EXPECT_EQ(RemovalFileOperations::accessGuidance(),
        "macOS 阻止访问此项目。管理员密码不会开启完全磁盘访问；请在系统设置的“隐私与安全性 → "
        "完全磁盘访问”中打开“Tilvane”的开关，再返回继续清理。");
}

} // namespace
