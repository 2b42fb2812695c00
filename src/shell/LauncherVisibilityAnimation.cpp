#include "shell/LauncherVisibilityAnimation.h"

#include "motion/FrameClock.h"
#include "motion/TimingFunction.h"
#include "shell/LauncherShrinkCover.h"

#include <QWidget>

#include <utility>

LauncherVisibilityAnimation::LauncherVisibilityAnimation(
    FrameClock &clock, QList<QWidget *> windows, LauncherShrinkCover &cover)
    : m_driver([this](double now) { return step(now); }, clock)
    , m_windows(std::move(windows))
    , m_cover(cover)
{ }

void LauncherVisibilityAnimation::setOpacity(double opacity)
{
    m_completion = nullptr;
    m_opacity.jumpTo(opacity);
    applyOpacity(opacity);
}

void LauncherVisibilityAnimation::fadeIn(double duration)
{
    m_completion = nullptr;
    m_opacity.animateTo(1, m_driver.now(), duration, TimingFunction::easeOut());
    m_driver.wake();
}

void LauncherVisibilityAnimation::fadeOut(double duration, std::function<void()> completion)
{
    m_completion = std::move(completion);
    m_opacity.animateTo(0, m_driver.now(), duration, TimingFunction::easeIn());
    m_driver.wake();
}

void LauncherVisibilityAnimation::shrink(QWidget &content, double duration)
{
    m_cover.begin(content.grab());
    m_scale.jumpTo(1);
    m_scale.animateTo(kShrunkScale, m_driver.now(), duration, TimingFunction::easeIn());
    m_driver.wake();
}

void LauncherVisibilityAnimation::removeShrink()
{
    m_scale.jumpTo(1);
    m_cover.end();
}

void LauncherVisibilityAnimation::releaseShrinkPicture()
{
    m_cover.end();
}

void LauncherVisibilityAnimation::stop()
{
    m_completion = nullptr;
    m_opacity.jumpTo(m_opacity.presented(m_driver.now()));
    m_scale.jumpTo(m_scale.presented(m_driver.now()));
    m_driver.sleep();
}

double LauncherVisibilityAnimation::opacity() const
{
    return m_opacity.presented(m_driver.now());
}

double LauncherVisibilityAnimation::scale() const
{
    return m_scale.presented(m_driver.now());
}

bool LauncherVisibilityAnimation::step(double now)
{
    applyOpacity(m_opacity.presented(now));
    if (m_cover.isCovering())
        m_cover.setScale(m_scale.presented(now));
    const bool fading = m_opacity.isAnimating(now);
    if (!fading && m_completion)
        std::exchange(m_completion, nullptr)();
    return fading || m_scale.isAnimating(now);
}

void LauncherVisibilityAnimation::applyOpacity(double opacity)
{
    for (QWidget *window : std::as_const(m_windows))
        window->setWindowOpacity(opacity);
}
