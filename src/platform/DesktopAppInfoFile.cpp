#include "platform/DesktopAppInfoFile.h"

namespace DesktopAppInfoFile {

GObjectPtr<GDesktopAppInfo> read(const QByteArray &path)
{
    GKeyFile *keyFile = g_key_file_new();
    GDesktopAppInfo *info = nullptr;
    // The same load as GIO's own for a file name.
    if (g_key_file_load_from_file(keyFile, path.constData(), G_KEY_FILE_NONE, nullptr))
        info = g_desktop_app_info_new_from_keyfile(keyFile);
    g_key_file_unref(keyFile);
    return GObjectPtr<GDesktopAppInfo>(info);
}

} // namespace DesktopAppInfoFile
