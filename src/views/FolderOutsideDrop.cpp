#include "views/FolderOutsideDrop.h"

#include "model/LauncherModel.h"

#include <QMimeData>

namespace FolderOutsideDrop {

std::optional<QString> memberToRemove(
    const QMimeData *data, bool fromThisProgram, const LauncherModel &model, const QString &folderID)
{
    if (!fromThisProgram || !data || !data->hasText())
        return std::nullopt;
    const QString id = data->text();
    for (const LayoutItem &item : model.items()) {
        if (item.id == folderID && item.isFolder())
            return item.apps.contains(id) ? std::optional<QString>(id) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace FolderOutsideDrop
