#pragma once

#include "shell/PinchContact.h"

#include <QList>

#include <cmath>

// Hands of fingers for the pinch recognition's tests.
namespace PinchHands {

// `fingers` fingers evenly on a circle around (`x`, `y`), ids from `firstId`, placed so that
// their mean distance over all pairs is `spread`.
inline QList<PinchContact> hand(
    int fingers, double spread, double x = 0.5, double y = 0.5, qint32 firstId = 1)
{
    QList<PinchContact> unit;
    for (int i = 0; i < fingers; ++i) {
        const double angle = 2 * M_PI * i / fingers;
        unit.append({firstId + i, std::cos(angle), std::sin(angle)});
    }
    double total = 0;
    int pairs = 0;
    for (int i = 0; i < fingers; ++i) {
        for (int j = i + 1; j < fingers; ++j) {
            total += std::hypot(unit[i].x - unit[j].x, unit[i].y - unit[j].y);
            ++pairs;
        }
    }
    const double scale = pairs ? spread / (total / pairs) : 0;
    QList<PinchContact> result;
    for (const PinchContact &finger : unit)
        result.append({finger.id, x + finger.x * scale, y + finger.y * scale});
    return result;
}

} // namespace PinchHands
