#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

// Icon images and files, for tests and benchmarks. Bundles that hold them are written by
// SampleApps::writeBundle.
namespace IconFixtures {

// A square image of one colour.
QImage solid(int size, const QColor &color);
QByteArray png(const QImage &image);

// An .icns file holding one PNG entry per image, with the entry types of their sizes
// (16, 32, 64, 128, 256, 512 or 1024 pixels wide), in the order given.
QByteArray icns(const QList<QImage> &images);

// One entry of an .icns file: its four-letter type and its data.
struct IcnsEntry
{
    QByteArray type;
    QByteArray data;
};
// An .icns file of `entries` in the order given, every length as the format has it.
QByteArray icnsFile(const QList<IcnsEntry> &entries);

// The run-length entry data of `image` (16, 32, 48 or 128 pixels square) as the types
// is32, il32, ih32 and it32 hold it: the red, green and blue planes, each as runs of equal
// bytes where there are three or more, else as bytes taken as they are. The largest type's
// four leading zero bytes are not included.
QByteArray runLength(const QImage &image);
// A 202-byte .icns found by fuzzing. Its header declares 181 bytes; behind them an "ic07"
// entry declares 268 MB, and its two PNG entries declare sizes beyond the format's
// (16777215 × 4294967167 and 4 × 1536) with no picture data to match.
QByteArray fuzzedIcns();

// The 8-bit mask entry data of `image`: its alpha, one byte per pixel.
QByteArray alphaMask(const QImage &image);

} // namespace IconFixtures
