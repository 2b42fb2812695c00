#pragma once

#include <QString>
#include <QVariantMap>

namespace DockIconSelection {

// The data directory for a bundle, given its information property list: the folder
// "build/preview-data" inside the project folder when "VantorPreview" is the Boolean
// true and "VantorProject" is a text; otherwise "Tilvane-Corvel版" inside the user's
// data home ($XDG_DATA_HOME, default ~/.local/share). Touches no file.
QString dataDirectory(const QVariantMap &infoDictionary);
QString dataDirectory(const QVariantMap &infoDictionary, const QString &dataHome);

} // namespace DockIconSelection
