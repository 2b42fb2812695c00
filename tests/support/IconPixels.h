/*
 * Compares single pixels with expected colours and reports a mismatch as a googletest result that
 * names the point and both colours.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

// Pixel checks for the icon tests: a colour is compared channel by channel, alpha
// included, within a tolerance that absorbs smoothing and lossy formats.
namespace IconPixels {

inline QString describe(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// A difference equal to `tolerance` still passes: with the default 3, an expected red of 100
// accepts 97 to 103. A point outside the image fails with a message of its own before any pixel is
// read.
inline ::testing::AssertionResult near(
    const QImage &image, QPoint point, const QColor &expected, int tolerance = 3)
{
    if (!image.rect().contains(point))
        return ::testing::AssertionFailure()
            << "(" << point.x() << ", " << point.y() << ") lies outside the image";
    const QColor actual = image.pixelColor(point);
    const bool close = std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance
        && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << point.x() << ", " << point.y() << ") is " << describe(actual).toStdString() << ", expected "
        << describe(expected).toStdString();
}

// Unlike near(), this does not check the point, which must lie inside the image.
inline int alphaAt(const QImage &image, QPoint point)
{
    return image.pixelColor(point).alpha();
}

} // namespace IconPixels
