/*
 * Lets the kernel drop resident pages of files that this process maps privately and only for
 * reading. release() takes the text of /proc/self/maps, readOnlyMappings() cuts it into lines and
 * keeps those that parseLine() accepts and whose path ends in a wanted suffix, and each kept range
 * goes to madvise(). Nothing is stored between calls, so each release works from a fresh listing.
 */
#include "platform/MappedFilePages.h"

#include "platform/FileDescriptor.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <optional>

namespace MappedFilePages {

namespace {

QByteArray readProcessMaps()
{
    const FileDescriptor file(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC));
    QByteArray text;
    if (!file.valid())
        return text;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        // A short read is not the end of the listing; text gathered before an error is still
        // returned.
        if (got <= 0)
            break;
        text.append(chunk, got);
    }
    return text;
}

// One line of the listing: "start-end perms offset dev inode   path".
std::optional<Mapping> parseLine(QByteArrayView line)
{
    const QList<QByteArrayView> fields = [&] {
        QList<QByteArrayView> found;
        qsizetype at = 0;
        // The path is the rest of the line after five fields, and may hold spaces.
        while (found.size() < 5 && at < line.size()) {
            while (at < line.size() && line.at(at) == ' ')
                ++at;
            const qsizetype begin = at;
            while (at < line.size() && line.at(at) != ' ')
                ++at;
            if (at > begin)
                found.append(line.sliced(begin, at - begin));
        }
        while (at < line.size() && line.at(at) == ' ')
            ++at;
        // Appended even when empty, so an anonymous mapping yields six fields with an empty last
        // one and is turned away below, as are names such as "[heap]".
        found.append(line.sliced(at));
        return found;
    }();
    if (fields.size() < 6 || fields.at(5).isEmpty() || fields.at(5).front() != '/')
        return std::nullopt;
    // Readable, neither writable nor executable, private.
    if (fields.at(1) != QByteArrayView("r--p"))
        return std::nullopt;
    const QByteArrayView range = fields.at(0);
    const qsizetype dash = range.indexOf('-');
    if (dash <= 0)
        return std::nullopt;
    bool startRead = false;
    bool endRead = false;
    Mapping mapping;
    mapping.start = quintptr(range.first(dash).toULongLong(&startRead, 16));
    // The end is exclusive: "7f10a000-7f10c000" gives a length of 0x2000, 8192 bytes.
    mapping.end = quintptr(range.sliced(dash + 1).toULongLong(&endRead, 16));
    if (!startRead || !endRead || mapping.end <= mapping.start)
        return std::nullopt;
    // A copy of the text, so a Mapping outlives the listing it was parsed from, as release()
    // needs.
    mapping.path = QString::fromUtf8(fields.at(5));
    return mapping;
}

} // namespace

QList<Mapping> readOnlyMappings(QByteArrayView maps, const QStringList &suffixes)
{
    QList<Mapping> mappings;
    for (qsizetype at = 0; at < maps.size();) {
        qsizetype end = maps.indexOf('\n', at);
        if (end < 0)
            end = maps.size();
        const std::optional<Mapping> mapping = parseLine(maps.sliced(at, end - at));
        // Moved on before the checks, so a rejected line cannot stall the loop; after a last line
        // without a newline this passes the end.
        at = end + 1;
        if (!mapping)
            continue;
        for (const QString &suffix : suffixes) {
            if (mapping->path.endsWith(suffix, Qt::CaseInsensitive)) {
                mappings.append(*mapping);
                // A mapping that fits two suffixes is listed, and later counted, once.
                break;
            }
        }
    }
    return mappings;
}

qsizetype release(const QStringList &suffixes)
{
    qsizetype released = 0;
    for (const Mapping &mapping : readOnlyMappings(readProcessMaps(), suffixes)) {
        // Pages of a private mapping that were never written are the file's own: dropped,
        // they are read again from the page cache when touched.
        if (::madvise(reinterpret_cast<void *>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED)
            == 0)
            ++released;
    }
    return released;
}

QStringList fontSuffixes()
{
    return {QStringLiteral(".ttf"), QStringLiteral(".ttc"), QStringLiteral(".otf"), QStringLiteral(".otc")};
}

} // namespace MappedFilePages
