#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// File helpers for the fixtures that tests, benchmarks and tools build.

// Writes `data` to `path`, creating missing folders, then adds `extra` to the file's
// permissions; false when any of that fails.
bool writeFixtureFile(const QString &path, const QByteArray &data, QFile::Permissions extra = {});

// The whole file, or empty when it cannot be read.
QByteArray readFixtureFile(const QString &path);

// Builds <root>/<name>/Contents/{Info.plist, MacOS/tilvane} with the given Info.plist
// bytes and returns the bundle's path.
QString makeFakeBundle(const QString &root, const QString &name, const QByteArray &infoPlist);
