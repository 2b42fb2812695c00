#include "FixtureFiles.h"
#include "platform/BoundedFile.h"
#include "platform/FileError.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

TEST(BoundedFile, ReadsOnlyRegularFilesUpToTheCap)
{
    QTemporaryDir root;
    const auto path
        = [&](const char *name) -> QString { return root.path() + u'/' + QString::fromLatin1(name); };
    TestFiles::writeFile(path("small"), "12345");
    TestFiles::writeFile(path("empty"), "");
    TestFiles::makeLink(path("small"), path("link"));
    TestFiles::makeFolder(path("folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);

    struct Row
    {
        const char *name;
        qint64 cap;
        std::optional<QByteArray> expected;
        const char *reason; // the end of the failure's description
    } rows[] = {
        {"small", 5, QByteArray("12345"), nullptr},
        {"small", 4, std::nullopt, "文件过大"},
        {"empty", 0, QByteArray(), nullptr},
        {"link", 5, QByteArray("12345"), nullptr},
        // Opening a FIFO without a writer must not wait.
        {"fifo", 5, std::nullopt, "不是普通文件"},
        {"folder", 5, std::nullopt, "不是普通文件"},
        {"missing", 5, std::nullopt, "文件或文件夹不存在"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " capped at " + std::to_string(row.cap));
        EXPECT_EQ(BoundedFile::read(path(row.name), row.cap), row.expected);
        if (row.expected) {
            EXPECT_EQ(BoundedFile::readOrThrow(path(row.name), row.cap), *row.expected);
            continue;
        }
        try {
            BoundedFile::readOrThrow(path(row.name), row.cap);
            ADD_FAILURE() << "no FileError";
        } catch (const FileError &error) {
            EXPECT_EQ(error.operation(), FileError::Operation::Read);
            EXPECT_EQ(error.path(), path(row.name));
            EXPECT_EQ(error.reason(), QString::fromUtf8(row.reason));
        }
    }
}

} // namespace
