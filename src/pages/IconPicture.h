#pragma once

#include "pages/IconCellMetrics.h"

#include <QPixmap>
#include <QRectF>

// A picture ready to draw in an icon cell: the pixmap, and the part of it that is visible
// (unit coordinates, origin bottom-left), measured once when the picture was made so that
// the cell never scans pixels while it lays out.
struct IconPicture
{
    QPixmap pixmap;
    QRectF artwork = IconCellMetrics::kDefaultArtwork;

    // A picture of `pixmap`, measuring its visible part now (main thread).
    static IconPicture measuring(const QPixmap &pixmap)
    {
        return {pixmap, IconCellMetrics::artworkBounds(pixmap.toImage())};
    }
};
