#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Small helpers that build and inspect file trees inside a test's temporary folder.
namespace TestFiles {

// Writes `content` to `path`, creating the folders above it.
void writeFile(const QString &path, const QByteArray &content = "x");
void makeFolder(const QString &path);
void makeLink(const QString &target, const QString &linkPath);

// Every item below `root`, relative and sorted; folders end in "/", links read
// "name -> target". Links are listed, never followed.
QStringList list(const QString &root);

bool exists(const QString &path); // lstat: a dangling link exists

// Which file is at `path` and when it was last written: a file written over, replaced or
// removed since has another stamp.
struct Stamp
{
    qint64 inode = 0;
    qint64 modified = 0; // nanoseconds
    friend bool operator==(const Stamp &, const Stamp &) = default;
};
Stamp stamp(const QString &path);

// Runs `work` on a new thread whose file-system user and group are nobody/nogroup, so
// that permission checks deny what root would be allowed, without touching the rest of
// the test process. Blocks until it ends.
void runAsNobody(const std::function<void()> &work);

// Changes the owner of `path` (not following a link) to nobody/nogroup.
void giveToNobody(const QString &path);

} // namespace TestFiles
