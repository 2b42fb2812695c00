#include "motion/ProjectiveTransform.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

struct CornerRow
{
    const char *label;
    Transform3D transform;
    QPointF point;
    QPointF mapped;
};

// A 200 × 100 layer at (0, 0) in widget coordinates, transformed about its centre.
TEST(ProjectiveTransform, MapsLayerCornersInWidgetCoordinates)
{
    const QPointF anchor(100, 50);
    const CornerRow rows[] = {
        {"identity", Transform3D(), {0, 0}, {0, 0}},
        // The design's y points up: a positive y translation moves up on screen.
        {"translation up", Transform3D::translation(10, 20, 0), {0, 0}, {10, -20}},
        // A positive angle about z turns counter-clockwise on screen: the right edge's
        // middle goes to the top.
        {"quarter turn about z", Transform3D::rotation(pi / 2, 0, 0, 1), {200, 50}, {100, -50}},
        {"quarter turn about z, top left", Transform3D::rotation(pi / 2, 0, 0, 1), {0, 0}, {50, 150}},
        // Pushed back by the viewing distance, the layer looks half as large.
        {"pushed back", Transform3D::translation(0, 0, -400) * Transform3D::perspective(400), {0, 0},
            {50, 25}},
        {"pushed back, bottom right", Transform3D::translation(0, 0, -400) * Transform3D::perspective(400),
            {200, 100}, {150, 75}},
        // Turned 60° about the vertical axis, seen from 400 points: the right edge goes back
        // (smaller, toward the centre), the left edge comes forward (larger).
        {"turned about y, right edge", Transform3D::rotation(pi / 3, 0, 1, 0) * Transform3D::perspective(400),
            {200, 0},
            {100 + 50 / (1 + 100 * std::sin(pi / 3) / 400), 50 - 50 / (1 + 100 * std::sin(pi / 3) / 400)}},
        {"turned about y, left edge", Transform3D::rotation(pi / 3, 0, 1, 0) * Transform3D::perspective(400),
            {0, 100},
            {100 - 50 / (1 - 100 * std::sin(pi / 3) / 400), 50 + 50 / (1 - 100 * std::sin(pi / 3) / 400)}},
    };
    for (const CornerRow &row : rows) {
        SCOPED_TRACE(row.label);
        const QPointF mapped = ProjectiveTransform::toQTransform(row.transform, anchor).map(row.point);
        EXPECT_NEAR(mapped.x(), row.mapped.x(), 1e-9);
        EXPECT_NEAR(mapped.y(), row.mapped.y(), 1e-9);
    }
}

TEST(ProjectiveTransform, ProductsApplyTheLeftFactorFirst)
{
    const Transform3D turn = Transform3D::rotation(pi / 2, 0, 0, 1);
    const Transform3D shift = Transform3D::translation(10, 0, 0);
    const auto shiftedThenTurned = (shift * turn).map(0, 0, 0);
    const auto turnedThenShifted = (turn * shift).map(0, 0, 0);
    EXPECT_NEAR(shiftedThenTurned[0], 0, 1e-12);
    EXPECT_NEAR(shiftedThenTurned[1], 10, 1e-12);
    EXPECT_NEAR(turnedThenShifted[0], 10, 1e-12);
    EXPECT_NEAR(turnedThenShifted[1], 0, 1e-12);
    EXPECT_DOUBLE_EQ(Transform3D::perspective(500).at(3, 4), -1.0 / 500);
}

// Qt's own turn about its y axis runs the other way round: the design's angle θ is Qt's −θ.
TEST(ProjectiveTransform, TurnsAboutTheVerticalAxisOppositeToQt)
{
    const double degrees = 35;
    const QTransform ours = ProjectiveTransform::toQTransform(
        Transform3D::rotation(degrees * pi / 180, 0, 1, 0) * Transform3D::perspective(1024), QPointF());
    const QTransform qt = QTransform().rotate(-degrees, Qt::YAxis);
    for (const QPointF corner :
        {QPointF(-300, -200), QPointF(300, -200), QPointF(300, 200), QPointF(-300, 200)}) {
        EXPECT_NEAR(ours.map(corner).x(), qt.map(corner).x(), 1e-6);
        EXPECT_NEAR(ours.map(corner).y(), qt.map(corner).y(), 1e-6);
    }
}

struct FacingRow
{
    const char *label;
    Transform3D transform;
    bool front;
};

TEST(ProjectiveTransform, DrawsOnlyFacesTurnedTowardTheViewer)
{
    const Transform3D eye = Transform3D::perspective(500);
    const FacingRow rows[] = {
        {"flat", Transform3D(), true},
        {"turned about z", Transform3D::rotation(2.5, 0, 0, 1), true},
        {"turned 60° about y", Transform3D::rotation(pi / 3, 0, 1, 0) * eye, true},
        {"turned −80° about x", Transform3D::rotation(-4 * pi / 9, 1, 0, 0) * eye, true},
        {"edge-on", Transform3D::rotation(pi / 2, 0, 1, 0) * eye, false},
        {"turned 120° about y", Transform3D::rotation(2 * pi / 3, 0, 1, 0) * eye, false},
        {"back side", Transform3D::rotation(pi, 0, 1, 0), false},
        {"mirrored", Transform3D::scale(-1, 1), false},
        // Turned only 70°, but moved so far aside that the eye sees its back.
        {"seen from behind",
            Transform3D::rotation(-7 * pi / 18, 0, 1, 0) * Transform3D::translation(-500, 0, 0) * eye, false},
    };
    for (const FacingRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(ProjectiveTransform::showsFront(row.transform), row.front);
    }
}

} // namespace
