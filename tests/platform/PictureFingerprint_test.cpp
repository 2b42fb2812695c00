/*
 * Checks that PictureFingerprint::of gives the same 16 bytes for pictures with the same pixels,
 * and different ones when a pixel, the size or the format differs. The pictures are painted by a
 * formula, so an equal one can be made without sharing memory. A null picture gives an empty
 * fingerprint.
 */
#include "platform/PictureFingerprint.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage picture(QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 59) % 256, (x + y) % 256));
    return image;
}

TEST(PictureFingerprint, EqualPicturesAreAlikeAndAnyDifferenceTellsThemApart)
{
    const QImage original = picture(QSize(64, 48));
    // The same pixels in a picture of its own, not a shared copy.
    EXPECT_EQ(PictureFingerprint::of(original), PictureFingerprint::of(picture(QSize(64, 48))));
    EXPECT_EQ(PictureFingerprint::of(original).size(), 16);
    EXPECT_TRUE(PictureFingerprint::of(QImage()).isEmpty());

    QImage onePixel = original.copy();
    // The formula gives this pixel (27, 213, 110), so black is a real change.
    onePixel.setPixelColor(63, 47, Qt::black);
    QImage oneBit = original.copy();
    oneBit.scanLine(20)[5] ^= 1;
    // The 48 by 64 picture has the same 12,288 bytes in the same order as the original, so only
    // its dimensions can tell the two apart.
    const struct
    {
        const char *name;
        QImage other;
    } rows[] = {
        {"the last pixel changed", onePixel},
        {"one bit of a middle line changed", oneBit},
        {"the same bytes in lines of another length",
            QImage(original.constBits(), 48, 64, 48 * 4, original.format()).copy()},
        {"another format", original.convertToFormat(QImage::Format_RGB32)},
        {"cut shorter", original.copy(0, 0, 64, 47)},
    };
    for (const auto &row : rows)
        EXPECT_NE(PictureFingerprint::of(row.other), PictureFingerprint::of(original)) << row.name;
}

TEST(PictureFingerprint, ThePaddingAtTheEndOfALineIsNotPartOfThePicture)
{
    // Three bytes a pixel: each line of 5 pixels is padded to 16 bytes.
    QImage padded = picture(QSize(5, 4), QImage::Format_RGB888);
    QImage same = padded.copy();
    ASSERT_GT(padded.bytesPerLine(), 15);
    // Pixels fill bytes 0 to 14 of a line, so index 15 is padding; the assertion above keeps this
    // write inside the line.
    for (int y = 0; y < same.height(); ++y)
        same.scanLine(y)[15] = uchar(0xA5 + y);
    EXPECT_EQ(PictureFingerprint::of(same), PictureFingerprint::of(padded));
}

} // namespace
