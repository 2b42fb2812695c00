/*
 * Builds and combines 4×4 matrices stored row by row in one array of sixteen. The factories write
 * their entries through fromRows(), operator*() chains two transforms, and map() applies one to a
 * point without dividing by w.
 */
#include "motion/Transform3D.h"

#include <cmath>

Transform3D Transform3D::fromRows(const std::array<double, 16> &entries)
{
    Transform3D transform;
    transform.m_entries = entries;
    return transform;
}

Transform3D Transform3D::translation(double tx, double ty, double tz)
{
    return fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1});
}

Transform3D Transform3D::scale(double sx, double sy, double sz)
{
    return fromRows({sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1});
}

Transform3D Transform3D::rotation(double angle, double x, double y, double z)
{
    // The formula below holds for a unit axis only, so the axis is normalised first. A quarter
    // turn about (0, 0, 1) has c = 0 and s = 1, which takes (1, 0, 0) to (0, 1, 0).
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return {};
    x /= length;
    y /= length;
    z /= length;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1 - c;
    // The transpose of the usual column-vector rotation matrix, since points are rows here.
    return fromRows({t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0, //
        t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0, //
        t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, //
        0, 0, 0, 1});
}

Transform3D Transform3D::perspective(double distance)
{
    // With a distance of 500, a point at z = −500 gets w = 1 + 1 = 2, so the later division shows
    // it at half size.
    return fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1 / distance, 0, 0, 0, 1});
}

Transform3D Transform3D::operator*(const Transform3D &next) const
{
    Transform3D product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m_entries[row * 4 + k] * next.m_entries[k * 4 + column];
            product.m_entries[row * 4 + column] = sum;
        }
    }
    return product;
}

std::array<double, 4> Transform3D::map(double x, double y, double z, double w) const
{
    std::array<double, 4> out {};
    const double in[4] {x, y, z, w};
    for (int column = 0; column < 4; ++column) {
        for (int k = 0; k < 4; ++k)
            out[column] += in[k] * m_entries[k * 4 + column];
    }
    return out;
}
