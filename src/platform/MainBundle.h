#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The application bundle that holds the running executable
// (".../Tilvane.app/Contents/MacOS/tilvane") and its information property list.
// Outside a bundle (a bare build, a test binary) the path is empty and the
// dictionary is empty. Both are determined once per process.
namespace MainBundle {

// The bundle's folder ("/opt/Tilvane.app"), or empty outside a bundle.
QString path();

// Contents/Info.plist of that bundle (XML or binary); empty when there is no bundle
// or the file is missing, too large or malformed.
QVariantMap infoDictionary();

// The bundle folder for an executable path: its folder must be "MacOS" inside
// "Contents" inside a folder whose name ends in ".app" (any case). Empty otherwise.
QString bundlePathForExecutable(const QString &executablePath);

// Reads <bundlePath>/Contents/Info.plist; empty when it cannot be read.
QVariantMap readInfoDictionary(const QString &bundlePath);

// Tests: act as if the executable lived in `bundlePath` (an empty string means "not in
// a bundle"); std::nullopt returns to the real executable. Drops the cached values.
void setPathForTesting(const std::optional<QString> &bundlePath);

} // namespace MainBundle
