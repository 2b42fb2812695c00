#include "platform/Trash.h"

#include "platform/FileDescriptor.h"
#include "platform/ParentFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace Trash {

namespace {

// Name clashes in a Trash are rare; past this many the Trash is not usable for the name.
constexpr int kMaxNameAttempts = 10000;

QString parentOf(const QString &cleanPath)
{
    const qsizetype slash = cleanPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : cleanPath.left(slash);
}

QString nameOf(const QString &cleanPath)
{
    return cleanPath.mid(cleanPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

std::optional<struct stat> linkStatus(const QString &path)
{
    struct stat status;
    if (::lstat(encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// The device of the nearest folder of `path` (or its ancestors) that exists.
std::optional<dev_t> deviceOfNearestExisting(QString path)
{
    for (;;) {
        struct stat status;
        if (::stat(encoded(path).constData(), &status) == 0)
            return status.st_dev;
        if (path == QLatin1String("/"))
            return std::nullopt;
        path = parentOf(path);
    }
}

bool isOwnedFolder(const struct stat &status, uid_t uid)
{
    return S_ISDIR(status.st_mode) && status.st_uid == uid;
}

// Creates `path` with mode 0700 when it is missing; gives errno, or 0.
int ensureFolder(const QString &path)
{
    if (::mkdir(encoded(path).constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// A part of the Trash that could not be created or written, and why.
struct TrashProblem
{
    int errorNumber = 0;
    QString path;
    FileError::Operation operation = FileError::Operation::CreateFolder;
};

// Creates the missing folders of the absolute `path` as QDir::mkpath does, but keeps the
// errno and the folder that failed, so a file in the way or a full disk is told apart from
// a refusal.
std::optional<TrashProblem> createFolders(const QString &path)
{
    QString prefix;
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + component;
        if (::mkdir(encoded(prefix).constData(), 0777) != 0 && errno != EEXIST)
            return TrashProblem {errno, prefix};
    }
    return std::nullopt;
}

struct TrashFolder
{
    QString path;
    FileDescriptor files;
    FileDescriptor info;
};

// Opens files/ and info/ of an existing Trash folder, creating them when missing. The
// Trash folder itself and both subfolders are opened without following links.
std::optional<TrashFolder> openTrashFolder(const QString &path, TrashProblem &problem)
{
    FileDescriptor root(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root.valid()) {
        problem = {errno, path};
        return std::nullopt;
    }
    TrashFolder folder;
    folder.path = path;
    for (const char *name : {"files", "info"}) {
        const QString subPath = path + QLatin1Char('/') + QLatin1String(name);
        if (::mkdirat(root.get(), name, 0700) != 0 && errno != EEXIST) {
            problem = {errno, subPath};
            return std::nullopt;
        }
        FileDescriptor sub(::openat(root.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.valid()) {
            problem = {errno, subPath};
            return std::nullopt;
        }
        (qstrcmp(name, "files") == 0 ? folder.files : folder.info) = std::move(sub);
    }
    return folder;
}

// The Trash folder of a file system other than the home's: $topdir/.Trash/$uid when
// $topdir/.Trash is a sticky folder and no link, otherwise $topdir/.Trash-$uid.
QString topDirectoryTrash(const QString &top, uid_t uid, TrashProblem &problem)
{
    const QString base = top == QLatin1String("/") ? QString() : top;
    const QString shared = base + QStringLiteral("/.Trash");
    const std::optional<struct stat> sharedStatus = linkStatus(shared);
    if (sharedStatus && S_ISDIR(sharedStatus->st_mode) && (sharedStatus->st_mode & S_ISVTX)) {
        const QString own = shared + QLatin1Char('/') + QString::number(uid);
        if (ensureFolder(own) == 0) {
            const std::optional<struct stat> ownStatus = linkStatus(own);
            if (ownStatus && isOwnedFolder(*ownStatus, uid))
                return own;
        }
    }
    const QString own = base + QStringLiteral("/.Trash-") + QString::number(uid);
    if (const int error = ensureFolder(own)) {
        problem = {error, own};
        return {};
    }
    const std::optional<struct stat> ownStatus = linkStatus(own);
    if (!ownStatus || !isOwnedFolder(*ownStatus, uid)) {
        problem = {ownStatus ? EPERM : errno, own};
        return {};
    }
    return own;
}

// "report.txt" → "report 2.txt"; names without an extension (or hidden ones) get " 2".
QString candidateName(const QString &name, int attempt)
{
    if (attempt == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString number = QLatin1Char(' ') + QString::number(attempt);
    if (dot <= 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += n;
    }
    return true;
}

int renameWithoutReplacing(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName)
{
    if (::renameat2(fromFolder, fromName.constData(), toFolder, toName.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: the name was checked free just before.
    if (::renameat(fromFolder, fromName.constData(), toFolder, toName.constData()) == 0)
        return 0;
    return errno;
}

// True when this process may add entries to the open folder.
bool canWriteInto(int folder)
{
    return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

ItemResult failed(const QString &path, int errorNumber)
{
    ItemResult result;
    result.path = path;
    result.outcome = Outcome::Failed;
    result.errorNumber = errorNumber;
    return result;
}

ItemResult changed(const QString &path)
{
    ItemResult result = failed(path, ESTALE);
    result.outcome = Outcome::Changed;
    return result;
}

ItemResult unusable(const QString &path, const TrashProblem &problem)
{
    ItemResult result = failed(path, problem.errorNumber);
    result.outcome = Outcome::TrashUnusable;
    result.failedPath = problem.path;
    result.failedOperation = problem.operation;
    return result;
}

class Mover
{
public:
    Mover(const Locations &locations, const QDateTime &deletionDate)
        : m_locations(locations)
        , m_date(deletionDate.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toUtf8())
    { }

    ItemResult move(const Request &request) const
    {
        const QString &path = request.path;
        int errorNumber = 0;
        const std::optional<ParentFolder> parent = ParentFolder::open(path, errorNumber);
        if (!parent)
            return errorNumber == ELOOP ? changed(path) : failed(path, errorNumber);

        struct stat item;
        if (::fstatat(parent->folder.get(), parent->itemName.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
            return failed(path, errno);
        const ItemIdentity identity = ItemIdentity::of(item);
        if (request.expected && identity != *request.expected)
            return changed(path);
        struct stat parentStatus;
        if (::fstat(parent->folder.get(), &parentStatus) != 0)
            return failed(path, errno);
        // A mount point cannot be renamed into any Trash.
        if (parentStatus.st_dev != item.st_dev)
            return failed(path, EXDEV);

        TrashProblem problem;
        QString infoPathValue;
        const QString trashPath = trashFor(*parent, item.st_dev, infoPathValue, problem);
        if (trashPath.isEmpty())
            return problem.errorNumber == 0 ? failed(path, ENOENT) : unusable(path, problem);
        std::optional<TrashFolder> trash = openTrashFolder(trashPath, problem);
        if (!trash)
            return unusable(path, problem);
        return moveInto(*trash, *parent, path, identity, encodeInfoPath(infoPathValue));
    }

private:
    // Chooses the Trash for an item on device `device`, and the Path value for its
    // .trashinfo: absolute for the home Trash, relative to the top folder otherwise. Gives
    // an empty path, with `problem` set when the Trash could not be created.
    QString trashFor(
        const ParentFolder &parent, dev_t device, QString &infoPathValue, TrashProblem &problem) const
    {
        const std::optional<dev_t> homeDevice = deviceOfNearestExisting(m_locations.homeTrash);
        if (homeDevice && *homeDevice == device) {
            infoPathValue = parent.itemPath;
            if (const std::optional<TrashProblem> missing = createFolders(parentOf(m_locations.homeTrash))) {
                problem = *missing;
                return {};
            }
            if (const int error = ensureFolder(m_locations.homeTrash)) {
                problem = {error, m_locations.homeTrash};
                return {};
            }
            return m_locations.homeTrash;
        }

        // The parent was reached without a link, so its path is its real path.
        const QString top
            = m_locations.topDirectoryOf ? m_locations.topDirectoryOf(parent.folderPath) : QString();
        if (top.isEmpty())
            return {};
        const QString topPrefix = top == QLatin1String("/") ? top : top + QLatin1Char('/');
        infoPathValue
            = parent.itemPath.startsWith(topPrefix) ? parent.itemPath.mid(topPrefix.size()) : parent.itemPath;
        return topDirectoryTrash(top, m_locations.uid, problem);
    }

    ItemResult moveInto(const TrashFolder &trash, const ParentFolder &parent, const QString &path,
        const ItemIdentity &identity, const QByteArray &infoPathValue) const
    {
        const QByteArray content
            = "[Trash Info]\nPath=" + infoPathValue + "\nDeletionDate=" + m_date + QByteArrayLiteral("\n");
        const QString name = QFile::decodeName(parent.itemName);
        for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
            const QString candidate = candidateName(name, attempt);
            const QByteArray fileName = encoded(candidate);
            const QByteArray infoName = fileName + ".trashinfo";
            const QString infoPath
                = trash.path + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo");
            const int infoFd = ::openat(trash.info.get(), infoName.constData(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (infoFd < 0) {
                if (errno == EEXIST)
                    continue;
                return unusable(path, {errno, infoPath, FileError::Operation::Write});
            }
            FileDescriptor info(infoFd);
            const auto dropInfo = [&] { ::unlinkat(trash.info.get(), infoName.constData(), 0); };

            struct stat existing;
            if (::fstatat(trash.files.get(), fileName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
                dropInfo();
                continue;
            }
            if (!writeAll(info.get(), content)) {
                const int error = errno;
                dropInfo();
                return unusable(path, {error, infoPath, FileError::Operation::Write});
            }
            const int error
                = renameWithoutReplacing(parent.folder.get(), parent.itemName, trash.files.get(), fileName);
            if (error == EEXIST || error == ENOTEMPTY) {
                dropInfo();
                continue;
            }
            if (error != 0) {
                dropInfo();
                // A refusal by the Trash's own files/ folder is no refusal of the item.
                if ((error == EACCES || error == EPERM) && !canWriteInto(trash.files.get()))
                    return unusable(
                        path, {error, trash.path + QStringLiteral("/files"), FileError::Operation::Write});
                return failed(path, error);
            }

            ItemResult result;
            result.path = path;
            result.trashedPath = trash.path + QStringLiteral("/files/") + candidate;
            struct stat arrived;
            if (::fstatat(trash.files.get(), fileName.constData(), &arrived, AT_SYMLINK_NOFOLLOW) != 0)
                return result;
            if (ItemIdentity::of(arrived) != identity) {
                // Another item took the name between the check and the rename. It goes back
                // where it was; if its place was taken meanwhile, it stays in the Trash with
                // its info file, where the user can restore it.
                if (::renameat2(trash.files.get(), fileName.constData(), parent.folder.get(),
                        parent.itemName.constData(), RENAME_NOREPLACE)
                    == 0)
                    dropInfo();
                return changed(path);
            }
            result.trashedIdentity = identity;
            return result;
        }
        return failed(path, EEXIST);
    }

    const Locations &m_locations;
    QByteArray m_date;
};

// The path with the links of its deepest existing folder resolved; the rest kept as given.
// A home reached through a link (/home -> /var/home) must not put one into the recorded
// Trash paths: whatever later acts on them opens every folder without following links.
QString realPathOfExisting(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString real = QFileInfo(clean).canonicalFilePath();
    if (!real.isEmpty())
        return real;
    const QString parent = parentOf(clean);
    if (parent == clean)
        return clean;
    return QDir::cleanPath(realPathOfExisting(parent) + u'/' + nameOf(clean));
}

} // namespace

Locations Locations::forCurrentUser()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    Locations locations;
    locations.homeTrash = QDir::cleanPath(realPathOfExisting(dataHome) + QStringLiteral("/Trash"));
    locations.uid = ::getuid();
    locations.topDirectoryOf = &mountPointOf;
    return locations;
}

QString ItemResult::errorText() const
{
    switch (outcome) {
    case Outcome::Moved:
        return {};
    case Outcome::TrashUnusable:
        return FileError::fromErrno(failedOperation, failedPath, errorNumber).localizedDescription();
    case Outcome::Failed:
    case Outcome::Changed:
        break;
    }
    return qt_error_string(errorNumber);
}

QList<ItemResult> moveToTrash(
    const QList<Request> &requests, const QDateTime &deletionDate, const Locations &locations)
{
    const Mover mover(locations, deletionDate);
    QList<ItemResult> results;
    results.reserve(requests.size());
    for (const Request &request : requests)
        results.append(mover.move(request));
    return results;
}

QList<ItemResult> moveToTrash(
    const QStringList &paths, const QDateTime &deletionDate, const Locations &locations)
{
    QList<Request> requests;
    requests.reserve(paths.size());
    for (const QString &path : paths)
        requests.append(Request {path, std::nullopt});
    return moveToTrash(requests, deletionDate, locations);
}

QString mountPointOf(const QString &path)
{
    QString current = QFileInfo(path).canonicalFilePath();
    if (current.isEmpty())
        return {};
    struct stat status;
    if (::stat(encoded(current).constData(), &status) != 0)
        return {};
    const dev_t device = status.st_dev;
    while (current != QLatin1String("/")) {
        const QString parent = parentOf(current);
        if (::stat(encoded(parent).constData(), &status) != 0 || status.st_dev != device)
            break;
        current = parent;
    }
    return current;
}

bool isDirectlyInUserTrash(const QString &path, const Locations &locations)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString cleanPath = QDir::cleanPath(path);
    const QString name = nameOf(cleanPath);
    const QString files = parentOf(cleanPath);
    if (name.isEmpty() || name == QLatin1String("..") || nameOf(files) != QLatin1String("files"))
        return false;
    const QString trash = parentOf(files);
    for (const QString &folder : {files, trash}) {
        const std::optional<struct stat> status = linkStatus(folder);
        if (!status || !S_ISDIR(status->st_mode))
            return false;
    }

    const QString realTrash = QFileInfo(trash).canonicalFilePath();
    QStringList candidates {locations.homeTrash};
    if (locations.topDirectoryOf) {
        const QString top = locations.topDirectoryOf(files);
        if (!top.isEmpty()) {
            const QString base = top == QLatin1String("/") ? QString() : top;
            const QString uid = QString::number(locations.uid);
            candidates << base + QStringLiteral("/.Trash-") + uid << base + QStringLiteral("/.Trash/") + uid;
        }
    }
    for (const QString &candidate : candidates) {
        const QString realCandidate = QFileInfo(candidate).canonicalFilePath();
        if (!realCandidate.isEmpty() && realCandidate == realTrash)
            return true;
    }
    return false;
}

QString infoPathFor(const QString &trashedPath)
{
    const QString cleanPath = QDir::cleanPath(trashedPath);
    const QString files = parentOf(cleanPath);
    if (nameOf(files) != QLatin1String("files") || nameOf(cleanPath).isEmpty())
        return {};
    return parentOf(files) + QStringLiteral("/info/") + nameOf(cleanPath) + QStringLiteral(".trashinfo");
}

QByteArray encodeInfoPath(const QString &path)
{
    return encoded(path).toPercentEncoding("/");
}

} // namespace Trash
