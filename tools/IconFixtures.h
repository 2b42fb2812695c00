#pragma once

#include "platform/PropertyList.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

// Icon files and application bundles with icons, for tests and benchmarks.
namespace IconFixtures {

// A square image of one colour.
QImage solid(int size, const QColor &color);
QByteArray png(const QImage &image);

// An .icns file holding one PNG entry per image, with the entry types of their sizes
// (16, 32, 64, 128, 256, 512 or 1024 pixels wide), in the order given.
QByteArray icns(const QList<QImage> &images);

// Writes `data` to `path`, creating the folders on the way; false on failure.
bool writeFile(const QString &path, const QByteArray &data);

// Creates `<folder>/<name>.app` with Contents/Info.plist holding `info` in `format` and
// each of `resources` (file name → contents) in Contents/Resources. Returns the bundle path.
QString makeBundle(const QString &folder, const QString &name, const QVariantMap &info,
    PropertyList::Format format, const QList<QPair<QString, QByteArray>> &resources);

} // namespace IconFixtures
