/*
 * The write functions all end in writeWithMode(), which creates a temporary file, sets its mode,
 * fills it, flushes it, closes it and renames it over the target, in that order. TemporaryFile
 * cleans up when a step throws. A process that dies midway never gets to that cleanup, so
 * removeLeftoverTemporaries() finds such files later by name. The name pattern is therefore
 * shared: writeWithMode() and isTemporaryName() have to change together.
 */
#include "platform/AtomicFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderListing.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace AtomicFile {
namespace {

// A temporary file is ".<name>" with this and mkostemp's six random letters and digits.
constexpr char kTemporaryInfix[] = ".tmp-";
constexpr qsizetype kRandomLength = 6;

bool isTemporaryName(QByteArrayView name)
{
    const QByteArrayView infix(kTemporaryInfix);
    const qsizetype infixAt = name.size() - kRandomLength - infix.size();
    // At least a dot and one character must precede the infix: ".a.tmp-Ab3dE9" has 13 bytes, so
    // the infix starts at 13 - 6 - 5 = 2 and passes. Shorter names, which may give a negative
    // position, stop at this first test, before sliced() or last() could go out of range.
    if (infixAt < 2 || !name.startsWith('.') || name.sliced(infixAt, infix.size()) != infix)
        return false;
    const QByteArrayView random = name.last(kRandomLength);
    return std::all_of(random.begin(), random.end(),
        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

qint64 writeAll(QIODevice &device, const QByteArray &data)
{
    return device.write(data);
}

// Removes the temporary file on every path that does not end in the rename.
struct TemporaryFile
{
    QByteArray path;
    int fd = -1;
    bool renamed = false;

    // Also runs while an exception unwinds, so the steps of writeWithMode() can simply throw.
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!renamed && !path.isEmpty())
            ::unlink(path.constData());
    }
};

// Writes with `fixedMode`, or else the mode of the file replaced (0644 for a new one).
void writeWithMode(
    const QString &path, const QByteArray &data, const Writer &writer, std::optional<mode_t> fixedMode);

} // namespace

void write(const QString &path, const QByteArray &data)
{
    write(path, data, writeAll);
}

void write(const QString &path, const QByteArray &data, const Writer &writer)
{
    writeWithMode(path, data, writer, std::nullopt);
}

void writeOwnerOnly(const QString &path, const QByteArray &data)
{
    writeWithMode(path, data, writeAll, mode_t(0600));
}

namespace {

void writeWithMode(
    const QString &path, const QByteArray &data, const Writer &writer, std::optional<mode_t> fixedMode)
{
    const QByteArray target = QFile::encodeName(path);
    const QFileInfo info(path);
    TemporaryFile temporary;
    temporary.path = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
        + QLatin1String(kTemporaryInfix) + QStringLiteral("XXXXXX"));
    // mkostemp writes the chosen letters over the X's in this buffer, so the path then holds the
    // real name for the rename or the removal. The file lies in the target's own folder because a
    // rename cannot cross file systems.
    temporary.fd = ::mkostemp(temporary.path.data(), O_CLOEXEC);
    if (temporary.fd < 0) {
        // Saved first, since later calls may change errno. The emptied path then tells the
        // destructor that there is no file to remove.
        const int error = errno;
        temporary.path.clear();
        throw FileError::fromErrno(FileError::Operation::Write, path, error);
    }

    // mkostemp creates the file 0600; keep the mode of the file being replaced.
    struct stat existing;
    // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640. As fchmod
    // sets the mode, the umask does not narrow the 0644 of a new file.
    const mode_t mode = fixedMode                    ? *fixedMode
        : ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 07777)
                                                     : 0644;
    ::fchmod(temporary.fd, mode);

    {
        // Unbuffered, so a write error shows up in the writer's result and not at a later flush.
        // The descriptor stays open when the device goes, because it is still to be flushed and
        // closed below.
        QFile device;
        if (!device.open(
                temporary.fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            throw FileError(FileError::Operation::Write, path, device.errorString());
        // Cleared so that a short write without a system error can be told apart: errno is then
        // still 0 and the general text is used.
        errno = 0;
        const qint64 written = writer(device, data);
        if (written != data.size()) {
            const int error = errno;
            throw FileError(FileError::Operation::Write, path,
                error ? FileError::describeErrno(error) : QStringLiteral("写入不完整"));
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fsync(temporary.fd) != 0)
        throw FileError::fromErrno(FileError::Operation::Write, path, errno);
    const int fd = temporary.fd;
    // Given up before the close: even a failed close may have freed the number, and the destructor
    // must not close it again.
    temporary.fd = -1;
    if (::close(fd) != 0)
        throw FileError::fromErrno(FileError::Operation::Write, path, errno);
    if (::rename(temporary.path.constData(), target.constData()) != 0)
        throw FileError::fromErrno(FileError::Operation::Write, path, errno);
    // The temporary name no longer exists, so the destructor has nothing to unlink.
    temporary.renamed = true;
}

} // namespace

void removeLeftoverTemporaries(const QString &directory)
{
    // The checks and removals below go through this descriptor, so they stay in the same folder
    // even if its path is renamed meanwhile.
    const FileDescriptor folder(
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return;
    for (const FolderListing::Child &child : FolderListing::read(folder.get())) {
        if (!isTemporaryName(child.name))
            continue;
        struct stat status;
        // Links are not followed, so a link with a matching name is seen as a link and stays.
        if (::fstatat(folder.get(), child.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode))
            ::unlinkat(folder.get(), child.name.constData(), 0);
    }
}

} // namespace AtomicFile
