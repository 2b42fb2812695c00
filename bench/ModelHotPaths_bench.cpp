#include "CoreBenchmarkMain.h"
#include "SyllableNames.h"
#include "model/LauncherModel.h"
#include "model/StateStore.h"
#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

// What the main thread pays, at 1,000, 3,000 and 10,000 applications, for the model's work
// that a visible launcher must fit between frames: a rescan that finds nothing new (every
// 20 seconds and at every show), a rescan that finds one new application, a save, one
// keystroke in the search field and one pointer move of an icon drag. The work a scan does
// on the pool is not counted; only the call that starts it and the merge that comes back.

namespace {

// Ids as the scanner makes them: long paths that share most of their length.
QString appID(int index)
{
    return QStringLiteral("/home/someone/Applications/Collected Software/Vendor %1/Application %2.app")
        .arg(index % 40, 2, 10, QLatin1Char('0'))
        .arg(index, 5, 10, QLatin1Char('0'));
}

QString applicationName(int index)
{
    return syllableName(index);
}

AppRecord record(int index)
{
    const QDateTime added(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    return AppRecord(appID(index), applicationName(index), QStringLiteral("local.bench.%1").arg(index),
        added.addSecs(index));
}

QList<AppRecord> catalogue(int count)
{
    QList<AppRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.append(record(i));
    return records;
}

// A settled layout of `count` applications: one in ten inside folders of ten, the rest at
// top level, 30 cells to a page, a few aliases and hidden applications.
SavedState settledLayout(int count)
{
    SavedState state;
    QStringList members;
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 0) {
            members.append(appID(i));
            if (members.size() == 10) {
                state.items.append(LayoutItem::folder(members, QStringLiteral("Folder %1").arg(i)));
                members.clear();
            }
        } else {
            state.items.append(LayoutItem::app(appID(i)));
        }
        if (i % 97 == 0)
            state.aliases.insert(appID(i), QStringLiteral("Alias ") + applicationName(i + 1));
        if (i % 211 == 5)
            state.hidden.append(appID(i));
    }
    if (!members.isEmpty())
        state.items.append(LayoutItem::folder(members, QStringLiteral("Folder rest")));
    QMap<QString, int> pages;
    for (qsizetype i = 0; i < state.items.size(); ++i)
        pages.insert(state.items.at(i).id, int(i / 30));
    state.itemPages = pages;
    state.preferences.didApplySystemToolsFolder = true;
    return state;
}

// Runs the scans started so far on the pool, untimed.
void waitForScans()
{
    BackgroundTask::pool()->waitForDone();
}

// A model over a settled layout whose scanner hands back `scanned()` and whose first scan
// has been merged. It saves through `persist`.
struct Fixture
{
    explicit Fixture(
        int count, LauncherModel::PersistOperation persist = [](const SavedState &) {})
        : records(catalogue(count))
    {
        LauncherModelServices services;
        services.scanApplications = [this](const QStringList &) { return scanned; };
        scanned = records;
        model = std::make_unique<LauncherModel>(
            settledLayout(count), false, std::move(persist), QString(), services);
        model->scanApps();
        waitForScans();
        QCoreApplication::processEvents();
    }

    QList<AppRecord> records;
    QList<AppRecord> scanned; // read by the scanner on the pool while no iteration runs
    std::unique_ptr<LauncherModel> model;
};

// Times `call` on the main thread, then lets the pool finish untimed and times the delivery
// of what it handed back.
template <typename Start> double mainThreadSecondsOfScan(Start start)
{
    QElapsedTimer timer;
    timer.start();
    start();
    const qint64 starting = timer.nsecsElapsed();
    waitForScans();
    timer.restart();
    QCoreApplication::processEvents();
    return double(starting + timer.nsecsElapsed()) * 1e-9;
}

void BM_RescanUnchanged(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(mainThreadSecondsOfScan([&] { fixture.model->scanApps(); }));
    benchmark::DoNotOptimize(fixture.model->contentRevision());
}

// Each rescan finds one more application than the last; it is placed and the layout saved.
void BM_RescanWithOneAdded(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture fixture(count);
    int next = count;
    for (auto _ : state) {
        fixture.scanned.append(record(next++));
        state.SetIterationTime(mainThreadSecondsOfScan([&] { fixture.model->scanApps(); }));
    }
    benchmark::DoNotOptimize(fixture.model->items().size());
}

// A save of an unchanged layout through the program's own store, into a folder on disk.
void BM_Save(benchmark::State &state)
{
    QTemporaryDir directory;
    Fixture fixture(int(state.range(0)),
        [path = directory.path()](const SavedState &saved) { StateStore::saveIn(path, saved); });
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.model->save());
}

// One keystroke: the search text grows by a letter, the grid reads the page count and its
// current page. A five-letter word is typed; the time is per keystroke.
void BM_SearchKeystroke(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)));
    LauncherModel &model = *fixture.model;
    const QString word = applicationName(1234).left(5).toLower();
    QElapsedTimer timer;
    for (auto _ : state) {
        qint64 nanoseconds = 0;
        for (qsizetype keys = 1; keys <= word.size(); ++keys) {
            timer.start();
            model.setQuery(word.left(keys));
            benchmark::DoNotOptimize(model.pageCount());
            benchmark::DoNotOptimize(model.pageItems().size());
            nanoseconds += timer.nsecsElapsed();
        }
        model.setQuery(QString());
        state.SetIterationTime(double(nanoseconds) * 1e-9 / double(word.size()));
    }
}

// One pointer move of an icon drag that moves the dragged icon to another page: the
// preview, then the grid reading the pages it shows (the page of the target and the one
// the icon left).
void BM_DragPreviewMove(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture fixture(count);
    LauncherModel &model = *fixture.model;
    const QString dragged = model.items().at(1).id;
    model.beginDragging(dragged);
    const QString targets[] = {model.items().at(model.items().size() / 2).id, model.items().at(2).id};
    int k = 0;
    for (auto _ : state) {
        const QString &target = targets[k++ & 1];
        model.previewNativeReorder(target);
        benchmark::DoNotOptimize(model.itemsOnPage(model.pageForItem(target)).size());
        benchmark::DoNotOptimize(model.itemsOnPage(0).size());
        benchmark::DoNotOptimize(model.pageCount());
    }
    model.finishDragging(false);
}

// The other pointer moves of an icon drag, each followed by the same reads of the grid: an
// insertion beside an application, a move into a slot of a page, a place beside a folder and
// the approach to a folder that brings the drag-start arrangement back.
void BM_DragPreviewOtherMoves(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture fixture(count);
    LauncherModel &model = *fixture.model;
    const QString dragged = model.items().at(1).id;
    QString folder;
    for (qsizetype i = model.items().size() / 2; folder.isEmpty(); ++i) {
        if (model.items().at(i).isFolder())
            folder = model.items().at(i).id;
    }
    const QString beside = model.items().at(model.items().size() / 3).id;
    const int middlePage = model.pageForItem(beside);
    model.beginDragging(dragged);
    const std::function<void()> moves[] = {
        [&] { model.previewNativeAppInsertion(beside, true); },
        [&] { model.previewMoveDragged(middlePage + 1, 3); },
        [&] { model.previewFolderSideReorder(folder, false); },
        [&] { model.previewFolderApproach(folder); },
    };
    int k = 0;
    for (auto _ : state) {
        moves[k++ % 4]();
        benchmark::DoNotOptimize(model.itemsOnPage(middlePage).size());
        benchmark::DoNotOptimize(model.itemsOnPage(0).size());
        benchmark::DoNotOptimize(model.pageCount());
    }
    model.finishDragging(false);
}

void scales(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RescanUnchanged)->Apply(scales)->UseManualTime();
BENCHMARK(BM_RescanWithOneAdded)->Apply(scales)->UseManualTime()->Iterations(200);
BENCHMARK(BM_Save)->Apply(scales);
BENCHMARK(BM_SearchKeystroke)->Apply(scales)->UseManualTime();
BENCHMARK(BM_DragPreviewMove)->Apply(scales);
BENCHMARK(BM_DragPreviewOtherMoves)->Apply(scales);

} // namespace

int main(int argc, char **argv)
{
    return runCoreBenchmarks(argc, argv);
}
