/*
 * Measures how long AppManagement::scanEntries takes to pick one application's files out of a
 * generated home crowded with those of others. The home is built once and reused by every timed
 * scan, so building it is not part of the result. The system root and user cache folder are
 * pointed at empty folders beside that home.
 */
#include "uninstall/RelatedFileScan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A home whose Library folders hold 20,000 files that belong to other applications,
// spread over vendor folders two levels deep, plus a handful that belong to the scanned one.
class FixtureHome
{
public:
    static constexpr int kUnrelatedFiles = 20000;

    FixtureHome()
    {
        const QStringList folders = {"Caches", "Preferences", "Application Support",
            "Saved Application State", "HTTPStorages", "WebKit", "Containers", "Application Scripts", "Logs",
            "Autosave Information", "LaunchAgents"};
        int made = 0;
        // The vendor number picks both folder names. Vendor 12 gives 12 % 11 = 1 and 12 % 7 = 5,
        // hence "Preferences/com.vendor12/Product 5". At 50 files each, 400 vendors make up the
        // 20,000.
        for (int vendor = 0; made < kUnrelatedFiles; ++vendor) {
            const QString folder = folders[vendor % folders.size()];
            const QString dir = path(QStringLiteral("home/Library/%1/com.vendor%2/Product %3")
                                         .arg(folder)
                                         .arg(vendor)
                                         .arg(vendor % 7));
            QDir().mkpath(dir);
            for (int i = 0; i < 50 && made < kUnrelatedFiles; ++i, ++made)
                write(dir + QStringLiteral("/file-%1.dat").arg(i), 64);
        }
        for (const char *mine :
            {"home/Library/Caches/com.example.app/cache.db", "home/Library/Preferences/com.example.app.plist",
                "home/Library/Application Support/Example Tool/state.json",
                "home/Library/Logs/com.example.app-helper/log.txt"})
            write(path(QString::fromUtf8(mine)), 4096);
        QDir().mkpath(path(QStringLiteral("sys")));
        QDir().mkpath(path(QStringLiteral("cache")));
    }

    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }

private:
    QTemporaryDir m_dir;

    static void write(const QString &file, qsizetype bytes)
    {
        // The vendor folders exist by now, but those of the scanned application's files are first
        // made here.
        QDir().mkpath(file.left(file.lastIndexOf(u'/')));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(bytes, 'x'));
    }
};

void BM_ScanHomeWith20000UnrelatedFiles(benchmark::State &state)
{
    // The library may call this function several times while it settles on an iteration count.
    // Being static, the home survives those calls instead of being written again for each.
    static const auto home = std::make_unique<FixtureHome>();
    AppManagement::ScanLocations locations;
    locations.systemRoot = home->path(QStringLiteral("sys"));
    locations.userCacheFolder = home->path(QStringLiteral("cache"));
    // The folder on disk is spelled "Example Tool", so this name equals it only when case is
    // ignored.
    const QSet<QString> names {QStringLiteral("example tool")};
    const QSet<QString> identifiers {QStringLiteral("com.example.app")};
    qsizetype found = 0;
    for (auto _ : state) {
        // Declared inside the loop so that no scan starts with roots left by the one before.
        QSet<QString> roots;
        const QList<RemovalEntry> entries = AppManagement::scanEntries(QUrl(), names, identifiers, {},
            QUrl::fromLocalFile(home->path(QStringLiteral("home"))), roots, locations);
        found = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    // The count from the last scan, not a sum over iterations.
    state.counters["entries"] = double(found);
}
BENCHMARK(BM_ScanHomeWith20000UnrelatedFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
