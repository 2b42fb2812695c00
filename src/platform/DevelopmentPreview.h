#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// Whether this build is a development preview, as recorded in the bundle's own
// information property list ("VantorPreview", "VantorProject", "VantorBuildStamp",
// "CFBundleVersion"), and what the project's build watcher reports. The answers about
// the main bundle come from MainBundle::infoDictionary() and so are fixed for the process;
// the build status is read from disk at every call.
namespace DevelopmentPreview {

// "VantorPreview" holds the Boolean true. A missing key, false, or any other type
// (a text "true" included) is not a preview.
bool enabled();
bool enabled(const QVariantMap &infoDictionary);

// The project folder of a preview build: the text in "VantorProject"; none when the
// key is missing or not a text.
std::optional<QString> project();
std::optional<QString> project(const QVariantMap &infoDictionary);

// The build stamp shown on the preview badge: the text in "VantorBuildStamp"; empty when
// the key is missing or not a text.
QString stamp();
QString stamp(const QVariantMap &infoDictionary);

// The build number: the text in "CFBundleVersion"; empty when missing or not a text.
QString build();
QString build(const QVariantMap &infoDictionary);

// The status line of the project's build watcher, from "build/dev-status.json" in the
// project folder: "正在更新…", "构建失败，当前版仍可用", "监听已停止" or
// "保存代码后自动更新". Empty outside a preview, without a project, and when the file is
// missing, is not a regular file (a FIFO is never waited on), is larger than
// kMaxStatusFileBytes or is not a JSON object.
QString status();
QString status(const QVariantMap &infoDictionary);

// The status line for the bytes of a status file (see status()); empty when they are not
// a JSON object.
QString statusForFile(const QByteArray &statusFile);

// The status file of a project folder.
QString statusFilePath(const QString &projectFolder);

// The build watcher writes a few dozen bytes; anything far larger is not its file.
inline constexpr qint64 kMaxStatusFileBytes = 64 * 1024;

} // namespace DevelopmentPreview
