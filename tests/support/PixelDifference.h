#pragma once

class QImage;

// How two pictures of one size differ, pixel by pixel, in any of the four channels (colour
// and alpha as stored in 8 bits).
struct PixelDifference
{
    // The largest difference of one channel anywhere.
    int largest = 0;
    // The share of pixels (0 to 1) with a channel that differs by more than the tolerance.
    double share = 0;

    // Compares `a` and `b` (same size) with `tolerance`; pictures of different sizes differ
    // everywhere.
    static PixelDifference between(const QImage &a, const QImage &b, int tolerance = 0);
};
