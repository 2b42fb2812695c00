#include "GuiBenchmarkMain.h"
#include "SampleApps.h"
#include "model/AppScanner.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

// Scans a generated tree of 5,000 bundles in nested folders and, for scale, walks the same
// tree with nothing but openat/readdir (entering every folder, bundles included, and once
// more without entering bundles). The run ends with the ratios.
namespace {

constexpr int kBundleCount = 5000;

QString treeRoot()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        QElapsedTimer timer;
        timer.start();
        const int count = int(SampleApps::writeBundleTree(dir.path(), kBundleCount, 50, true).size());
        std::fprintf(stderr, "tree of %d bundles written in %lld ms\n", count, (long long)timer.elapsed());
        return count == kBundleCount;
    }();
    if (!written)
        std::abort();
    return dir.path();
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
    const QByteArray root = treeRoot().toLocal8Bit();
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

void BM_Scan(benchmark::State &state)
{
    AppScanner::Roots roots;
    roots.bundleFolders = {treeRoot()};
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<AppRecord> records = AppScanner::scan(roots, {});
        found = records.size();
        benchmark::DoNotOptimize(records.constData());
    }
    state.counters["records"] = double(found);
    if (found != kBundleCount)
        state.SkipWithError("the scan did not find every bundle");
}

BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareWalkAroundBundles)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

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
        const double scan = time("BM_Scan");
        const double walk = time("BM_BareWalk");
        const double around = time("BM_BareWalkAroundBundles");
        if (scan > 0 && walk > 0)
            std::printf("scan / bare walk = %.2f\n", scan / walk);
        if (scan > 0 && around > 0)
            std::printf("scan / bare walk around bundles = %.2f\n", scan / around);
    }

private:
    double time(const std::string &name) const
    {
        const auto it = m_milliseconds.find(name + "/min_time:2.000/real_time");
        return it == m_milliseconds.end() ? 0 : it->second;
    }

    std::map<std::string, double> m_milliseconds;
};

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    return runGuiBenchmarks(argc, argv, &reporter);
}
