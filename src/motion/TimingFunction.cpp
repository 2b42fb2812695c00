#include "motion/TimingFunction.h"

#include <cmath>

namespace {

// One coordinate of the Bézier curve at parameter s, with the end points at 0 and 1.
double bezier(double s, double p1, double p2)
{
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2)
{
    const double r = 1 - s;
    return 3 * r * r * p1 + 6 * r * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

} // namespace

double TimingFunction::value(double progress) const
{
    if (!(progress > 0))
        return 0;
    if (progress >= 1)
        return 1;
    // x(s) rises monotonically for control points within 0…1: Newton's method finds the
    // parameter quickly where the slope is steep, bisection finishes it where it is flat.
    double s = progress;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(s, m_x1, m_x2) - progress;
        if (std::abs(error) < 1e-12)
            return bezier(s, m_y1, m_y2);
        const double slope = bezierSlope(s, m_x1, m_x2);
        if (std::abs(slope) < 1e-9)
            break;
        s -= error / slope;
        if (s < 0 || s > 1)
            break;
    }
    double low = 0;
    double high = 1;
    s = progress;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(s, m_x1, m_x2);
        if (std::abs(x - progress) < 1e-12)
            break;
        (x < progress ? low : high) = s;
        s = (low + high) / 2;
    }
    return bezier(s, m_y1, m_y2);
}
