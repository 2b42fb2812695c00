#include "platform/BoundedFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileError.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace BoundedFile {

QByteArray readOrThrow(const QString &path, qint64 maxBytes)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once; fstat then
    // refuses it. Regular files ignore the flag.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        throw FileError::fromErrno(FileError::Operation::Read, path, errno);
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        throw FileError::fromErrno(FileError::Operation::Read, path, errno);
    if (!S_ISREG(status.st_mode))
        throw FileError(FileError::Operation::Read, path, QStringLiteral("不是普通文件"));

    const auto tooLarge
        = [&] { return FileError(FileError::Operation::Read, path, QStringLiteral("文件过大")); };
    if (status.st_size > maxBytes)
        throw tooLarge();
    QByteArray data;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileError::fromErrno(FileError::Operation::Read, path, errno);
        if (count == 0)
            return data;
        // Checked again as the bytes come: the file may have grown since fstat.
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

} // namespace BoundedFile
