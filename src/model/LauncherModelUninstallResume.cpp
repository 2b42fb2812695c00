/*
 * Keeps the resume file in step with the uninstall state: it is written while a report has
 * access-denied paths and a plan exists, and removed otherwise.
 */
#include "model/DockIconSelection.h"
#include "model/LauncherModel.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MainBundle.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kResumeFileName = QStringLiteral("uninstall-resume.json");

} // namespace

QString LauncherModel::pendingUninstallFile()
{
    return QDir(DockIconSelection::dataDirectory(MainBundle::infoDictionary())).filePath(kResumeFileName);
}

void LauncherModel::persistPendingUninstall()
{
    // When this flag is off, an existing file is neither rewritten nor removed.
    if (!m_preservesPendingUninstall)
        return;
    const QString file = pendingUninstallFile();
    const QString directory = QFileInfo(file).path();
    try {
        if (m_uninstallReport && !m_uninstallReport->accessDeniedPaths.isEmpty() && m_removalPlan) {
            // The JSON is complete before the disk is touched, and the directory must exist before
            // the write.
            const QByteArray data = PendingUninstall {*m_removalPlan, *m_uninstallReport}.toJsonData();
            FileSystem::createDirectories(directory);
            AtomicFile::write(file, data);
        } else {
            // Removing the file keeps a finished uninstall from being offered again.
            FileSystem::removeFileIfPresent(file);
        }
    } catch (const LocalizedError &error) {
        setToast(QStringLiteral("无法保存待清理清单，重启前请保持当前窗口：") + error.localizedDescription());
    }
}
