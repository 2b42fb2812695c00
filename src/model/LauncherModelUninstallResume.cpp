#include "model/DockIconSelection.h"
#include "model/LauncherModel.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/MainBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

const QString kResumeFileName = QStringLiteral("uninstall-resume.json");

void createDirectories(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), error);
    if (error)
        throw FileError::fromErrno(FileError::Operation::CreateFolder, path, error.value());
}

// Removes the file (or a link in its place) when there is one.
void removeIfPresent(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw FileError::fromErrno(FileError::Operation::Remove, path, errno);
}

} // namespace

QString LauncherModel::pendingUninstallFile()
{
    return QDir(DockIconSelection::directory(MainBundle::infoDictionary())).filePath(kResumeFileName);
}

void LauncherModel::persistPendingUninstall()
{
    if (!m_preservesPendingUninstall)
        return;
    const QString file = pendingUninstallFile();
    const QString directory = QFileInfo(file).path();
    try {
        if (m_uninstallReport && !m_uninstallReport->accessDeniedPaths.isEmpty() && m_removalPlan) {
            const QByteArray data = PendingUninstall {*m_removalPlan, *m_uninstallReport}.toJsonData();
            createDirectories(directory);
            AtomicFile::write(file, data);
        } else {
            removeIfPresent(file);
        }
    } catch (const FileError &error) {
        setToast(QStringLiteral("无法保存待清理清单，重启前请保持当前窗口：") + error.localizedDescription());
    }
}
