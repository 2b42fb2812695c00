#include "GuiBenchmarkMain.h"
#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "pages/IconPictureCache.h"
#include "pages/LauncherPager.h"
#include "pages/PageHost.h"
#include "pages/PageSnapshot.h"
#include "pages/PagingSurface.h"
#include "pages/TileContext.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

namespace {

// Frames of page transitions on a 2560 × 1440 screen with 35 icons a page, drawn on the CPU
// raster engine: what one frame of each style costs once the pages move, and what the pager's
// other per-update work costs. Set TILVANE_BENCH_FRAMES to a folder to keep a picture of the
// frame half way through each style.
const QSize screen(2560, 1440);
constexpr int columns = 7;
constexpr int rows = 5;
constexpr int iconsPerPage = columns * rows;
constexpr double iconSize = 118;
// The tile width the root view gives a 2560-point screen without a Dock.
const double tileWidth = (screen.width() * 0.88 - 8 * (columns - 1)) / columns;

// An icon picture like an application's: a rounded square with a gradient and a glyph.
QImage iconPicture(const QString &id, int pixels)
{
    QImage image(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 128.0, pixels / 128.0);
    QLinearGradient gradient(0, 0, 0, 128);
    const QColor base = QColor::fromHsv(int(qHash(id) % 360), 170, 230);
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(1, base.darker(130));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(40, 40, 48, 48));
    return image;
}

// The CPU time of every thread of the process so far, in seconds.
double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The CPU time of the calling thread so far, in seconds: unlike the time on the clock, it
// does not grow while other programs take the processor.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A launcher of `applications` applications (105: three full pages) in `style`, shown at the
// screen's size, in edit mode when `editing`. With `folders`, every fourth place of a page
// holds a folder of the nine applications that follow instead of an application.
struct Launcher
{
    explicit Launcher(
        const QString &style, int applications = 3 * iconsPerPage, bool editing = false, bool folders = false)
    {
        SavedState state;
        state.preferences.columns = columns;
        state.preferences.rows = rows;
        state.preferences.pageTransition
            = PageTransitionStyles::fromString(style).value_or(PageTransitionStyle::Standard);
        QHash<QString, AppRecord> records;
        QStringList ids;
        for (int index = 0; index < applications; ++index) {
            const QString id = QStringLiteral("/Applications/App %1.app").arg(index);
            ids.append(id);
            records.insert(id, AppRecord(id, QStringLiteral("App %1").arg(index), QString(), QDateTime()));
        }
        for (qsizetype next = 0; next < ids.size();) {
            if (folders && state.items.size() % 4 == 0) {
                LayoutItem folder = LayoutItem::folder(ids.mid(next, 9));
                // A fixed id, so that the folder wiggles alike in every run.
                folder.id = QStringLiteral("Folder %1").arg(next);
                state.items.append(folder);
                next += 9;
            } else {
                state.items.append(LayoutItem::app(ids.at(next++)));
            }
        }
        model = std::make_unique<LauncherModel>(state, false, [](const SavedState &) {});
        model->setRecords(records);
        if (editing)
            model->setIsEditing(true);
        context = std::make_unique<TileContext>(*model, frames);
        context->pictures().setDecoder(iconPicture);
        surface.reset(LauncherPager {*model, iconSize, tileWidth}.makeView(*context));
        surface->resize(screen);
        surface->configure(*model, iconSize, tileWidth);
        surface->show();
        // Every page's pictures decoded and shown, every cell laid out and still.
        while (context->pictures().pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        for (int frame = 0; frame < 120 && frames.isRunning(); ++frame) {
            clock.advance(1.0 / 120);
            frames.tick();
        }
        frame.fill(Qt::transparent);
    }

    // One frame at the clock's time: the pager's work for the frame, then its painting.
    void drawFrame()
    {
        frames.tick();
        frame.fill(Qt::transparent);
        surface->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    ManualClock clock {10};
    FrameClock frames {clock, 120};
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<TileContext> context;
    std::unique_ptr<PagingSurface> surface;
    QImage frame {screen, QImage::Format_ARGB32_Premultiplied};
};

// Frames of a settle from page 0 to page 1, sampled through the settle, with (105 or 1000)
// applications, out of (0) or in (1) edit mode, without (0) or with (1) folders: the pager's work
// for a frame, clearing the frame and painting the pages into it. The pictures of the pages
// are taken before the timed frames, as the pager takes them while the pages rest
// (BM_PagePicture gives what one costs). "worst_ms" is the CPU time of the dearest frame,
// the mean of the dearest frame of each settle.
void BM_TransitionFrame(benchmark::State &state, const char *style)
{
    Launcher launcher(
        QString::fromLatin1(style), int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    const auto startSettle = [&] {
        launcher.surface->reset();
        launcher.surface->settle(1, 0);
        launcher.drawFrame();
    };
    startSettle();
    launcher.clock.advance(0.12);
    launcher.drawFrame();
    if (const QByteArray folder = qgetenv("TILVANE_BENCH_FRAMES"); !folder.isEmpty())
        launcher.frame.save(
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("%1.png").arg(style)));
    startSettle();
    int frame = 0;
    double settleWorst = 0;
    double worstTotal = 0;
    int settles = 0;
    for (auto _ : state) {
        if (++frame > 40) {
            state.PauseTiming();
            worstTotal += std::exchange(settleWorst, 0);
            ++settles;
            startSettle();
            state.ResumeTiming();
            frame = 1;
        }
        launcher.clock.advance(1.0 / 120);
        const double start = processSeconds();
        launcher.drawFrame();
        settleWorst = std::max(settleWorst, processSeconds() - start);
        benchmark::DoNotOptimize(launcher.frame.constBits());
    }
    if (settles == 0) {
        worstTotal = settleWorst;
        settles = 1;
    }
    state.counters["worst_ms"] = benchmark::Counter(worstTotal * 1e3 / settles);
}
BENCHMARK_CAPTURE(BM_TransitionFrame, standard, "standard")
    ->Args({3 * iconsPerPage, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, fade, "fade")
    ->Args({3 * iconsPerPage, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, flip, "flip")
    ->Args({3 * iconsPerPage, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, depth, "depth")
    ->Args({3 * iconsPerPage, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TransitionFrame, magic, "magic")
    ->Args({3 * iconsPerPage, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A jump between the first and the last of the 29 pages of 1,000 applications, as a click on
// a page dot asks for it: the page it lands on (and every page it passes) was let go while
// another one was shown, so its tiles are built and its picture taken while it moves in;
// the page it leaves was quiet long enough for its picture to be taken ahead. Each iteration is one whole
// jump, timed by its longest frame (the pager's work for the frame, clearing the frame and
// painting it); "first" is its first frame, which also carries the configuration. On a busy
// machine the time on the clock swings with the other programs: "worst_cpu_ms" is the
// dearest frame's CPU time on the pager's thread, the steadier figure to compare.
void BM_ColdPageJump(benchmark::State &state, const char *style)
{
    Launcher launcher(QString::fromLatin1(style), 1000, state.range(0) != 0);
    const int last = int(launcher.surface->hosts().size()) - 1;
    double firstTotal = 0;
    double worstCpuTotal = 0;
    long faultsTotal = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        const long faultsBefore = threadFaults();
        const int target = launcher.model->page() == 0 ? last : 0;
        launcher.model->setPage(target);
        timer.start();
        double cpuStart = threadSeconds();
        launcher.surface->configure(*launcher.model, iconSize, tileWidth);
        launcher.clock.advance(1.0 / 120);
        launcher.drawFrame();
        double worst = timer.nsecsElapsed() / 1e9;
        double worstCpu = threadSeconds() - cpuStart;
        firstTotal += worst;
        while (launcher.surface->isAnimating()) {
            launcher.clock.advance(1.0 / 120);
            timer.start();
            cpuStart = threadSeconds();
            launcher.drawFrame();
            worst = std::max(worst, timer.nsecsElapsed() / 1e9);
            worstCpu = std::max(worstCpu, threadSeconds() - cpuStart);
        }
        worstCpuTotal += worstCpu;
        faultsTotal += threadFaults() - faultsBefore;
        state.SetIterationTime(worst);
        // At rest the pictures decoded meanwhile arrive, the pages the jump passed are let go
        // and the pictures of the shown page and its neighbours are taken once the pages have
        // been quiet for a moment, as between two clicks.
        launcher.clock.advance(1.0 / 120);
        launcher.drawFrame();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 250)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    state.counters["first_ms"] = benchmark::Counter(firstTotal * 1e3 / double(state.iterations()));
    state.counters["worst_cpu_ms"] = benchmark::Counter(worstCpuTotal * 1e3 / double(state.iterations()));
    state.counters["faults"] = benchmark::Counter(double(faultsTotal) / double(state.iterations()));
}
BENCHMARK_CAPTURE(BM_ColdPageJump, standard, "standard")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ColdPageJump, fade, "fade")->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_ColdPageJump, flip, "flip")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ColdPageJump, depth, "depth")->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_ColdPageJump, magic, "magic")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Taking the picture of one page of 35 icons (done ahead of a move, or on its first frame).
void BM_PagePicture(benchmark::State &state)
{
    Launcher launcher(QStringLiteral("standard"));
    QImage canvas;
    for (auto _ : state) {
        const PageSnapshot snapshot = PageSnapshot::of(launcher.surface->hosts().at(1), canvas);
        benchmark::DoNotOptimize(snapshot.contentRects().size());
    }
}
BENCHMARK(BM_PagePicture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Rebuilding one page whose content changed (an alias of one of its applications).
void BM_PageRebuild(benchmark::State &state)
{
    Launcher launcher(QStringLiteral("standard"));
    const QString id = QStringLiteral("/Applications/App 40.app");
    int round = 0;
    for (auto _ : state) {
        launcher.model->mutateAliases([&](QMap<QString, QString> &aliases) {
            aliases.insert(id, QStringLiteral("Alias %1").arg(++round));
        });
        launcher.surface->configure(*launcher.model, iconSize, tileWidth);
    }
}
BENCHMARK(BM_PageRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Configuring after a model change that touches nothing on screen.
void BM_ConfigureUnchanged(benchmark::State &state)
{
    Launcher launcher(QStringLiteral("standard"));
    int round = 0;
    for (auto _ : state) {
        launcher.model->setSearchFocusToken(++round);
        launcher.surface->configure(*launcher.model, iconSize, tileWidth);
    }
}
BENCHMARK(BM_ConfigureUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks<QApplication>(argc, argv);
}
