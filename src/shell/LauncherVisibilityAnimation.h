#pragma once

#include "motion/AnimatedValue.h"
#include "motion/FrameDriver.h"

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FrameClock;
class WallpaperRendererJob;
class WindowCover;
class QWidget;

// The launcher's fades and its shrink on hide, on the program's frame clock. The opacity is
// applied to the launcher window and the backdrop window together: to the windows themselves
// where the display blends windows by their opacity, else to what the windows hold, through a
// cover over each window that blends a picture of its children (the widgets themselves are
// not painted again for each frame; the live widgets take over once a fade-in ends). The
// shrink runs on the cover over the launcher's content. Each starts from what shows at that
// moment, so a show during a fade-out fades in from the alpha reached. Frames come only while
// something moves.
//
// Where the display draws black behind translucent windows, the contents fade and shrink over
// the desktop's picture instead, so that the launcher dissolves into the desktop as it does
// where the desktop shows through.
class LauncherVisibilityAnimation
{
public:
    // The shrink's end: the content at 94 % of its size.
    static constexpr double kShrunkScale = 0.94;

    // Animates the opacity of `windows` and the scale of `cover` (a cover over one of them) on
    // `clock`; all must outlive the animation. The other windows get covers of their own. `windowsCanFade`
    // tells, at the start of every fade, whether the windows' own opacity shows (WindowOpacity::isAvailable
    // when empty); `blackBehind` whether the display draws black behind the windows where they
    // are translucent (BlackBehindLauncher::isDrawn when empty).
    LauncherVisibilityAnimation(FrameClock &clock, QList<QWidget *> windows, WindowCover &cover,
        std::function<bool()> windowsCanFade = {}, std::function<bool()> blackBehind = {});

    // Whether the contents fade over the desktop's picture: the windows cannot fade as a whole
    // and the display draws black behind them.
    bool needsDesktopPicture() const;
    // The desktop's picture at `path` (none: nothing beneath), for the screen `screen` (in
    // points, at `ratio` pixels a point): read and scaled to cover the screen off the GUI
    // thread, and kept, also while the windows are hidden, until the picture, its file or the
    // screen changes.
    void setDesktopPicture(const std::optional<QString> &path, const QRect &screen, qreal ratio);
    // Lays the picture asked for beneath from now on, as a show needs it for its first frame:
    // read here if no thread has begun it yet, else waited for.
    void settleDesktopPicture();
    // The picture, once it has been read (null before, or without one).
    const QPixmap &desktopPicture() const { return m_desktopPicture; }
    // The picture at `path` scaled uniformly until it covers `pixels`, centred, the overflow
    // cut off; null when the file is not an image.
    static QImage pictureCovering(const QString &path, QSize pixels);

    // Sets the opacity at once, ending a fade under way and forgetting its completion.
    void setOpacity(double opacity);
    // Fades to full opacity over `duration` seconds, easing out, then calls `completion`
    // (when set) once; a pending fade-out's completion is forgotten.
    void fadeIn(double duration, std::function<void()> completion = {});
    // Fades to transparent over `duration` seconds, easing in, then calls `completion` once.
    void fadeOut(double duration, std::function<void()> completion);
    // Pictures the content under the cover and shrinks it to kShrunkScale over `duration`
    // seconds, easing in; it stays shrunk until removeShrink().
    void shrink(QWidget &content, double duration);
    // Shows the live content again at full size.
    void removeShrink();
    // Lets the pictures that stand in for the windows' content go once the windows are
    // hidden; a shrunk content counts as shrunk until removeShrink().
    void releasePictures();
    // Stops asking for frames and forgets any completion (the windows are being hidden).
    void stop();

    // What shows now.
    double opacity() const;
    double scale() const;
    // Whether frames are being asked for.
    bool isRunning() const { return m_driver.isAwake(); }

    // Whether the fades act on the windows' own opacity (else on their contents).
    bool fadesWindows() const { return m_fadesWindows; }

private:
    bool step(double now);
    void chooseFadeTarget();
    void applyOpacity(double opacity);
    void layDesktopBeneath();

    FrameDriver m_driver;
    QList<QWidget *> m_windows;
    // One for each window, in the same order.
    QList<WindowCover *> m_covers;
    std::function<bool()> m_windowsCanFade;
    bool m_fadesWindows = false;
    WindowCover &m_cover;
    AnimatedValue m_opacity {1};
    AnimatedValue m_scale {1};
    std::function<void()> m_completion;
    std::function<bool()> m_blackBehind;
    QPixmap m_desktopPicture;
    QRect m_desktopScreen;
    // What the picture was read for: path, file date and size in pixels.
    QString m_desktopPictureKey;
    // The read under way, and the ratio it is for; a delivery of an earlier one is dropped,
    // and deliveries end with the animation.
    std::shared_ptr<WallpaperRendererJob> m_pendingPicture;
    qreal m_pendingRatio = 1;
    QObject m_pictureReceiver;
};
