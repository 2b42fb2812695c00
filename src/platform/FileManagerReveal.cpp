/*
 * Asks the file manager over D-Bus to select a file, and opens the parent folder if that fails.
 * showItem() sends the call without waiting; a watcher keeps the path and both callbacks until a
 * reply, an error or the timeout arrives. Without a bus connection the fallback runs directly, so
 * finished is called before showItem() returns.
 */
#include "platform/FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace FileManagerReveal {
namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager started by D-Bus activation may take a moment to answer.
constexpr int kCallTimeoutMs = 5000;

void openParentFolder(
    const QString &path, const FolderOpener &openFolder, const std::function<void(Outcome)> &finished)
{
    // The folder is worked out from the path text alone: /home/a/x.txt gives /home/a, whether or
    // not the file exists.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    const bool opened = openFolder && openFolder(folder);
    if (finished)
        finished(opened ? Outcome::OpenedParentFolder : Outcome::Failed);
}

} // namespace

bool openFolderWithDesktop(const QUrl &folder)
{
    return QDesktopServices::openUrl(folder);
}

void showItem(const QString &path, const QDBusConnection &bus, FolderOpener openFolder,
    std::function<void(Outcome)> finished)
{
    if (!bus.isConnected())
        return openParentFolder(path, openFolder, finished);

    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowItems"));
    // ShowItems takes an array of URIs and a startup id, so the plain path has to become an
    // encoded file URL.
    call << QStringList {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [watcher, path, openFolder = std::move(openFolder), finished = std::move(finished)] {
            // The lambda runs inside the watcher's own signal, so the deletion has to wait for the
            // event loop.
            watcher->deleteLater();
            if (watcher->isError())
                return openParentFolder(path, openFolder, finished);
            if (finished)
                finished(Outcome::ShownByFileManager);
        });
}

} // namespace FileManagerReveal
