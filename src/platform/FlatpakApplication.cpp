/*
 * Maps desktop entry names to application ids and builds the data folder path by text alone,
 * without touching the disk.
 */
#include "platform/FlatpakApplication.h"

namespace FlatpakApplication {

QString id(const QString &identifier)
{
    static const QLatin1String suffix(".desktop");
    // The strict size comparison leaves a bare ".desktop" unchanged instead of returning an empty
    // id.
    if (identifier.size() > suffix.size() && identifier.endsWith(suffix))
        return identifier.chopped(suffix.size());
    return identifier;
}

QString applicationsFolder(const QString &home)
{
    return home + QStringLiteral("/.var/app");
}

} // namespace FlatpakApplication
