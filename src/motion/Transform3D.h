#pragma once

#include <array>

// A 4×4 transform of 3-D points in the row-vector order of the launcher's layer geometry:
// a point (x, y, z, 1) is multiplied by the matrix on its right, so in a product A·B the
// left factor acts first. Entries are named m11 … m44 by row and column; m41, m42, m43
// hold the translation and m34 the perspective term (−1 / the viewing distance). The axes
// are those of the design: x to the right, y up, z toward the viewer.
class Transform3D
{
public:
    // The identity.
    constexpr Transform3D() = default;

    // The matrix with these sixteen entries, row by row (m11, m12, m13, m14, m21, …).
    static Transform3D fromRows(const std::array<double, 16> &entries);
    static Transform3D translation(double tx, double ty, double tz);
    static Transform3D scale(double sx, double sy, double sz = 1);
    // A rotation by `angle` radians about the axis (x, y, z), counter-clockwise when the
    // axis points at the viewer (right-handed). A zero axis gives the identity.
    static Transform3D rotation(double angle, double x, double y, double z);
    // The identity with m34 = −1 / distance: points farther back (negative z) look smaller,
    // seen from `distance` (above 0) in front of the plane z = 0.
    static Transform3D perspective(double distance);

    // The entry in `row` and `column`, both 1 … 4 (at(3, 4) is m34).
    double at(int row, int column) const { return m_entries[(row - 1) * 4 + (column - 1)]; }
    const std::array<double, 16> &entries() const { return m_entries; }

    // This transform followed by `next` (the matrix product this · next).
    Transform3D operator*(const Transform3D &next) const;

    // The point (x, y, z, w) multiplied by the matrix, as (x′, y′, z′, w′) before the
    // division by w′.
    std::array<double, 4> map(double x, double y, double z, double w = 1) const;

    bool operator==(const Transform3D &) const = default;

private:
    std::array<double, 16> m_entries {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
