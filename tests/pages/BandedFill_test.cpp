#include "pages/BandedFill.h"
#include "support/PixelDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

QPainterPath roundedSquare(double side, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    return path;
}

QPainterPath ellipse(QSizeF size)
{
    QPainterPath path;
    path.addEllipse(QRectF(QPointF(0, 0), size));
    return path;
}

struct ShapeRow
{
    const char *label;
    QPainterPath path;
    double angle; // radians, about the shape's middle
    double scale;
    QPointF middle; // where the shape's middle lands, in device pixels
    QColor colour;
    double opacity = 1;
};

const QColor kOpaque(200, 60, 30);
const QColor kMaterial(28, 28, 30, 214);

// Upright, and turned every way a page turn turns a folder, at the sizes a folder is drawn:
// nearly level (an edge along a single row), slightly, half way, past a quarter, upside down.
const ShapeRow kShapes[] = {
    {"upright", roundedSquare(118, 27.14), 0, 1, QPointF(150.3, 149.6), kMaterial},
    {"upright_hovered", roundedSquare(118, 27.14), 0, 1.08, QPointF(150.5, 150.25), kOpaque},
    {"upright_at_twice_the_pixels", roundedSquare(118, 27.14), 0, 2, QPointF(250.35, 249.8), kMaterial, 0.7},
    {"upright_ellipse", ellipse(QSizeF(170, 90)), 0, 1, QPointF(150.1, 160.35), kOpaque},
    // A corner on the boundary between two rows, where a band may be cut through it.
    {"upright_corner_on_a_whole_row", roundedSquare(118, 27.25), 0, 1, QPointF(150.3, 181.75), kOpaque},
    {"folder_nearly_level", roundedSquare(118, 27.14), 0.0006, 1, QPointF(150.3, 149.6), kOpaque},
    {"folder_slightly_turned", roundedSquare(118, 27.14), 0.035, 1, QPointF(150.55, 150.2), kMaterial},
    {"folder_eighth_turn", roundedSquare(118, 27.14), std::numbers::pi / 4, 1, QPointF(151.7, 148.1),
        kOpaque},
    {"folder_past_a_quarter", roundedSquare(118, 27.14), 1.9, 1.08, QPointF(149.25, 150.9), kMaterial, 0.6},
    {"folder_upside_down", roundedSquare(118, 27.14), -3.1, 1, QPointF(150, 150), kOpaque},
    {"folder_at_twice_the_pixels", roundedSquare(118, 27.14), 0.7, 2, QPointF(250.5, 249.75), kMaterial},
    {"small_folder", roundedSquare(40, 9.2), -0.5, 1, QPointF(60.4, 70.8), kOpaque},
    {"ellipse", ellipse(QSizeF(170, 90)), 2.6, 1, QPointF(150.1, 160.35), kOpaque},
};

class BandedFillTest : public ::testing::TestWithParam<ShapeRow>
{
protected:
    // The shape drawn onto a transparent picture with `fill`, in the row's placement.
    template <typename Fill> static QImage drawn(const ShapeRow &row, Fill &&fill)
    {
        QImage image(QSize(500, 500), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(row.opacity);
        const QPointF centre = row.path.boundingRect().center();
        painter.translate(row.middle);
        painter.rotate(row.angle * 180 / std::numbers::pi);
        painter.scale(row.scale, row.scale);
        painter.translate(-centre);
        fill(painter);
        return image;
    }

    static double deviceScale(const QPainter &painter)
    {
        return std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12());
    }
};

// The engine's own flattening of the curves: filling the outline whole is filling the path.
TEST_P(BandedFillTest, TheEngineOutlineFillsAsThePath)
{
    const ShapeRow &row = GetParam();
    const QImage path = drawn(row, [&](QPainter &painter) { painter.fillPath(row.path, row.colour); });
    const QImage outline = drawn(row, [&](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(row.colour);
        painter.drawPolygon(BandedFill::engineOutline(row.path, deviceScale(painter)));
    });
    EXPECT_EQ(PixelDifference::between(outline, path).largest, 0);
}

// Band by band, a pixel takes the coverage of the whole fill, up to where a band's edge cuts
// the outline: the cut point is kept to 1/64 of a pixel, the engine's own crossing of that row
// to 1/256, which moves the edge by 1/128 of a pixel at most (two levels of 255 in an edge
// pixel's coverage), and each fill rounds its crossings and its coverage on its own (a level
// or so more). An outline off by an eighth of a pixel moves edge pixels by tens of levels.
TEST_P(BandedFillTest, BandsFillAsTheWholePath)
{
    const ShapeRow &row = GetParam();
    const QImage whole = drawn(row, [&](QPainter &painter) { painter.fillPath(row.path, row.colour); });
    const QImage banded = drawn(row, [&](QPainter &painter) {
        BandedFill::fill(painter, BandedFill::engineOutline(row.path, deviceScale(painter)), row.colour);
    });
    // Upright, the bands meet along vertical edges and their columns along level ones, which
    // keeps every point of the outline where it was.
    if (row.angle == 0) {
        EXPECT_EQ(PixelDifference::between(banded, whole).largest, 0);
        return;
    }
    EXPECT_LE(PixelDifference::between(banded, whole).largest, 5);
    // Most edge pixels come out exactly, nearly all within a level or two.
    EXPECT_LT(PixelDifference::between(banded, whole, 2).share, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Turned, BandedFillTest, ::testing::ValuesIn(kShapes),
    [](const ::testing::TestParamInfo<ShapeRow> &info) { return std::string(info.param.label); });

} // namespace
