#include "CoreBenchmarkMain.h"
#include "model/LauncherModel.h"
#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

// What the main thread pays for the catalogue refresh every 20 seconds and for a change of
// the grid in the settings, on a large machine: 5,000 applications.

namespace {

constexpr int kApplications = 5000;

QList<AppRecord> scannedApplications()
{
    QList<AppRecord> records;
    const QDateTime added(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < kApplications; ++i) {
        const QString name = QStringLiteral("Application %1").arg(i, 5, 10, QLatin1Char('0'));
        records.append(AppRecord(QStringLiteral("/Applications/") + name + QStringLiteral(".app"), name,
            QStringLiteral("local.bench.") + QString::number(i), added));
    }
    return records;
}

// Runs the scans started so far and delivers their merges.
void finishScans()
{
    BackgroundTask::pool()->waitForDone();
    QCoreApplication::processEvents();
}

// A model that scans only when asked, writes nothing and whose scanner hands back the
// records at once: what remains is the hop to the pool and back plus the merge.
std::unique_ptr<LauncherModel> makeModel(const QList<AppRecord> &records)
{
    LauncherModelServices services;
    services.scanApplications = [records](const QStringList &) { return records; };
    return std::make_unique<LauncherModel>(
        SavedState(), false, [](const SavedState &) {}, QString(), services);
}

// The common case: a rescan that finds nothing new, changed or gone.
void BM_RescanOfAnUnchangedCatalogue(benchmark::State &state)
{
    const QList<AppRecord> records = scannedApplications();
    auto model = makeModel(records);
    model->scanApps();
    finishScans();
    for (auto _ : state) {
        model->scanApps();
        finishScans();
    }
    benchmark::DoNotOptimize(model->contentRevision());
}
BENCHMARK(BM_RescanOfAnUnchangedCatalogue)->Unit(benchmark::kMillisecond);

// The first start: every application is new and placed, the pages are built and saved.
void BM_FirstScanOfAFreshLayout(benchmark::State &state)
{
    const QList<AppRecord> records = scannedApplications();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = makeModel(records);
        state.ResumeTiming();
        model->scanApps();
        finishScans();
        benchmark::DoNotOptimize(model->items().size());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstScanOfAFreshLayout)->Unit(benchmark::kMillisecond);

// A commit that changes the cells per page re-flows every item.
void BM_CommitOfANewGrid(benchmark::State &state)
{
    auto model = makeModel(scannedApplications());
    model->scanApps();
    finishScans();
    bool small = true;
    for (auto _ : state) {
        model->mutatePreferences([small](Preferences &p) {
            p.columns = small ? 4 : 6;
            p.rows = small ? 3 : 5;
        });
        model->updatePreferences();
        small = !small;
    }
    benchmark::DoNotOptimize(model->contentRevision());
}
BENCHMARK(BM_CommitOfANewGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runCoreBenchmarks(argc, argv);
}
