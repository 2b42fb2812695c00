#pragma once

#include "platform/FileError.h"

#include <QString>
#include <QStringList>

// Plain file-system steps on paths, for the program's own data folders. Every failing step
// throws FileError naming the step and the path. Symbolic links are never followed into
// unless a function says so.
namespace FileSystem {

// Something is at `path`, a dangling symbolic link included.
bool entryExists(const QString &path);
// Something is at `path` after following links; a dangling link is nothing. An entry that
// cannot be examined (no permission) counts as something.
bool leadsSomewhere(const QString &path);
// A regular file is at `path` itself (a link to one does not count).
bool isRegularFile(const QString &path);
// A symbolic link is at `path`, dangling or not.
bool isSymbolicLink(const QString &path);

// Creates the folder with every missing folder above it; an existing folder is fine.
void createDirectories(const QString &path);
// Renames `from` to `to` on the same file system.
void move(const QString &from, const QString &to);
// Removes a file, a link or a whole folder; links are removed themselves, their targets
// never entered.
void removeTree(const QString &path);
// Removes the file or link at `path` when there is one.
void removeFileIfPresent(const QString &path);
// Copies a file, link or folder to `to`, which must not exist; links are copied as links.
// The copy is assembled at `temporaryPath` (replaced if present) and renamed into place, so
// an interrupted copy never looks like a finished one.
void copyTree(const QString &from, const QString &to, const QString &temporaryPath);
// The names in a folder (a linked folder is followed), in listing order.
QStringList listNames(const QString &folder);

} // namespace FileSystem
