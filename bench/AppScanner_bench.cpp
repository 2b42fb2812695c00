#include "GuiBenchmarkMain.h"
#include "SampleApps.h"
#include "model/AppScanner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// Scans generated trees of 1,000, 3,000 and 10,000 bundles in nested folders and, for
// scale, walks the same trees with nothing but openat/readdir (entering every folder,
// bundles included, and once more without entering bundles). The run ends with the ratios.
// Also reads as many desktop entries for the first time, as a start does.
namespace {

// The data home that GIO indexes once, when an entry is first read: the entry trees lie in
// it, as a user's entries do, so that GIO's own lookups see all of them.
QTemporaryDir &dataHome()
{
    static QTemporaryDir dir;
    return dir;
}

// The applications folder of `count` desktop entries, written once per run. Run one size per
// process (--benchmark_filter) for figures of that size alone: GIO knows the entries that
// were there when it first looked.
QString entryTree(int count)
{
    static std::map<int, QString> trees;
    QString &folder = trees[count];
    if (folder.isEmpty()) {
        folder = QStringLiteral("%1/applications/%2").arg(dataHome().path()).arg(count);
        for (int index = 0; index < count; ++index) {
            SampleApps::DesktopEntrySpec spec;
            spec.fileName = QStringLiteral("bench-%1.desktop").arg(index);
            spec.name = QStringLiteral("App %1").arg(index);
            spec.categories = {QStringLiteral("Utility")};
            if (SampleApps::writeDesktopEntry(folder, spec).isEmpty())
                std::abort();
        }
    }
    return folder;
}

// The tree of `bundles` bundles, written once per run.
QString treeRoot(int bundles)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> trees;
    std::unique_ptr<QTemporaryDir> &dir = trees[bundles];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QElapsedTimer timer;
        timer.start();
        const int count = int(SampleApps::writeBundleTree(dir->path(), bundles, 50, true).size());
        std::fprintf(stderr, "tree of %d bundles written in %lld ms\n", count, (long long)timer.elapsed());
        if (count != bundles)
            std::abort();
    }
    return dir->path();
}

// Counts every entry below the folder, entering folders whose name ends in `skipSuffix` only
// when that is empty.
long bareWalk(int folderFd, std::string_view skipSuffix = {})
{
    DIR *dir = fdopendir(folderFd);
    if (!dir) {
        close(folderFd);
        return 0;
    }
    long entries = 0;
    while (const dirent *item = readdir(dir)) {
        if (item->d_name[0] == '.'
            && (item->d_name[1] == '\0' || (item->d_name[1] == '.' && !item->d_name[2])))
            continue;
        ++entries;
        if (item->d_type == DT_DIR
            && (skipSuffix.empty() || !std::string_view(item->d_name).ends_with(skipSuffix))) {
            const int child
                = openat(dirfd(dir), item->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                entries += bareWalk(child, skipSuffix);
        }
    }
    closedir(dir);
    return entries;
}

void walkTree(benchmark::State &state, std::string_view skipSuffix)
{
    const QByteArray root = treeRoot(int(state.range(0))).toLocal8Bit();
    long entries = 0;
    for (auto _ : state) {
        entries = bareWalk(open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), skipSuffix);
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}

void BM_BareWalk(benchmark::State &state)
{
    walkTree(state, {});
}

// The same walk without entering the bundles: the floor for any scan that reads nothing.
void BM_BareWalkAroundBundles(benchmark::State &state)
{
    walkTree(state, ".app");
}

// Times a scan of `roots`, each one after the untimed scans `before` makes, and checks that
// it found `expected` applications.
// Each scan is followed by the setup of its watches, as in the program, which times it only
// with `watchesTimed`.
void timeScans(benchmark::State &state, const AppScanner::Roots &roots, int expected,
    const std::function<void()> &before = {}, bool watchesTimed = false)
{
    qsizetype found = 0;
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        const QList<AppRecord> records = AppScanner::scan(roots, {});
        found = records.size();
        benchmark::DoNotOptimize(records.constData());
        if (!watchesTimed)
            state.PauseTiming();
        AppScanner::watchUnchanged();
        if (!watchesTimed)
            state.ResumeTiming();
    }
    state.counters["records"] = double(found);
    if (found != expected)
        state.SkipWithError("the scan did not find every application");
}

AppScanner::Roots bundleRoots(int bundles)
{
    AppScanner::Roots roots;
    roots.bundleFolders = {treeRoot(bundles)};
    return roots;
}

void BM_Scan(benchmark::State &state)
{
    const int bundles = int(state.range(0));
    timeScans(state, bundleRoots(bundles), bundles);
}

// A start's scan: every entry is read, none is known from a scan before. A scan of other
// roots in between makes the next one read them all again.
void BM_FirstScanOfEntries(benchmark::State &state)
{
    AppScanner::Roots entries;
    const int count = int(state.range(0));
    entries.desktopEntryFolders = {entryTree(count)};
    timeScans(state, entries, count, [] { AppScanner::scan(AppScanner::Roots(), {}); });
}

// The rescan that first finds the bundles unchanged, with the setup of their folders' watches
// that follows it: once per start, after the scan of the first show. Before it, a scan of
// nothing lets the last watches go and a scan reads the bundles, as a start does.
void BM_ScanThatStartsWatching(benchmark::State &state)
{
    const int bundles = int(state.range(0));
    const AppScanner::Roots roots = bundleRoots(bundles);
    timeScans(
        state, roots, bundles,
        [&roots] {
            AppScanner::scan(AppScanner::Roots(), {});
            AppScanner::scan(roots, {});
        },
        true);
}

void scales(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
}

BENCHMARK(BM_BareWalk)->Apply(scales);
BENCHMARK(BM_BareWalkAroundBundles)->Apply(scales);
BENCHMARK(BM_Scan)->Apply(scales);
BENCHMARK(BM_ScanThatStartsWatching)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstScanOfEntries)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the ordinary console table and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char *bundles : {"1000", "3000", "10000"}) {
            const double scan = time("BM_Scan", bundles);
            const double walk = time("BM_BareWalk", bundles);
            const double around = time("BM_BareWalkAroundBundles", bundles);
            if (scan > 0 && walk > 0)
                std::printf("%s bundles: scan / bare walk = %.2f\n", bundles, scan / walk);
            if (scan > 0 && around > 0)
                std::printf("%s bundles: scan / bare walk around bundles = %.2f\n", bundles, scan / around);
        }
    }

private:
    double time(const std::string &name, const std::string &bundles) const
    {
        const auto it = m_milliseconds.find(name + "/" + bundles + "/min_time:2.000/real_time");
        return it == m_milliseconds.end() ? 0 : it->second;
    }

    std::map<std::string, double> m_milliseconds;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome().path()));
    RatioReporter reporter;
    return runGuiBenchmarks(argc, argv, &reporter);
}
