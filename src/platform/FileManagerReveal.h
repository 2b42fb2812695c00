#pragma once

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

// Shows a file selected in the user's file manager through the freedesktop
// org.freedesktop.FileManager1 interface; when no file manager answers, the folder that
// holds the file is opened instead.
namespace FileManagerReveal {

enum class Outcome { ShownByFileManager, OpenedParentFolder, Failed };

// Opens a folder in the default file browser; false when nothing could open it.
using FolderOpener = std::function<bool(const QUrl &folder)>;

bool openFolderWithDesktop(const QUrl &folder);

// Asks the file manager to show `path`; returns at once. `finished`, when given, is told on
// this thread which way it went once the answer (or the fallback) is known.
void showItem(const QString &path, const QDBusConnection &bus = QDBusConnection::sessionBus(),
    FolderOpener openFolder = openFolderWithDesktop, std::function<void(Outcome)> finished = {});

} // namespace FileManagerReveal
