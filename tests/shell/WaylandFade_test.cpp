#include "support/HeadlessSway.h"
#include "support/TestDesktop.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

constexpr QSize kOutput(1280, 800);
// The desktop behind the launcher, and the picture the launcher blurs into its own
// background: both bright, so that anything of black in a frame shows as a drop.
const QColor kDesktop(0x90, 0xc0, 0xf0);
const QColor kPicture(0xf4, 0xf0, 0xe8);
// How much darker than both the desktop and the launcher at rest a pixel may come out:
// rounding of the blends, and the pixels nearest the edge of a shrinking picture.
constexpr int kTolerance = 12;
// Pixels sampled, one every this many on both axes.
constexpr int kStep = 32;
// The farthest a pixel of the content moves while it shrinks to 94 %, from the middle to a corner.
constexpr int kShrinkShift = 40;

int luminance(QRgb pixel)
{
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
}

QList<QPoint> samplePoints()
{
    QList<QPoint> points;
    for (int y = kStep / 2; y < kOutput.height(); y += kStep) {
        for (int x = kStep / 2; x < kOutput.width(); x += kStep)
            points.append(QPoint(x, y));
    }
    return points;
}

bool sameAt(const QImage &a, const QImage &b, const QList<QPoint> &points)
{
    return std::all_of(points.cbegin(), points.cend(),
        [&](QPoint p) { return std::abs(luminance(a.pixel(p)) - luminance(b.pixel(p))) <= kTolerance; });
}

// The fades of the launcher on a native Wayland compositor, judged by the output's pixels: every
// frame of a show and of a hide shows the desktop through the launcher, never black. The
// compositor is a headless sway, which draws black behind a full-screen surface.
class WaylandFade : public DesktopTest
{
protected:
    void SetUp() override
    {
        if (const auto reason = HeadlessSway::skipReason())
            GTEST_SKIP() << reason->toStdString();
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(writeDesktopPicture());
        desktop().addApplication(QStringLiteral("Notes"));
        m_sway.emplace(kOutput, kDesktop);
        ASSERT_TRUE(m_sway->isReady()) << m_sway->error().toStdString();
        m_desktopPicture = m_sway->screenshot();
        ASSERT_EQ(m_desktopPicture.size(), kOutput);
    }

    // The launcher's background is a blurred copy of the desktop picture the desktop's
    // settings name; Plasma's wallpaper setting is read wherever GNOME's is not installed.
    bool writeDesktopPicture() const
    {
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(kPicture);
        const QString path = desktop().home() + QStringLiteral("/picture.png");
        QFile settings(desktop().home() + QStringLiteral("/.config/plasma-org.kde.plasma.desktop-appletsrc"));
        if (!picture.save(path) || !settings.open(QIODevice::WriteOnly))
            return false;
        settings.write(
            QStringLiteral("[Containments][1]\nplugin=org.kde.plasma.folder\nwallpaperplugin=org.kde."
                           "image\n\n[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%1\n")
                .arg(path)
                .toUtf8());
        return true;
    }

    std::unique_ptr<TestDesktop::Program> start() { return desktop().start({}, m_sway->environment()); }

    // The launcher's view in sway's tree, or none while it is not mapped.
    std::optional<QJsonObject> launcherView() const
    {
        std::function<std::optional<QJsonObject>(const QJsonObject &)> find = [&](const QJsonObject &node) {
            if (node.value(QStringLiteral("app_id")).toString().contains(QStringLiteral("tilvane"))
                && node.value(QStringLiteral("visible")).toBool())
                return std::optional<QJsonObject>(node);
            for (const QString &children : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")}) {
                for (const QJsonValue &child : node.value(children).toArray()) {
                    if (auto found = find(child.toObject()))
                        return found;
                }
            }
            return std::optional<QJsonObject>();
        };
        return find(m_sway->tree());
    }

    // Screenshots taken one after another from now until `done` answers true for the last.
    QList<QImage> framesUntil(const std::function<bool(const QList<QImage> &)> &done) const
    {
        QList<QImage> frames;
        const bool ended = TestDesktop::waitUntil([&] {
            const QImage frame = m_sway->screenshot();
            if (frame.size() != kOutput)
                return false;
            frames.append(frame);
            return done(frames);
        });
        EXPECT_TRUE(ended) << "the fade never ended";
        return frames;
    }

    // The frames of a show, up to the launcher at rest (three frames alike, the launcher
    // mapped).
    QList<QImage> showFrames() const
    {
        return framesUntil([&](const QList<QImage> &frames) {
            const qsizetype n = frames.size();
            return n >= 3 && !sameAt(frames[n - 1], m_desktopPicture, m_points)
                && sameAt(frames[n - 1], frames[n - 2], m_points)
                && sameAt(frames[n - 2], frames[n - 3], m_points) && launcherView();
        });
    }

    // The frames of a hide, up to the bare desktop.
    QList<QImage> hideFrames() const
    {
        return framesUntil([&](const QList<QImage> &frames) {
            return sameAt(frames.constLast(), m_desktopPicture, m_points) && !launcherView();
        });
    }

    // Where `frame` comes out darker than both the desktop and the launcher at rest near that
    // place (the content moves a little while it shrinks); none when nowhere.
    std::optional<QPoint> darkerThanBoth(const QImage &frame, const QImage &rest) const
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
            const int floor = std::min(luminance(m_desktopPicture.pixel(point)), restDarkest) - kTolerance;
            if (luminance(frame.pixel(point)) < floor)
                return point;
        }
        return std::nullopt;
    }

    // Checks every frame against the desktop and the launcher at rest; answers how many of
    // them showed a fade under way (neither the one nor the other).
    int checkFrames(const QList<QImage> &frames, const QImage &rest, const QString &name) const
    {
        int between = 0;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const QImage &frame = frames[i];
            const QString frameName = QStringLiteral("%1-%2").arg(name).arg(i, 2, 10, QLatin1Char('0'));
            keep(frame, frameName);
            if (const auto point = darkerThanBoth(frame, rest))
                ADD_FAILURE() << frameName.toStdString()
                              << " is darker than the desktop and the launcher at (" << point->x() << ", "
                              << point->y() << "): " << luminance(frame.pixel(*point))
                              << " against the desktop's " << luminance(m_desktopPicture.pixel(*point))
                              << "; kept where TILVANE_TEST_SCREENSHOTS names a folder";
            if (!sameAt(frame, rest, m_points) && !sameAt(frame, m_desktopPicture, m_points))
                ++between;
        }
        return between;
    }

    static void keep(const QImage &frame, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TILVANE_TEST_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            frame.save(QDir(folder).filePath(QStringLiteral("wayland-fade-%1.png").arg(name)));
    }

    std::optional<HeadlessSway> m_sway;
    QImage m_desktopPicture;
    const QList<QPoint> m_points = samplePoints();
};

TEST_F(WaylandFade, TheLauncherCoversTheOutputFloatingAndTakesTheKeyboard)
{
    auto program = start();
    std::optional<QJsonObject> view;
    ASSERT_TRUE(TestDesktop::waitUntil([&] { return (view = launcherView()).has_value(); }))
        << program->output().toStdString();
    // Not full screen: sway would draw black behind it.
    EXPECT_EQ(view->value(QStringLiteral("type")).toString(), QStringLiteral("floating_con"));
    EXPECT_EQ(view->value(QStringLiteral("fullscreen_mode")).toInt(), 0);
    const QJsonObject rect = view->value(QStringLiteral("rect")).toObject();
    EXPECT_EQ(QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                  rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt()),
        QRect(QPoint(0, 0), kOutput));
    EXPECT_TRUE(TestDesktop::waitUntil([&] {
        const auto shown = launcherView();
        return shown && shown->value(QStringLiteral("focused")).toBool();
    })) << "the launcher never took the keyboard";
}

TEST_F(WaylandFade, ShowAndHideFramesAreNeverDarkerThanTheDesktopBehind)
{
    auto program = start();
    const QList<QImage> firstShow = showFrames();
    ASSERT_FALSE(HasFailure()) << program->output().toStdString();
    const QImage rest = firstShow.constLast();
    int showing = checkFrames(firstShow, rest, QStringLiteral("show0"));
    int hiding = 0;
    // A fade lasts a fifth of a second and a screenshot takes a good part of that: rounds
    // until a frame of each fade under way was caught.
    for (int round = 1; round <= 8 && (showing == 0 || hiding == 0) && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        // A second start shows or hides the launcher of the first.
        auto toggle = start();
        hiding += checkFrames(hideFrames(), rest, QStringLiteral("hide%1").arg(round));
        EXPECT_TRUE(toggle->waitForExit());
        toggle = start();
        showing += checkFrames(showFrames(), rest, QStringLiteral("show%1").arg(round));
        EXPECT_TRUE(toggle->waitForExit());
    }
    EXPECT_GT(showing, 0) << "no frame of a show under way was caught";
    EXPECT_GT(hiding, 0) << "no frame of a hide under way was caught";
}

} // namespace
