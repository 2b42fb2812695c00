#pragma once

#include <QString>

#include <functional>
#include <optional>

// The small services around the program's own icon: the broadcast that announces an icon
// change, and the stored style read straight from a data folder. The data folder itself
// is DockIconSelection::directory in model/DockIconSelection.h.
namespace DockIconSelection {

// The broadcast notification posted after every icon refresh, with the bundle's resolved
// path as its object. Nothing in the program observes it; other processes may.
inline const QString changed = QStringLiteral("local.vantor.tilvane.icon-changed");

// Sends one broadcast notification (name, object) to other processes. The shell
// connects it to the session bus; posting is not expected to fail.
using Poster = std::function<void(const QString &name, const QString &object)>;

// The icon style stored in <dataDirectory>/layout.json, exactly as stored (not
// normalised): "corvel" when the document has no preferences or no appIconStyle (absent
// or null); nullopt when the file cannot be read or is not a JSON object whose
// preferences is an object and whose appIconStyle is a text.
std::optional<QString> style(const QString &dataDirectory);

// Posts `changed` through `post` with the path of `bundle`, symbolic links resolved
// (a link to the bundle announces the link's target). Does nothing when `post` is empty.
void notifyChange(const QString &bundle, const Poster &post);

} // namespace DockIconSelection
