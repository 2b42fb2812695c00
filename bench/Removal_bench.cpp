/*
 * Measures three steps of an uninstall: deleting a tree, moving items to the trash and building
 * the removal script. Each benchmark works in its own temporary directory. The first two use up
 * their input, so they recreate it in every iteration with the timer paused, while the script's
 * entries are prepared once before the loop.
 */
#include "platform/SafeRemoval.h"
#include "platform/Trash.h"
#include "uninstall/FileStatus.h"
#include "uninstall/RemovalFileOperations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A tree of `files` small files spread over folders of 100 files, two levels deep.
void makeTree(const QString &root, int files)
{
    for (int i = 0; i < files; ++i) {
        // File 1234 becomes "d1/e12/f1234": 1234 / 1000 = 1 and 1234 / 100 = 12.
        const QString folder = QStringLiteral("%1/d%2/e%3").arg(root).arg(i / 1000).arg(i / 100);
        // Files are numbered in order, so the first of each hundred makes the folder that the next
        // 99 rely on.
        if (i % 100 == 0)
            QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/f%2").arg(folder).arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
}

void BM_SafeRemovalOfATree(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(tree, int(state.range(0)));
        state.ResumeTiming();
        if (!SafeRemoval::removeItem(tree).removed())
            state.SkipWithError("removal failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SafeRemovalOfATree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MoveToTrash(benchmark::State &state)
{
    QTemporaryDir dir;
    Trash::Locations locations;
    locations.homeTrash = dir.filePath(QStringLiteral("Trash"));
    // Gives the same top directory for whatever path is asked about, and the home trash lies
    // inside it too.
    locations.topDirectoryOf = [&](const QString &) { return dir.path(); };
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        state.PauseTiming();
        QStringList paths;
        for (int i = 0; i < state.range(0); ++i) {
            // Every round uses the same names, so later rounds also resolve name clashes.
            paths << dir.filePath(QStringLiteral("items/item%1").arg(i));
            // The items are empty folders. The round before moved them away, so they have to be
            // made again.
            QDir().mkpath(paths.last());
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(Trash::moveToTrash(paths, now, locations));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The trash is not emptied between rounds, so the number of clashes depends on how many rounds
// run. Fixing it at five, or 500 items in total, keeps runs comparable.
BENCHMARK(BM_MoveToTrash)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_RemovalScript(benchmark::State &state)
{
    QTemporaryDir dir;
    QList<RemovalEntry> entries;
    for (int i = 0; i < state.range(0); ++i) {
        const QString path = dir.filePath(QStringLiteral("Caches/com.example.app.%1").arg(i));
        QDir().mkpath(path);
        RemovalEntry entry;
        entry.url = QUrl::fromLocalFile(path);
        entry.category = RemovalEntry::Category::Cache;
        // Read after mkpath because the identity comes from the folder on disk; a default one
        // stands in when none is returned.
        entry.identity = AppManagement::fileIdentity(path).value_or(FileIdentity {});
        entries << entry;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RemovalFileOperations::removalScript(entries));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemovalScript)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
