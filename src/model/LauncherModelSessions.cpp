/*
 * Carries the model's public calls for dragging, the page overview and the pending uninstall to
 * the session objects that do the work. Most methods pass straight through; the others first check
 * model state such as sort mode, search text or an open folder, or afterwards adjust the page and
 * save. A drag runs from beginDragging through previews to finishDragging, and saving waits for a
 * committed finish. The overview opens in edit mode with no drag under way.
 */
#include "model/LauncherModel.h"
#include "model/LauncherModelPrivate.h"
#include "platform/LocalizedError.h"

#include <algorithm>

// The operations of the drag, the page overview and the uninstall flow: the model guards
// what depends on its own state and hands the rest to the part.

// --- Drag previews -------------------------------------------------------------------------

void LauncherModel::beginDragging(const QString &id, bool allowExternalRemoval)
{
    // An item that may not leave the launcher can be dragged just to be reordered, which needs
    // manual sorting and an empty query. With allowExternalRemoval the drag starts in any sort
    // mode, even during a search.
    if (!allowExternalRemoval && !(d->m_preferences.sortMode == SortMode::Manual && d->m_query.isEmpty()))
        return;
    d->m_drag.begin(id);
    setIsEditing(true);
}

void LauncherModel::finishDragging(bool commit)
{
    // When finish() returns false, neither page nor file is touched. Otherwise the page is clamped
    // even for a cancelled drag: on page 3 with 3 pages left, the model goes to page 2.
    if (!d->m_drag.finish(commit))
        return;
    // Without the dragged item the extra page offered during the drag is gone.
    setPage(std::min(d->m_page, pageCount() - 1));
    // A cancelled drag has nothing to store.
    if (commit)
        save();
}

void LauncherModel::previewReorder(const QString &target, double fraction)
{
    d->m_drag.previewReorder(target, fraction);
}

void LauncherModel::leaveReorderTarget(const QString &id)
{
    d->m_drag.leaveReorderTarget(id);
}

void LauncherModel::previewNativeReorder(const QString &target)
{
    d->m_drag.previewNativeReorder(target);
}

bool LauncherModel::previewNativeAppInsertion(const QString &target, bool after)
{
    return d->m_drag.previewNativeAppInsertion(target, after);
}

void LauncherModel::previewNativeMerge(const QString &target, double delaySeconds)
{
    d->m_drag.previewNativeMerge(target, delaySeconds);
}

void LauncherModel::previewFolderApproach(const QString &folder)
{
    d->m_drag.previewFolderApproach(folder);
}

bool LauncherModel::leadingFolderInsertionAfter(const QString &folder) const
{
    return d->m_drag.leadingFolderInsertionAfter(folder);
}

void LauncherModel::previewFolderSideReorder(const QString &folder, bool after)
{
    d->m_drag.previewFolderSideReorder(folder, after);
}

void LauncherModel::previewMoveDragged(int page, int slot)
{
    d->m_drag.previewMoveDragged(page, slot);
}

void LauncherModel::previewNativeFolderReorder(const QString &target, const QString &folderID)
{
    d->m_drag.previewNativeFolderReorder(target, folderID);
}

void LauncherModel::previewFolderReorder(const QString &target, const QString &folderID)
{
    d->m_drag.previewFolderReorder(target, folderID);
}

// --- Page overview -------------------------------------------------------------------------

void LauncherModel::openPageOverview()
{
    // Each condition guards against a competing state: the overview needs edit mode and manual
    // pages, and stays shut while a folder is open or an item is being dragged.
    if (!d->m_isEditing || !usesManualPages() || d->m_openFolderID || draggingID())
        return;
    d->m_overview.open();
    setSelectedIndex(std::nullopt);
    // The callback is optional, and calling an empty std::function would throw.
    if (onPagingReset)
        onPagingReset();
}

void LauncherModel::closePageOverview()
{
    d->m_overview.close();
}

void LauncherModel::beginPageReorder(const QUuid &id)
{
    d->m_overview.beginPageReorder(id);
}

void LauncherModel::moveOverviewPage(const QUuid &id, int toIndex)
{
    d->m_overview.moveOverviewPage(id, toIndex);
}

void LauncherModel::moveOverviewPage(const QUuid &id, const QUuid &to)
{
    // Resolves the target page to its current position and uses the index overload. An unknown
    // target gives -1 and the move is ignored.
    const qsizetype t = overviewPageIDs().indexOf(to);
    if (t >= 0)
        moveOverviewPage(id, int(t));
}

void LauncherModel::finishPageReorder(bool commit)
{
    d->m_overview.finishPageReorder(commit);
}

void LauncherModel::addPage()
{
    d->m_overview.addPage();
}

bool LauncherModel::canDeleteOverviewPage(const QUuid &id) const
{
    return d->m_overview.canDeleteOverviewPage(id);
}

void LauncherModel::deleteEmptyOverviewPage(const QUuid &id)
{
    d->m_overview.deleteEmptyOverviewPage(id);
}

// --- Uninstall flow ------------------------------------------------------------------------

void LauncherModel::persistPendingUninstall()
{
    // A failed write ends here as a toast, so callers can go on with the uninstall flow.
    // Exceptions of other types still pass through.
    try {
        d->m_uninstall.persistPendingUninstall();
    } catch (const LocalizedError &error) {
        setToast(QStringLiteral("无法保存待清理清单，重启前请保持当前窗口：") + error.localizedDescription());
    }
}

QString LauncherModel::pendingUninstallFile()
{
    return UninstallSession::resumeFile();
}
