#include "shell/LauncherVisibilityAnimation.h"

#include "motion/FrameClock.h"
#include "motion/TimingFunction.h"
#include "session/WindowOpacity.h"
#include "shell/WindowCover.h"

#include <QWidget>

#include <utility>

LauncherVisibilityAnimation::LauncherVisibilityAnimation(
    FrameClock &clock, QList<QWidget *> windows, WindowCover &cover, std::function<bool()> windowsCanFade)
    : m_driver([this](double now) { return step(now); }, clock)
    , m_windows(std::move(windows))
    , m_windowsCanFade(
          windowsCanFade ? std::move(windowsCanFade) : std::function<bool()>(&WindowOpacity::isAvailable))
    , m_cover(cover)
{
    for (QWidget *window : std::as_const(m_windows))
        m_covers.append(window == cover.parentWidget() ? &cover : new WindowCover(window));
}

void LauncherVisibilityAnimation::setOpacity(double opacity)
{
    m_completion = nullptr;
    chooseFadeTarget();
    m_opacity.jumpTo(opacity);
    applyOpacity(opacity);
}

void LauncherVisibilityAnimation::fadeIn(double duration, std::function<void()> completion)
{
    m_completion = std::move(completion);
    chooseFadeTarget();
    m_opacity.animateTo(1, m_driver.now(), duration, TimingFunction::easeOut());
    m_driver.wake();
}

void LauncherVisibilityAnimation::fadeOut(double duration, std::function<void()> completion)
{
    m_completion = std::move(completion);
    chooseFadeTarget();
    m_opacity.animateTo(0, m_driver.now(), duration, TimingFunction::easeIn());
    m_driver.wake();
    const double from = m_opacity.presented(m_driver.now());
    if (m_fadesWindows || from <= 0)
        return;
    // What fades out is what shows now: pictured at once, so that the first frame only
    // blends (a shrinking content is pictured already).
    for (WindowCover *cover : std::as_const(m_covers)) {
        cover->follow(from);
        cover->prepare();
    }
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

void LauncherVisibilityAnimation::releasePictures()
{
    for (WindowCover *cover : std::as_const(m_covers))
        cover->end();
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
    // The scale first: the opacity paints the cover at once, with both.
    if (m_cover.isCovering())
        m_cover.setScale(m_scale.presented(now));
    applyOpacity(m_opacity.presented(now));
    const bool fading = m_opacity.isAnimating(now);
    if (!fading && m_completion)
        std::exchange(m_completion, nullptr)();
    return fading || m_scale.isAnimating(now);
}

void LauncherVisibilityAnimation::chooseFadeTarget()
{
    const bool fadesWindows = m_windowsCanFade();
    if (fadesWindows == m_fadesWindows)
        return;
    // What the other way left behind shows fully again; the fade goes on from the same value.
    if (m_fadesWindows) {
        for (QWidget *window : std::as_const(m_windows))
            window->setWindowOpacity(1);
    } else {
        for (WindowCover *cover : std::as_const(m_covers)) {
            if (cover->isFollowing())
                cover->end();
            else if (cover->isCovering())
                cover->setOpacity(1);
        }
    }
    m_fadesWindows = fadesWindows;
}

void LauncherVisibilityAnimation::applyOpacity(double opacity)
{
    if (m_fadesWindows) {
        for (QWidget *window : std::as_const(m_windows))
            window->setWindowOpacity(opacity);
        WindowOpacity::sendChanges();
        return;
    }
    for (WindowCover *cover : std::as_const(m_covers)) {
        if (opacity < 1) {
            cover->follow(opacity);
        } else if (cover->isFollowing()) {
            // The last frame shows the children as they are; from there on they paint
            // themselves.
            cover->setOpacity(1);
            cover->rest();
        } else if (cover->isCovering()) {
            cover->setOpacity(1);
        }
    }
}
