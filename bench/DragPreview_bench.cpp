#include "model/LauncherModel.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <memory>

// Drag previews run on every pointer move; each must stay far below a frame even on a
// large layout. One iteration is one pointer move that actually moves the dragged item.

namespace {

// `count` applications, 30 to a page (the default 6 × 5 grid), with one drag under way.
std::unique_ptr<LauncherModel> draggingModel(int count)
{
    SavedState state;
    QMap<QString, int> pages;
    QHash<QString, AppRecord> records;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("/Applications/App%1.app").arg(i);
        state.items.append(LayoutItem::app(id));
        pages.insert(id, i / 30);
        records.insert(id, AppRecord(id, QStringLiteral("App%1").arg(i), QString(), QDateTime()));
    }
    state.itemPages = pages;
    auto model = std::make_unique<LauncherModel>(state, false, [](const SavedState &) {});
    model->setRecords(records);
    model->beginDragging(state.items.first().id);
    return model;
}

QString appID(int i)
{
    return QStringLiteral("/Applications/App%1.app").arg(i);
}

void BM_PreviewNativeReorder(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto model = draggingModel(count);
    // Alternate between two targets on different pages so every call moves the item.
    const QString targets[] = {appID(count / 2), appID(count - 1)};
    int k = 0;
    for (auto _ : state)
        model->previewNativeReorder(targets[k++ & 1]);
}
BENCHMARK(BM_PreviewNativeReorder)->Arg(60)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PreviewReorderFromTile(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto model = draggingModel(count);
    const QString targets[] = {appID(count / 2), appID(count - 1)};
    int k = 0;
    for (auto _ : state)
        model->previewReorder(targets[k++ & 1], 0.9);
}
BENCHMARK(BM_PreviewReorderFromTile)->Arg(60)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PreviewMoveDragged(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto model = draggingModel(count);
    const int lastPage = (count - 1) / 30;
    int k = 0;
    for (auto _ : state)
        model->previewMoveDragged((k++ & 1) ? lastPage : 0, 3);
}
BENCHMARK(BM_PreviewMoveDragged)->Arg(60)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CancelDrag(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto model = draggingModel(count);
    for (auto _ : state) {
        model->previewNativeReorder(appID(count - 1));
        model->finishDragging(false);
        model->beginDragging(appID(0));
    }
}
BENCHMARK(BM_CancelDrag)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
