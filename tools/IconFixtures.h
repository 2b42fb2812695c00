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

} // namespace IconFixtures
