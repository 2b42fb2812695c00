#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads regular files without trusting them: their size, or that a name still leads to a
// plain file (a FIFO would block the open for ever, a device would never end).
namespace BoundedFile {

// The whole regular file at `path` (a link to one is followed). Throws FileError(Read) when
// it cannot be opened, is no regular file, or holds more than `maxBytes`.
QByteArray readOrThrow(const QString &path, qint64 maxBytes);
// The same, with nullopt for every failure.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes);
// The first `count` bytes of the regular file at `path`, fewer when it is shorter: enough to
// tell a format by its signature before anything larger is read. Nullopt for every failure.
std::optional<QByteArray> readStart(const QString &path, qsizetype count);

} // namespace BoundedFile
