/*
 * Checks the shape, the click routing and the painted colours of the glass widgets. The metric
 * tests call the geometry functions directly. The scene tests put widgets into a 400 × 300 white
 * window, show it, send clicks to the native window and read the counters of the widgets beneath,
 * or grab the window and compare single pixels with a blend worked out here. Widgets to be clicked
 * or grabbed have to exist before show(), since a child made after its parent is shown stays
 * hidden.
 */
#include "ViewTestSupport.h"
#include "views/GlassMaterial.h"
#include "views/GlassMetrics.h"
#include "views/NativeGlassCloseButton.h"
#include "views/NativeGlassPanel.h"
#include "views/NativeGlassSurface.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using viewtest::describe;
using viewtest::near;

// A widget that counts the clicks that reach it: the dim or background under the chrome.
class ClickRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;
    int doubleClicks = 0;
    int menus = 0;

protected:
    // Accepting ends the event here. The dim is a child of the root and both are ClickRecorders,
    // so an ignored press would go on to the parent and be counted twice.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        ++doubleClicks;
        event->accept();
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        ++menus;
        event->accept();
    }
};

// A shown window whose clicks are found by Qt's own hit testing, as the user's would be.
class GlassSceneTest : public ::testing::Test
{
protected:
    GlassSceneTest()
    {
        root.resize(400, 300);
        QPalette light = root.palette();
        light.setColor(QPalette::Window, Qt::white);
        light.setColor(QPalette::WindowText, Qt::black);
        root.setPalette(light);
        root.setAutoFillBackground(true);
    }

    void show()
    {
        root.show();
        root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    }

    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        // Sent to the window, not to a widget, so the widget under the point is looked up on the
        // way. windowHandle() is null until the window has been created, so show() comes first.
        QTest::mouseClick(root.windowHandle(), button, {}, point);
    }

    // Material of `fill` painted over `below`.
    static QColor over(const QColor &fill, const QColor &below)
    {
        // Source-over on an opaque base: white at alpha 26/255, about 0.102, over a channel of 0.2
        // gives 0.102 + 0.2 × 0.898, about 0.28. The result is opaque.
        const double a = fill.alphaF();
        return QColor::fromRgbF(float(fill.redF() * a + below.redF() * (1 - a)),
            float(fill.greenF() * a + below.greenF() * (1 - a)),
            float(fill.blueF() * a + below.blueF() * (1 - a)));
    }

    // The tests keep their child widgets as locals, which are destroyed before this member, so
    // they have left the root's child list by the time the root deletes its children.
    ClickRecorder root;
};

TEST(GlassMetrics, CloseGlyphFrameIsTwoThirdsOfTheButton)
{
    const struct
    {
        const char *name;
        qreal size;
        qreal glyph;
    } rows[] = {
        {"default", GlassMetrics::kCloseButtonSize, 76.0 / 3}, {"settings' 36", 36, 24}, {"small", 30, 20}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(GlassMetrics::closeGlyphSide(row.size), row.glyph);
        // The origin is off zero so that a frame ignoring it fails. For size 36 the glyph side is
        // 24 and the centre is (28, 38).
        const QRectF frame = GlassMetrics::closeGlyphFrame(QRectF(10, 20, row.size, row.size));
        EXPECT_DOUBLE_EQ(frame.width(), row.glyph);
        EXPECT_DOUBLE_EQ(frame.height(), row.glyph);
        EXPECT_EQ(frame.center(), QPointF(10 + row.size / 2, 20 + row.size / 2));
    }
    EXPECT_NEAR(GlassMetrics::closeGlyphSide(38), 25.33, 0.005);
}

TEST(GlassMetrics, OnlyTheRoundShapesTakeClicks)
{
    const struct
    {
        // (8, 8) is 15.6 from the button's centre (19, 19), within 19, and 22.6 from the centre of
        // the panel's corner arc (24, 24), within 24. (19, 0.5) is 18.5 from the first but 24.03
        // from the second, just outside.
        const char *name;
        QPointF point;
        bool closeButton; // diameter 38
        bool panel; // 200 × 150, radius 24
    } rows[] = {
        {"centre", QPointF(19, 19), true, true},
        {"button's top edge midpoint, near the panel's corner", QPointF(19, 0.5), true, false},
        {"top-left corner", QPointF(2, 2), false, false},
        {"bottom-right corner of the button's square", QPointF(36, 36), false, true},
        {"just inside the panel's corner arc", QPointF(8, 8), true, true},
        {"panel's top edge", QPointF(100, 0.5), false, true},
        {"panel's bottom-right corner", QPointF(198, 148), false, false},
        {"panel's right edge", QPointF(199, 75), false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GlassMetrics::closeButtonContains(38, row.point), row.closeButton);
        EXPECT_EQ(GlassMetrics::panelContains(QSizeF(200, 150), 24, row.point), row.panel);
    }
    // A radius beyond half the shorter side is a capsule, not a wider curve.
    EXPECT_EQ(
        GlassMetrics::roundedRect(QRectF(0, 0, 100, 40), 80), GlassMetrics::capsule(QRectF(0, 0, 100, 40)));
}

TEST_F(GlassSceneTest, ThePanelSwallowsClicksInsideItsRoundedShapeOnly)
{
    // Made before the panel, so it lies below it: later siblings are stacked on top.
    ClickRecorder dim(&root);
    dim.setGeometry(root.rect());
    NativeGlassPanel panel(24, NativeGlassPanelStyle::clear, &root);
    panel.setGeometry(50, 50, 200, 150);
    QLabel content(QStringLiteral("文件夹"), &panel);
    content.move(80, 60);
    show();

    click(QPoint(150, 140)); // empty part of the panel
    click(QPoint(150, 140), Qt::RightButton);
    // A double-click sends ordinary presses as well, which is why both counters have to stay at
    // zero.
    QTest::mouseDClick(root.windowHandle(), Qt::LeftButton, {}, QPoint(150, 140));
    // A plain-text label leaves presses to its parent, so this one has to be stopped by the panel.
    click(QPoint(130, 115)); // on the label
    EXPECT_EQ(dim.presses, 0);
    EXPECT_EQ(dim.doubleClicks, 0);
    EXPECT_EQ(dim.menus, 0);
    EXPECT_EQ(root.presses + root.menus, 0);

    // (51, 51) is (1, 1) in the panel, 32.5 from the arc's centre at (24, 24) and so beyond the
    // radius of 24.
    click(QPoint(51, 51)); // outside the top-left corner's arc
    click(QPoint(248, 198)); // outside the bottom-right one
    click(QPoint(20, 20)); // beside the panel
    EXPECT_EQ(dim.presses, 3);

    panel.setRadius(0);
    // With square corners the same point belongs to the panel, so the dim's count stays where it
    // was.
    click(QPoint(51, 51));
    EXPECT_EQ(dim.presses, 3);
}

TEST_F(GlassSceneTest, ThePanelIsDarkInsideOnALightScreen)
{
    NativeGlassPanel panel(24, NativeGlassPanelStyle::regular, &root);
    panel.setGeometry(50, 50, 200, 150);
    QLabel content(QStringLiteral("设置"), &panel);
    show();
    // The palette is read from the child: the panel passes a dark one down while the root's stays
    // light.
    EXPECT_TRUE(GlassMaterial::isDark(content.palette()));
    EXPECT_FALSE(GlassMaterial::isDark(root.palette()));

    const QImage shot = root.grab().toImage();
    // Well inside the panel, away from the label at its top-left corner. Positions in the image
    // equal widget positions at a device pixel ratio of 1.
    const QColor inside = shot.pixelColor(150, 180);
    const QColor expected = over(GlassMaterial::fill(GlassMaterial::Kind::Panel, true), Qt::white);
    EXPECT_TRUE(near(inside, expected)) << describe(inside) << " instead of " << describe(expected);
    EXPECT_EQ(shot.pixelColor(51, 51), QColor(Qt::white)) << "painted outside the rounded corner";
    EXPECT_EQ(shot.pixelColor(249, 125), inside) << "the right edge is not the panel's";
}

TEST_F(GlassSceneTest, TheCloseButtonTakesClicksInItsCircleOnly)
{
    int closes = 0;
    NativeGlassCloseButton button(
        QStringLiteral("关闭设置"), [&] { ++closes; }, GlassMetrics::kCloseButtonSize, &root);
    button.move(100, 100);
    show();
    EXPECT_EQ(button.size(), QSize(38, 38));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("关闭设置"));

    click(QPoint(119, 119));
    // 18 above the centre at (119, 119), within the radius of 19. The corner points below lie 24
    // away from it.
    click(QPoint(100 + 19, 100 + 1));
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(root.presses, 0);

    click(QPoint(102, 102));
    click(QPoint(136, 136));
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(root.presses, 2) << "a corner click goes on to what lies beneath";

    NativeGlassCloseButton smaller(QStringLiteral("取消裁切"), {}, 36, &root);
    EXPECT_EQ(smaller.size(), QSize(36, 36));
}

TEST_F(GlassSceneTest, TheCloseButtonDrawsItsGlyphOnAFaintCircle)
{
    NativeGlassPanel panel(24, NativeGlassPanelStyle::regular, &root);
    panel.setGeometry(0, 0, 400, 300);
    NativeGlassCloseButton button(QStringLiteral("关闭设置"), {}, 38, &panel);
    button.move(100, 100);
    show();

    const QImage shot = root.grab().toImage();
    const QColor panelColour = shot.pixelColor(60, 60);
    const QColor corner = shot.pixelColor(101, 101);
    EXPECT_EQ(corner, panelColour) << "painted outside the circle";
    // Between the glyph and the rim: white at 0.1 over the panel.
    const QColor backing = shot.pixelColor(119, 103);
    // 0.1 × 255 is 25.5, rounded to 26. The sampled pixel is 16 above the centre, past the glyph
    // frame's half side of 12.7 and inside the radius of 19.
    const QColor expected = over(QColor(255, 255, 255, 26), panelColour);
    EXPECT_TRUE(near(backing, expected)) << describe(backing) << " instead of " << describe(expected);
    // The x-mark crosses the centre in the text colour.
    const QColor centre = shot.pixelColor(119, 119);
    EXPECT_GT(centre.lightness(), 200) << describe(centre);
}

TEST_F(GlassSceneTest, AForcedDarkSurfaceLetsClicksOnItsBackingThrough)
{
    NativeGlassSurface surface({}, true, &root);
    surface.setGeometry(100, 100, 160, 40);
    QSignalSpy taps(&surface, &NativeGlassSurface::tapped);
    QLabel content(QStringLiteral("完成"), &surface);
    show();
    EXPECT_TRUE(GlassMaterial::isDark(content.palette()));

    // On the capsule but right of the label. A forced dark surface gives up the click, so the root
    // counts it and no tap is emitted.
    click(QPoint(220, 120));
    EXPECT_EQ(root.presses, 1);
    EXPECT_EQ(taps.count(), 0);

    const QColor inside = root.grab().toImage().pixelColor(180, 120);
    const QColor expected = over(GlassMaterial::fill(GlassMaterial::Kind::Regular, true), Qt::white);
    EXPECT_TRUE(near(inside, expected)) << describe(inside) << " instead of " << describe(expected);
}

TEST_F(GlassSceneTest, ASurfaceNotForcedFollowsItsSurroundingsAndTakesClicksInItsShape)
{
    NativeGlassSurface surface({}, false, &root);
    surface.setGeometry(100, 100, 160, 40);
    QSignalSpy taps(&surface, &NativeGlassSurface::tapped);
    QLabel content(QStringLiteral("无法打开"), &surface);
    show();
    EXPECT_EQ(content.palette().color(QPalette::WindowText), QColor(Qt::black));

    click(QPoint(180, 120));
    EXPECT_EQ(taps.count(), 1);
    EXPECT_EQ(root.presses, 0);
    // (1, 1) in the surface is 26.9 from the centre of the end's arc at (20, 20), beyond its
    // radius of 20.
    click(QPoint(101, 101)); // outside the capsule's rounded end
    EXPECT_EQ(taps.count(), 1);
    EXPECT_EQ(root.presses, 1);

    const QColor inside = root.grab().toImage().pixelColor(180, 120);
    const QColor expected = over(GlassMaterial::fill(GlassMaterial::Kind::Regular, false), Qt::white);
    EXPECT_TRUE(near(inside, expected)) << describe(inside) << " instead of " << describe(expected);

    // The palette change has to reach the child at once, since no event loop runs between the call
    // and the check.
    surface.setForceDark(true);
    EXPECT_TRUE(GlassMaterial::isDark(content.palette()));
    surface.setForceDark(false);
    EXPECT_EQ(content.palette().color(QPalette::WindowText), QColor(Qt::black));
}

} // namespace
