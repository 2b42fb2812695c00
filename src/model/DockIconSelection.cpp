/*
 * Works out the data directory as text alone: the two-argument form chooses between a preview
 * project's folder and the data home, and the one-argument form only supplies the user's data
 * home.
 */
#include "model/DockIconSelection.h"

#include "platform/DevelopmentPreview.h"
#include "platform/HomeDirectory.h"

#include <QDir>

namespace DockIconSelection {

QString dataDirectory(const QVariantMap &infoDictionary)
{
    return dataDirectory(infoDictionary, HomeDirectory::dataHome());
}

QString dataDirectory(const QVariantMap &infoDictionary, const QString &dataHome)
{
    const std::optional<QString> project = DevelopmentPreview::project(infoDictionary);
    // An enabled preview without a project, or a project without the flag, falls through to the
    // data home.
    if (DevelopmentPreview::enabled(infoDictionary) && project)
        return QDir::cleanPath(*project + QStringLiteral("/build/preview-data"));
    return QDir::cleanPath(dataHome + QStringLiteral("/Tilvane-Corvel版"));
}

} // namespace DockIconSelection
