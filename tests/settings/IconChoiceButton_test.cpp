/*
 * Checks how an icon choice tile is drawn and where it can be clicked, by grabbing the widget and
 * comparing single pixels. The fixture gives the host a black background and a fixed accent, and
 * overBlack() works out the colour that a translucent fill must give on it. Sample points come
 * from the same IconChoiceMetrics functions that describe the layout, in the button's own
 * coordinates. makeChoice() fixes the width at 240, and the tests' rectangles rely on that number.
 */
#include "IconFixtures.h"
#include "settings/IconChoiceButton.h"
#include "settings/IconChoiceMetrics.h"
#include "views/GlassMaterial.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace IconChoiceMetrics;

// A choice on a black backing with the dark glass palette and a known accent colour, so
// that every drawn part has a colour that can be predicted.
class IconChoiceButtonTest : public ::testing::Test
{
protected:
    IconChoiceButtonTest()
    {
        QPalette palette = GlassMaterial::darkPalette();
        palette.setColor(QPalette::Highlight, kAccent);
        // The buttons are children of the host and inherit this palette, including the accent.
        m_host.setPalette(palette);
        m_host.setAutoFillBackground(true);
        QPalette black = m_host.palette();
        // Black adds nothing to a translucent colour laid over it, so an expected pixel is simply
        // the colour scaled by its opacity.
        black.setColor(QPalette::Window, Qt::black);
        m_host.setPalette(black);
        m_host.resize(260, 80);
    }

    IconChoiceButton *makeChoice(const QString &title, AppIconStyle style)
    {
        // The host is the parent and deletes the button, so the tests do not.
        auto *button = new IconChoiceButton(title, style, &m_host);
        button->setGeometry(10, 10, 240, int(choiceHeight()));
        return button;
    }

    QImage grab(IconChoiceButton *button)
    {
        // Format_RGB32 has no alpha, so pixels compare as plain colours.
        return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static bool near(const QColor &actual, const QColor &expected, int tolerance = 3)
    {
        // The tolerance holds for each channel on its own and takes up rounding in blending and
        // scaling.
        return std::abs(actual.red() - expected.red()) <= tolerance
            && std::abs(actual.green() - expected.green()) <= tolerance
            && std::abs(actual.blue() - expected.blue()) <= tolerance;
    }

    // `colour` at `opacity` over black, as painted with 8-bit alpha.
    static QColor overBlack(const QColor &colour, qreal opacity)
    {
        // The opacity is first rounded to a step of 1/255. For example 0.5 gives 127.5, rounded to
        // 128, so a channel of 255 comes out as 128 and not 127.
        const double alpha = std::round(opacity * 255) / 255;
        return QColor::fromRgbF(
            float(colour.redF() * alpha), float(colour.greenF() * alpha), float(colour.blueF() * alpha));
    }

    // Members are initialised before the constructor body runs, so the accent is ready there
    // although it is declared down here.
    const QColor kAccent = QColor(255, 64, 0);
    QWidget m_host;
};

TEST_F(IconChoiceButtonTest, AChosenChoiceTurnsToTheAccentAndCarriesTheCheckMark)
{
    IconChoiceButton *choice = makeChoice(QStringLiteral("Corvel版"), AppIconStyle::Corvel);
    // One flat green, so the thumbnail has the same colour inside however it is scaled.
    choice->setThumbnail(IconFixtures::solid(100, QColor(0, 200, 0)));
    const QRectF box(0, 0, 240, choiceHeight());
    const QPoint background(120, 3); // above the title, inside the rounded tile
    const QPoint mark = checkmarkRect(box).center().toPoint() + QPoint(0, 5); // on the disc, under the tick

    QImage plain = grab(choice);
    EXPECT_TRUE(near(plain.pixelColor(background), overBlack(Qt::white, kFillOpacity)))
        << plain.pixelColor(background).name().toStdString();
    // Before the selection the place of the check mark shows the bare fill, which proves that the
    // mark seen later comes from setSelected().
    EXPECT_TRUE(near(plain.pixelColor(mark), overBlack(Qt::white, kFillOpacity)));

    choice->setSelected(true);
    QImage chosen = grab(choice);
    EXPECT_TRUE(near(chosen.pixelColor(background), overBlack(kAccent, kSelectedFillOpacity)))
        << chosen.pixelColor(background).name().toStdString();
    // The disc is compared with the accent at full strength, while the tile around it has the
    // accent at kSelectedFillOpacity.
    EXPECT_TRUE(near(chosen.pixelColor(mark), kAccent, 8)) << chosen.pixelColor(mark).name().toStdString();
    // The thumbnail sits at the leading inset, its corners rounded off.
    const QRectF thumbnail = thumbnailRect(box);
    EXPECT_TRUE(near(chosen.pixelColor(thumbnail.center().toPoint()), QColor(0, 200, 0)));
    // Here the wide tolerance makes the check stricter: the corner pixel must differ from the
    // green by more than 40 in some channel.
    EXPECT_FALSE(near(chosen.pixelColor(thumbnail.topLeft().toPoint()), QColor(0, 200, 0), 40))
        << chosen.pixelColor(thumbnail.topLeft().toPoint()).name().toStdString();
    // The tile's own corners stay clear of its background.
    EXPECT_TRUE(near(chosen.pixelColor(0, 0), Qt::black));
}

TEST_F(IconChoiceButtonTest, ACustomChoiceWithoutPictureShowsADashedOutlineAndOthersNothing)
{
    IconChoiceButton *custom = makeChoice(QStringLiteral("自定义"), AppIconStyle::Custom);
    IconChoiceButton *native = makeChoice(QStringLiteral("原生版15"), AppIconStyle::Native15);
    EXPECT_TRUE(custom->showsThumbnailPlace());
    // A style other than Custom reserves no room until it has a picture.
    EXPECT_FALSE(native->showsThumbnailPlace());

    const QRectF thumbnail = thumbnailRect(QRectF(0, 0, 240, choiceHeight()));
    const QImage picture = grab(custom);
    // Along the outline's straight left edge, dashes alternate with gaps.
    int dashes = 0;
    int gaps = 0;
    const QColor fill = overBlack(Qt::white, kFillOpacity);
    // The scan leaves out the corner radius at both ends, where the outline bends away from this
    // pixel column.
    for (int y = int(thumbnail.top() + kThumbnailRadius); y < int(thumbnail.bottom() - kThumbnailRadius);
         ++y) {
        const QColor colour = picture.pixelColor(int(thumbnail.left()), y);
        (near(colour, fill, 6) ? gaps : dashes) += 1;
    }
    // A solid line would give no gaps and a missing outline no dashes, so both counts are needed.
    EXPECT_GT(dashes, 6);
    EXPECT_GT(gaps, 6);
    EXPECT_TRUE(near(picture.pixelColor(thumbnail.center().toPoint()), fill));

    // Without the place for a thumbnail the title starts at the inset: the row is narrower.
    const int bare = native->minimumSizeHint().width();
    // A picture opens the place for any style used here; the outline was just for the custom
    // choice without one.
    native->setThumbnail(IconFixtures::solid(10, Qt::red));
    EXPECT_TRUE(native->showsThumbnailPlace());
    // The row grows by the thumbnail and the spacing after it. One pixel of slack allows for a
    // hint in whole pixels.
    EXPECT_NEAR(native->minimumSizeHint().width(), bare + kThumbnailSide + kContentSpacing, 1);
}

TEST_F(IconChoiceButtonTest, OnlyTheRoundedTileTakesClicks)
{
    IconChoiceButton *choice = makeChoice(QStringLiteral("原生版26+"), AppIconStyle::Default);
    EXPECT_EQ(choice->accessibleName(), QStringLiteral("应用图标：原生版26+"));
    m_host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    QSignalSpy clicks(choice, &QAbstractButton::clicked);
    // This point is inside the widget's rectangle but outside the rounded corner, so the click
    // must be lost.
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(120, 4));
    EXPECT_EQ(clicks.count(), 1);
    // At x = kCornerRadius the top edge has become straight, so a point 1 below it is inside. The
    // point half a pixel in from the bottom right corner falls outside the curve.
    EXPECT_TRUE(choiceContains(QSizeF(240, choiceHeight()), QPointF(kCornerRadius, 1)));
    EXPECT_FALSE(choiceContains(QSizeF(240, choiceHeight()), QPointF(239.5, choiceHeight() - 0.5)));
}

} // namespace
