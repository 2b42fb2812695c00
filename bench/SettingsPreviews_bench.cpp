#include "GuiBenchmarkMain.h"
#include "model/LauncherModel.h"
#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "settings/AppearanceTab.h"
#include "settings/SettingsChoices.h"
#include "settings/SettingsPanel.h"
#include "settings/TransitionCard.h"
#include "settings/TransitionExampleIcons.h"
#include "settings/TransitionExampleView.h"
#include "views/ModelSync.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The five transition previews of the appearance tab as the panel lays them out (two columns
// of 279-point cards, 66-point previews), playing together on one frame clock that the
// benchmark steps by a sixtieth of a second per frame. A frame is the window painting what
// the five asked to redraw for that step into its backing store, at the screen's device pixel
// ratio (QT_SCALE_FACTOR=2 for a screen of twice the density).
void BM_FivePreviewsFrame(benchmark::State &state)
{
    ManualClock time(0);
    FrameClock clock(time, 60);
    QWidget window;
    window.resize(568, 3 * 76);
    QList<TransitionExampleView *> views;
    for (const PageTransitionStyle style : SettingsChoices::cardOrder) {
        auto *view = new TransitionExampleView(style, clock, TransitionExampleIcons::systemIcons(), &window);
        const qsizetype index = views.size();
        view->setGeometry(int(index % 2) * 289 + 9, int(index / 2) * 76 + 9, 261, 66);
        views.append(view);
    }
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    const qreal ratio = window.devicePixelRatioF();
    const int drawnBefore = views.first()->framesDrawn();
    for (auto _ : state) {
        time.advance(1.0 / 60);
        clock.tick();
        window.repaint();
    }
    state.counters["frames drawn per preview"]
        = benchmark::Counter(views.first()->framesDrawn() - drawnBefore, benchmark::Counter::kAvgIterations);
    state.counters["pixel ratio"] = ratio;
    state.counters["icons"] = double(TransitionExampleIcons::systemIcons().size());
    state.counters["previews running"] = double(std::count_if(
        views.cbegin(), views.cend(), [](const TransitionExampleView *view) { return view->isRunning(); }));
}
BENCHMARK(BM_FivePreviewsFrame)->Unit(benchmark::kMicrosecond);

// The settings panel on the program's own frame clock, open and then closed: while it is
// open the five previews draw frames; once it is closed the clock stops and they draw none.
// One iteration keeps the event loop turning for a quarter of a second in each state.
void BM_PanelOpenThenClosed(benchmark::State &state)
{
    LauncherModel model(SavedState(), false, LauncherModel::PersistOperation());
    ModelSync sync(model);
    double drawnOpen = 0;
    double drawnClosed = 0;
    double clockRunningWhileClosed = 0;
    const auto turn = [](int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    for (auto _ : state) {
        auto panel = std::make_unique<SettingsPanel>(model, sync);
        const QList<TransitionCard *> cards = panel->appearanceTab()->cards();
        const auto drawn = [&cards] {
            int frames = 0;
            for (const TransitionCard *card : cards)
                frames += card->preview()->framesDrawn();
            return frames;
        };
        panel->show();
        const int before = drawn();
        turn(250);
        const int afterOpen = drawn();
        panel->hide();
        turn(250);
        drawnOpen += afterOpen - before;
        drawnClosed += drawn() - afterOpen;
        clockRunningWhileClosed += FrameClock::shared().isRunning() ? 1 : 0;
    }
    state.counters["frames drawn open"] = benchmark::Counter(drawnOpen, benchmark::Counter::kAvgIterations);
    state.counters["frames drawn closed"]
        = benchmark::Counter(drawnClosed, benchmark::Counter::kAvgIterations);
    state.counters["clock running closed"] = clockRunningWhileClosed;
}
BENCHMARK(BM_PanelOpenThenClosed)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks<QApplication>(argc, argv);
}
