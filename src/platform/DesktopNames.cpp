/*
 * Compares whole names between colons, so "gnome" is found in "ubuntu:GNOME" but not in
 * "GNOME-Classic"; empty parts are skipped.
 */
#include "platform/DesktopNames.h"

#include <QStringList>

#include <algorithm>

namespace DesktopNames {

bool includes(const QString &list, QLatin1String desktop)
{
    const QStringList names = list.split(u':', Qt::SkipEmptyParts);
    return std::any_of(names.cbegin(), names.cend(),
        [desktop](const QString &name) { return name.compare(desktop, Qt::CaseInsensitive) == 0; });
}

} // namespace DesktopNames
