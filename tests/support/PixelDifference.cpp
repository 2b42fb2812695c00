/*
 * Walks two pictures in step and reduces their channel differences to one worst value and one
 * share of differing pixels.
 */
#include "support/PixelDifference.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

PixelDifference PixelDifference::between(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return {255, 1};
    if (a.isNull())
        return {};
    PixelDifference difference;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            difference.largest = std::max(difference.largest, most);
            differing += most > tolerance;
        }
    }
    // Widened to 64 bits before multiplying, so that a large picture cannot overflow int; 3
    // differing pixels in a 4 by 3 picture give 0.25.
    difference.share = double(differing) / (qint64(a.width()) * a.height());
    return difference;
}
