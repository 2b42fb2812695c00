#include "platform/BoundedFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileError.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace BoundedFile {
namespace {

// The regular file at `path`, opened for reading, with its size.
FileDescriptor openRegular(const QString &path, off_t &size)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once; fstat then
    // refuses it. Regular files ignore the flag.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        throw FileError::fromErrno(FileError::Operation::Read, path, errno);
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        throw FileError::fromErrno(FileError::Operation::Read, path, errno);
    if (!S_ISREG(status.st_mode))
        throw FileError(FileError::Operation::Read, path, QStringLiteral("不是普通文件"));
    size = status.st_size;
    return fd;
}

// One read(2) into `buffer`, again when a signal cut it short; 0 at the end of the file.
ssize_t readSome(const FileDescriptor &fd, const QString &path, char *buffer, size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, size);
        if (count >= 0)
            return count;
        if (errno != EINTR)
            throw FileError::fromErrno(FileError::Operation::Read, path, errno);
    }
}

// Reads until `data` is full or the file ends, and keeps what was read.
void fill(const FileDescriptor &fd, const QString &path, QByteArray &data)
{
    qsizetype filled = 0;
    while (filled < data.size()) {
        const ssize_t count = readSome(fd, path, data.data() + filled, size_t(data.size() - filled));
        if (count == 0)
            break;
        filled += count;
    }
    data.truncate(filled);
}

} // namespace

QByteArray readOrThrow(const QString &path, qint64 maxBytes)
{
    off_t size = 0;
    const FileDescriptor fd = openRegular(path, size);
    const auto tooLarge
        = [&] { return FileError(FileError::Operation::Read, path, QStringLiteral("文件过大")); };
    if (size > maxBytes)
        throw tooLarge();
    // As much room as the file holds, read in place: a small file costs a small buffer.
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    fill(fd, path, data);
    if (data.size() < qsizetype(size))
        return data; // it shrank since fstat
    // It may have grown since fstat: the rest comes in chunks, checked against the cap.
    char chunk[4096];
    for (;;) {
        const ssize_t count = readSome(fd, path, chunk, sizeof chunk);
        if (count == 0)
            return data;
        if (qint64(data.size()) + count > maxBytes)
            throw tooLarge();
        data.append(chunk, count);
    }
}

std::optional<QByteArray> read(const QString &path, qint64 maxBytes)
{
    try {
        return readOrThrow(path, maxBytes);
    } catch (const FileError &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> readStart(const QString &path, qsizetype count)
{
    try {
        off_t size = 0;
        const FileDescriptor fd = openRegular(path, size);
        QByteArray data(count, Qt::Uninitialized);
        fill(fd, path, data);
        return data;
    } catch (const FileError &) {
        return std::nullopt;
    }
}

} // namespace BoundedFile
