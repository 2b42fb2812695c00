/*
 * Holds the box blur to a slow, plain reference, pixel for pixel and with no tolerance. The rows
 * of the table name a picture, a radius and a number of rounds, and both parameterised tests run
 * on every row, once in colour and once with the alpha channel alone. The remaining tests cover a
 * zero radius, a null picture and a source that shares its pixels. Since results must be equal, a
 * change to rounding or edge handling in the blur has to be made in plainBlur too.
 */
#include "pages/BoxBlur.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The blur written out plainly: every output pixel sums its whole box again, reading the
// line as it was before the pass.
QImage plainBlur(const QImage &image, int radius, int rounds)
{
    // With premultiplied colour the four channels can be averaged independently; plain ARGB would
    // let the hidden colour of transparent pixels bleed in.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = result.width();
    const int h = result.height();
    const auto pass = [&](bool across) {
        // This copy shares its pixels with the result until the first scanLine() call below
        // detaches the result. From then on it keeps the line as it was.
        const QImage before = result;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int k = -radius; k <= radius; ++k) {
                    const int sx = across ? x + k : x;
                    const int sy = across ? y : y + k;
                    // Pixels outside the picture add nothing, yet the divisor stays at the full
                    // box length, so edges fade as if the surroundings were transparent. At radius
                    // 1, an end pixel of 255 beside another 255 becomes 510 / 3 = 170.
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                        continue;
                    const quint32 value = reinterpret_cast<const quint32 *>(before.constScanLine(sy))[sx];
                    for (int channel = 0; channel < 4; ++channel)
                        sum[channel] += (value >> (8 * channel)) & 0xff;
                }
                quint32 value = 0;
                // Integer division rounds down in every pass, and the next pass starts from the
                // rounded value. A single pixel of 255 at radius 2 goes 51, 10, 2, 0 over two
                // rounds. Keeping fractions between passes would give other results.
                for (int channel = 0; channel < 4; ++channel)
                    value |= quint32(sum[channel] / (2 * radius + 1)) << (8 * channel);
                reinterpret_cast<quint32 *>(result.scanLine(y))[x] = value;
            }
        }
    };
    // Each round goes across and then down. Because of the rounding in between, other orders
    // needn't give the same pixels.
    for (int round = 0; round < rounds; ++round) {
        pass(true);
        pass(false);
    }
    return result;
}

// Premultiplied noise, so that every channel and every sum is exercised.
QImage noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed gives the same picture on every run, so a failing pixel can be found again.
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = random.bounded(256);
            // The format requires that no colour channel exceeds alpha, which raw random bytes
            // would break.
            line[x]
                = qPremultiply(qRgba(random.bounded(256), random.bounded(256), random.bounded(256), alpha));
        }
    }
    return image;
}

// A caption's shadow: dark text on a transparent ground, as the cells draw it.
QImage captionShadow()
{
    QImage image(QSize(140, 24), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Calculator 计算器"));
    return image;
}

struct BlurRow
{
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char *label;
    // Made when the case runs: text needs the application the test main makes.
    std::function<QImage()> image;
    int radius;
    int rounds = 2;
};

class BoxBlurTest : public ::testing::TestWithParam<BlurRow>
{
};

TEST_P(BoxBlurTest, GivesExactlyThePlainBlur)
{
    const BlurRow &row = GetParam();
    const QImage image = row.image();
    const QImage expected = plainBlur(image, row.radius, row.rounds);
    const QImage actual = BoxBlur::blurred(image, row.radius, row.rounds);
    // Format and size come first, since the loop reads the result at the expected picture's
    // coordinates.
    ASSERT_EQ(actual.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
    }
}

// An alpha-only picture (a shadow's silhouette) stays one, blurred as the alpha channel is.
TEST_P(BoxBlurTest, BlursAnAlphaOnlyPictureAsTheAlphaChannel)
{
    const BlurRow &row = GetParam();
    const QImage image = row.image();
    const QImage expected = plainBlur(image, row.radius, row.rounds);
    const QImage actual
        = BoxBlur::blurred(image.convertToFormat(QImage::Format_Alpha8), row.radius, row.rounds);
    ASSERT_EQ(actual.format(), QImage::Format_Alpha8);
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        // An alpha-only picture holds one byte per pixel, so the line is indexed directly by x.
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.constScanLine(y)[x], qAlpha(expected.pixel(x, y))) << "at " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BoxBlurTest,
    ::testing::Values(BlurRow {"caption_radius1", captionShadow, 1},
        BlurRow {"caption_radius2", captionShadow, 2},
        BlurRow {"noise_radius1", [] { return noise(QSize(37, 19), 1); }, 1},
        BlurRow {"noise_radius3", [] { return noise(QSize(16, 40), 2); }, 3},
        BlurRow {"noise_radius2_three_rounds", [] { return noise(QSize(23, 17), 6); }, 2, 3},
        // Boxes longer than the lines: every pixel's box runs off both ends.
        BlurRow {"narrow_radius4", [] { return noise(QSize(3, 5), 3); }, 4},
        BlurRow {"single_pixel", [] { return noise(QSize(1, 1), 4); }, 2}),
    [](const ::testing::TestParamInfo<BlurRow> &info) { return std::string(info.param.label); });

TEST(BoxBlurEdges, NoRadiusOrNoPictureLeavesThePictureAsItIs)
{
    const QImage picture = noise(QSize(8, 6), 5);
    EXPECT_EQ(BoxBlur::blurred(picture, 0), picture);
    EXPECT_TRUE(BoxBlur::blurred(QImage(), 2).isNull());
}

TEST(BoxBlurEdges, TheBlurredPictureIsACopyTheSourceKeeps)
{
    const QImage picture = captionShadow();
    const QImage kept = picture.copy();
    // Shares its pixels with the first picture, so a blur that wrote in place would change both.
    // The deep copy above is what such a change would be measured against.
    const QImage shared = picture;
    (void)BoxBlur::blurred(shared, 1);
    EXPECT_EQ(picture, kept);
}

} // namespace
