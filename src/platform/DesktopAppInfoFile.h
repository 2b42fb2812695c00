#pragma once

#include "platform/GObjectPtr.h"

#include <QByteArray>

#include <gio/gdesktopappinfo.h>

namespace DesktopAppInfoFile {

// The desktop entry at `path` (in the file system's encoding) as GIO reads it, or null where
// GIO rejects it: unreadable, not of type Application, or its TryExec or Exec program not
// installed.
//
// g_desktop_app_info_new_from_filename() also looks for the file's desktop-file id by
// comparing its path with every entry of every applications folder, so reading all N entries
// that way costs N² string comparisons (1.4 s at 10,000 entries). The id it finds is left out
// here; callers that need it know it from where they found the file, and launching, which
// needs the file name, still reads the entry by name.
GObjectPtr<GDesktopAppInfo> read(const QByteArray &path);

} // namespace DesktopAppInfoFile
