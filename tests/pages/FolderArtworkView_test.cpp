#include "motion/FrameClock.h"
#include "motion/ProjectiveTransform.h"
#include "pages/FolderArtworkView.h"
#include "pages/IconCellMetrics.h"
#include "pages/PageRotationTarget.h"
#include "platform/Clock.h"
#include "support/PixelDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

QPixmap solidPixmap(const QColor &colour, int side = 64)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

QList<QPixmap> colouredPixmaps(int count)
{
    QList<QPixmap> pixmaps;
    for (int i = 0; i < count; ++i)
        pixmaps << solidPixmap(QColor::fromHsv((i * 40) % 360, 255, 255));
    return pixmaps;
}

std::string describe(const QColor &c)
{
    return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " + std::to_string(c.blue())
        + ")";
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A folder artwork 100 points square on a clock that moves only when told.
class FolderArtworkViewTest : public ::testing::Test
{
protected:
    FolderArtworkViewTest() { view.setFrame(QRectF(0, 0, 100, 100)); }

    // The view drawn over white at `ratio` device pixels per point.
    QImage picture(qreal ratio, const QColor &below = Qt::white)
    {
        QImage image((QSizeF(100, 100) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(below);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    ManualClock time {10};
    FrameClock clock {time, 60};
    FolderArtworkView view {clock};
};

TEST_F(FolderArtworkViewTest, CentredTransformKeepsTheMiddleWhateverTheAnchor)
{
    EXPECT_EQ(FolderArtworkView::centeredTransform(QSizeF(100, 60), QPointF(0, 0), 0, 1), Transform3D());
    const struct
    {
        const char *name;
        QPointF anchor;
        double angle;
        double scale;
    } rows[] = {
        {"bottom-left anchor, hover scale", {0, 0}, 0, 1.08},
        {"centred anchor", {0.5, 0.5}, 0, 1.08},
        {"odd anchor, turned", {1, 0.3}, 0.4, 1.08},
        {"turned only", {0, 0}, -0.7, 1},
    };
    const QSizeF size(100, 60);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Transform3D m = FolderArtworkView::centeredTransform(size, row.anchor, row.angle, row.scale);
        const double cx = (0.5 - row.anchor.x()) * size.width();
        const double cy = (0.5 - row.anchor.y()) * size.height();
        const auto middle = m.map(cx, cy, 0);
        EXPECT_NEAR(middle[0] / middle[3], cx, 1e-9);
        EXPECT_NEAR(middle[1] / middle[3], cy, 1e-9);
        // A corner moves by the scale and turns about the middle.
        const auto corner = m.map(cx + 10, cy, 0);
        EXPECT_NEAR(corner[0] - cx, 10 * row.scale * std::cos(row.angle), 1e-9);
        EXPECT_NEAR(corner[1] - cy, 10 * row.scale * std::sin(row.angle), 1e-9);
    }
}

TEST_F(FolderArtworkViewTest, ShowsNineImagesAndReusesTheSameOnes)
{
    QSignalSpy changes(&view, &FolderArtworkView::motionStarted);
    const QList<QPixmap> twelve = colouredPixmaps(12);
    view.setImages(twelve);
    ASSERT_EQ(view.images().size(), 9);
    EXPECT_EQ(changes.size(), 1);
    view.setImages(twelve.mid(0, 9));
    EXPECT_EQ(changes.size(), 1) << "the same pixmaps change nothing";
    view.setImages(twelve.mid(0, 8));
    ASSERT_EQ(view.images().size(), 8);
    EXPECT_EQ(view.images().last().cacheKey(), twelve[7].cacheKey());
    // Equal pictures that are other objects are taken again.
    QList<QPixmap> copies;
    for (const QPixmap &p : twelve.mid(0, 8))
        copies << p.copy();
    view.setImages(copies);
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(FolderArtworkViewTest, GridFillsTheBoundsOrTheContentRectByWidth)
{
    EXPECT_EQ(view.thumbnailRect(0), QRectF(13, 14, 20, 20)); // top left
    EXPECT_EQ(view.thumbnailRect(8), QRectF(67, 68, 20, 20)); // bottom right
    view.setThumbnailContentRect(QRectF(20, 10, 50, 80));
    // Square mini-icons, sized and spaced by the width, counted from the rectangle's bottom.
    const QRectF first = view.thumbnailRect(0);
    EXPECT_DOUBLE_EQ(first.width(), 10);
    EXPECT_DOUBLE_EQ(first.left(), 20 + 0.13 * 50);
    EXPECT_DOUBLE_EQ(first.bottom(), 90 - 0.66 * 50);
    EXPECT_DOUBLE_EQ(view.thumbnailRect(3).top() - first.top(), 0.27 * 50);
}

TEST_F(FolderArtworkViewTest, MembersAppearTopLeftFirstRowsDownwardAtBothPixelRatios)
{
    const QList<QPixmap> images = colouredPixmaps(9);
    view.setImages(images);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = picture(ratio);
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            const QPointF centre = view.thumbnailRect(i).center() * ratio;
            const QColor seen = image.pixelColor(centre.toPoint());
            const QColor expected = images[i].toImage().pixelColor(0, 0);
            EXPECT_TRUE(near(seen, expected)) << describe(seen) << " instead of " << describe(expected);
        }
        // The slots' edges fall on whole device pixels at 2×: the pixel just inside the
        // first slot's left edge is the member's, the one just outside is the container's.
        const QRectF first = view.thumbnailRect(0);
        const int y = int(first.center().y() * ratio);
        EXPECT_TRUE(near(image.pixelColor(int(std::ceil(first.left() * ratio)) + 1, y),
            images[0].toImage().pixelColor(0, 0)));
        EXPECT_FALSE(near(image.pixelColor(int(std::floor(first.left() * ratio)) - 2, y),
            images[0].toImage().pixelColor(0, 0)));
    }
}

TEST_F(FolderArtworkViewTest, MergePreviewTintsTheContainerBlack)
{
    const QPoint between(5, 50); // inside the container, outside every mini-icon
    const QColor plain = picture(1).pixelColor(between);
    view.setMergePreview(true);
    const QColor tinted = picture(1).pixelColor(between);
    // The material over white, then 18 % black over that.
    const QColor material = FolderArtworkView::material();
    const auto over
        = [](double top, double alpha, double below) { return top * alpha + below * (1 - alpha); };
    const double a = material.alphaF();
    const QColor expectedPlain = QColor::fromRgbF(float(over(material.redF(), a, 1)),
        float(over(material.greenF(), a, 1)), float(over(material.blueF(), a, 1)));
    const double tint = std::round(0.18 * 255) / 255;
    const QColor expectedTinted = QColor::fromRgbF(float(expectedPlain.redF() * (1 - tint)),
        float(expectedPlain.greenF() * (1 - tint)), float(expectedPlain.blueF() * (1 - tint)));
    EXPECT_TRUE(near(plain, expectedPlain)) << describe(plain);
    EXPECT_TRUE(near(tinted, expectedTinted)) << describe(tinted);
    // The rounded corner (radius 23) stays clear.
    EXPECT_EQ(picture(1).pixelColor(1, 1), QColor(Qt::white));
}

// The container is a translucent material: the wallpaper beneath shows through it, dark or
// light, instead of a near-opaque dark square.
TEST_F(FolderArtworkViewTest, TheWallpaperShowsThroughTheContainer)
{
    const QPoint between(5, 50); // inside the container, outside every mini-icon
    const struct
    {
        const char *name;
        QColor first;
        QColor second;
    } rows[] = {
        {"dark and light wallpaper", QColor(20, 24, 40), QColor(220, 225, 235)},
        {"red and blue wallpaper", QColor(200, 40, 40), QColor(40, 60, 200)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QColor first = picture(1, row.first).pixelColor(between);
        const QColor second = picture(1, row.second).pixelColor(between);
        const auto passed = [](int shownA, int shownB, int belowA, int belowB) {
            return double(std::abs(shownA - shownB)) / std::abs(belowA - belowB);
        };
        // At least 45 % of any change of the wallpaper shows on the container.
        EXPECT_GE(passed(first.red(), second.red(), row.first.red(), row.second.red()), 0.45);
        EXPECT_GE(passed(first.blue(), second.blue(), row.first.blue(), row.second.blue()), 0.45);
        // Yet it is a dark material: it darkens a light wallpaper.
        EXPECT_LT(second.lightness(), row.second.lightness());
    }
}

TEST_F(FolderArtworkViewTest, HoverScaleAnimatesAboutTheMiddle)
{
    view.setHoverScale(FolderArtworkView::kHoverScale, true);
    EXPECT_DOUBLE_EQ(view.hoverScale(), FolderArtworkView::kHoverScale);
    EXPECT_DOUBLE_EQ(view.presentedScale(time.now()), 1);
    time.advance(0.08);
    const double halfway = view.presentedScale(time.now());
    EXPECT_GT(halfway, 1.04); // ease-out: past the middle at half time
    EXPECT_LT(halfway, 1.08);
    time.advance(0.09);
    EXPECT_DOUBLE_EQ(view.presentedScale(time.now()), FolderArtworkView::kHoverScale);
    EXPECT_FALSE(view.isAnimating(time.now()));
    // The middle of the view stays in place on screen.
    const QPointF middle = view.contentsTransform(time.now()).map(QPointF(50, 50));
    EXPECT_NEAR(middle.x(), 50, 1e-9);
    EXPECT_NEAR(middle.y(), 50, 1e-9);
    view.setHoverScale(1, false);
    EXPECT_DOUBLE_EQ(view.presentedScale(time.now()), 1);
}

TEST_F(FolderArtworkViewTest, RotationTargetReadsTheAngleItSet)
{
    PageRotationTarget target(
        &view, &view.angleProperty(), [this] { Q_EMIT view.motionStarted(); }, &view);
    EXPECT_EQ(target.folder(), &view);
    target.setAngle(0.3);
    EXPECT_DOUBLE_EQ(target.angle(time.now()), 0.3);
    EXPECT_DOUBLE_EQ(view.pageAngle(), 0.3);
    // A spin shows over it while it runs and reports itself present.
    target.addAnimation(
        PageRotationTarget::kSpinKey, target.animation({0, 1}, 0.5).beginningAt(time.now()), time.now());
    EXPECT_TRUE(target.hasAnimation(PageRotationTarget::kSpinKey, time.now()));
    time.advance(0.25);
    EXPECT_NEAR(target.angle(time.now()), 0.5, 1e-9);
    time.advance(0.3);
    EXPECT_FALSE(target.hasAnimation(PageRotationTarget::kSpinKey, time.now()));
    EXPECT_DOUBLE_EQ(target.angle(time.now()), 0.3);
}

// A mini-icon picture: a rounded square of `colour` with a white dot, inset by `inset` pixels
// of transparency on every side (none: it reaches the edges).
QPixmap iconPixmap(const QColor &colour, int inset, int side = 128)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF square(inset, inset, side - 2 * inset, side - 2 * inset);
    painter.drawRoundedRect(square, inset > 0 ? side / 5.0 : 0, inset > 0 ? side / 5.0 : 0);
    painter.setBrush(Qt::white);
    painter.drawEllipse(square.center(), side / 6.0, side / 6.0);
    painter.end();
    return QPixmap::fromImage(image);
}

struct TurnedFolderRow
{
    const char *label;
    double angle; // radians
    double scale;
    int inset; // transparent pixels around each mini-icon's picture
    QPointF origin; // of the view in the picture, in points
};

class FolderArtworkTurnedTest : public ::testing::TestWithParam<TurnedFolderRow>
{
};

// Turned by the page turn (and scaled by the hover), the mini-icons show exactly as drawn with
// smoothed edges over the folder's own container, whether their pictures are transparent at
// their edges or reach them.
TEST_P(FolderArtworkTurnedTest, ShowsTheMiniIconsAsDrawnWithSmoothedEdges)
{
    const TurnedFolderRow &row = GetParam();
    ManualClock time {10};
    FrameClock clock {time, 60};
    const QRectF frame(QPointF(0, 0), QSizeF(118, 118));
    FolderArtworkView view(clock);
    view.setFrame(frame);
    FolderArtworkView container(clock);
    container.setFrame(frame);
    QList<QPixmap> images;
    for (int index = 0; index < FolderArtworkView::kMaxImages; ++index)
        images << iconPixmap(QColor::fromHsv(index * 40, 200, 230), row.inset);
    view.setImages(images);
    for (FolderArtworkView *artwork : {&view, &container}) {
        artwork->setPageAngle(row.angle);
        artwork->setHoverScale(row.scale, false);
    }

    const auto drawn = [&](const FolderArtworkView &artwork) {
        QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(row.origin);
        artwork.paint(painter, time.now());
        return image;
    };
    const QImage shown = drawn(view);
    QImage expected = drawn(container);
    {
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(row.origin);
        painter.setTransform(view.contentsTransform(time.now()), true);
        for (int index = 0; index < images.size(); ++index) {
            const QPixmap &image = images.at(index);
            painter.drawPixmap(
                IconCellMetrics::aspectFit(image.deviceIndependentSize(), view.thumbnailRect(index)), image,
                QRectF(image.rect()));
        }
    }
    ASSERT_GT(view.contentsTransform(time.now()).type(), QTransform::TxScale);
    // The two ways sample at the same places but round apart now and then by a level or so.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            ASSERT_LE(std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))}),
                4)
                << "at " << x << ", " << y;
            differing += a != b;
        }
    }
    EXPECT_LE(differing, 8);
}

INSTANTIATE_TEST_SUITE_P(PageTurn, FolderArtworkTurnedTest,
    ::testing::Values(TurnedFolderRow {"slightly_turned", 0.03, 1, 12, QPointF(40, 40)},
        TurnedFolderRow {"quarter_turned_off_pixels", 1.2, 1, 12, QPointF(52.3, 47.6)},
        TurnedFolderRow {"turned_back_hovered", -2.5, 1.08, 12, QPointF(55.5, 50.25)},
        // Four transparent pixels of 128 are under a device pixel at the mini-icon's size.
        TurnedFolderRow {"thin_margin", 0.8, 1, 4, QPointF(60.1, 58.9)},
        TurnedFolderRow {"reaching_the_edges", 2.1, 1, 0, QPointF(61.7, 40.4)}),
    [](const ::testing::TestParamInfo<TurnedFolderRow> &info) { return std::string(info.param.label); });

struct TurnedContainerRow
{
    const char *label;
    double angle; // radians
    double scale;
    QPointF origin; // of the view in the picture, in points
    qreal ratio; // device pixels per point
    bool mergePreview;
};

class FolderContainerTurnedTest : public ::testing::TestWithParam<TurnedContainerRow>
{
};

// Turned or not, the container is the rounded square of the material (and the merge tint over
// it) as QPainter fills it: upright to the pixel; turned within the 5 levels of coverage its
// banded fill may round apart from the whole where a band cuts an edge, a level more with the
// tint filled over it. A container off by an eighth of a pixel, another corner or a band left
// out moves edge pixels by tens of levels.
TEST_P(FolderContainerTurnedTest, ShowsTheRoundedSquareAsFilledWhole)
{
    const TurnedContainerRow &row = GetParam();
    ManualClock time {10};
    FrameClock clock {time, 60};
    FolderArtworkView view(clock);
    view.setFrame(QRectF(0, 0, 118, 118));
    view.setPageAngle(row.angle);
    view.setHoverScale(row.scale, false);
    view.setMergePreview(row.mergePreview);

    const auto picture = [&](const auto &draw) {
        QImage image((QSizeF(240, 240) * row.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(row.ratio);
        image.fill(QColor(210, 225, 240));
        QPainter painter(&image);
        painter.translate(row.origin);
        draw(painter);
        return image;
    };
    const QImage shown = picture([&](QPainter &painter) { view.paint(painter, time.now()); });
    const QImage expected = picture([&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(view.contentsTransform(time.now()), true);
        QPainterPath container;
        container.addRoundedRect(QRectF(0, 0, 118, 118), 0.23 * 118, 0.23 * 118);
        painter.fillPath(container, FolderArtworkView::material());
        if (row.mergePreview)
            painter.fillPath(container, QColor(0, 0, 0, qRound(0.18 * 255)));
    });
    const PixelDifference difference = PixelDifference::between(shown, expected);
    if (row.angle == 0) {
        EXPECT_EQ(difference.largest, 0);
    } else {
        EXPECT_LE(difference.largest, 6);
        EXPECT_LT(PixelDifference::between(shown, expected, 2).share, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(PageTurn, FolderContainerTurnedTest,
    ::testing::Values(TurnedContainerRow {"resting", 0, 1, QPointF(60, 60), 1, false},
        TurnedContainerRow {"resting_hovered_at_twice_the_pixels", 0, 1.08, QPointF(60.5, 60.25), 2, false},
        TurnedContainerRow {"barely_turned", 0.0008, 1, QPointF(60.3, 59.8), 1, false},
        TurnedContainerRow {"wiggling", -0.04, 1, QPointF(61.1, 60.4), 1, false},
        TurnedContainerRow {"eighth_turn", 0.785, 1, QPointF(60, 60.6), 1, false},
        TurnedContainerRow {"past_a_quarter_hovered", 1.9, 1.08, QPointF(59.7, 60.2), 1, false},
        TurnedContainerRow {"upside_down_merging", 3.0, 1, QPointF(60.45, 61), 1, true},
        TurnedContainerRow {"turned_at_twice_the_pixels", -2.2, 1, QPointF(60.2, 60.7), 2, true}),
    [](const ::testing::TestParamInfo<TurnedContainerRow> &info) { return std::string(info.param.label); });

TEST(PageRotationTargetTest, TargetOfAGoneCellDoesNothing)
{
    LayerProperty angle;
    int wakes = 0;
    auto owner = std::make_unique<QObject>();
    PageRotationTarget target(owner.get(), &angle, [&] { ++wakes; });
    target.setAngle(0.2);
    EXPECT_EQ(wakes, 1);
    owner.reset();
    target.setAngle(0.5);
    target.addAnimation(PageRotationTarget::kSpinKey, target.animation({0, 1}, 1), 0);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(target.angle(0.5), 0);
    EXPECT_DOUBLE_EQ(angle.value(), 0.2);
}

TEST(LayerPropertyTest, KeysReplaceTheirOwnAnimationAndTheLatestShows)
{
    LayerProperty scale(1);
    scale.add(QStringLiteral("hover.scale"), Animation::basic(1, 2, 1), 0);
    scale.add(QStringLiteral("folder.container.resize"), Animation::basic(0.5, 1, 0.5), 0);
    EXPECT_DOUBLE_EQ(scale.presented(0.25), 0.75); // the one added last
    EXPECT_DOUBLE_EQ(scale.presented(0.75), 1.75); // it is over: the hover shows again
    scale.remove(QStringLiteral("hover.scale"));
    EXPECT_DOUBLE_EQ(scale.presented(0.75), 1);
    EXPECT_FALSE(scale.isAnimating(0.75));
    scale.add(QStringLiteral("hover.scale"), Animation::basic(1, 3, 1).beginningAt(2), 1);
    EXPECT_TRUE(scale.has(QStringLiteral("hover.scale"), 1)) << "an animation waiting to begin is present";
}

} // namespace
