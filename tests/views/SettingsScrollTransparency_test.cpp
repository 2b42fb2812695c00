#include "ViewTestSupport.h"
#include "views/SettingsScrollTransparency.h"

#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using viewtest::describe;

// A window that paints one solid colour (the panel's glass) and leaves its palette alone,
// so that the scroll area's own fills keep their default colours.
class GlassWindow : public QWidget
{
public:
    explicit GlassWindow(const QColor &glass)
        : m_glass(glass)
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_glass); }

private:
    QColor m_glass;
};

// The glass window holding a scroll area with a list.
struct PanelWindow
{
    explicit PanelWindow(const QColor &glass)
        : window(glass)
    {
        window.resize(300, 200);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(&area);
    }

    QColor listPixel() { return window.grab().toImage().pixelColor(150, 100); }

    GlassWindow window;
    QScrollArea area;
};

// Content of a scroll area: an empty list, tall enough to scroll.
QWidget *listContent()
{
    auto *content = new QWidget;
    content->setMinimumHeight(600);
    return content;
}

TEST(SettingsScrollTransparency, TheListShowsTheGlassBehindTheScrollArea)
{
    const QColor glass(40, 70, 120);
    PanelWindow panel(glass);
    QWidget *content = listContent();
    panel.area.setWidget(content);
    panel.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    ASSERT_NE(panel.listPixel(), glass) << "the scroll area should fill its background by default";

    auto *transparency = new SettingsScrollTransparency(content);
    transparency->show();
    EXPECT_EQ(panel.listPixel(), glass) << describe(panel.listPixel());
    EXPECT_TRUE(transparency->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(SettingsScrollTransparency, StaysTransparentWhenTheScrollAreaMovesToAnotherWindow)
{
    PanelWindow first(QColor(40, 70, 120));
    QWidget *content = listContent();
    first.area.setWidget(content);
    new SettingsScrollTransparency(content);
    first.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first.window));

    // The new window's scroll area fills its viewport again, as a rebuilt one would.
    const QColor otherGlass(90, 30, 60);
    PanelWindow second(otherGlass);
    second.area.setWidget(first.area.takeWidget());
    second.area.viewport()->setAutoFillBackground(true);
    second.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second.window));
    EXPECT_EQ(second.listPixel(), otherGlass) << describe(second.listPixel());
}

TEST(SettingsScrollTransparency, OnlyTheNearestScrollAreaIsCleared)
{
    QScrollArea outer;
    auto *outerContent = new QWidget;
    auto *layout = new QVBoxLayout(outerContent);
    auto *inner = new QScrollArea;
    layout->addWidget(inner);
    outer.setWidget(outerContent);
    QWidget *innerContent = listContent();
    inner->setWidget(innerContent);
    auto *transparency = new SettingsScrollTransparency(innerContent);

    transparency->clearScrollBackground();
    EXPECT_FALSE(inner->viewport()->autoFillBackground());
    EXPECT_FALSE(innerContent->autoFillBackground());
    EXPECT_TRUE(outer.viewport()->autoFillBackground());
    EXPECT_TRUE(outerContent->autoFillBackground());

    // Without a scroll area above it, nothing changes.
    QWidget plain;
    plain.setAutoFillBackground(true);
    SettingsScrollTransparency(&plain).clearScrollBackground();
    EXPECT_TRUE(plain.autoFillBackground());
}

} // namespace
