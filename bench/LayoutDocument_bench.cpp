/*
 * Times encoding and decoding of a synthetic saved layout at 200 and 2000 applications; both
 * benchmarks build their input before the timed loop, so only the codec is measured.
 */
#include "model/LayoutDocument.h"

#include <benchmark/benchmark.h>

namespace {

// A large but plausible layout: `apps` applications, one in five inside 20-member
// folders, with aliases, hidden entries and a full page map.
SavedState largeLayout(int apps)
{
    SavedState state;
    QMap<QString, int> pages;
    QStringList folderMembers;
    for (int i = 0; i < apps; ++i) {
        const QString id = QStringLiteral("/Applications/Application %1.app").arg(i);
        if (i % 5 == 0) {
            folderMembers.append(id);
            // A folder is added only when its twentieth member arrives, at i = 95, 195 and so on,
            // so a multiple of 100 places every application.
            if (folderMembers.size() == 20) {
                state.items.append(LayoutItem::folder(folderMembers, QStringLiteral("文件夹 %1").arg(i)));
                folderMembers.clear();
            }
        } else {
            state.items.append(LayoutItem::app(id));
        }
        if (i % 7 == 0)
            state.aliases.insert(id, QStringLiteral("别名 %1").arg(i));
        if (i % 11 == 0)
            state.hidden.append(id);
    }
    // Pages go by position among top-level items, so this waits until the folders exist: 200
    // applications give 162 items, the last on page 5.
    for (qsizetype i = 0; i < state.items.size(); ++i)
        pages.insert(state.items.at(i).id, int(i / 30));
    state.itemPages = pages;
    return state;
}

void BM_EncodeLayout(benchmark::State &bench)
{
    const SavedState state = largeLayout(int(bench.range(0)));
    qsizetype bytes = 0;
    for (auto _ : bench) {
        const QByteArray data = LayoutDocument::encode(state);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    // The size from the last iteration stands for all, since the input never changes.
    bench.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeLayout)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_DecodeLayout(benchmark::State &bench)
{
    const QByteArray data = LayoutDocument::encode(largeLayout(int(bench.range(0))));
    for (auto _ : bench) {
        auto state = LayoutDocument::decode(data);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_DecodeLayout)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
