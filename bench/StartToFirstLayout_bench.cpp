/*
 * Compares the program's start-up, up to its first saved layout, with a plain directory walk over
 * the same bundles. Both benchmarks take their tree from homeWith, which keeps one home per bundle
 * count for the whole process. The program runs as a child whose environment points into that
 * home, and its saved state is deleted before each start so that every iteration is a first run.
 */
#include "CoreBenchmarkMain.h"
#include "SampleApps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

// The program started on a fresh home holding 1,000, 3,000 or 10,000 bundles in
// ~/Applications, timed until its first layout.json is on disk; beside it `find` over the
// same tree (not entering bundles), the floor of any program that walks it. The program is
// the one built beside this benchmark (Tilvane.app), or the one named by TILVANE_BINARY.
namespace {

struct Home
{
    QTemporaryDir dir;
    QString applications() const { return dir.path() + QStringLiteral("/Applications"); }
    QString dataHome() const { return dir.path() + QStringLiteral("/.local/share"); }
    // The timing loop waits for exactly this path, so it has to match where the program saves
    // below XDG_DATA_HOME.
    QString layoutFile() const { return dataHome() + QStringLiteral("/Tilvane-Corvel版/layout.json"); }
};

Home &homeWith(int bundles)
{
    static std::map<int, std::unique_ptr<Home>> homes;
    // Looking up a new count inserts a null pointer, which is how the first request for that size
    // is recognised.
    std::unique_ptr<Home> &home = homes[bundles];
    if (!home) {
        home = std::make_unique<Home>();
        QDir().mkpath(home->applications());
        QDir().mkpath(home->dir.path() + QStringLiteral("/empty"));
        // A tree of the wrong size would put times under a misleading label, so the whole run
        // stops instead.
        if (int(SampleApps::writeBundleTree(home->applications(), bundles, 50, true).size()) != bundles)
            std::abort();
    }
    return *home;
}

QString programPath()
{
    // The environment variable wins when it is set and not empty. The fallback is relative to the
    // benchmark's own executable, not to the current directory.
    const QString named = qEnvironmentVariable("TILVANE_BINARY");
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Tilvane.app/Contents/MacOS/tilvane");
}

bool exists(const QString &path)
{
    // Any failure of stat counts as absent, and a symbolic link is judged by its target.
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

void BM_StartToFirstSavedLayout(benchmark::State &state)
{
    Home &home = homeWith(int(state.range(0)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.dir.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.dataHome());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.dir.path() + QStringLiteral("/.config"));
    // No system desktop entries: only the bundle tree counts.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.dir.path() + QStringLiteral("/empty"));
    // Lets the program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Keeps the child from being handed the session bus of the desktop the benchmark runs on.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QString program = programPath();
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("the program is not built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // A layout left by the previous iteration would end the wait at once, before the new
        // process had done anything.
        QDir(home.dataHome()).removeRecursively();
        QDir(home.dir.path() + QStringLiteral("/.config")).removeRecursively();
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        state.ResumeTiming();
        process.start(program, {});
        // Polled: the first save is the moment the layout file appears.
        while (!exists(home.layoutFile()) && process.state() != QProcess::NotRunning)
            ::usleep(200);
        state.PauseTiming();
        if (!exists(home.layoutFile()))
            state.SkipWithError("the program ended without saving a layout");
        // The program is not expected to quit by itself after saving. Waiting for its end keeps it
        // from writing into folders that the next iteration deletes.
        process.kill();
        process.waitForFinished();
        state.ResumeTiming();
    }
}

void BM_FindOverTheSameTree(benchmark::State &state)
{
    Home &home = homeWith(int(state.range(0)));
    for (auto _ : state) {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        // Since -prune counts as true, find prints each bundle it matches without entering it. The
        // output goes to the null device, so no pipe has to be drained.
        find.start(QStringLiteral("find"),
            {home.applications(), QStringLiteral("-name"), QStringLiteral("*.app"),
                QStringLiteral("-prune")});
        // With -1 there is no time limit; the default would give up after 30 seconds.
        find.waitForFinished(-1);
    }
}

void scales(benchmark::internal::Benchmark *benchmark)
{
    // The work happens in child processes, so this process's own CPU time would say little about
    // it.
    benchmark->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Registered first, so in a full run this benchmark builds each tree, before its timed loop, and
// the start-up benchmark reuses it.
BENCHMARK(BM_FindOverTheSameTree)->Apply(scales);
BENCHMARK(BM_StartToFirstSavedLayout)->Apply(scales);

} // namespace

int main(int argc, char **argv)
{
    return runCoreBenchmarks(argc, argv);
}
