#pragma once

#include "support/TestDesktop.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Judges the launcher's show and hide fades on a screen by its pixels, read one screenshot after
// another while a fade runs: every frame must show the desktop through the launcher, no pixel
// darker than both the bare desktop and the launcher at rest near that place. Black behind the
// window, a frame committed before its content or a last frame of nothing shows as a drop. Each
// show must come to rest and each hide end on the bare desktop.
//
// Both the desktop and the launcher's background (a blurred copy of the desktop picture) should
// be bright, so that anything of black stands out.
class FadeFrames
{
public:
    using Screenshot = std::function<QImage()>;
    // Whether the launcher is on the screen, as the compositor knows it; none where it cannot say.
    using Mapped = std::function<std::optional<bool>()>;
    using Start = std::function<std::unique_ptr<TestDesktop::Program>()>;

    // Frames of `screen`'s size read through `screenshot`, judged within `sampled` (where the
    // desktop shows nothing of its own that comes and goes); frames are kept as
    // <prefix>-<fade><round>-<frame>.png where TILVANE_TEST_SCREENSHOTS names a folder.
    FadeFrames(QSize screen, QRect sampled, Screenshot screenshot, Mapped mapped, QString prefix);

    // Writes a picture of `colour` at `path` and names it as the wallpaper in Plasma's settings
    // under `home` (the launcher's background is a blurred copy of the desktop picture the
    // desktop's settings name; Plasma's is read wherever GNOME's is not installed). False when
    // either cannot be written.
    static bool writeDesktopPicture(const QString &home, const QString &path, const QColor &colour);

    // Takes the bare desktop, before the launcher first shows; false when it cannot be read.
    bool takeDesktop();
    const QImage &desktop() const { return m_desktop; }

    // The launcher has come to rest once `atRest` holds for a frame too, not only once frames
    // stay alike: what it shows may change after its show (its background picture arrives).
    void setAtRest(std::function<bool(const QImage &)> atRest) { m_atRest = std::move(atRest); }

    // What shows behind the launcher where it is translucent: the bare desktop, unless the
    // compositor draws something of its own there.
    void setBehindLauncher(const QImage &behind) { m_behind = behind; }

    // Starts the launcher with `start`, judges the frames of its first show, then toggles it with
    // second starts (`start` again) and judges the frames of each hide and show, until a frame
    // under way was caught of both fades. Reports failures through gtest; answers the launcher
    // at rest after its last show.
    QImage judgeToggles(const Start &start);

private:
    // Screenshots taken one after another from now until `done` answers true for the last.
    QList<QImage> framesUntil(const std::function<bool(const QList<QImage> &)> &done) const;
    // The frames of a show, up to the launcher at rest.
    QList<QImage> showFrames() const;
    // The last of `frames` shows the launcher at rest: three frames alike, not the desktop.
    bool atRest(const QList<QImage> &frames) const;
    // The frames of a hide, up to the bare desktop.
    QList<QImage> hideFrames() const;
    bool sameAt(const QImage &a, const QImage &b) const;
    // Where `frame` comes out darker than both the desktop and `rest` near that place (the
    // content moves a little while it shrinks); none when nowhere.
    std::optional<QPoint> darkerThanBoth(const QImage &frame, const QImage &rest) const;
    // Checks every frame; answers how many showed a fade under way (neither the desktop nor
    // the launcher at rest).
    int checkFrames(const QList<QImage> &frames, const QImage &rest, const QString &name) const;
    void keep(const QImage &frame, const QString &name) const;

    QSize m_screen;
    Screenshot m_screenshot;
    Mapped m_mapped;
    QString m_prefix;
    QList<QPoint> m_points;
    QImage m_desktop;
    QImage m_behind;
    std::function<bool(const QImage &)> m_atRest = [](const QImage &) { return true; };
};
