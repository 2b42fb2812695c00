#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers for tests that build fixture folders.

// Writes `data` to `path`, creating missing folders; false when that fails.
bool writeFixtureFile(const QString &path, const QByteArray &data);

// The whole file, or empty when it cannot be read.
QByteArray readFixtureFile(const QString &path);

// Builds <root>/<name>/Contents/{Info.plist, MacOS/tilvane} with the given Info.plist
// bytes and returns the bundle's path.
QString makeFakeBundle(const QString &root, const QString &name, const QByteArray &infoPlist);
