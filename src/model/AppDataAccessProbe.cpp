/*
 * Turns the result of opening application data folders into an access status, stopping at the
 * first conclusive answer. The listing function is passed in, so the decision does not depend on
 * the real file system.
 */
#include "model/AppDataAccessProbe.h"

#include "platform/FlatpakApplication.h"
#include "platform/PlainPath.h"

#include <QFile>

#include <dirent.h>

#include <cerrno>

namespace AppDataAccessProbe {

int listFolder(const QString &folder)
{
    // Opening is the whole test; no entry is read.
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return errno;
    ::closedir(listing);
    return 0;
}

AppDataAccessStatus check(const QStringList &bundleIdentifiers, const QString &home, const ListFolder &list)
{
    const QString applications = FlatpakApplication::applicationsFolder(home);
    for (const QString &identifier : bundleIdentifiers) {
        const QString id = FlatpakApplication::id(identifier);
        // Checks the converted id, since that is what gets appended to the path.
        if (!isPlainFileName(id))
            continue;
        switch (list(applications + u'/' + id)) {
        case 0:
            return AppDataAccessStatus::Allowed;
        case EACCES:
        case EPERM:
            return AppDataAccessStatus::Denied;
        // With ENOENT for the first identifier and 0 for the second, the result is Allowed.
        default:
            break;
        }
    }
    return AppDataAccessStatus::NoContainer;
}

} // namespace AppDataAccessProbe
