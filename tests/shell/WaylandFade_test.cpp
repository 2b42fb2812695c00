#include "support/FadeFrames.h"
#include "support/HeadlessSway.h"
#include "support/NestedWaylandSession.h"
#include "support/TestDesktop.h"

#include <QJsonArray>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

constexpr QSize kOutput(1280, 800);
// The desktop behind the launcher, and the picture the launcher blurs into its own
// background: both bright, so that anything of black in a frame shows as a drop.
const QColor kDesktop(0x90, 0xc0, 0xf0);
const QColor kPicture(0xf4, 0xf0, 0xe8);

bool near(QColor colour, QColor expected)
{
    return std::abs(colour.red() - expected.red()) <= 6 && std::abs(colour.green() - expected.green()) <= 6
        && std::abs(colour.blue() - expected.blue()) <= 6;
}

// The fades of the launcher on a native Wayland compositor, judged by the output's pixels: every
// frame of a show and of a hide shows the desktop through the launcher, never black.
class WaylandFade : public DesktopTest
{
protected:
    void SetUp() override
    {
        if (const auto reason = compositorSkipReason())
            GTEST_SKIP() << reason->toStdString();
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FadeFrames::writeDesktopPicture(desktop().home(), picturePath(), kPicture));
        desktop().addApplication(QStringLiteral("Notes"));
        startCompositor();
        if (HasFatalFailure())
            return;
        m_frames.emplace(
            kOutput, sampled(), [this] { return screenshot(); }, [this] { return launcherMapped(); }, name());
        ASSERT_TRUE(m_frames->takeDesktop());
        m_frames->setAtRest([this](const QImage &frame) { return atRest(frame); });
    }

    TestDesktop::Options desktopOptions() const override
    {
        TestDesktop::Options options;
        options.screen = kOutput;
        return options;
    }

    // Why the compositor cannot run here, or none.
    virtual std::optional<QString> compositorSkipReason() const = 0;
    // Starts the compositor with the desktop drawn.
    virtual void startCompositor() = 0;
    // The compositor's output as it shows now.
    virtual QImage screenshot() const = 0;
    // Whether the compositor has the launcher on its output; none where it cannot say.
    virtual std::optional<bool> launcherMapped() const { return std::nullopt; }
    // Starts the program as a native client of the compositor.
    virtual std::unique_ptr<TestDesktop::Program> start() const = 0;
    // The frames' names where they are kept.
    virtual QString name() const = 0;
    // Whether `frame` shows the launcher as it rests, where the fixture can tell.
    virtual bool atRest(const QImage &) const { return true; }
    // Where the frames are judged.
    virtual QRect sampled() const { return QRect(QPoint(0, 0), kOutput); }

    QString picturePath() const { return desktop().home() + QStringLiteral("/picture.png"); }

    void judgeFades()
    {
        m_frames->judgeToggles([this] { return start(); });
    }

    std::optional<FadeFrames> m_frames;
};

// A headless sway, which draws black behind a full-screen surface.
class WaylandFadeOnSway : public WaylandFade
{
protected:
    std::optional<QString> compositorSkipReason() const override { return HeadlessSway::skipReason(); }

    void startCompositor() override
    {
        m_sway.emplace(kOutput, kDesktop);
        ASSERT_TRUE(m_sway->isReady()) << m_sway->error().toStdString();
    }

    QImage screenshot() const override { return m_sway->screenshot(); }
    std::optional<bool> launcherMapped() const override { return launcherView().has_value(); }
    std::unique_ptr<TestDesktop::Program> start() const override
    {
        return desktop().start({}, m_sway->environment());
    }
    QString name() const override { return QStringLiteral("sway"); }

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

    std::optional<HeadlessSway> m_sway;
};

// A desktop's compositor nested in the test desktop's X server, whose output is read from the
// X screen.
class WaylandFadeNested : public WaylandFade
{
protected:
    // The session ends (the program first) before what a fixture keeps for it.
    void TearDown() override { m_session.reset(); }

    QImage screenshot() const override { return desktop().screenshot(); }
    std::unique_ptr<TestDesktop::Program> start() const override { return m_session->launch(); }
    // The launcher's background shows the blurred picture, warm, rather than the blue desktop
    // through it as before the picture arrives.
    bool atRest(const QImage &frame) const override
    {
        const QColor background = frame.pixelColor(kOutput.width() * 3 / 4, kOutput.height() / 2);
        return background.red() >= background.blue();
    }

    // Waits until the compositor's output shows `colour` in the middle.
    void waitForDesktop(QColor colour)
    {
        const QPoint middle(kOutput.width() / 2, kOutput.height() / 2);
        ASSERT_TRUE(m_session->waitForScreen({middle}, [&](QColor shown) { return near(shown, colour); }))
            << m_session->describeScreen({middle}, name() + QStringLiteral("-no-desktop")).toStdString()
            << m_session->output().toStdString();
    }

    std::optional<NestedWaylandSession> m_session;
};

// KWin without Plasma's shell, whose output is black where no surface is: the desktop is a
// plain colour on the background layer (swaybg), as Plasma's shell draws its wallpaper there.
class WaylandFadeOnKWin : public WaylandFadeNested
{
protected:
    std::optional<QString> compositorSkipReason() const override
    {
        if (const auto reason = NestedWaylandSession::kwinSkipReason())
            return reason;
        if (QStandardPaths::findExecutable(QStringLiteral("swaybg")).isEmpty())
            return QStringLiteral("swaybg is not installed");
        return std::nullopt;
    }

    void startCompositor() override
    {
        m_session.emplace(desktop(), QStringLiteral("KDE"));
        ASSERT_TRUE(m_session->startKWin(kOutput)) << m_session->output().toStdString();
        ASSERT_TRUE(m_session->start(QStringLiteral("swaybg"), {QStringLiteral("-c"), kDesktop.name()},
            m_session->clientEnvironment()));
        waitForDesktop(kDesktop);
    }

    QString name() const override { return QStringLiteral("kwin"); }
};

// GNOME Shell, its desktop background the picture the launcher blurs. The shell draws black
// behind a full-screen window that does not cover its output with opaque pixels, as the
// full-screen rule of Wayland's shell asks (a window of the screen's size that is not full
// screen would show the desktop, but the shell keeps it below its top bar, cut off at the
// bottom): the launcher lays the desktop's picture beneath its fading content itself.
class WaylandFadeOnGnomeShell : public WaylandFadeNested
{
protected:
    std::optional<QString> compositorSkipReason() const override
    {
        return NestedWaylandSession::gnomeShellSkipReason();
    }

    void startCompositor() override
    {
        m_session.emplace(desktop(), QStringLiteral("GNOME"));
        ASSERT_TRUE(m_session->startGnomeShell(kOutput, kDesktop, picturePath()))
            << m_session->output().toStdString();
        waitForDesktop(kPicture);
    }

    QString name() const override { return QStringLiteral("gnome-shell"); }
    // Below the top bar, its clock and the banners the shell drops from it (it tells at the
    // start that the screen cannot be locked).
    QRect sampled() const override { return QRect(0, 120, kOutput.width(), kOutput.height() - 120); }
};

TEST_F(WaylandFadeOnSway, TheLauncherCoversTheOutputFloatingAndTakesTheKeyboard)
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

TEST_F(WaylandFadeOnSway, ShowAndHideFramesAreNeverDarkerThanTheDesktopBehind)
{
    judgeFades();
}

TEST_F(WaylandFadeOnKWin, ShowAndHideFramesAreNeverDarkerThanTheDesktopBehind)
{
    judgeFades();
}

TEST_F(WaylandFadeOnGnomeShell, TheLauncherCoversTheTopBarAndItsFramesAreNeverDarkerThanTheDesktopBehind)
{
    const QImage rest = m_frames->judgeToggles([this] { return start(); });
    ASSERT_FALSE(rest.isNull());
    // Full screen over the top bar (black with white text) and down to the output's bottom
    // edge: the launcher's background there, as in an empty place in the middle.
    const QColor background = rest.pixelColor(kOutput.width() * 3 / 4, kOutput.height() / 2);
    for (const QPoint point : {QPoint(120, 16), QPoint(kOutput.width() - 120, 16),
             QPoint(120, kOutput.height() - 4), QPoint(kOutput.width() - 120, kOutput.height() - 4)}) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y()).toStdString());
        EXPECT_TRUE(near(rest.pixelColor(point), background))
            << rest.pixelColor(point).name().toStdString() << " against " << background.name().toStdString();
    }
}

} // namespace
