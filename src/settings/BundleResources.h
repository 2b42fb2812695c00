#pragma once

#include <QImage>
#include <QString>

// Named files in an application bundle's Contents/Resources folder, as the program's own
// artwork is looked up: by a name and an extension.
namespace BundleResources {

// <bundle>/Contents/Resources/<name>.<extension> when that is an existing file; empty
// otherwise, and for an empty bundle path (the program runs outside a bundle).
QString path(const QString &bundle, const QString &name, const QString &extension);

// The resource decoded; for a file with several sizes (.icns) the largest one. Null when
// the resource is missing or does not decode.
QImage image(const QString &bundle, const QString &name, const QString &extension);

} // namespace BundleResources
