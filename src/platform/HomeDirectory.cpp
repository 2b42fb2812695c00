/*
 * Finds the user's folders by trying the environment first and falling back step by step. Nothing
 * is cached, and dataHome() builds on path() when its own variable is unusable.
 */
#include "platform/HomeDirectory.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace HomeDirectory {
namespace {

QString absoluteFromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return {};
    // Cleaning drops a trailing slash, so /home/a/ becomes /home/a and callers can append "/...".
    return QDir::cleanPath(value);
}

} // namespace

QString path()
{
    const QString home = absoluteFromEnvironment("HOME");
    if (!home.isEmpty())
        return home;
    // No usable $HOME (a service started without one): ask the account database.
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    // Reached when neither $HOME nor the account entry gives an absolute path.
    return QDir::rootPath();
}

QString dataHome()
{
    const QString configured = absoluteFromEnvironment("XDG_DATA_HOME");
    if (!configured.isEmpty())
        return configured;
    return path() + QStringLiteral("/.local/share");
}

} // namespace HomeDirectory
