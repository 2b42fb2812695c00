#pragma once

#include "uninstall/FileIdentity.h"

#include <QUrl>

#include <optional>

// File-status helpers of the uninstall engine. Each looks at the path of the URL without
// following a final symbolic link (lstat) and may be called from any thread.
namespace AppManagement {

// True when the path is a symbolic link; false also when its status cannot be read.
bool isSymlink(const QUrl &url);
bool isSymlink(const QString &path);

// Device and inode of the object at the path, or nullopt when it cannot be examined.
std::optional<FileIdentity> fileIdentity(const QUrl &url);
std::optional<FileIdentity> fileIdentity(const QString &path);

// True exactly when the status call fails because nothing exists there (ENOENT); any
// other failure does not prove the path missing.
bool pathIsMissing(const QUrl &url);
bool pathIsMissing(const QString &path);

} // namespace AppManagement
