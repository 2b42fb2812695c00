#pragma once

#include "platform/DeferredPicture.h"

#include <QString>

// The icon a file manager shows for the program's bundle folder: a PNG inside the bundle,
// named by the folder's GIO metadata attribute "metadata::custom-icon" (which Nautilus
// and other GIO file managers read). The metadata is kept by the gvfs metadata daemon;
// a desktop without it has no file manager that could show the icon, so there the PNG
// alone is the whole write.
namespace BundleFileIcon {

// <bundle>/Contents/Resources/BundleIcon.png.
QString iconFile(const QString &bundle);

// Writes `picture` as iconFile(bundle) (atomically, creating Contents/Resources) and points
// the bundle folder's "metadata::custom-icon" at it. A file that holds a picture of the
// same name already is kept, and the picture is not drawn. False when the picture is null,
// the file cannot be written or the attribute cannot be set (the reason is logged); true
// after the file was written when the desktop keeps no file metadata at all (the
// attribute is not supported), since nothing could record the icon there.
bool write(const DeferredPicture &picture, const QString &bundle);

// The custom-icon attribute of `path` as set, or empty when it has none or it cannot be
// read.
QString customIconAttribute(const QString &path);

// Whether this user may write the file icon into `bundle`: the folder that receives the
// PNG (Contents/Resources, else the bundle itself when it has none yet) is writable.
bool userCanWrite(const QString &bundle);

} // namespace BundleFileIcon
