/*
 * Wraps POSIX calls and std::filesystem so that the changing and listing steps report failure as a
 * FileError, while the query functions answer with a plain bool. Both routes encode paths with
 * QFile::encodeName(), so they reach the same entry for the same QString. copyTree() is built from
 * the other steps: it clears the temporary path, copies there, then calls move().
 */
#include "platform/FileSystem.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace FileSystem {
namespace {

namespace fs = std::filesystem;

fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

bool lstatAt(const QString &path, struct stat &info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

bool entryExists(const QString &path)
{
    struct stat info;
    return lstatAt(path, info);
}

// Uses stat(), which follows links, and only ENOENT means nothing is there: a link loop (ELOOP) or
// a denied folder (EACCES) yields true.
bool leadsSomewhere(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

bool isRegularFile(const QString &path)
{
    struct stat info;
    return lstatAt(path, info) && S_ISREG(info.st_mode);
}

bool isSymbolicLink(const QString &path)
{
    struct stat info;
    return lstatAt(path, info) && S_ISLNK(info.st_mode);
}

void createDirectories(const QString &path)
{
    std::error_code error;
    fs::create_directories(nativePath(path), error);
    if (error)
        throw FileError::fromErrno(FileError::Operation::CreateFolder, path, error.value());
}

// rename() replaces an existing file at the target without asking, but refuses a folder that has
// entries. Across file systems it fails with EXDEV.
void move(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw FileError::fromErrno(FileError::Operation::Move, from, errno);
}

// A path that does not exist is no error: remove_all() then just removes nothing.
void removeTree(const QString &path)
{
    std::error_code error;
    fs::remove_all(nativePath(path), error);
    if (error)
        throw FileError::fromErrno(FileError::Operation::Remove, path, error.value());
}

void removeFileIfPresent(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw FileError::fromErrno(FileError::Operation::Remove, path, errno);
}

// temporaryPath must be on the same file system as the target, because the last step is a rename.
void copyTree(const QString &from, const QString &to, const QString &temporaryPath)
{
    if (entryExists(temporaryPath))
        removeTree(temporaryPath);
    std::error_code error;
    fs::copy(nativePath(from), nativePath(temporaryPath),
        fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        // A separate code keeps a failing cleanup from overwriting the copy error that is reported
        // below.
        std::error_code ignored;
        fs::remove_all(nativePath(temporaryPath), ignored);
        throw FileError::fromErrno(FileError::Operation::Copy, from, error.value());
    }
    move(temporaryPath, to);
}

QStringList listNames(const QString &folder)
{
    QStringList names;
    std::error_code error;
    fs::directory_iterator it(nativePath(folder), error);
    // The error is tested before the iterator, so a failed open or increment ends the loop and is
    // thrown below instead of returning a partial list.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        names.append(QFile::decodeName(it->path().filename().c_str()));
    if (error)
        throw FileError::fromErrno(FileError::Operation::List, folder, error.value());
    return names;
}

} // namespace FileSystem
