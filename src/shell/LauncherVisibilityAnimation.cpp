/*
 * Fades a set of windows in and out and shrinks the content, either through the windows' own
 * opacity or through covers painted inside them. Each fade first chooses between the two ways,
 * then sets a target and wakes the driver, whose step() applies scale and opacity until both have
 * settled. For the painted way over black, a desktop picture is decoded in the background and laid
 * beneath the covers.
 */
#include "shell/LauncherVisibilityAnimation.h"

#include "model/WallpaperRendererJob.h"
#include "motion/FrameClock.h"
#include "motion/TimingFunction.h"
#include "platform/BackgroundTask.h"
#include "session/WindowOpacity.h"
#include "shell/BlackBehindLauncher.h"
#include "shell/WindowCover.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <utility>

LauncherVisibilityAnimation::LauncherVisibilityAnimation(FrameClock &clock, QList<QWidget *> windows,
    WindowCover &cover, std::function<bool()> windowsCanFade, std::function<bool()> blackBehind)
    : m_driver([this](double now) { return step(now); }, clock)
    , m_windows(std::move(windows))
    , m_windowsCanFade(
          windowsCanFade ? std::move(windowsCanFade) : std::function<bool()>(&WindowOpacity::isAvailable))
    , m_cover(cover)
    , m_blackBehind(blackBehind ? std::move(blackBehind)
                                : std::function<bool()>([] { return BlackBehindLauncher::isDrawn(); }))
{
    // m_covers runs parallel to m_windows, index by index, which layDesktopBeneath() relies on.
    // The cover passed in serves its own window, so shrink and fade share it there.
    for (QWidget *window : std::as_const(m_windows))
        m_covers.append(window == cover.parentWidget() ? &cover : new WindowCover(window));
}

bool LauncherVisibilityAnimation::needsDesktopPicture() const
{
    return !m_windowsCanFade() && m_blackBehind();
}

void LauncherVisibilityAnimation::setDesktopPicture(
    const std::optional<QString> &path, const QRect &screen, qreal ratio)
{
    m_desktopScreen = screen;
    const QSize pixels = (QSizeF(screen.size()) * ratio).toSize();
    // The modification time is part of the key, so a picture rewritten under the same path is
    // decoded again, while a repeated request keeps the picture or the job in progress. The size
    // is in device pixels: 1920 by 1080 at ratio 1.5 gives 2880x1620.
    const QString key = path ? QStringLiteral("%1|%2|%3x%4")
                                   .arg(*path)
                                   .arg(QFileInfo(*path).lastModified().toMSecsSinceEpoch())
                                   .arg(pixels.width())
                                   .arg(pixels.height())
                             : QString();
    if (key == m_desktopPictureKey)
        return;
    m_desktopPictureKey = key;
    m_desktopPicture = QPixmap();
    // Forgetting the job also disowns its result: the callback below compares against
    // m_pendingPicture and ignores a job that was replaced or already settled.
    m_pendingPicture.reset();
    layDesktopBeneath();
    if (!path || pixels.isEmpty())
        return;
    auto job = std::make_shared<WallpaperRendererJob>(
        [path = *path, pixels] { return pictureCovering(path, pixels); });
    m_pendingPicture = job;
    m_pendingRatio = ratio;
    BackgroundTask::run(
        &m_pictureReceiver,
        [job] {
            job->runIfUnclaimed();
            return true;
        },
        [this, job](bool) {
            if (m_pendingPicture == job)
                settleDesktopPicture();
        });
}

void LauncherVisibilityAnimation::settleDesktopPicture()
{
    if (!m_pendingPicture)
        return;
    // The exchange empties the pending job, so the picture is taken once, whether this is called
    // early or from the job's callback.
    QImage picture = std::exchange(m_pendingPicture, nullptr)->take();
    if (picture.isNull())
        return;
    m_desktopPicture = QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion);
    m_desktopPicture.setDevicePixelRatio(m_pendingRatio);
    layDesktopBeneath();
}

QImage LauncherVisibilityAnimation::pictureCovering(const QString &path, QSize pixels)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The reader gives the stored size, before rotation, and scales before rotating. A quarter
    // turn, whose bit the 270 degree turn includes, therefore swaps the sides here and again for
    // the scaled size.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    if (size.isEmpty() || pixels.isEmpty())
        return QImage();
    // Decoded at the size that covers the screen (JPEG decodes a fraction of its size far
    // faster than the whole), then cut to the screen.
    const double factor
        = std::max(double(pixels.width()) / size.width(), double(pixels.height()) / size.height());
    // The larger factor leaves no gap: 3840 by 2880 for a 1920 by 1080 screen has factors 0.5 and
    // 0.375, so it becomes 1920 by 1440 and loses 180 rows at the top and bottom. The maximum
    // guards against rounding below the screen's size.
    const QSize covering(std::max(pixels.width(), qCeil(size.width() * factor)),
        std::max(pixels.height(), qCeil(size.height() * factor)));
    QSize scaled = covering;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        scaled.transpose();
    reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    // The centred cut below counts on exactly this size, so a decoder's differing result is
    // brought to it.
    if (image.size() != covering)
        image = image.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPoint corner((covering.width() - pixels.width()) / 2, (covering.height() - pixels.height()) / 2);
    // The format of a translucent window's backing store, so that laying it down is a copy.
    return image.copy(QRect(corner, pixels)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void LauncherVisibilityAnimation::layDesktopBeneath()
{
    const bool beneath = !m_fadesWindows && !m_desktopPicture.isNull() && m_blackBehind();
    for (int i = 0; i < m_windows.size(); ++i) {
        // The screen's corner in the window's own coordinates, so that the pieces in several
        // windows line up: a window at (0, 30) on a screen at (0, 0) gets (0, -30).
        const QPoint origin = m_desktopScreen.topLeft() - m_windows[i]->geometry().topLeft();
        m_covers[i]->setUnderlay(beneath ? m_desktopPicture : QPixmap(), origin);
    }
}

void LauncherVisibilityAnimation::setOpacity(double opacity)
{
    // An interrupted fade must not report its end after the value was set directly.
    m_completion = nullptr;
    chooseFadeTarget();
    m_opacity.jumpTo(opacity);
    applyOpacity(opacity);
}

void LauncherVisibilityAnimation::fadeIn(double duration, std::function<void()> completion)
{
    // Replaces the completion of a fade still under way, which is then not called.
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
    // The scale has its own curve beside the opacity, and step() asks for frames until both are
    // done.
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
    // Dropped without a call, since the fade did not reach its end. The jumps then pin both values
    // where they stand, so a later wake does not resume the old curves.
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
    // Waits for the opacity alone; the scale may still be running. The member is emptied before
    // the call, so a completion that sets a new one does not have it wiped.
    if (!fading && m_completion)
        std::exchange(m_completion, nullptr)();
    return fading || m_scale.isAnimating(now);
}

void LauncherVisibilityAnimation::chooseFadeTarget()
{
    const bool fadesWindows = m_windowsCanFade();
    if (fadesWindows != m_fadesWindows) {
        // What the other way left behind shows fully again; the fade goes on from the same value.
        if (m_fadesWindows) {
            for (QWidget *window : std::as_const(m_windows))
                window->setWindowOpacity(1);
        } else {
            for (WindowCover *cover : std::as_const(m_covers)) {
                // A following cover serves the fade alone and can go. One that holds the shrinking
                // picture stays, at full opacity, because the window itself now carries the fade.
                if (cover->isFollowing())
                    cover->end();
                else if (cover->isCovering())
                    cover->setOpacity(1);
            }
        }
        m_fadesWindows = fadesWindows;
    }
    // The windows may have moved to another screen, or a compositing manager come or gone.
    layDesktopBeneath();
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
            // A cover that shows only the shrink's picture stays up here, until removeShrink() or
            // releasePictures() ends it.
            cover->setOpacity(1);
        }
    }
}
