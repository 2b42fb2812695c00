/*
 * Checks reading files under a size limit: whole files through read and readOrThrow, and only the
 * first bytes through readStart. The fixture creates one entry of each kind, and tables of rows
 * pair an entry and a limit with the expected bytes or with none. Both whole-file functions are
 * run on the same rows, so they must agree on what is refused, and only the throwing one says why.
 * The last test uses a kernel file whose reported size cannot be relied on.
 */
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

// A folder of files of every kind: "small" (5 bytes), "empty", "large", "link" (to
// "small"), "folder" and "fifo"; "missing" is not there.
class BoundedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestFiles::writeFile(path("small"), "12345");
        TestFiles::writeFile(path("empty"), "");
        TestFiles::writeFile(path("large"), large);
        TestFiles::makeLink(path("small"), path("link"));
        TestFiles::makeFolder(path("folder"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    }

    QString path(const char *name) const { return root.path() + u'/' + QString::fromLatin1(name); }

    QTemporaryDir root;
    // These are 307200 bytes: a cap of exactly that number lets the file through, and 307199
    // refuses it.
    const QByteArray large = QByteArray(300 * 1024, 'x');
};

TEST_F(BoundedFileTest, ReadsOnlyRegularFilesUpToTheCap)
{
    struct Row
    {
        const char *name;
        qint64 cap;
        std::optional<QByteArray> expected;
        // Rows that expect bytes leave this null; the loop moves on to the next row before it
        // would be used.
        const char *reason; // the end of the failure's description
    } rows[] = {
        {"small", 5, QByteArray("12345"), nullptr},
        {"small", 4, std::nullopt, "文件过大"},
        {"empty", 0, QByteArray(), nullptr},
        {"large", large.size(), large, nullptr},
        {"large", large.size() - 1, std::nullopt, "文件过大"},
        {"link", 5, QByteArray("12345"), nullptr},
        // Opening a FIFO without a writer must not wait.
        {"fifo", 5, std::nullopt, "不是普通文件"},
        {"folder", 5, std::nullopt, "不是普通文件"},
        {"missing", 5, std::nullopt, "文件或文件夹不存在"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " capped at " + std::to_string(row.cap));
        // No value stands for a failure and differs from an empty array, which is the proper
        // result for the empty file even with a cap of 0.
        EXPECT_EQ(BoundedFile::read(path(row.name), row.cap), row.expected);
        if (row.expected) {
            EXPECT_EQ(BoundedFile::readOrThrow(path(row.name), row.cap), *row.expected);
            continue;
        }
        try {
            BoundedFile::readOrThrow(path(row.name), row.cap);
            // A non-fatal failure is used so that the remaining rows are still checked when one of
            // them wrongly succeeds.
            ADD_FAILURE() << "no FileError";
        } catch (const FileError &error) {
            EXPECT_EQ(error.operation(), FileError::Operation::Read);
            EXPECT_EQ(error.path(), path(row.name));
            EXPECT_EQ(error.reason(), QString::fromUtf8(row.reason));
        }
    }
}

// Enough to tell a format by its signature, without waiting on a FIFO.
TEST_F(BoundedFileTest, ReadsTheStartOfRegularFilesOnly)
{
    // The count is an upper bound and not a demand: asking for 9 bytes of "small" gives its 5. A
    // longer file is cut short and not refused, so 2 bytes of "large" are a success, unlike a cap
    // that is too low above.
    const struct
    {
        const char *name;
        qsizetype count;
        std::optional<QByteArray> expected;
    } rows[] = {
        {"small", 4, QByteArray("1234")},
        {"small", 9, QByteArray("12345")},
        {"empty", 4, QByteArray()},
        {"large", 2, QByteArray("xx")},
        {"link", 2, QByteArray("12")},
        {"fifo", 4, std::nullopt},
        {"folder", 4, std::nullopt},
        {"missing", 4, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " up to " + std::to_string(row.count));
        EXPECT_EQ(BoundedFile::readStart(path(row.name), row.count), row.expected);
    }
}

// Files of the kernel's own folders say they are empty and hold bytes all the same.
TEST(BoundedFile, ReadsPastTheSizeAFileReportsAndStillCapsIt)
{
    // The process's own command line does not change while the test runs, so separate reads of it
    // can be compared.
    const QString path = QStringLiteral("/proc/self/cmdline");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected = file.readAll();
    // An empty file would turn the second cap below into -1 and leave nothing to compare.
    ASSERT_FALSE(expected.isEmpty());

    EXPECT_EQ(BoundedFile::read(path, expected.size()), expected);
    // The reported size of zero would fit under this cap too, so the refusal must come from
    // counting the bytes actually read.
    EXPECT_EQ(BoundedFile::read(path, expected.size() - 1), std::nullopt);
}

} // namespace
