#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "shell/LauncherShrinkCover.h"
#include "shell/LauncherVisibilityAnimation.h"
#include "support/LogCapture.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A launcher window and a backdrop window, each with content, faded on a hand-stepped clock.
class LauncherVisibilityAnimationTest : public ::testing::Test
{
protected:
    LauncherVisibilityAnimationTest()
        : frameClock(time, 60)
    {
        launcher.resize(320, 200);
        backdrop.resize(320, 20);
        new QLabel(QStringLiteral("content"), &launcher);
        new QLabel(QStringLiteral("strip"), &backdrop);
    }

    std::unique_ptr<LauncherVisibilityAnimation> make(bool windowsCanFade)
    {
        return std::make_unique<LauncherVisibilityAnimation>(frameClock,
            QList<QWidget *> {&launcher, &backdrop}, *cover, [windowsCanFade] { return windowsCanFade; });
    }

    void advance(double seconds)
    {
        for (double passed = 0; passed < seconds && frameClock.isRunning(); passed += 1.0 / 60) {
            time.advance(1.0 / 60);
            frameClock.tick();
        }
    }

    // The opacity effect on each child of `window` that is not a window; 1 without one.
    static QList<double> contentOpacities(const QWidget &window)
    {
        QList<double> opacities;
        for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(child->graphicsEffect());
            opacities.append(effect ? effect->opacity() : 1.0);
        }
        return opacities;
    }

    ManualClock time;
    FrameClock frameClock;
    QWidget launcher;
    QWidget backdrop;
    LauncherShrinkCover *cover = new LauncherShrinkCover(&launcher);
};

TEST_F(LauncherVisibilityAnimationTest, WithoutWindowOpacityTheContentsFadeAndTheWindowsStayOpaque)
{
    LogCapture log;
    const auto animation = make(false);
    animation->setOpacity(0);
    for (const QWidget *window : {&launcher, &backdrop}) {
        for (const double opacity : contentOpacities(*window))
            EXPECT_DOUBLE_EQ(opacity, 0.0);
    }

    animation->fadeIn(0.18);
    advance(0.09);
    const double halfway = animation->opacity();
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    for (const QWidget *window : {&launcher, &backdrop}) {
        EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
        for (const double opacity : contentOpacities(*window))
            EXPECT_NEAR(opacity, halfway, 1e-9);
    }

    advance(1);
    // Opaque again: no effect is left to draw the content through a picture.
    for (const QWidget *window : {&launcher, &backdrop}) {
        for (const QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_EQ(child->graphicsEffect(), nullptr);
    }

    bool completed = false;
    animation->fadeOut(0.2, [&] { completed = true; });
    advance(1);
    EXPECT_TRUE(completed);
    for (const double opacity : contentOpacities(launcher))
        EXPECT_DOUBLE_EQ(opacity, 0.0);
    EXPECT_DOUBLE_EQ(launcher.windowOpacity(), 1.0);
    EXPECT_FALSE(log.contains(QStringLiteral("does not support setting window opacity")));
}

TEST_F(LauncherVisibilityAnimationTest, WithWindowOpacityTheWindowsFadeAndAContentFadeLeftBehindEnds)
{
    bool windowsCanFade = false;
    const auto animation = std::make_unique<LauncherVisibilityAnimation>(frameClock,
        QList<QWidget *> {&launcher, &backdrop}, *cover, [&windowsCanFade] { return windowsCanFade; });
    animation->setOpacity(0.5);
    EXPECT_FALSE(animation->fadesWindows());

    // A compositor came up: the next fade acts on the windows and the contents show fully.
    windowsCanFade = true;
    animation->fadeIn(0.18);
    EXPECT_TRUE(animation->fadesWindows());
    for (const double opacity : contentOpacities(launcher))
        EXPECT_DOUBLE_EQ(opacity, 1.0);
    advance(0.05);
    const double reached = animation->opacity();
    EXPECT_GT(reached, 0.5);
    EXPECT_LT(reached, 1.0);
    EXPECT_NEAR(launcher.windowOpacity(), reached, 0.01);
    EXPECT_NEAR(backdrop.windowOpacity(), reached, 0.01);
    advance(1);
    EXPECT_DOUBLE_EQ(launcher.windowOpacity(), 1.0);
}

} // namespace
