#include "GuiBenchmarkMain.h"
#include "PictureFixtures.h"
#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "session/TouchpadSource.h"
#include "shell/AppDelegate.h"
#include "shell/LauncherVisibilityAnimation.h"
#include "shell/ShellServices.h"
#include "shell/ShellSystem.h"
#include "shell/TrackpadPinchMonitor.h"
#include "views/LauncherView.h"
#include "views/LauncherWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

const QSize kScreen(2560, 1440);

// A desktop session that takes nothing: the benchmark measures the launcher itself.
class QuietShellSystem final : public ShellSystem
{
public:
    explicit QuietShellSystem(const QString &folder)
        : m_pinch(std::make_unique<NoTouchpads>(),
            SystemTilvaneGestureOverride(
                std::make_unique<QSettings>(folder + QStringLiteral("/defaults.ini"), QSettings::IniFormat),
                [] { return std::optional<SystemGestureParameters::Values>(); },
                [](const SystemGestureParameters::Values &) { return false; }),
            m_clock, nullptr)
    { }

    bool claimInstance(const QString &, const QList<InstanceRequest> &, RequestHandler) override
    {
        return true;
    }
    void releaseInstance() override { }
    ObserverId observeNotification(const QString &, Callback) override { return 0; }
    void removeNotificationObserver(ObserverId) override { }
    void showStatusItem(QMenu *) override { }
    void removeStatusItem() override { }
    std::optional<QString> registerHotKey(const QString &, Callback) override { return std::nullopt; }
    void unregisterHotKey() override { }
    void installSignalSource(int, Callback) override { }
    void cancelSignalSource(int) override { }
    void startPoll(Poll, double, Callback) override { }
    void stopPoll(Poll) override { }
    void installEventMonitor(QObject *monitor) override { qApp->installEventFilter(monitor); }
    void removeEventMonitor(QObject *monitor) override { qApp->removeEventFilter(monitor); }
    QPoint pointerPosition() const override { return QPoint(100, 100); }
    QList<QRect> screenFrames() const override { return {QRect(QPoint(0, 0), kScreen)}; }
    TrackpadPinchMonitor &pinchMonitor() override { return m_pinch; }

private:
    class NoTouchpads final : public TouchpadSource
    {
    public:
        std::optional<QList<TouchpadDescription>> list() override { return QList<TouchpadDescription>(); }
        std::unique_ptr<TouchpadStream> open(const TouchpadDescription &, FrameHandler) override
        {
            return nullptr;
        }
    };

    ManualClock m_clock;
    TrackpadPinchMonitor m_pinch;
};

// The launcher started by its delegate on a 2560 × 1440 screen, over a desktop picture, with
// `applications` applications on a 7 × 5 grid (35: one page). Its animations run on the
// program's frame clock, or on `frameClock` where one is given.
struct Launcher
{
    // With `desktopPictureFile`, the desktop's settings name a 3840 × 2160 JPEG, which the content's
    // fades lay beneath them where the display draws black behind the window (offscreen does).
    explicit Launcher(int applications, FrameClock *frameClock = nullptr, bool desktopPictureFile = false)
        : system(folder.path())
    {
        if (desktopPictureFile) {
            picturePath = folder.filePath(QStringLiteral("desktop.jpg"));
            PictureFixtures::desktopPicture(QSize(3840, 2160)).save(*picturePath, "JPEG", 90);
        }
        for (int i = 0; i < applications; ++i) {
            const QString name = QStringLiteral("Application %1").arg(i);
            const QString id = QStringLiteral("/Applications/") + name + QStringLiteral(".app");
            catalogue.append(AppRecord(id, name, QString(), QDateTime()));
            state.items.append(LayoutItem::app(id));
        }
        state.preferences.columns = 7;
        state.preferences.rows = 5;

        AppDelegate::Configuration configuration = AppDelegate::Configuration::program();
        configuration.developmentPreview = false;
        configuration.makeModel = [this](std::shared_ptr<CustomIconPicker>) {
            LauncherModelServices services;
            services.scanApplications = [records = catalogue](const QStringList &) { return records; };
            services.desktopPicture = [path = picturePath](QScreen *) { return path; };
            auto model = std::make_unique<LauncherModel>(
                state, false, LauncherModel::PersistOperation(), folder.path(), services);
            model->setRecords([&] {
                QHash<QString, AppRecord> records;
                for (const AppRecord &record : catalogue)
                    records.insert(record.id, record);
                return records;
            }());
            model->setWallpaper(PictureFixtures::desktopPicture(kScreen));
            return model;
        };
        configuration.terminate = [] {};
        configuration.frameClock = frameClock;
        configuration.openUserDefaults = [this] {
            return std::make_unique<QSettings>(
                folder.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        };
        delegate = std::make_unique<AppDelegate>(system, services, configuration);
        delegate->applicationDidFinishLaunching();
        settle();
    }

    // Runs the model's sync passes the last change asked for and paints the whole window.
    void settle()
    {
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        delegate->window()->repaint();
    }

    // Runs the model's sync passes the last change asked for and paints what they changed, as
    // the window system would have it painted.
    void settleChanges()
    {
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    QTemporaryDir folder;
    std::optional<QString> picturePath;
    SavedState state;
    QList<AppRecord> catalogue;
    QuietShellSystem system;
    ShellServices services;
    std::unique_ptr<AppDelegate> delegate;
};

// A warm show: from the show call to the first complete frame of the launcher window, the
// hidden launcher measured on its screen, its search reset, its windows ordered in and the
// whole window painted with its first page of icons.
void BM_WarmShow(benchmark::State &state)
{
    Launcher launcher(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        launcher.delegate->hide(AppDelegate::HideMotion::Immediate, AppDelegate::HideScope::Application);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        launcher.delegate->show();
        launcher.settle();
    }
    if (!launcher.delegate->window()->isVisible() || launcher.delegate->window()->size() != kScreen)
        state.SkipWithError("the launcher did not show on the 2560 × 1440 screen");
}
BENCHMARK(BM_WarmShow)->Arg(35)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames of the launcher's fade-in where the display cannot fade windows (Wayland, X11
// without a compositing manager, offscreen): each frame of a warm show's fade, from the clock's
// tick to the window painted, on a 2560 × 1440 screen. The first frame of a show paints the
// whole window whatever the fade does; the frames after it are what the fade itself costs.
// On a busy machine the time on the clock swings with the other programs: the "_cpu_ms"
// figures are the CPU time the frame took on the launcher's thread, the steadier figures to
// hold against a frame's budget.
void BM_ContentFadeFrame(benchmark::State &state)
{
    const auto threadSeconds = [] {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    ManualClock time;
    FrameClock frameClock(time, 60);
    Launcher launcher(int(state.range(0)), &frameClock, state.range(1) != 0);
    LauncherVisibilityAnimation &animation = *launcher.delegate->visibilityAnimation();
    // The picture is read off the GUI thread once.
    QElapsedTimer reading;
    reading.start();
    while (launcher.picturePath && animation.desktopPicture().isNull() && reading.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (launcher.picturePath && animation.desktopPicture().isNull())
        state.SkipWithError("the desktop picture was never read");
    double firstFrames = 0;
    int shows = 0;
    double laterFrames = 0;
    double worstLaterFrame = 0;
    double firstCpu = 0;
    double laterCpu = 0;
    double worstLaterCpu = 0;
    int laterCount = 0;
    bool first = true;
    const auto startShow = [&] {
        launcher.delegate->hide(AppDelegate::HideMotion::Immediate, AppDelegate::HideScope::Application);
        QCoreApplication::processEvents();
        launcher.delegate->show();
        // What the window system would paint before the fade's first frame.
        launcher.settleChanges();
        first = true;
    };
    startShow();
    for (auto _ : state) {
        if (!frameClock.isRunning())
            startShow();
        QElapsedTimer frame;
        frame.start();
        const double cpuStart = threadSeconds();
        time.advance(1.0 / 60);
        frameClock.tick();
        launcher.settleChanges();
        const double seconds = frame.nsecsElapsed() / 1e9;
        const double cpu = threadSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        if (first) {
            firstFrames += seconds;
            firstCpu += cpu;
            ++shows;
        } else {
            laterFrames += seconds;
            worstLaterFrame = std::max(worstLaterFrame, seconds);
            laterCpu += cpu;
            worstLaterCpu = std::max(worstLaterCpu, cpu);
            ++laterCount;
        }
        first = false;
    }
    if (animation.fadesWindows())
        state.SkipWithError("the windows faded by their own opacity: no content fade to measure");
    state.counters["first_ms"] = shows ? firstFrames / shows * 1e3 : 0;
    state.counters["later_ms"] = laterCount ? laterFrames / laterCount * 1e3 : 0;
    state.counters["worst_later_ms"] = worstLaterFrame * 1e3;
    state.counters["first_cpu_ms"] = shows ? firstCpu / shows * 1e3 : 0;
    state.counters["later_cpu_ms"] = laterCount ? laterCpu / laterCount * 1e3 : 0;
    state.counters["worst_later_cpu_ms"] = worstLaterCpu * 1e3;
}
// The second argument: 1 where the desktop's picture lies beneath the fading content.
BENCHMARK(BM_ContentFadeFrame)
    ->Args({35, 0})
    ->Args({35, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// One search keystroke typed into the launcher's window, through the delegate's key monitor
// into the search field, the model filtering and the changed part of the window painted. Keystrokes
// alternate between typing "a" and deleting it.
void BM_SearchKeystrokeThroughTheWindow(benchmark::State &state)
{
    Launcher launcher(int(state.range(0)));
    QWindow *window = launcher.delegate->window()->windowHandle();
    const auto press = [&](Qt::Key key, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &event);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &release);
    };
    // The first keystroke moves the focus into the field.
    press(Qt::Key_A, QStringLiteral("a"));
    launcher.settle();
    press(Qt::Key_Backspace, QString());
    launcher.settle();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            press(Qt::Key_Backspace, QString());
        else
            press(Qt::Key_A, QStringLiteral("a"));
        typed = !typed;
        launcher.settleChanges();
    }
    if (!launcher.delegate->model()->searchInputFocused() || launcher.delegate->model()->query().size() > 1)
        state.SkipWithError("the keystrokes did not reach the search field");
}
BENCHMARK(BM_SearchKeystrokeThroughTheWindow)
    ->Arg(35)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // One offscreen screen of 2560 × 1440.
    QTemporaryDir folder;
    const QString screens = folder.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(kScreen.width())
                       .arg(kScreen.height())
                       .toUtf8());
        file.close();
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    }
    return runGuiBenchmarks<QApplication>(argc, argv);
}
