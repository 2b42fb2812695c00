/*
 * Tests picking font file mappings out of maps text and dropping their resident pages. The first
 * test parses fixed text. The second maps two real files, reads them fully so that they are
 * resident, releases those with font endings and measures the effect through /proc/self/smaps.
 * MappedFile owns such a mapping and keeps the checksum of its first read, which later shows that
 * released pages come back with the same content.
 */
#include "platform/FileDescriptor.h"
#include "platform/MappedFilePages.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <numeric>

namespace {

TEST(MappedFilePages, TakesThePrivateReadOnlyMappingsOfFilesWithTheEndingsAsked)
{
    // The rejected lines cover executable, writable, shared and deleted mappings, another suffix
    // and no file at all. The accepted ones include a path with spaces, an upper-case suffix and a
    // last line without a newline.
    const QByteArray maps
        = "55d8ee889000-55d8ef629000 rw-p 00000000 00:00 0                          [heap]\n"
          "7f12a0000000-7f12a0100000 r--p 00000000 fe:00 1065299   "
          "                 /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc\n"
          "7f12a0100000-7f12a0200000 r--p 00000000 fe:00 12 /home/me/My Fonts/Sans Serif.TTF\n"
          "7f12a0200000-7f12a0300000 r-xp 00001000 fe:00 13 /usr/share/fonts/x/Code.otf\n"
          "7f12a0300000-7f12a0400000 rw-p 00000000 fe:00 14 /usr/share/fonts/x/Written.otf\n"
          "7f12a0400000-7f12a0500000 r--s 00000000 fe:00 15 /usr/share/fonts/x/Shared.ttf\n"
          "7f12a0500000-7f12a0600000 r--p 00000000 fe:00 16 /usr/share/fonts/x/Gone.ttf (deleted)\n"
          "7f12a0600000-7f12a0700000 r--p 00000000 fe:00 17 /usr/lib/libQt6Gui.so.6.4.2\n"
          "7f12a0700000-7f12a0800000 r--p 00000000 00:00 0 \n"
          "7f12a0800000-7f12a0900000 r--p 00000000 fe:00 18 /usr/share/fonts/y/Last.otc";
    const QList<MappedFilePages::Mapping> expected {
        {0x7f12a0000000, 0x7f12a0100000,
            QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc")},
        {0x7f12a0100000, 0x7f12a0200000, QStringLiteral("/home/me/My Fonts/Sans Serif.TTF")},
        {0x7f12a0800000, 0x7f12a0900000, QStringLiteral("/usr/share/fonts/y/Last.otc")},
    };
    EXPECT_EQ(MappedFilePages::readOnlyMappings(maps, MappedFilePages::fontSuffixes()), expected);
    EXPECT_TRUE(MappedFilePages::readOnlyMappings(maps, {}).isEmpty());
    EXPECT_TRUE(MappedFilePages::readOnlyMappings("", MappedFilePages::fontSuffixes()).isEmpty());
    // One line has no address range, and the range of the other ends below its start, 7e after 7f.
    EXPECT_TRUE(MappedFilePages::readOnlyMappings(
        "garbage r--p /x.ttf\n7f-7e r--p 0 0:0 1 /a.ttf\n", MappedFilePages::fontSuffixes())
                    .isEmpty());
}

// A file of `pages` pages mapped to read, every page read once.
class MappedFile
{
public:
    MappedFile(const QString &path, qsizetype pages)
        : m_size(std::size_t(pages) * std::size_t(::sysconf(_SC_PAGESIZE)))
    {
        QByteArray content(qsizetype(m_size), Qt::Uninitialized);
        // Counts up from 1 and wraps at the limit of char, so zero-filled pages would give a
        // different checksum.
        std::iota(content.begin(), content.end(), char(1));
        TestFiles::writeFile(path, content);
        // mmap() keeps its own reference to the file, so the mapping does not need the descriptor
        // after this constructor.
        const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        m_data = static_cast<const char *>(::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, file.get(), 0));
        // Reading the bytes also faults every page in, which the resident size checks rely on.
        m_expected = checksum();
    }
    ~MappedFile() { ::munmap(const_cast<char *>(m_data), m_size); }

    long checksum() const { return std::accumulate(m_data, m_data + m_size, 0L); }
    long expectedChecksum() const { return m_expected; }

    // Of this mapping, the kilobytes in the process's resident set.
    qint64 residentKb() const
    {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        if (!smaps.open(QIODevice::ReadOnly))
            return -1;
        // A mapping's header line starts with its address in hex, and the first Rss line after it
        // belongs to it. "Rss: 256 kB" gives 256; -1 means that nothing was found and equals no
        // expected size.
        const QByteArray start = QByteArray::number(quintptr(m_data), 16) + '-';
        bool inside = false;
        for (const QByteArray &line : smaps.readAll().split('\n')) {
            if (line.startsWith(start))
                inside = true;
            else if (inside && line.startsWith("Rss:"))
                return line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

private:
    std::size_t m_size;
    const char *m_data = nullptr;
    long m_expected = 0;
};

TEST(MappedFilePages, LetsGoOfTheResidentPagesOfTheFilesAskedWhichStillReadTheSame)
{
    QTemporaryDir root;
    const MappedFile font(root.filePath(QStringLiteral("Face.ttc")), 64);
    const MappedFile other(root.filePath(QStringLiteral("Data.bin")), 64);
    const qint64 whole = 64 * ::sysconf(_SC_PAGESIZE) / 1024;
    ASSERT_EQ(font.residentKb(), whole);
    ASSERT_EQ(other.residentKb(), whole);

    // At least one, because the process may have other font files mapped.
    EXPECT_GE(MappedFilePages::release(MappedFilePages::fontSuffixes()), 1);
    // Has to come before checksum(), which brings the pages back.
    EXPECT_EQ(font.residentKb(), 0);
    EXPECT_EQ(other.residentKb(), whole) << "only the files asked for";

    EXPECT_EQ(font.checksum(), font.expectedChecksum()) << "read again from the file";
    EXPECT_EQ(font.residentKb(), whole);
}

} // namespace
