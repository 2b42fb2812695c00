#include "FixtureFiles.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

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
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("layout.json")});
}

TEST(AtomicFile, FailureMidWriteLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.json"));
    AtomicFile::write(path, "old content");
    const auto halfThenFail = [](QIODevice &device, const QByteArray &data) -> qint64 {
        device.write(data.left(data.size() / 2));
        return -1;
    };
    try {
        AtomicFile::write(path, "new content that never lands", halfThenFail);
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
        EXPECT_EQ(error.reason(), FileError::describeErrno(ENOENT));
    }
}

} // namespace
