#include "SyllableNames.h"
#include "model/LauncherModel.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

// Typing into the search field: every keystroke writes the search text and the grid reads
// the visible list, which is then computed afresh over the whole catalogue.

namespace {

constexpr int kApplications = 3000;
constexpr int kFolders = 100;

QString applicationName(int index)
{
    return syllableName(index) + u' ' + QString::number(index);
}

std::unique_ptr<LauncherModel> makeCatalogueModel()
{
    SavedState state;
    QHash<QString, AppRecord> records;
    const QDateTime added(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (int folder = 0; folder < kFolders; ++folder) {
        QStringList members;
        for (int member = 0; member < kApplications / kFolders; ++member) {
            const int index = folder * (kApplications / kFolders) + member;
            const QString id = QStringLiteral("/Applications/App%1.app").arg(index);
            records.insert(id, AppRecord(id, applicationName(index), QString(), added.addSecs(index)));
            members.append(id);
        }
        state.items.append(LayoutItem::folder(members, QStringLiteral("Folder %1").arg(folder)));
    }
    auto model = std::make_unique<LauncherModel>(state, false);
    model->setRecords(records);
    return model;
}

// The word typed: the first five letters of one application's name.
QString typedWord()
{
    return applicationName(1234).left(5).toLower();
}

// One keystroke: the search text with `keys` letters typed, then the visible list.
void BM_SearchKeystroke(benchmark::State &state)
{
    auto model = makeCatalogueModel();
    const QString text = typedWord().left(state.range(0));
    qsizetype found = 0;
    for (auto _ : state) {
        model->setQuery(text);
        found = model->visibleItems().size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(QStringLiteral("\"%1\" finds %2").arg(text).arg(found).toStdString());
}
BENCHMARK(BM_SearchKeystroke)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

// The whole word typed one key at a time; the time per keystroke is the mean.
void BM_TypeWord(benchmark::State &state)
{
    auto model = makeCatalogueModel();
    const QString word = typedWord();
    for (auto _ : state) {
        for (qsizetype keys = 1; keys <= word.size(); ++keys) {
            model->setQuery(word.left(keys));
            benchmark::DoNotOptimize(model->visibleItems().size());
        }
        model->setQuery(QString());
    }
    // Inverted rate over the keystrokes: seconds per keystroke.
    state.counters["per_keystroke"] = benchmark::Counter(
        double(word.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeWord)->Unit(benchmark::kMicrosecond);

// The list without a search (the layout in manual order), for comparison.
void BM_LayoutList(benchmark::State &state)
{
    auto model = makeCatalogueModel();
    for (auto _ : state) {
        model->setQuery(QString());
        benchmark::DoNotOptimize(model->visibleItems().size());
    }
}
BENCHMARK(BM_LayoutList)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
