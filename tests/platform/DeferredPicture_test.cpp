/*
 * Checks a picture that is drawn only when its pixels are needed, and then once for all of its
 * copies. Drawing functions that count their calls show when the work happens, and exact pixel
 * comparison shows which source a scaled copy came from. The tests also cover pictures given as
 * finished images, null pictures, and smaller copies offered in advance to spare the drawing.
 */
#include "platform/DeferredPicture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A picture with soft edges and a gradient, so that scaling it from another size shows.
QImage artwork(int side, const QColor &colour)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this the corners outside the ellipse
    // would differ from one call to the next and equal pictures would not compare equal.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, side, side);
    fill.setColorAt(0, colour);
    fill.setColorAt(1, colour.darker(200));
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    // A margin of a tenth is left on each side: with a side of 512 the ellipse runs from 51.2 to
    // 460.8, so its edges fall between pixels and are smoothed.
    painter.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    return image;
}

QImage fittedInto(const QImage &image, int side)
{
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TEST(DeferredPicture, IsDrawnOnceAndOnlyWhenItsPixelsAreAskedForByAnyCopy)
{
    int draws = 0;
    const QImage drawn = artwork(512, Qt::red);
    const DeferredPicture picture(QStringLiteral("red circle"), [&] {
        ++draws;
        return drawn;
    });
    // The copy is made before anything is drawn. Asking it for the pixels must then mark the
    // original as drawn too, which shows that both share one state.
    const DeferredPicture copy = picture;
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(copy.name(), QStringLiteral("red circle"));
    EXPECT_EQ(draws, 0);

    EXPECT_EQ(copy.image(), drawn);
    EXPECT_TRUE(picture.isDrawn());
    EXPECT_EQ(picture.image(), drawn);
    EXPECT_EQ(picture.scaledToFit(64), fittedInto(drawn, 64));
    EXPECT_EQ(draws, 1);
}

TEST(DeferredPicture, APictureAtHandIsNamedByItsPixels)
{
    const QImage red = artwork(64, Qt::red);
    const DeferredPicture given(red);
    EXPECT_TRUE(given.isDrawn());
    EXPECT_EQ(given.image(), red);
    // This image is built anew with the same pixels, so equal names show that the name depends on
    // content and not on which image object was passed.
    EXPECT_EQ(given.name(), DeferredPicture(artwork(64, Qt::red)).name());
    EXPECT_NE(given.name(), DeferredPicture(artwork(64, Qt::blue)).name());
    EXPECT_NE(given.name(), DeferredPicture(artwork(65, Qt::red)).name());

    for (const DeferredPicture &null : {DeferredPicture(), DeferredPicture(QImage())}) {
        EXPECT_TRUE(null.isNull());
        EXPECT_TRUE(null.name().isEmpty());
        EXPECT_TRUE(null.image().isNull());
        EXPECT_TRUE(null.scaledToFit(16).isNull());
    }
}

TEST(DeferredPicture, SmallerCopiesComeFromAnOfferedCopyWhileThePictureIsNotDrawn)
{
    const QImage whole = artwork(1024, QColor(40, 120, 220));
    const QImage offered = fittedInto(whole, 256);
    // The expected image tells the source apart: 64 pixels made from the 256-pixel copy are scaled
    // twice, while those made from the whole picture are scaled once. A request for 2048 gives the
    // picture at its own 1024 pixels, as it is not enlarged.
    const struct
    {
        const char *name;
        int side;
        bool drawFirst;
        bool drawn; // whether asking for the copy drew the picture
        QImage expected;
    } rows[] = {
        {"the size of the copy", 256, false, false, offered},
        {"smaller than the copy", 64, false, false, fittedInto(offered, 64)},
        {"larger than the copy", 512, false, true, fittedInto(whole, 512)},
        {"larger than the picture", 2048, false, true, whole},
        {"after the picture was drawn", 64, true, true, fittedInto(whole, 64)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int draws = 0;
        const DeferredPicture picture(QStringLiteral("blue circle"), [&] {
            ++draws;
            return whole;
        });
        // Once the picture is drawn, the copy offered afterwards must be ignored in favour of the
        // full picture, even for a size that the copy could serve.
        if (row.drawFirst)
            picture.image();
        // The copy as a PNG file gives it back: straight alpha.
        picture.offerCopy(offered.convertToFormat(QImage::Format_ARGB32));
        const QImage copy = picture.scaledToFit(row.side);
        EXPECT_EQ(draws > 0, row.drawn);
        EXPECT_EQ(copy.size(), row.expected.size());
        // Images in different formats do not compare equal, so both sides are brought to one
        // format and only the pixels count.
        EXPECT_EQ(copy.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            row.expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

} // namespace
