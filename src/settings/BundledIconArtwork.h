#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The artwork files of the program's bundle (Contents/Resources), drawn here so that the
// build makes them and no picture is kept in the sources:
//   VantorCorvel{Light,Dark}.png     the brand's icon, 1024 × 1024, edge to edge
//   VantorNative{Light,Dark}.png     the native-style icon, 1024 × 1024, edge to edge
//   VantorNative15{Light,Dark}.icns  the older native-style icon, 16 to 1024 pixels, with
//                                    the platform's margin around its body
//   AppIcon.icns                     the generic application icon, 16 to 1024 pixels
// The PNG artworks fill their square because ApplicationIconArtwork::make draws them
// into its own inset rectangle; the .icns files are used as they stand.
namespace BundledIconArtwork {

// One file of the Resources folder.
struct Resource
{
    QString fileName; // "VantorCorvelLight.png"
    QByteArray data; // the file's bytes
};

// Every artwork file, drawn and encoded.
QList<Resource> resources();

// Writes resources() into `folder` (which must exist), each file atomically. Throws
// FileError when one cannot be written.
void writeResources(const QString &folder);

// The pictures behind the files, drawn at `side` pixels.
QImage corvel(bool dark, int side);
QImage native(bool dark, int side);
QImage native15(bool dark, int side);

// An .icns file holding one PNG entry per image; each image must be 16, 32, 64, 128, 256,
// 512 or 1024 pixels square (other sizes are left out).
QByteArray icns(const QList<QImage> &images);

} // namespace BundledIconArtwork
