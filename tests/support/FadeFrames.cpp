#include "support/FadeFrames.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// How much darker than both the desktop and the launcher at rest a pixel may come out:
// rounding of the blends, and the pixels nearest the edge of a shrinking picture.
constexpr int kTolerance = 12;
// Pixels sampled, one every this many on both axes.
constexpr int kStep = 32;
// The farthest a pixel of the content moves while it shrinks to 94 %, from the middle to a
// corner of a large screen.
constexpr int kShrinkShift = 40;
// Toggles tried at most to catch a frame of each fade under way: a fade lasts a fifth of a
// second and a screenshot takes a good part of that.
constexpr int kRounds = 8;

int luminance(QRgb pixel)
{
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
}

} // namespace

FadeFrames::FadeFrames(QSize screen, QRect sampled, Screenshot screenshot, Mapped mapped, QString prefix)
    : m_screen(screen)
    , m_screenshot(std::move(screenshot))
    , m_mapped(std::move(mapped))
    , m_prefix(std::move(prefix))
{
    for (int y = sampled.top() + kStep / 2; y <= sampled.bottom(); y += kStep) {
        for (int x = sampled.left() + kStep / 2; x <= sampled.right(); x += kStep)
            m_points.append(QPoint(x, y));
    }
}

bool FadeFrames::writeDesktopPicture(const QString &home, const QString &path, const QColor &colour)
{
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(colour);
    QFile settings(home + QStringLiteral("/.config/plasma-org.kde.plasma.desktop-appletsrc"));
    if (!picture.save(path) || !settings.open(QIODevice::WriteOnly))
        return false;
    settings.write(
        QStringLiteral("[Containments][1]\nplugin=org.kde.plasma.folder\nwallpaperplugin=org.kde."
                       "image\n\n[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%1\n")
            .arg(path)
            .toUtf8());
    return true;
}

bool FadeFrames::takeDesktop()
{
    m_desktop = m_screenshot();
    m_behind = m_desktop;
    keep(m_desktop, QStringLiteral("desktop"));
    return m_desktop.size() == m_screen;
}

QImage FadeFrames::judgeToggles(const Start &start)
{
    auto program = start();
    const QList<QImage> firstShow = showFrames();
    if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << program->output().toStdString();
        return {};
    }
    QImage rest = firstShow.constLast();
    int showing = checkFrames(firstShow, rest, QStringLiteral("show0"));
    int hiding = 0;
    for (int round = 1; round <= kRounds && (showing == 0 || hiding == 0) && !::testing::Test::HasFailure();
         ++round) {
        SCOPED_TRACE(round);
        // What the launcher shows may still change at rest (the applications found arrive):
        // the hide fades from what shows once the screen is still.
        rest = framesUntil([&](const QList<QImage> &frames) { return atRest(frames); }).constLast();
        // A second start shows or hides the launcher of the first.
        auto toggle = start();
        hiding += checkFrames(hideFrames(), rest, QStringLiteral("hide%1").arg(round));
        EXPECT_TRUE(toggle->waitForExit());
        toggle = start();
        const QList<QImage> show = showFrames();
        showing += checkFrames(show, show.constLast(), QStringLiteral("show%1").arg(round));
        EXPECT_TRUE(toggle->waitForExit());
    }
    EXPECT_GT(showing, 0) << "no frame of a show under way was caught";
    EXPECT_GT(hiding, 0) << "no frame of a hide under way was caught";
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << program->output().toStdString();
    return rest;
}

QList<QImage> FadeFrames::framesUntil(const std::function<bool(const QList<QImage> &)> &done) const
{
    QList<QImage> frames;
    const bool ended = TestDesktop::waitUntil([&] {
        const QImage frame = m_screenshot();
        if (frame.size() != m_screen)
            return false;
        frames.append(frame);
        return done(frames);
    });
    EXPECT_TRUE(ended) << "the fade never ended";
    if (frames.isEmpty())
        frames.append(m_desktop);
    return frames;
}

QList<QImage> FadeFrames::showFrames() const
{
    return framesUntil([&](const QList<QImage> &frames) { return atRest(frames); });
}

bool FadeFrames::atRest(const QList<QImage> &frames) const
{
    const qsizetype n = frames.size();
    return n >= 3 && !sameAt(frames[n - 1], m_desktop) && sameAt(frames[n - 1], frames[n - 2])
        && sameAt(frames[n - 2], frames[n - 3]) && m_atRest(frames[n - 1]) && m_mapped().value_or(true);
}

QList<QImage> FadeFrames::hideFrames() const
{
    return framesUntil([&](const QList<QImage> &frames) {
        return sameAt(frames.constLast(), m_desktop) && !m_mapped().value_or(false);
    });
}

bool FadeFrames::sameAt(const QImage &a, const QImage &b) const
{
    return std::all_of(m_points.cbegin(), m_points.cend(),
        [&](QPoint p) { return std::abs(luminance(a.pixel(p)) - luminance(b.pixel(p))) <= kTolerance; });
}

std::optional<QPoint> FadeFrames::darkerThanBoth(const QImage &frame, const QImage &rest) const
{
    for (const QPoint &point : m_points) {
        int restDarkest = 255;
        for (int dy = -kShrinkShift; dy <= kShrinkShift; dy += 8) {
            for (int dx = -kShrinkShift; dx <= kShrinkShift; dx += 8) {
                const QPoint near = point + QPoint(dx, dy);
                if (rest.valid(near))
                    restDarkest = std::min(restDarkest, luminance(rest.pixel(near)));
            }
        }
        const int floor = std::min(luminance(m_behind.pixel(point)), restDarkest) - kTolerance;
        if (luminance(frame.pixel(point)) < floor)
            return point;
    }
    return std::nullopt;
}

int FadeFrames::checkFrames(const QList<QImage> &frames, const QImage &rest, const QString &name) const
{
    int between = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QImage &frame = frames[i];
        const QString frameName = QStringLiteral("%1-%2").arg(name).arg(i, 2, 10, QLatin1Char('0'));
        keep(frame, frameName);
        if (const auto point = darkerThanBoth(frame, rest))
            ADD_FAILURE() << frameName.toStdString()
                          << " is darker than what lies behind and the launcher at (" << point->x() << ", "
                          << point->y() << "): " << luminance(frame.pixel(*point)) << " against "
                          << luminance(m_behind.pixel(*point)) << " behind the launcher"
                          << "; kept where TILVANE_TEST_SCREENSHOTS names a folder";
        if (!sameAt(frame, rest) && !sameAt(frame, m_desktop))
            ++between;
    }
    return between;
}

void FadeFrames::keep(const QImage &frame, const QString &name) const
{
    const QString folder = qEnvironmentVariable("TILVANE_TEST_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        frame.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(m_prefix, name)));
}
