#include "model/AppDataAccessProbe.h"

#include "platform/PlainPath.h"

#include <QFile>

#include <dirent.h>

#include <cerrno>

namespace AppDataAccessProbe {

QString applicationId(const QString &bundleIdentifier)
{
    static const QLatin1String suffix(".desktop");
    if (bundleIdentifier.size() > suffix.size() && bundleIdentifier.endsWith(suffix))
        return bundleIdentifier.chopped(suffix.size());
    return bundleIdentifier;
}

AppDataAccessStatus check(const QStringList &bundleIdentifiers, const QString &home)
{
    const QString applications = home + QStringLiteral("/.var/app/");
    for (const QString &identifier : bundleIdentifiers) {
        const QString id = applicationId(identifier);
        if (!isPlainFileName(id))
            continue;
        const QByteArray folderPath = QFile::encodeName(applications + id);
        if (DIR *folder = ::opendir(folderPath.constData())) {
            ::closedir(folder);
            return AppDataAccessStatus::Allowed;
        }
        if (errno != ENOENT)
            return AppDataAccessStatus::Denied;
    }
    return AppDataAccessStatus::NoContainer;
}

} // namespace AppDataAccessProbe
