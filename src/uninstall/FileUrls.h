#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The uninstaller keys and compares paths in one form: the path of the standardised
// file URL (redundant separators and "." removed, ".." resolved, no trailing slash,
// symbolic links left alone).
namespace FileUrls {

QString standardizedPath(const QString &path);
QString standardizedPath(const QUrl &url);
QUrl standardized(const QUrl &url);

// The folder that holds the item, standardised ("/" for a top-level item).
QString parentPath(const QString &path);

// Full absolute text of a file URL: "file://" and the percent-encoded path.
QString text(const QUrl &url);

// A "file:" URL with an absolute path; nullopt for anything else. A record's URL names
// something the uninstaller may delete, so a URL without a usable local path is unreadable.
std::optional<QUrl> parse(const QString &text);

} // namespace FileUrls
