/*
 * Turns a drop beside the open folder into the removal of one member. memberToRemove() only
 * decides and changes nothing; handler() wraps that decision in a callback which queues the
 * removal on the model.
 */
#include "views/FolderOutsideDrop.h"

#include "model/LauncherModel.h"

#include <QMimeData>
#include <QPointer>

namespace FolderOutsideDrop {

std::optional<QString> memberToRemove(
    const QMimeData *data, bool fromThisProgram, const LauncherModel &model, const QString &folderID)
{
    if (!fromThisProgram || !data || !data->hasText())
        return std::nullopt;
    const QString id = data->text();
    for (const LayoutItem &item : model.items()) {
        // The first folder with this id settles the answer, whether or not the text is among its
        // members.
        if (item.id == folderID && item.isFolder())
            return item.apps.contains(id) ? std::optional<QString>(id) : std::nullopt;
    }
    return std::nullopt;
}

LauncherView::FolderDimDrop handler(LauncherModel &model)
{
    const QPointer<LauncherModel> weak(&model);
    return [weak](const QMimeData &data, const QString &folderID, bool fromThisProgram) {
        if (!weak)
            return false;
        const std::optional<QString> member = memberToRemove(&data, fromThisProgram, *weak, folderID);
        if (!member)
            return false;
        const QString id = *member;
        // The drop is reported as taken before the removal has run. The weak pointer is tested
        // again inside because the model may go in between.
        QMetaObject::invokeMethod(
            weak.data(),
            [weak, id, folderID] {
                if (weak)
                    weak->removeFromFolder(id, folderID);
            },
            Qt::QueuedConnection);
        return true;
    };
}

} // namespace FolderOutsideDrop
