/*
 * Removes a batch of entries through the Trash or through one administrator shell run, and sorts
 * the outcomes into removed ids, denied ids and failure lines. For the Trash, each entry becomes a
 * request with its recorded device and inode, and the answers are read back by position. For the
 * shell, removalScript writes one block per entry, scriptResultLines filters what the blocks
 * print, and scriptBatchResult joins status and entry again by list index. The entry list must
 * therefore keep its order from request or script to result. Both routes look at the disk again
 * before an entry without a confirmed Trash place counts as removed.
 */
#include "uninstall/RemovalFileOperations.h"

#include "platform/PropertyList.h"
#include "uninstall/AppManagement.h"
#include "uninstall/FileStatus.h"
#include "uninstall/FileUrls.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

namespace RemovalFileOperations {

namespace {

// Goes with an entry that counts as removed, so a failure line does not always mean that the item
// is still in place.
const QString kMissingTrashLocation = QStringLiteral("已移出原位置，但未能取得废纸篓路径，请在访达中检查");
const QString kNotRemoved = QStringLiteral("macOS 未能移除此项目");
const QString kChanged = QStringLiteral("文件或路径已变化，请重新扫描");
const QString kStillPresent
    = QStringLiteral("管理员授权后仍未能删除，请重新扫描并检查文件是否被占用或锁定。");
// Also serves as a prefix: the shell's own output is appended when authorisation is refused or the
// exit code is not zero.
const QString kNotAuthorized = QStringLiteral("管理员授权未完成，请重试。");
const QString kApplicationPending
    = QStringLiteral("应用本体尚未移除，关联数据暂未处理；请使用一键清理全部重试。");

QString failureLine(const QString &id, const QString &reason)
{
    return id + QStringLiteral("：") + reason;
}

// Without a QCoreApplication this is false, so a process that has no application object is not
// refused.
bool onMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The errno of listing a folder, or 0 when it can be listed.
int listingError(const QString &path)
{
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return errno;
    // readdir returns null both at the end of the folder and on an error; only an errno cleared
    // beforehand tells the two apart.
    errno = 0;
    // The folder is read to its end because a refusal may come from reading and not from opening.
    while (::readdir(dir)) { }
    // Saved before closedir, which may overwrite errno.
    const int error = errno;
    ::closedir(dir);
    return error;
}

QString lastComponent(const QString &path)
{
    // Without a slash, lastIndexOf gives -1 and the whole text is returned; a path that ends in a
    // slash gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArray indexText(qsizetype index)
{
    return QByteArray::number(index);
}

// One entry's block. The entry is removed by its name relative to its parent folder
// after `cd -P` into that folder and a check of its physical path, so a parent swapped
// for a link between the checks and the removal cannot redirect the removal elsewhere.
QByteArray entryBlock(const RemovalEntry &entry, qsizetype index)
{
    const QString id = entry.id();
    const QString parent = FileUrls::parentPath(id);
    const QByteArray path = shellQuoted(QFile::encodeName(id));
    // The "./" keeps a name such as "-rf" from being read as an option and ties it to the folder
    // that the block has entered.
    const QByteArray name = "./" + shellQuoted(QFile::encodeName(lastComponent(id)));
    // `pwd -P; printf x` keeps a trailing line break of the folder name, which a plain
    // command substitution would strip.
    const QByteArray physicalParent
        = shellQuoted(QFile::encodeName(AppManagement::resolvedPath(parent)) + "\nx");
    // The parent must be on the entry's file system: a mount point is never removed whole.
    const QByteArray device = shellQuoted(QByteArray::number(entry.identity.device));
    const QByteArray identity = shellQuoted(
        QByteArray::number(entry.identity.device) + ':' + QByteArray::number(entry.identity.inode));
    // The list position, not the path, identifies the entry in the output, so no path has to be
    // parsed back.
    const QByteArray i = indexText(index);
    // A failed application ends the whole script, so later entries print no line. The exit code
    // stays 0 because the run itself worked; for other categories ":" does nothing and the next
    // block follows.
    const QByteArray stop = entry.category == RemovalEntry::Category::Application ? "exit 0" : ":";

    QByteArrayList lines;
    // "-e" follows links and is false for a dangling one, so "-L" is needed to count that as
    // present. An entry that is already gone is answered as OK.
    lines << "if [ ! -e " + path + " ] && [ ! -L " + path + " ]; then";
    lines << "    printf 'OK:" + i + "\\n'";
    // The tests run from left to right and the first failure leads to CHANGED. The "cd" must come
    // first, since the later tests and the rm use the relative name. Input from /dev/null keeps
    // the commands from consuming the shell's own standard input.
    lines << "elif cd -P -- " + shellQuoted(QFile::encodeName(parent))
            + " && [ \"$(pwd -P; printf x)\" = " + physicalParent + " ] && [ ! -L " + name
            + " ] && [ \"$(/usr/bin/stat -c '%d:%i' -- " + name + " </dev/null)\" = " + identity
            + " ] && [ \"$(/usr/bin/stat -c '%d' -- . </dev/null)\" = " + device + " ]; then";
    // The assignment takes rm's exit status, which decides the branch. "2>&1" brings rm's messages
    // into the variable although the script discards standard error elsewhere.
    lines << "    if failure=$(/bin/rm -rf --one-file-system -- " + name + " 2>&1 </dev/null); then";
    lines << "        printf 'OK:" + i + "\\n'";
    lines << "    else";
    lines << "        case \"$failure\" in";
    // One such phrase anywhere in rm's messages marks the entry as DENIED, even if other messages
    // came with it.
    lines << "            *'Operation not permitted'*|*'Permission denied'*) printf 'DENIED:" + i + "\\n' ;;";
    lines << "            *) printf 'FAILED:" + i + "\\n' ;;";
    lines << "        esac";
    lines << "        " + stop;
    lines << "    fi";
    lines << "else";
    lines << "    printf 'CHANGED:" + i + "\\n'";
    lines << "    " + stop;
    lines << "fi";
    return lines.join('\n');
}

QString displayName()
{
    // The property list is read at each call; a missing list or a value that is not a string leads
    // to the fixed name below.
    const QString bundle = FileUrls::standardizedPath(AppManagement::mainBundleUrl());
    const std::optional<QVariantMap> info
        = PropertyList::readDictionary(bundle + QStringLiteral("/Contents/Info.plist"));
    if (info) {
        const QVariant name = info->value(QStringLiteral("CFBundleDisplayName"));
        if (name.typeId() == QMetaType::QString)
            return name.toString();
    }
    return QStringLiteral("Tilvane");
}

} // namespace

QSet<QString> prepareContainerAccess(const QList<RemovalEntry> &entries)
{
    QSet<QString> denied;
    for (const RemovalEntry &entry : entries) {
        if (entry.category != RemovalEntry::Category::Container)
            continue;
        const QString folder = entry.url.toLocalFile();
        QString probe = folder;
        const QString data = FileUrls::standardizedPath(folder + QStringLiteral("/Data"));
        // Directly inside "Containers" the "Data" folder is listed instead of the container
        // itself, unless it is a link. A probed folder that does not exist gives ENOENT, which is
        // no denial.
        if (lastComponent(FileUrls::parentPath(folder)) == QLatin1String("Containers")
            && !AppManagement::isSymlink(data))
            probe = data;
        if (accessDenied(listingError(probe)))
            denied.insert(entry.id());
    }
    return denied;
}

bool accessDenied(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM;
}

bool accessDenied(const Trash::ItemResult &outcome)
{
    // The error number counts only for a Failed outcome; with other outcomes it is ignored.
    return outcome.outcome == Trash::Outcome::Failed && accessDenied(outcome.errorNumber);
}

QString accessGuidance()
{
    return QStringLiteral(
               "macOS 阻止访问此项目。管理员密码不会开启完全磁盘访问；请在系统设置的“隐私与安全性 → "
               "完全磁盘访问”中打开“")
        + displayName() + QStringLiteral("”的开关，再返回继续清理。");
}

Trash::Request trashRequest(const RemovalEntry &entry)
{
    return Trash::Request {entry.id(), ItemIdentity {entry.identity.device, entry.identity.inode}};
}

std::optional<TrashedRemoval> trashedRemoval(const Trash::ItemResult &outcome)
{
    // A move without a confirmed identity gives no record; recycle then decides by whether the
    // original path is gone.
    if (!outcome.moved() || !outcome.trashedIdentity)
        return std::nullopt;
    return TrashedRemoval {QUrl::fromLocalFile(outcome.trashedPath),
        FileIdentity {outcome.trashedIdentity->device, outcome.trashedIdentity->inode}};
}

RemovalBatchResult recycle(const QList<RemovalEntry> &entries, const RemovalEnvironment &environment)
{
    RemovalBatchResult result;
    if (entries.isEmpty())
        return result;
    QList<Trash::Request> requests;
    for (const RemovalEntry &entry : entries)
        requests << trashRequest(entry);
    // One call and one time value serve the whole batch. The loop below reads moved[i] for
    // entries[i], so the answers must come in request order, one for each request.
    const QList<Trash::ItemResult> moved = Trash::moveToTrash(requests, environment.now(), environment.trash);

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RemovalEntry &entry = entries[i];
        const Trash::ItemResult &outcome = moved[i];
        const QString id = entry.id();
        if (const std::optional<TrashedRemoval> trashed = trashedRemoval(outcome)) {
            result.removed.insert(id);
            result.trashedItems.append(*trashed);
            continue;
        }
        // A changed entry was not moved, even when its path now leads nowhere.
        const bool changed = outcome.outcome == Trash::Outcome::Changed;
        // The id goes into the removed set and also gets a failure line, because the item has left
        // its place but cannot be located in the Trash.
        if (!changed && AppManagement::pathIsMissing(entry.url)) {
            result.removed.insert(id);
            result.failures << failureLine(id, kMissingTrashLocation);
            continue;
        }
        // Each entry carries its own error: one refusal does not make the others denied.
        QString reason;
        if (changed) {
            reason = kChanged;
        } else if (outcome.moved()) {
            // The move was reported as done without a confirmed identity, yet something is still
            // at the original path.
            reason = kNotRemoved;
        } else if (accessDenied(outcome)) {
            result.accessDeniedPaths.insert(id);
            reason = accessGuidance();
        } else {
            reason = outcome.errorText();
        }
        result.failures << failureLine(id, reason);
    }
    return result;
}

QByteArray shellQuoted(const QByteArray &text)
{
    // Nothing but the quote is special inside single quotes. The text it's becomes 'it'\''s':
    // close, escaped quote, reopen.
    QByteArray quoted = text;
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

QByteArray removalScript(const QList<RemovalEntry> &entries)
{
    // The C locale keeps rm's messages in English for the denial test; standard error
    // is silenced so that no message can echo a crafted path into the result lines.
    QByteArrayList parts {"export LC_ALL=C", "exec 2>/dev/null"};
    for (qsizetype i = 0; i < entries.size(); ++i)
        parts << entryBlock(entries[i], i);
    // The exit code thus says that the script reached its end, not that each entry was removed;
    // that is told by the result lines.
    parts << "exit 0";
    return parts.join('\n');
}

QSet<QString> scriptResultLines(const QByteArray &output)
{
    // The anchors demand a whole line: "OK:12" passes, while "OK:", "xOK:1" and "OK:3 done" are
    // dropped.
    static const QRegularExpression resultLine(QStringLiteral("^(OK|DENIED|FAILED|CHANGED):[0-9]+$"));
    QSet<QString> lines;
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromLatin1(line);
        if (resultLine.match(text).hasMatch())
            lines.insert(text);
    }
    return lines;
}

RemovalBatchResult scriptBatchResult(const QList<RemovalEntry> &entries, const QSet<QString> &lines)
{
    RemovalBatchResult result;
    bool applicationFailed = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RemovalEntry &entry = entries[i];
        const QString id = entry.id();
        const QString index = QString::number(i);
        // An OK line alone is not enough; the path must also be gone now.
        if (lines.contains(QStringLiteral("OK:") + index) && AppManagement::pathIsMissing(entry.url)) {
            result.removed.insert(id);
            continue;
        }
        QString reason;
        if (lines.contains(QStringLiteral("CHANGED:") + index)) {
            reason = kChanged;
        } else if (lines.contains(QStringLiteral("DENIED:") + index)) {
            reason = accessGuidance();
            result.accessDeniedPaths.insert(id);
        } else if (applicationFailed && !lines.contains(QStringLiteral("FAILED:") + index)) {
            reason = kApplicationPending;
        } else {
            reason = kStillPresent;
        }
        result.failures << failureLine(id, reason);
        // Set after the reason is chosen, so the application gets its own message. Entries placed
        // before it are not affected, which is why the application belongs first in the list.
        if (entry.category == RemovalEntry::Category::Application)
            applicationFailed = true;
    }
    return result;
}

RemovalBatchResult permanentlyDeleteAuthorized(
    const QList<RemovalEntry> &entries, const RemovalEnvironment &environment)
{
    // Checked before the thread, so an empty batch neither throws nor asks for authorisation.
    if (entries.isEmpty())
        return {};
    if (onMainThread())
        throw AppManagement::RemovalError(QStringLiteral("清理操作需要在后台执行，请重新尝试"));

    const AdministratorShell::Result run = environment.administratorShell->run(removalScript(entries));
    switch (run.status) {
    case AdministratorShell::Status::Cancelled:
        throw AppManagement::RemovalError(QStringLiteral("已取消管理员授权，未继续删除"));
    case AdministratorShell::Status::NotStarted:
        throw AppManagement::RemovalError(kNotAuthorized);
    case AdministratorShell::Status::NotAuthorized:
        throw AppManagement::RemovalError(kNotAuthorized + QString::fromUtf8(run.output).trimmed());
    case AdministratorShell::Status::Finished:
        break;
    }
    // The generated script ends with exit 0 on its own paths, so another code means that it did
    // not run as written.
    if (run.exitCode != 0)
        throw AppManagement::RemovalError(kNotAuthorized + QString::fromUtf8(run.output).trimmed());
    return scriptBatchResult(entries, scriptResultLines(run.output));
}

} // namespace RemovalFileOperations
