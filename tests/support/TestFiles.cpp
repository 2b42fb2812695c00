/*
 * Builds fixture trees on disk and reads them back in a form tests can compare. The functions that
 * create something or change its owner throw std::runtime_error on failure, so a broken fixture
 * stops the test at its cause. The readers report failure through their return value instead.
 * Permission tests pair giveToNobody() with runAsNobody(), which share one unprivileged user and
 * group.
 */
#include "TestFiles.h"

#include "FixtureFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace TestFiles {

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
QString linkText(const QString &path)
{
    char buffer[4096];
    // readlink() adds no terminating zero, so the length it returns has to bound the text.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

} // namespace

void writeFile(const QString &path, const QByteArray &content)
{
    if (!writeFixtureFile(path, content))
        throw std::runtime_error("cannot write fixture file " + path.toStdString());
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot make fixture folder " + path.toStdString());
}

void makeLink(const QString &target, const QString &linkPath)
{
    // A failure here goes unchecked because symlink() then fails too and throws.
    QDir().mkpath(QFileInfo(linkPath).path());
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) != 0)
        throw std::runtime_error("cannot make fixture link " + linkPath.toStdString());
}

QStringList list(const QString &root)
{
    QStringList items;
    // Without FollowSymlinks, a link to a folder is listed but not entered, so link cycles cannot
    // trap the walk.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString item = base.relativeFilePath(info.filePath());
        // Tested before isDir(), which follows links and would show a linked folder as a real one.
        if (info.isSymLink())
            item += QStringLiteral(" -> ") + linkText(info.filePath());
        else if (info.isDir())
            item += QLatin1Char('/');
        items << item;
    }
    // QDirIterator promises no order; sorting makes two listings comparable.
    items.sort();
    return items;
}

Stamp stamp(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    return {qint64(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool exists(const QString &path)
{
    struct stat status;
    // lstat() does not follow links, so a dangling link still exists.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

void runAsNobody(const std::function<void()> &work)
{
    std::exception_ptr failure;
    std::thread thread([&] {
        // setfsuid/setfsgid change only this thread's credentials; leaving root for a
        // non-zero fsuid also drops the file capabilities that bypass permissions.
        ::setfsgid(kNogroup);
        ::setfsuid(kNobody);
        try {
            work();
        } catch (...) {
            // An exception leaving a thread's function would terminate the process, so it is
            // carried across join() and rethrown in the caller.
            failure = std::current_exception();
        }
        ::setfsuid(0);
        ::setfsgid(0);
    });
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

void giveToNobody(const QString &path)
{
    if (::lchown(QFile::encodeName(path).constData(), kNobody, kNogroup) != 0)
        throw std::runtime_error("cannot change owner of " + path.toStdString());
}

} // namespace TestFiles
