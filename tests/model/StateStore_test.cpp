/*
 * Runs the loading, saving and migration of the layout file against real files in a temporary
 * home. A load clears leftovers of interrupted saves, takes over data from the legacy directory,
 * reads the layout, sets an unreadable one aside and rewrites the application's former path. Every
 * test places files in the data or legacy directory, calls load() with a fixed clock, then checks
 * the returned state, the files left on disk and often the log. Many obstacles are folders, FIFOs
 * or links instead of permission bits, because those also stop a process running as root.
 */
#include "FixtureFiles.h"
#include "model/LayoutDocument.h"
#include "model/StateStore.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

// The path the application used to have and the one it has now; a load replaces the first by the
// second wherever an application is referred to.
const QString kFormer = StateStore::kFormerOwnApplication;
const QString kCurrent = StateStore::kCurrentOwnApplication;

// Sets a file's modification time to `seconds` after the epoch.
void setModified(const QString &path, qint64 seconds)
{
    // The two entries are the access and the modification time. Whole seconds set by hand keep
    // comparisons of age independent of how quickly a test wrote its files. A failed assertion
    // leaves only this helper; the calling test carries on.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Uses lstat, which looks at the link itself, so a dangling link still counts and a link to a
// folder is not taken for the folder. A path with no entry gives false.
bool isSymbolicLink(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Nine columns differ from the default of six, so a state read back from disk cannot be mistaken
// for the empty one.
SavedState sampleState(const QString &appID = QStringLiteral("/Applications/Notes.app"))
{
    SavedState state;
    state.items = {LayoutItem::app(appID)};
    state.preferences.columns = 9;
    return state;
}

// A fixture data home with the data directory and the legacy directory side by side.
class StateStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Only the paths are worked out here. Neither directory exists yet, and tests rely on that
        // to tell a first start from one with data.
        locations = StateStore::Locations::forBundle({}, m_home.path() + QStringLiteral("/.local/share"));
    }

    QString dataPath(const QString &name) const { return locations.directory + u'/' + name; }
    QString legacyPath(const QString &name) const { return locations.legacyDirectory + u'/' + name; }
    // A place in the same temporary home but in neither of the two directories, for the targets of
    // links that must stay untouched.
    QString outside(const QString &name) const { return m_home.path() + QStringLiteral("/outside/") + name; }

    SavedState load() const { return StateStore::loadFrom(locations, now); }

    StateStore::Locations locations;
    // Fixed because the time becomes part of the name of a layout that is set aside, and the tests
    // look for that exact name.
    const QDateTime now {QDate(2026, 12, 16), QTime(7, 0, 0)};

private:
    // Deletes the whole tree when the fixture goes away. A new fixture is made for each test, so
    // no files carry over.
    QTemporaryDir m_home;
};

TEST_F(StateStoreTest, LocationsOfAnOrdinaryBuild)
{
    EXPECT_TRUE(locations.directory.endsWith(QStringLiteral("/Tilvane-Corvel版")));
    EXPECT_TRUE(locations.legacyDirectory.endsWith(QStringLiteral("/Vantor")));
    // Both directories share one parent, the data home.
    EXPECT_EQ(QFileInfo(locations.directory).path(), QFileInfo(locations.legacyDirectory).path());
    EXPECT_EQ(locations.file(), locations.directory + QStringLiteral("/layout.json"));
    EXPECT_FALSE(locations.developmentPreview);
}

TEST_F(StateStoreTest, SaveCreatesTheDirectoryAndLoadReadsItBack)
{
    StateStore::saveIn(locations.directory, sampleState());
    // Compares the raw bytes with a fresh encoding, so the file holds exactly what the encoder
    // yields; the load below then covers the way back.
    EXPECT_EQ(readFixtureFile(locations.file()), LayoutDocument::encode(sampleState()));
    const SavedState loaded = load();
    EXPECT_EQ(loaded.items, sampleState().items);
    EXPECT_EQ(loaded.preferences.columns, 9);
}

// A first start must leave no trace: no directory is made, nothing is logged, and the state has
// the default six columns.
TEST_F(StateStoreTest, MissingFileGivesTheEmptyStateAndCreatesNothing)
{
    LogCapture log;
    const SavedState loaded = load();
    EXPECT_TRUE(loaded.items.isEmpty());
    EXPECT_EQ(loaded.preferences.columns, 6);
    EXPECT_FALSE(QFileInfo::exists(locations.directory));
    EXPECT_FALSE(QFileInfo::exists(locations.legacyDirectory));
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(StateStoreTest, UnreadableFileIsKeptAsideBeforeItCanBeOverwritten)
{
    // Valid JSON, but the column count is a string where a number is needed, so it is the decoding
    // that refuses the file and not the parser.
    const QByteArray damaged
        = R"({"items": [], "hidden": [], "aliases": {}, "preferences": {"columns": "6"}})";
    ASSERT_TRUE(writeFixtureFile(locations.file(), damaged));
    LogCapture log;

    const SavedState loaded = load();
    EXPECT_TRUE(loaded.items.isEmpty());
    const QString backup = dataPath(QStringLiteral("layout.unreadable-20261216-070000.json"));
    EXPECT_EQ(readFixtureFile(backup), damaged);
    // The file was moved, not copied: its place is free, so a later save cannot destroy the user's
    // damaged layout.
    EXPECT_FALSE(QFileInfo::exists(locations.file()));
    EXPECT_TRUE(log.contains(backup)) << qPrintable(log.messages().join(u'\n'));

    // The next save writes a fresh layout and leaves the kept copy alone.
    StateStore::saveIn(locations.directory, sampleState());
    EXPECT_EQ(readFixtureFile(backup), damaged);

    // A second damaged file in the same second does not replace the first copy.
    ASSERT_TRUE(writeFixtureFile(locations.file(), "not json"));
    // The clock has not moved on, so the name for the copy is already taken and the second file
    // gets the suffix "-2".
    load();
    EXPECT_EQ(readFixtureFile(backup), damaged);
    EXPECT_EQ(
        readFixtureFile(dataPath(QStringLiteral("layout.unreadable-20261216-070000-2.json"))), "not json");
}

TEST_F(StateStoreTest, LayoutThatCannotBeReadIsAlsoKeptAside)
{
    // A folder in the file's place cannot be read as a file, even by root.
    ASSERT_TRUE(writeFixtureFile(dataPath(QStringLiteral("layout.json/inside")), "x"));
    LogCapture log;
    EXPECT_TRUE(load().items.isEmpty());
    // The folder is moved with its content, which leaves the path free for the save below to write
    // a regular file.
    EXPECT_EQ(
        readFixtureFile(dataPath(QStringLiteral("layout.unreadable-20261216-070000.json/inside"))), "x");
    EXPECT_TRUE(log.contains(QStringLiteral("无法读取")));
    StateStore::saveIn(locations.directory, sampleState());
    EXPECT_EQ(load().items, sampleState().items);
}

// Neither a FIFO (whose open would wait for a writer for ever) nor a file far larger than
// any layout is read; both are kept aside like any unreadable layout.
TEST_F(StateStoreTest, LayoutThatIsNoRegularFileOrTooLargeIsKeptAside)
{
    // Each row creates one kind of obstacle at the layout's path and gives the reason the log must
    // name.
    struct Row
    {
        const char *name;
        std::function<void(const QString &path)> make;
        const char *reason;
    } rows[] = {
        {"a FIFO",
            [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
            "不是普通文件"},
        {"beyond the cap",
            [](const QString &path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // One byte over the limit is the smallest size that must be refused.
                ASSERT_TRUE(file.resize(StateStore::kMaxLayoutFileBytes + 1)); // sparse: nothing written
            },
            "文件过大"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Also removes the copy kept for the previous row. Otherwise its name would be taken and
        // this row's copy would get a "-2".
        QDir(locations.directory).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(locations.directory));
        row.make(locations.file());
        LogCapture log;

        EXPECT_TRUE(load().items.isEmpty());
        EXPECT_FALSE(FileSystem::entryExists(locations.file()));
        EXPECT_TRUE(
            FileSystem::entryExists(dataPath(QStringLiteral("layout.unreadable-20261216-070000.json"))));
        EXPECT_TRUE(log.contains(QString::fromUtf8(row.reason))) << qPrintable(log.messages().join(u'\n'));
        // Proves that the path is usable again after the obstacle has been moved away.
        StateStore::saveIn(locations.directory, sampleState());
        EXPECT_EQ(load().items, sampleState().items);
    }
}

// A save killed before its rename leaves ".layout.json.tmp-XXXXXX" of megabytes; the next
// start clears it away and reads the layout as it was.
TEST_F(StateStoreTest, LoadClearsTheTemporaryFilesOfSavesCutShort)
{
    StateStore::saveIn(locations.directory, sampleState());
    const QString leftover = dataPath(QStringLiteral(".layout.json.tmp-q7XbL2"));
    ASSERT_TRUE(writeFixtureFile(leftover, QByteArray(2 * 1024 * 1024, ' ')));
    // A file that does not match the temporary name pattern must survive, since the clearing works
    // in a directory that may hold other files of the user.
    const QString other = dataPath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFixtureFile(other, "mine"));

    EXPECT_EQ(load().items, sampleState().items);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(readFixtureFile(other), "mine");
}

TEST_F(StateStoreTest, SaveFailureThrowsAndLeavesTheOldFile)
{
    // The data directory's place is taken by a file: creating it fails even for root.
    ASSERT_TRUE(writeFixtureFile(locations.directory, "in the way"));
    try {
        StateStore::saveIn(locations.directory, sampleState());
        // Reached only when the save did not throw, which would mean that the failure went
        // unreported.
        FAIL() << "saved";
    } catch (const FileError &error) {
        EXPECT_EQ(error.operation(), FileError::Operation::CreateFolder);
        EXPECT_TRUE(error.localizedDescription().contains(locations.directory));
    }
    EXPECT_EQ(readFixtureFile(locations.directory), "in the way");

    // layout.json is a folder with content: the final rename fails, the folder stays.
    QFile::remove(locations.directory);
    ASSERT_TRUE(writeFixtureFile(dataPath(QStringLiteral("layout.json/keep")), "kept"));
    // The directory exists this time, so the save gets as far as its last step; a file cannot be
    // renamed over a folder that has content.
    EXPECT_THROW(StateStore::saveIn(locations.directory, sampleState()), FileError);
    EXPECT_EQ(readFixtureFile(dataPath(QStringLiteral("layout.json/keep"))), "kept");
    // Hidden entries are listed too, so this also shows that the failed save removed its own
    // temporary file, whose name starts with a dot.
    EXPECT_EQ(QDir(locations.directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("layout.json")});
}

TEST_F(StateStoreTest, LoadRewritesTheFormerOwnPathAndSaves)
{
    SavedState state;
    // The former path appears in all the places that can hold one: the top level, a folder, the
    // hidden list, the aliases and the pages. The current path is nowhere yet, so every occurrence
    // is replaced and none is dropped as a duplicate.
    state.items = {LayoutItem::app(kFormer),
        LayoutItem {QStringLiteral("FOLDER"), LayoutItem::Kind::Folder, QStringLiteral("F"),
            {QStringLiteral("/Applications/A.app"), kFormer}}};
    state.hidden = {kFormer};
    state.aliases = {{kFormer, QStringLiteral("启动台")}};
    state.itemPages = QMap<QString, int> {{kFormer, 2}, {QStringLiteral("FOLDER"), 0}};
    StateStore::saveIn(locations.directory, state);

    // The list is evaluated from left to right, so the file is decoded after load() has run. The
    // second round thus checks that the rewritten state was also saved.
    for (const SavedState &result : {load(), *LayoutDocument::decode(readFixtureFile(locations.file()))}) {
        EXPECT_EQ(result.items.value(0), LayoutItem::app(kCurrent));
        EXPECT_EQ(result.items.value(1).apps, QStringList({QStringLiteral("/Applications/A.app"), kCurrent}));
        EXPECT_EQ(result.hidden, QStringList {kCurrent});
        EXPECT_EQ(result.aliases, (QMap<QString, QString> {{kCurrent, QStringLiteral("启动台")}}));
        EXPECT_EQ(result.itemPages, (QMap<QString, int> {{kCurrent, 2}, {QStringLiteral("FOLDER"), 0}}));
    }
}

TEST_F(StateStoreTest, LoadLogsAFailedSaveAfterTheRewriteAndUsesTheRewrittenState)
{
    SavedState state;
    state.items = {LayoutItem::app(kFormer)};
    StateStore::saveIn(locations.directory, state);
    const QByteArray before = readFixtureFile(locations.file());
    LogCapture log;
    // Stands in for the save that follows the rewrite and fails as a full disk would.
    const auto failingSave = [](const QString &directory, const SavedState &) {
        throw FileError(FileError::Operation::Write, directory, QStringLiteral("磁盘空间不足"));
    };

    const SavedState loaded = StateStore::loadFrom(locations, now, failingSave);
    // The state in memory is already rewritten although it could not be stored. The file keeps its
    // old bytes, so nothing is lost by the failure.
    EXPECT_EQ(loaded.items.value(0).id, kCurrent);
    EXPECT_TRUE(log.contains(StateStore::kOwnPathSaveFailedLog + QStringLiteral("无法写入")))
        << qPrintable(log.messages().join(u'\n'));
    EXPECT_EQ(readFixtureFile(locations.file()), before);
}

TEST(StateStoreOwnPath, Rewrite)
{
    const QString folder = QStringLiteral("FOLDER");
    const QString other = QStringLiteral("/Applications/Other.app");
    // Each row gives a state before and after the rewrite; the initialisers hold items, hidden and
    // aliases first and the item pages fifth. When both paths are present the rules differ: the
    // alias of the current path wins, but the page of the former one does, so pages 3 and 1 become
    // 3. In the item list the current path's entry stays and the former one is dropped, even from
    // inside a folder.
    const struct
    {
        const char *name;
        SavedState before;
        SavedState after;
        bool changed;
    } rows[] = {
        {"nothing to do",
            SavedState {{LayoutItem::app(other)}, {other}, {{other, QStringLiteral("x")}}, {}, {}},
            SavedState {{LayoutItem::app(other)}, {other}, {{other, QStringLiteral("x")}}, {}, {}}, false},
        {"alias of the current path wins",
            SavedState {{}, {}, {{kFormer, QStringLiteral("旧")}, {kCurrent, QStringLiteral("新")}}, {}, {}},
            SavedState {{}, {}, {{kCurrent, QStringLiteral("新")}}, {}, {}}, true},
        {"page of the former path replaces the current one",
            SavedState {{}, {}, {}, {}, QMap<QString, int> {{kFormer, 3}, {kCurrent, 1}}},
            SavedState {{}, {}, {}, {}, QMap<QString, int> {{kCurrent, 3}}}, true},
        {"a folder id equal to the former path is not touched",
            SavedState {
                {LayoutItem {kFormer, LayoutItem::Kind::Folder, QStringLiteral("F"), {}}}, {}, {}, {}, {}},
            SavedState {
                {LayoutItem {kFormer, LayoutItem::Kind::Folder, QStringLiteral("F"), {}}}, {}, {}, {}, {}},
            false},
        {"hidden under both names stays one entry", SavedState {{}, {kFormer, kCurrent}, {}, {}, {}},
            SavedState {{}, {kCurrent}, {}, {}, {}}, true},
        {"both at top level keep the first place",
            SavedState {{LayoutItem::app(kCurrent), LayoutItem::app(other), LayoutItem::app(kFormer)}, {}, {},
                {}, {}},
            SavedState {{LayoutItem::app(kCurrent), LayoutItem::app(other)}, {}, {}, {}, {}}, true},
        {"former in a folder, current at top level",
            SavedState {{LayoutItem {folder, LayoutItem::Kind::Folder, QStringLiteral("F"), {kFormer, other}},
                            LayoutItem::app(kCurrent)},
                {}, {}, {}, {}},
            SavedState {{LayoutItem {folder, LayoutItem::Kind::Folder, QStringLiteral("F"), {other}},
                            LayoutItem::app(kCurrent)},
                {}, {}, {}, {}},
            true},
        {"both in one folder",
            SavedState {
                {LayoutItem {folder, LayoutItem::Kind::Folder, QStringLiteral("F"), {kCurrent, kFormer}}}, {},
                {}, {}, {}},
            SavedState {{LayoutItem {folder, LayoutItem::Kind::Folder, QStringLiteral("F"), {kCurrent}}}, {},
                {}, {}, {}},
            true},
    };
    for (const auto &row : rows) {
        // The rewrite changes the state in place and returns whether it did anything, so each row
        // works on a copy.
        SavedState state = row.before;
        EXPECT_EQ(StateStore::migrateOwnApplication(state), row.changed) << row.name;
        EXPECT_EQ(state.items, row.after.items) << row.name;
        EXPECT_EQ(state.hidden, row.after.hidden) << row.name;
        EXPECT_EQ(state.aliases, row.after.aliases) << row.name;
        EXPECT_EQ(state.itemPages, row.after.itemPages) << row.name;
    }
}

// ---- legacy data ----

TEST_F(StateStoreTest, LegacyDirectoryIsMovedWhenThereIsNoDataDirectory)
{
    // With no data directory there is nothing to merge, so the legacy directory is taken over
    // whole, other files included, and no longer exists afterwards.
    StateStore::saveIn(locations.legacyDirectory, sampleState(QStringLiteral("/Applications/Legacy.app")));
    ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("custom-icon-light.png")), "png"));

    const SavedState loaded = load();
    EXPECT_EQ(loaded.items.value(0).id, QStringLiteral("/Applications/Legacy.app"));
    EXPECT_FALSE(QFileInfo::exists(locations.legacyDirectory));
    EXPECT_EQ(readFixtureFile(dataPath(QStringLiteral("custom-icon-light.png"))), "png");
}

TEST_F(StateStoreTest, OlderLegacyLayoutIsIgnoredAndMissingEntriesAreCopied)
{
    StateStore::saveIn(locations.directory, sampleState(QStringLiteral("/Applications/Current.app")));
    StateStore::saveIn(locations.legacyDirectory, sampleState(QStringLiteral("/Applications/Legacy.app")));
    // The current layout is made the newer one, since age alone decides which of the two layouts
    // is kept.
    setModified(locations.file(), 2000);
    setModified(legacyPath(QStringLiteral("layout.json")), 1000);
    ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("custom-icon-dark.png")), "legacy dark"));
    ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("icons/nested/a.png")), "nested"));
    ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("custom-icon-light.png")), "legacy light"));
    // An icon present on both sides: the merge fills gaps only and must not replace the current
    // file. The nested icon above shows that folders missing from the data directory come over
    // with their content.
    ASSERT_TRUE(writeFixtureFile(dataPath(QStringLiteral("custom-icon-light.png")), "current light"));

    const SavedState loaded = load();
    EXPECT_EQ(loaded.items.value(0).id, QStringLiteral("/Applications/Current.app"));
    EXPECT_EQ(readFixtureFile(dataPath(QStringLiteral("custom-icon-dark.png"))), "legacy dark");
    EXPECT_EQ(readFixtureFile(dataPath(QStringLiteral("icons/nested/a.png"))), "nested");
    EXPECT_EQ(readFixtureFile(dataPath(QStringLiteral("custom-icon-light.png"))), "current light");
    // The legacy directory goes once the merge has succeeded, although its older layout and light
    // icon were not used.
    EXPECT_FALSE(QFileInfo::exists(locations.legacyDirectory));
}

TEST_F(StateStoreTest, NewerLegacyLayoutIsCopiedByteForByte)
{
    // Unsorted keys and odd spacing: the copy must not re-encode.
    const QByteArray legacy = R"({"preferences":{"rows":7},   "items":[], "aliases":{}, "hidden":[]})";
    const struct
    {
        const char *name;
        bool currentExists;
    } rows[] = {{"current layout older", true}, {"no current layout", false}};
    for (const auto &row : rows) {
        // Starts each row from an empty data directory. It must exist even in the row without a
        // layout, or the load would take over the legacy directory whole instead of merging it.
        QDir(locations.directory).removeRecursively();
        QDir().mkpath(locations.directory);
        if (row.currentExists) {
            StateStore::saveIn(locations.directory, sampleState());
            setModified(locations.file(), 1000);
        }
        ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("layout.json")), legacy));
        setModified(legacyPath(QStringLiteral("layout.json")), 2000);

        // Seven rows can only come from the legacy layout, so the load reads the file after the
        // merge has replaced it.
        EXPECT_EQ(load().preferences.rows, 7) << row.name;
        EXPECT_EQ(readFixtureFile(locations.file()), legacy) << row.name;
        EXPECT_FALSE(QFileInfo::exists(locations.legacyDirectory)) << row.name;
    }
}

TEST_F(StateStoreTest, NewerUndecodableLegacyLayoutStopsTheMigration)
{
    StateStore::saveIn(locations.directory, sampleState(QStringLiteral("/Applications/Current.app")));
    setModified(locations.file(), 1000);
    // Newer than the current layout but cut off in the middle, so it would win by age and yet
    // cannot be decoded.
    ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("layout.json")), "{ half a layout"));
    setModified(legacyPath(QStringLiteral("layout.json")), 2000);
    ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("custom-icon-dark.png")), "dark"));
    LogCapture log;

    const SavedState loaded = load();
    // The failed migration does not stop the load: the current layout is still read and returned.
    EXPECT_EQ(loaded.items.value(0).id, QStringLiteral("/Applications/Current.app"));
    EXPECT_TRUE(log.contains(StateStore::kLegacyMigrationFailedLog + QStringLiteral("布局文件格式不正确：")))
        << qPrintable(log.messages().join(u'\n'));
    EXPECT_EQ(readFixtureFile(legacyPath(QStringLiteral("layout.json"))), "{ half a layout");
    EXPECT_TRUE(QFileInfo::exists(legacyPath(QStringLiteral("custom-icon-dark.png"))));
    // The migration stops before it copies anything else. The legacy directory stays complete, so
    // it can be tried again later.
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("custom-icon-dark.png"))));
}

TEST_F(StateStoreTest, FailedCopyLeavesNoHalfCopiedEntryAndKeepsTheLegacyDirectory)
{
    // A FIFO cannot be copied: the copy of its folder fails part-way, also for root.
    QDir().mkpath(locations.directory);
    ASSERT_TRUE(writeFixtureFile(legacyPath(QStringLiteral("icons/a.png")), "a"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(legacyPath(QStringLiteral("icons/z-pipe"))).constData(), 0600), 0);
    LogCapture log;

    load();
    EXPECT_TRUE(log.contains(StateStore::kLegacyMigrationFailedLog));
    EXPECT_TRUE(QFileInfo::exists(legacyPath(QStringLiteral("icons/a.png"))));
    // The list includes hidden entries, so neither a partial icons folder nor a temporary copy
    // under a dotted name may remain. A partial folder would look like an existing entry to the
    // next merge, which copies only what is missing.
    EXPECT_EQ(QDir(locations.directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());

    // Once the obstacle is gone, the next start finishes the merge.
    QFile::remove(legacyPath(QStringLiteral("icons/z-pipe")));
    load();
    EXPECT_EQ(readFixtureFile(dataPath(QStringLiteral("icons/a.png"))), "a");
    EXPECT_FALSE(QFileInfo::exists(locations.legacyDirectory));
}

TEST_F(StateStoreTest, SymbolicLinksInTheLegacyDirectoryAreNeverFollowed)
{
    // The targets lie outside both directories. Following a link while copying would duplicate
    // them, and following one while deleting the legacy directory would destroy them.
    ASSERT_TRUE(writeFixtureFile(outside(QStringLiteral("folder/precious.txt")), "precious"));
    ASSERT_TRUE(writeFixtureFile(outside(QStringLiteral("file.txt")), "file"));
    ASSERT_TRUE(
        writeFixtureFile(outside(QStringLiteral("layout.json")), LayoutDocument::encode(sampleState())));
    QDir().mkpath(locations.directory);
    QDir().mkpath(legacyPath(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("folder")), legacyPath(QStringLiteral("linked-folder"))));
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("file.txt")), legacyPath(QStringLiteral("linked-file"))));
    // A link inside a real folder, so that the copy of a subfolder is covered as well as that of
    // the top level.
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("folder")), legacyPath(QStringLiteral("sub/inner-link"))));
    ASSERT_TRUE(
        QFile::link(outside(QStringLiteral("layout.json")), legacyPath(QStringLiteral("layout.json"))));

    // The data directory already exists, so this load merges entry by entry and then deletes the
    // legacy directory.
    const SavedState loaded = load();
    EXPECT_FALSE(QFileInfo::exists(locations.legacyDirectory));
    // The links came over as links, the targets are whole.
    EXPECT_TRUE(isSymbolicLink(dataPath(QStringLiteral("linked-folder"))));
    EXPECT_TRUE(isSymbolicLink(dataPath(QStringLiteral("linked-file"))));
    EXPECT_TRUE(isSymbolicLink(dataPath(QStringLiteral("sub/inner-link"))));
    EXPECT_EQ(readFixtureFile(outside(QStringLiteral("folder/precious.txt"))), "precious");
    EXPECT_EQ(readFixtureFile(outside(QStringLiteral("file.txt"))), "file");
    // A linked layout file points outside the legacy folder and is not taken.
    EXPECT_FALSE(QFileInfo::exists(locations.file()));
    EXPECT_TRUE(loaded.items.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside(QStringLiteral("layout.json"))));
}

TEST_F(StateStoreTest, MovedLegacyDirectoryKeepsItsLinksAsLinks)
{
    // The same protection where the data directory is absent and the legacy directory is moved
    // instead of merged.
    ASSERT_TRUE(writeFixtureFile(outside(QStringLiteral("folder/precious.txt")), "precious"));
    QDir().mkpath(locations.legacyDirectory);
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("folder")), legacyPath(QStringLiteral("linked-folder"))));

    load();
    EXPECT_TRUE(isSymbolicLink(dataPath(QStringLiteral("linked-folder"))));
    EXPECT_EQ(readFixtureFile(outside(QStringLiteral("folder/precious.txt"))), "precious");
}

TEST_F(StateStoreTest, ALinkedLegacyDirectoryIsCopiedIntoARealOneAndLeftInPlace)
{
    const QString target = outside(QStringLiteral("Vantor"));
    StateStore::saveIn(target, sampleState(QStringLiteral("/Applications/Legacy.app")));
    ASSERT_TRUE(writeFixtureFile(target + QStringLiteral("/custom-icon-dark.png"), "dark"));
    ASSERT_TRUE(writeFixtureFile(target + QStringLiteral("/icons/a.png"), "a"));
    // The link needs an existing parent directory, and the fixture has not created the data home.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(locations.legacyDirectory).path()));
    ASSERT_TRUE(QFile::link(target, locations.legacyDirectory));
    // Read before the load, to compare both the copy and the original with it afterwards.
    const QByteArray legacyLayout = readFixtureFile(target + QStringLiteral("/layout.json"));

    EXPECT_EQ(load().items, sampleState(QStringLiteral("/Applications/Legacy.app")).items);
    // Moving the link itself into place would have made the data directory a link, and later saves
    // would have landed in the target.
    EXPECT_FALSE(isSymbolicLink(locations.directory));
    EXPECT_TRUE(QFileInfo(locations.directory).isDir());
    EXPECT_EQ(readFixtureFile(locations.file()), legacyLayout);
    EXPECT_EQ(readFixtureFile(dataPath(QStringLiteral("custom-icon-dark.png"))), "dark");
    // Only the regular files come over; the link and everything behind it stay as they were.
    EXPECT_FALSE(FileSystem::entryExists(dataPath(QStringLiteral("icons"))));
    EXPECT_TRUE(isSymbolicLink(locations.legacyDirectory));
    EXPECT_EQ(readFixtureFile(target + QStringLiteral("/icons/a.png")), "a");

    // Saves go to the real data directory, never through the link.
    StateStore::saveIn(locations.directory, sampleState(QStringLiteral("/Applications/New.app")));
    EXPECT_EQ(readFixtureFile(target + QStringLiteral("/layout.json")), legacyLayout);
}

TEST_F(StateStoreTest, NothingHappensWithoutLegacyDataOrInAPreview)
{
    load();
    // Not even the data home is created when there is nothing to read.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(locations.directory).path()));

    StateStore::saveIn(locations.legacyDirectory, sampleState());
    // Only the preview flag differs from the ordinary locations. There is no data directory, so
    // without the flag this load would have moved the legacy one.
    StateStore::Locations preview = locations;
    preview.developmentPreview = true;
    EXPECT_TRUE(StateStore::loadFrom(preview, now).items.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(legacyPath(QStringLiteral("layout.json"))));
    EXPECT_FALSE(QFileInfo::exists(locations.directory));
}

TEST_F(StateStoreTest, DanglingLinkAtTheLegacyPathCountsAsNoLegacyData)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(locations.legacyDirectory).path()));
    // The link's target does not exist. Such a link is no error: it is neither logged nor removed,
    // and the load goes on as on a first start.
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("gone")), locations.legacyDirectory));
    LogCapture log;
    load();
    EXPECT_TRUE(log.messages().isEmpty()) << qPrintable(log.messages().join(u'\n'));
    EXPECT_TRUE(isSymbolicLink(locations.legacyDirectory));
    EXPECT_FALSE(QFileInfo::exists(locations.directory));
}

TEST_F(StateStoreTest, LegacyPathThatIsNotAFolderIsReportedAndLeft)
{
    // Unlike a dangling link, a regular file in this place is logged as a failed migration. It is
    // left as it is, and no data directory is made in its stead.
    ASSERT_TRUE(writeFixtureFile(locations.legacyDirectory, "a file"));
    LogCapture log;
    load();
    EXPECT_TRUE(log.contains(StateStore::kLegacyMigrationFailedLog));
    EXPECT_EQ(readFixtureFile(locations.legacyDirectory), "a file");
    EXPECT_FALSE(QFileInfo::exists(locations.directory));
}

TEST_F(StateStoreTest, IsNewer)
{
    const QString a = dataPath(QStringLiteral("a"));
    const QString b = dataPath(QStringLiteral("b"));
    const QString missing = dataPath(QStringLiteral("missing"));
    ASSERT_TRUE(writeFixtureFile(a, "a"));
    ASSERT_TRUE(writeFixtureFile(b, "b"));
    setModified(a, 2000);
    setModified(b, 1000);
    // The comparison is strict, so a file is not newer than itself. An existing file is newer than
    // a missing one, which lets a legacy layout win where there is no current one; a missing file
    // is never newer, not even than another missing one.
    EXPECT_TRUE(StateStore::isNewer(a, b));
    EXPECT_FALSE(StateStore::isNewer(b, a));
    EXPECT_FALSE(StateStore::isNewer(a, a));
    EXPECT_TRUE(StateStore::isNewer(a, missing));
    EXPECT_FALSE(StateStore::isNewer(missing, a));
    EXPECT_FALSE(StateStore::isNewer(missing, missing));
}

} // namespace
