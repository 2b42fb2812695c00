/*
 * Finds the entitlements embedded in a Mach-O executable's code signature through bounded reads.
 * entitlementsData() treats a thin image as one Slice and a fat one as a Slice per architecture;
 * readThin() scans a slice's load commands and passes the signature's place to readSignature().
 * Offsets and lengths come from the input, so they are tested with fits() before use. A slice
 * without entitlements lets the search go on to the next, while a malformed one ends it. The file
 * and memory entry points differ in the ByteSource they supply.
 */
#include "platform/MachOEntitlements.h"

#include "platform/PropertyList.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace MachOEntitlements {
namespace {

constexpr quint32 kFatMagic = 0xcafebabe;
constexpr quint32 kFatMagic64 = 0xcafebabf;
constexpr quint32 kMachMagic = 0xfeedface;
constexpr quint32 kMachMagic64 = 0xfeedfacf;
constexpr quint32 kCodeSignatureCommand = 0x1d;
constexpr quint32 kEmbeddedSignatureMagic = 0xfade0cc0;
constexpr quint32 kEntitlementsMagic = 0xfade7171;

// Checks no bounds: the caller must already hold at + 4 bytes. Reading through unsigned char keeps
// bytes of 0x80 and above from sign-extending when widened.
quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint64 bigEndian64(const QByteArray &bytes, qsizetype at)
{
    return (quint64(bigEndian32(bytes, at)) << 32) | bigEndian32(bytes, at + 4);
}

quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + at;
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

// True when [offset, offset + length) lies within [0, size), without overflow.
bool fits(quint64 offset, quint64 length, quint64 size)
{
    // Subtracts rather than adds, so a huge length cannot wrap to a small sum. With size 100,
    // offset 90 and length 20, 20 > 10 fails; the first test keeps size - offset from going below
    // zero.
    return offset <= size && length <= size - offset;
}

// One architecture's bytes within the source.
struct Slice
{
    // Held by reference, so the source must outlive the slice.
    const ByteSource &source;
    quint64 start;
    quint64 size;

    std::optional<QByteArray> read(quint64 offset, quint64 length) const
    {
        // Tested against the slice's own size, so one architecture cannot read into its neighbour.
        if (!fits(offset, length, size))
            return std::nullopt;
        std::optional<QByteArray> bytes = source.read(start + offset, length);
        // A short read counts as a failure, which lets the parsers index up to the length they
        // asked for.
        if (!bytes || quint64(bytes->size()) != length)
            return std::nullopt;
        return bytes;
    }
};

// NoSignature also covers a signature that holds no entitlements blob.
enum class Outcome { NoSignature, Malformed, Found };

struct SliceResult
{
    Outcome outcome;
    QByteArray entitlements;
};

SliceResult malformed()
{
    return {Outcome::Malformed, {}};
}

// The SuperBlob (big-endian whatever the executable's byte order) at the signature's place.
SliceResult readSignature(const Slice &slice, quint64 offset, quint64 length)
{
    if (!fits(offset, length, slice.size) || length < 12)
        return malformed();
    const std::optional<QByteArray> header = slice.read(offset, 12);
    if (!header || bigEndian32(*header, 0) != kEmbeddedSignatureMagic)
        return malformed();
    const quint64 superLength = bigEndian32(*header, 4);
    const quint32 count = bigEndian32(*header, 8);
    // The header's 12 bytes and 8 per index entry must fit: 3 entries need 36 bytes. Widening
    // count first keeps the product from wrapping.
    if (superLength > length || count > kMaxSignatureSlots || 12 + quint64(count) * 8 > superLength)
        return malformed();
    const std::optional<QByteArray> index = slice.read(offset + 12, quint64(count) * 8);
    if (!index)
        return malformed();
    for (quint32 i = 0; i < count; ++i) {
        // The second word of an index entry is the blob's offset from the start of the SuperBlob.
        // The first word is not consulted; the blob's own magic identifies it.
        const quint64 blobOffset = bigEndian32(*index, qsizetype(i) * 8 + 4);
        if (!fits(blobOffset, 8, superLength))
            return malformed();
        const std::optional<QByteArray> blobHeader = slice.read(offset + blobOffset, 8);
        if (!blobHeader)
            return malformed();
        if (bigEndian32(*blobHeader, 0) != kEntitlementsMagic)
            continue;
        const quint64 blobLength = bigEndian32(*blobHeader, 4);
        // The blob's length includes its 8-byte header, so the minimum is tested before 8 is
        // subtracted, which would otherwise wrap. A length of exactly 8 yields an empty payload
        // that still counts as found.
        if (blobLength < 8 || !fits(blobOffset, blobLength, superLength)
            || blobLength - 8 > kMaxEntitlementsBytes)
            return malformed();
        const std::optional<QByteArray> payload = slice.read(offset + blobOffset + 8, blobLength - 8);
        if (!payload)
            return malformed();
        return {Outcome::Found, *payload};
    }
    return {Outcome::NoSignature, {}};
}

SliceResult readThin(const Slice &slice)
{
    const std::optional<QByteArray> start = slice.read(0, 4);
    if (!start)
        return malformed();
    bool little;
    bool is64;
    // The byte order that yields a known magic is the one used for all later header and command
    // words.
    if (littleEndian32(*start, 0) == kMachMagic || littleEndian32(*start, 0) == kMachMagic64) {
        little = true;
        is64 = littleEndian32(*start, 0) == kMachMagic64;
    } else if (bigEndian32(*start, 0) == kMachMagic || bigEndian32(*start, 0) == kMachMagic64) {
        little = false;
        is64 = bigEndian32(*start, 0) == kMachMagic64;
    } else {
        return malformed();
    }
    const auto word = [little](const QByteArray &bytes, qsizetype at) {
        return little ? littleEndian32(bytes, at) : bigEndian32(bytes, at);
    };

    // The 64-bit header is longer only at its end, so the words at 16 and 20 have the same place
    // in both.
    const quint64 headerSize = is64 ? 32 : 28;
    const std::optional<QByteArray> header = slice.read(0, headerSize);
    if (!header)
        return malformed();
    const quint32 commandCount = word(*header, 16);
    const quint64 commandBytes = word(*header, 20);
    // Each command takes at least 8 bytes, so this also bounds the loop below by the bytes really
    // present.
    if (commandBytes > kMaxLoadCommandBytes || quint64(commandCount) * 8 > commandBytes)
        return malformed();
    const std::optional<QByteArray> commands = slice.read(headerSize, commandBytes);
    if (!commands)
        return malformed();

    quint64 at = 0;
    for (quint32 i = 0; i < commandCount; ++i) {
        if (!fits(at, 8, commandBytes))
            return malformed();
        const quint32 command = word(*commands, qsizetype(at));
        const quint64 commandSize = word(*commands, qsizetype(at) + 4);
        // The minimum of 8 makes every step advance, and the fit keeps `at` from passing
        // commandBytes.
        if (commandSize < 8 || !fits(at, commandSize, commandBytes))
            return malformed();
        if (command == kCodeSignatureCommand) {
            if (commandSize < 16)
                return malformed();
            // Both words are relative to the slice, not to the whole file. The first signature
            // command decides the result.
            return readSignature(
                slice, word(*commands, qsizetype(at) + 8), word(*commands, qsizetype(at) + 12));
        }
        at += commandSize;
    }
    return {Outcome::NoSignature, {}};
}

} // namespace

std::optional<QByteArray> entitlementsData(const ByteSource &source)
{
    if (!source.read)
        return std::nullopt;
    const Slice whole {source, 0, source.size};
    const std::optional<QByteArray> start = whole.read(0, 8);
    if (!start)
        return std::nullopt;

    const quint32 magic = bigEndian32(*start, 0);
    // The fat header is big-endian, so one reading is enough; any other magic is left for
    // readThin() to judge.
    if (magic != kFatMagic && magic != kFatMagic64) {
        const SliceResult result = readThin(whole);
        if (result.outcome != Outcome::Found)
            return std::nullopt;
        return result.entitlements;
    }

    const bool fat64 = magic == kFatMagic64;
    const quint32 count = bigEndian32(*start, 4);
    // The 64-bit entry widens offset and size to eight bytes each, which moves size from byte 12
    // to byte 16.
    const quint64 entrySize = fat64 ? 32 : 20;
    if (count == 0 || count > kMaxFatArchitectures)
        return std::nullopt;
    const std::optional<QByteArray> table = whole.read(8, quint64(count) * entrySize);
    if (!table)
        return std::nullopt;
    QList<Slice> slices;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(i * entrySize);
        const quint64 offset = fat64 ? bigEndian64(*table, at + 8) : bigEndian32(*table, at + 8);
        const quint64 size = fat64 ? bigEndian64(*table, at + 16) : bigEndian32(*table, at + 12);
        // The whole table is checked before any slice is parsed, so one bad entry rejects the file
        // even when an earlier slice has entitlements.
        if (!fits(offset, size, source.size))
            return std::nullopt;
        slices.append(Slice {source, offset, size});
    }
    for (const Slice &slice : std::as_const(slices)) {
        const SliceResult result = readThin(slice);
        if (result.outcome == Outcome::Found)
            return result.entitlements;
        if (result.outcome == Outcome::Malformed)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> entitlementsData(const QByteArray &image)
{
    ByteSource source;
    source.size = quint64(image.size());
    source.read = [&image](quint64 offset, quint64 length) -> std::optional<QByteArray> {
        if (!fits(offset, length, quint64(image.size())))
            return std::nullopt;
        return image.mid(qsizetype(offset), qsizetype(length));
    };
    return entitlementsData(source);
}

std::optional<QByteArray> entitlementsDataOfFile(const QString &path)
{
    // Non-blocking open so that a FIFO planted in a bundle cannot stall the caller; the
    // descriptor is then checked to be a regular file before anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return std::nullopt;
    }
    ByteSource source;
    source.size = quint64(status.st_size);
    source.read = [fd, size = source.size](quint64 offset, quint64 length) -> std::optional<QByteArray> {
        if (!fits(offset, length, size) || length > quint64(std::numeric_limits<qsizetype>::max()))
            return std::nullopt;
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        quint64 done = 0;
        while (done < length) {
            // pread may deliver less than asked, so the loop requests the rest. Zero, as when the
            // file shrank after fstat, fails the read instead of looping forever.
            const ssize_t got = ::pread(fd, bytes.data() + done, length - done, off_t(offset + done));
            if (got <= 0)
                return std::nullopt;
            done += quint64(got);
        }
        return bytes;
    };
    // The reader uses fd, so parsing must finish before the close; the result holds its own bytes.
    std::optional<QByteArray> result = entitlementsData(source);
    ::close(fd);
    return result;
}

std::optional<QVariantMap> readEntitlements(const QString &path)
{
    const std::optional<QByteArray> data = entitlementsDataOfFile(path);
    if (!data)
        return std::nullopt;
    return PropertyList::parseDictionary(*data);
}

} // namespace MachOEntitlements
