#pragma once

#include <QImage>
#include <QString>

#include <optional>

class IconTheme;

// The picture of an application as the desktop knows it, decoded as a QImage so that it
// can be loaded on any thread.
//
// An `.app` bundle shows Contents/Resources/<CFBundleIconFile> of its Info.plist (an .icns
// through IcnsDirectory, or a PNG); a desktop entry shows its Icon= (a file or
// a theme icon); anything else, and every failure, shows the generic application icon.
namespace ApplicationIcon {

// The icon of the application at `path`, at least `pixelSize` wide where the source has
// such a size (it is not scaled here); never null.
QImage forPath(const QString &path, int pixelSize, const IconTheme &theme);
// The same with the desktop's icon theme.
QImage forPath(const QString &path, int pixelSize);

// The file forPath() reads the icon of the application at `path` from; empty when it has
// none (it shows the generic icon then, as it does when the file cannot be decoded).
QString iconFile(const QString &path, int pixelSize, const IconTheme &theme);
QString iconFile(const QString &path, int pixelSize);

// The icon file named by the bundle's Info.plist, inside Contents/Resources; nullopt when
// the key is absent, not a plain file name, or names no existing file.
std::optional<QString> bundleIconFile(const QString &bundlePath);

// The Icon= value of a desktop entry resolved to a file: an absolute path as it stands,
// a theme icon name through `theme`. Empty when there is none.
QString desktopEntryIconFile(const QString &entryPath, int pixelSize, const IconTheme &theme);

// Decodes an image file. For a file with several images (.icns, .ico) it takes the smallest
// one at least `pixelSize` wide, else the largest; a scalable image is rendered at
// `pixelSize`. Null when the file cannot be decoded, also for an .icns that IcnsDirectory
// does not trust.
QImage readImageFile(const QString &file, int pixelSize);

// `image` drawn into a transparent square of `pixelSize`, scaled smoothly to fit and
// centred, as the grid shows every icon at one size; premultiplied, the format the screen
// draws from. A picture handed over whole (moved) is converted in place.
QImage fitted(QImage image, int pixelSize);

// The icon drawn when an application has none: a rounded tile with a window glyph.
QImage generic(int pixelSize);

} // namespace ApplicationIcon
