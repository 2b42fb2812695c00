#include "GuiBenchmarkMain.h"
#include "PictureFixtures.h"
#include "SampleApps.h"
#include "model/LauncherModel.h"
#include "model/WallpaperRenderer.h"
#include "pages/IconPictureCache.h"
#include "views/ModelSync.h"
#include "views/PageOverview.h"
#include "views/PageReorderGridSurface.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <memory>

namespace {

const QSize kScreen(2560, 1440);
constexpr int kPerPage = 30; // a 6 × 5 grid

// A launcher of `pages` full pages of real bundles with icons, over a screen-sized wallpaper.
struct Launcher
{
    explicit Launcher(int count = 10)
        : pageCount(count)
    {
        SavedState state;
        QMap<QString, int> pages;
        QHash<QString, AppRecord> records;
        for (int i = 0; i < count * kPerPage; ++i) {
            SampleApps::BundleSpec spec;
            spec.path = QStringLiteral("App %1.app").arg(i);
            spec.info = SampleApps::standardInfo(QStringLiteral("应用 %1").arg(i));
            spec.icon = SampleApps::IconFormat::Png;
            spec.iconColor = QColor::fromHsv((i * 13) % 360, 180, 220);
            const QString id = SampleApps::writeBundle(folder.path(), spec);
            state.items.append(LayoutItem::app(id));
            pages.insert(id, i / kPerPage);
            records.insert(id, AppRecord(id, QStringLiteral("应用 %1").arg(i), QString(), QDateTime()));
        }
        state.itemPages = pages;
        model = std::make_unique<LauncherModel>(state, false, LauncherModel::PersistOperation());
        model->setRecords(records);
        model->setScreenSize(QSizeF(kScreen));
        // The wallpaper as the model holds it: the blurred backdrop at a quarter of the screen.
        model->setWallpaper(WallpaperRenderer::render(PictureFixtures::desktopPicture(kScreen), kScreen));
        model->setIsEditing(true);
        sync = std::make_unique<ModelSync>(*model);
    }

    int pageCount;
    QTemporaryDir folder;
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;
};

// Waits until every picture the overview asked for has arrived and been handed to its cards.
void awaitPictures(const PageOverview &overview)
{
    while (overview.pictures() && overview.pictures()->pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// Opening the page overview of ten pages, or of 34 (1,000 applications): the cards'
// miniatures are drawn (wallpaper, shade, thirty captioned icons each, border and shadow)
// and the whole overview is painted once, as its first frame (it shows at once, without a
// motion of its own). The pictures of the cards in view are decoded before it, so this first
// frame shows them with their icons; those of the cards below are decoded in the background
// as they first show. The overview closed
// before goes untimed, and the heap is handed back as the launcher hands it back a second
// after pages were let go and whenever it hides: the memory of each opening is fresh to the
// touch, as it mostly is in the program.
void BM_OpenPageOverview(benchmark::State &state)
{
    Launcher launcher(int(state.range(0)));
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    long faults = 0;
    for (auto _ : state) {
        const long faultsBefore = threadFaults();
        launcher.model->openPageOverview();
        auto overview = std::make_unique<PageOverview>(*launcher.model, *launcher.sync);
        overview->resize(kScreen);
        frame.fill(Qt::black);
        overview->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        faults += threadFaults() - faultsBefore;
        state.PauseTiming();
        awaitPictures(*overview);
        overview.reset();
        launcher.model->closePageOverview();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["cards"] = launcher.pageCount + 1;
    state.counters["faults"] = benchmark::Counter(double(faults) / double(state.iterations()));
}
BENCHMARK(BM_OpenPageOverview)->Arg(10)->Arg(34)->Unit(benchmark::kMillisecond);

// From opening the overview to the frame that shows every card with all its icons: the
// first frame with the decoding of the pictures of the cards in view, the decoding of the
// others' pictures on the thread pool, and the frame that paints those cards again. Wall time, as a user waits it; "frames" counts the
// frames painted while the pictures arrived, each painting the cards whose pictures came.
void BM_PageOverviewIconsArrive(benchmark::State &state)
{
    Launcher launcher(int(state.range(0)));
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    long frames = 0;
    for (auto _ : state) {
        launcher.model->openPageOverview();
        auto overview = std::make_unique<PageOverview>(*launcher.model, *launcher.sync);
        overview->resize(kScreen);
        overview->render(&frame);
        ++frames;
        while (overview->pictures()->pendingCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
            overview->render(&frame);
            ++frames;
        }
        QCoreApplication::processEvents();
        overview->render(&frame);
        ++frames;
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        overview.reset();
        launcher.model->closePageOverview();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames) / double(state.iterations()));
}
BENCHMARK(BM_PageOverviewIconsArrive)->Arg(10)->Arg(34)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory, in kilobytes.
long residentKB()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(1).toLong() * 4;
}

// The memory an overview of 34 pages takes while it is up, once every card shows its icons,
// and what it leaves behind once it closed (after the heap is handed back, as the launcher
// hands it back). An opening before the measured one loads what any first painting of the
// process loads (fonts, their glyphs), which stays whatever shows next.
void BM_PageOverviewMemory(benchmark::State &state)
{
    Launcher launcher(int(state.range(0)));
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    const auto openAndClose = [&](const std::function<void()> &whileOpen) {
        launcher.model->openPageOverview();
        auto overview = std::make_unique<PageOverview>(*launcher.model, *launcher.sync);
        overview->resize(kScreen);
        overview->render(&frame);
        awaitPictures(*overview);
        overview->render(&frame);
        whileOpen();
        overview.reset();
        launcher.model->closePageOverview();
        QCoreApplication::processEvents();
        malloc_trim(0);
    };
    openAndClose([] {});
    double openMB = 0;
    double keptMB = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = residentKB();
        openAndClose([&] { openMB = double(residentKB() - before) / 1024; });
        keptMB = double(residentKB() - before) / 1024;
    }
    state.counters["open_MB"] = openMB;
    state.counters["kept_MB"] = keptMB;
}
BENCHMARK(BM_PageOverviewMemory)->Arg(34)->Iterations(1)->Unit(benchmark::kMillisecond);

// A frame while cards slide: every card is copied from its cached picture.
void BM_PageOverviewFrameWhileCardsSlide(benchmark::State &state)
{
    Launcher launcher;
    launcher.model->openPageOverview();
    PageOverview overview(*launcher.model, *launcher.sync);
    overview.resize(kScreen);
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    overview.render(&frame);
    awaitPictures(overview);
    overview.render(&frame);
    for (auto _ : state) {
        frame.fill(Qt::black);
        overview.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PageOverviewFrameWhileCardsSlide)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks<QApplication>(argc, argv);
}
