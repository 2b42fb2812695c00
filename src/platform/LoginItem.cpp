#include "platform/LoginItem.h"

#include "platform/HomeDirectory.h"

#include <QDir>
#include <QFile>

#include <glib.h>

namespace LoginItem {

QString autostartFile()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome))
        configHome = HomeDirectory::path() + QStringLiteral("/.config");
    return QDir::cleanPath(configHome + QStringLiteral("/autostart/local.vantor.tilvane.desktop"));
}

bool isEnabled(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    GKeyFile *keys = g_key_file_new();
    const bool loaded = g_key_file_load_from_file(keys, path.constData(), G_KEY_FILE_NONE, nullptr)
        && g_key_file_has_group(keys, G_KEY_FILE_DESKTOP_GROUP);
    bool hidden = false;
    if (loaded) {
        GError *error = nullptr;
        hidden
            = g_key_file_get_boolean(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN, &error);
        if (error) {
            // A missing or unreadable Hidden key leaves the entry in force.
            hidden = false;
            g_error_free(error);
        }
    }
    g_key_file_free(keys);
    return loaded && !hidden;
}

} // namespace LoginItem
