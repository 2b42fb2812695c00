#include "model/AppDataAccessProbe.h"

#include "platform/PlainPath.h"

#include <QFile>

#include <dirent.h>

#include <cerrno>

namespace AppDataAccessProbe {

AppDataAccessStatus check(const QStringList &bundleIdentifiers, const QString &home)
{
    const QString containers = home + QStringLiteral("/Library/Containers/");
    for (const QString &identifier : bundleIdentifiers) {
        if (!isPlainFileName(identifier))
            continue;
        const QByteArray data = QFile::encodeName(containers + identifier + QStringLiteral("/Data"));
        if (DIR *folder = ::opendir(data.constData())) {
            ::closedir(folder);
            return AppDataAccessStatus::Allowed;
        }
        if (errno != ENOENT)
            return AppDataAccessStatus::Denied;
    }
    return AppDataAccessStatus::NoContainer;
}

} // namespace AppDataAccessProbe
