#pragma once

#include "platform/FileError.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// Replaces a file's content in one step: the bytes go to a temporary file beside the
// target, which is flushed and then renamed over it. A reader sees the old file or the
// new one, never a half-written one, and a failure leaves the old file as it was.
namespace AtomicFile {

// Puts `data` into the open temporary file; returns the number of bytes written or -1.
// Tests pass one that fails part-way to check that the old file survives.
using Writer = std::function<qint64(QIODevice &device, const QByteArray &data)>;

// Throws FileError(Write) on any failure; the parent folder must exist.
void write(const QString &path, const QByteArray &data);
void write(const QString &path, const QByteArray &data, const Writer &writer);
// The same, but the file is readable and writable by its owner only (0600), whatever mode
// an earlier file had: for documents that hold paths of the user's private files.
void writeOwnerOnly(const QString &path, const QByteArray &data);

// Removes what interrupted writes left at the top of `directory`: the regular files named
// as write() names its temporary files, ".<name>.tmp-" and six letters or digits. For a
// folder that no write of this process is busy in, such as the data folder at start-up;
// links, folders and other names stay, and what cannot be removed is left as it is.
void removeLeftoverTemporaries(const QString &directory);

} // namespace AtomicFile
