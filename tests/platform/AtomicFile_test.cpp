/*
 * Checks that a file is replaced whole or not at all, and that temporary files left by interrupted
 * writes can be cleared without touching anything else. Each test works in its own temporary
 * folder and looks at the result on disk: the content, the mode and the list of entries. Failures
 * are provoked by a writer that gives up halfway and by a folder that does not exist, and the
 * FileError they raise is examined.
 */
#include "FixtureFiles.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Hidden entries are included because the temporary files start with a dot; without that flag one
// left behind would go unnoticed.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(AtomicFile, CreatesAndReplacesKeepingTheMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.json"));
    AtomicFile::write(path, "first");
    EXPECT_EQ(readFixtureFile(path), "first");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    AtomicFile::write(path, "second");
    EXPECT_EQ(readFixtureFile(path), "second");
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // st_mode also holds the file type, which the mask removes. Owner read 0400 and owner write
    // 0200 make the 0600 set before the second write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("layout.json")});
}

TEST(AtomicFile, FailureMidWriteLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.json"));
    AtomicFile::write(path, "old content");
    // Half of the data, 14 of its 28 bytes, reaches the device before -1 reports the failure. Had
    // the device been the target itself, its old content would be damaged by then.
    const auto halfThenFail = [](QIODevice &device, const QByteArray &data) -> qint64 {
        device.write(data.left(data.size() / 2));
        return -1;
    };
    try {
        AtomicFile::write(path, "new content that never lands", halfThenFail);
        // Reached only when no exception came; without it a write that wrongly succeeds would skip
        // the checks in the handler.
        FAIL() << "written";
    } catch (const FileError &error) {
        EXPECT_EQ(error.operation(), FileError::Operation::Write);
        EXPECT_EQ(error.path(), path);
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("无法写入")));
    }
    EXPECT_EQ(readFixtureFile(path), "old content");
    EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("layout.json")});
}

TEST(AtomicFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/layout.json"));
    try {
        AtomicFile::write(path, "x");
        FAIL() << "written";
    } catch (const FileError &error) {
        // The missing parent folder is not created on the way; the reason has to be the system's
        // own "no such file" error.
        EXPECT_EQ(error.reason(), FileError::describeErrno(ENOENT));
    }
}

// An interrupted write leaves its temporary file; only such files go, nothing that merely
// looks like one, and nothing in a folder below.
TEST(AtomicFile, RemovesTheTemporaryFilesOfInterruptedWritesOnly)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const auto path = [&](const QString &name) { return dir.filePath(name); };
    // The link's target lies in another folder, so it could be lost only by following the link,
    // not by a match on its own name.
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    ASSERT_TRUE(writeFixtureFile(target, "kept"));
    ASSERT_TRUE(writeFixtureFile(path(QStringLiteral("layout.json")), "{}"));
    enum class Kind { File, Folder, Link };
    using enum Kind;
    // A name matches when it has a leading dot, at least one character, ".tmp-" and then exactly
    // six ASCII letters or digits up to the end. "Folder" and "Linked" are six letters long, so
    // those two rows have matching names and are kept only because they are not regular files.
    const struct
    {
        const char *name;
        Kind kind;
        bool removed;
    } rows[] = {
        {".layout.json.tmp-Ab3xY9", File, true},
        {".custom-light.png.tmp-000000", File, true},
        {".x.tmp-zzzzzz", File, true},
        {"layout.json.tmp-Ab3xY9", File, false}, // no leading dot
        {"..tmp-Ab3xY9", File, false}, // no name
        {".layout.json.tmp-Ab3xY", File, false}, // five letters
        {".layout.json.tmp-Ab3xY9Z", File, false},
        {".layout.json.tmp-Ab3_Y9", File, false},
        {".layout.json.tmp-Ab3xY9.bak", File, false},
        {".layout.json.tmp-Folder", Folder, false},
        {".layout.json.tmp-Linked", Link, false},
    };
    for (const auto &row : rows) {
        const QString entry = path(QString::fromLatin1(row.name));
        if (row.kind == File)
            ASSERT_TRUE(writeFixtureFile(entry, QByteArray(4096, 'x')));
        else if (row.kind == Folder)
            ASSERT_TRUE(QDir().mkpath(entry));
        else
            ASSERT_TRUE(QFile::link(target, entry));
    }
    const QString nested = path(QStringLiteral("sub/.layout.json.tmp-Ab3xY9"));
    ASSERT_TRUE(writeFixtureFile(nested, "x"));

    AtomicFile::removeLeftoverTemporaries(dir.path());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // exists() follows links, so the Link row passes only while both the link and its target
        // are still there.
        EXPECT_EQ(QFileInfo(path(QString::fromLatin1(row.name))).exists(), !row.removed);
    }
    EXPECT_TRUE(QFileInfo::exists(nested));
    EXPECT_EQ(readFixtureFile(target), "kept");
    EXPECT_EQ(readFixtureFile(path(QStringLiteral("layout.json"))), "{}");

    AtomicFile::removeLeftoverTemporaries(dir.filePath(QStringLiteral("missing"))); // nothing to do
}

} // namespace
