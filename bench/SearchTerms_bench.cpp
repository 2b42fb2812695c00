#include "model/SearchTerms.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>

namespace {

constexpr int nameCount = 5000;

// A fixed generator (not std::uniform_int_distribution, whose output differs between
// standard libraries) so that every run measures the same names.
class NameGenerator
{
public:
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    qsizetype below(qsizetype bound) { return qsizetype(next() % quint32(bound)); }

private:
    quint64 m_state = 0x5eed;
};

QStringList latinWords()
{
    return QString::fromUtf8("Sound Level Meter Mail Music Photo Studio Code Terminal Notes Calendar Maps "
                             "Weather Clock Finder Preview Books Podcasts Reminders Contacts Keynote Pages "
                             "Numbers Safari Chrome Firefox Office Word Excel Zoom Slack Café Ærø Straße "
                             "Editor Player Viewer Manager Monitor Console Utility Pro Lite Beta")
        .split(u' ');
}

QString chineseCharacters()
{
    return QString::fromUtf8(
        "网易云音乐微信钉钉腾讯会议百度网盘爱奇艺优酷哔哩酷狗抖音飞书搜狗输入法迅雷"
        "阿里旺支付宝淘宝京东美团地图天气日历备忘录相机照片计算器系统设置终端活动监视器");
}

// Latin names, Chinese phrases and names that mix both, in a fixed proportion.
QStringList generatedNames()
{
    const QStringList words = latinWords();
    const QString characters = chineseCharacters();
    NameGenerator random;
    auto latinName = [&] {
        QStringList parts;
        for (qsizetype i = 0, n = 1 + random.below(3); i < n; ++i)
            parts.append(words[random.below(words.size())]);
        return parts.join(u' ');
    };
    auto chinesePhrase = [&] {
        QString phrase;
        for (qsizetype i = 0, n = 2 + random.below(4); i < n; ++i)
            phrase += characters[random.below(characters.size())];
        return phrase;
    };

    QStringList names;
    for (int i = 0; i < nameCount; ++i) {
        switch (random.below(5)) {
        case 0:
        case 1:
            names.append(latinName());
            break;
        case 2:
        case 3:
            names.append(chinesePhrase());
            break;
        default: {
            // Sequenced explicitly: the order of evaluation of operands is unspecified.
            const bool latinFirst = random.below(2);
            const QString first = latinFirst ? latinName() : chinesePhrase();
            const QString second = latinFirst ? chinesePhrase() : latinName();
            names.append(latinFirst ? QString(first + second) : QString(first + u' ' + second));
        }
        }
    }
    return names;
}

const QStringList &names()
{
    static const QStringList all = generatedNames();
    return all;
}

const QList<SearchTerms> &allTerms()
{
    static const QList<SearchTerms> terms = [] {
        QList<SearchTerms> made;
        made.reserve(names().size());
        for (const QString &name : names())
            made.append(SearchTerms(name));
        return made;
    }();
    return terms;
}

void setPerNameCounter(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * nameCount);
    state.counters["per_name"] = benchmark::Counter(
        nameCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Building the terms of every name, as a scan does (the transliterator of this thread
// already exists: allTerms() made it).
void BM_MakeTerms(benchmark::State &state)
{
    benchmark::DoNotOptimize(allTerms().size());
    for (auto _ : state) {
        for (const QString &name : names())
            benchmark::DoNotOptimize(SearchTerms(name));
    }
    setPerNameCounter(state);
}
BENCHMARK(BM_MakeTerms)->Unit(benchmark::kMillisecond);

// The terms of one name, by kind of name.
void BM_MakeTermsOfOneName(benchmark::State &state, const char *name)
{
    benchmark::DoNotOptimize(allTerms().size());
    const QString text = QString::fromUtf8(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchTerms(text));
}
BENCHMARK_CAPTURE(BM_MakeTermsOfOneName, ascii, "Sound Level Meter");
BENCHMARK_CAPTURE(BM_MakeTermsOfOneName, diacritics, "Café Ærø");
BENCHMARK_CAPTURE(BM_MakeTermsOfOneName, chinese, "网易云音乐");
BENCHMARK_CAPTURE(BM_MakeTermsOfOneName, mixed, "Xcode 开发者");

// One keystroke: one query scored against every name.
void BM_ScoreQuery(benchmark::State &state, const char *query)
{
    const QString text = QString::fromUtf8(query);
    const QList<SearchTerms> &terms = allTerms();
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const SearchTerms &t : terms)
            matches += t.score(text) > 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    setPerNameCounter(state);
}
BENCHMARK_CAPTURE(BM_ScoreQuery, ascii_letter, "m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScoreQuery, ascii_word, "music")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScoreQuery, pinyin, "yin")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScoreQuery, initials, "wy")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScoreQuery, chinese, "音")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScoreQuery, decomposed, "cafe\u0301")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScoreQuery, no_match, "zzzz")->Unit(benchmark::kMicrosecond);

// What a fresh worker thread pays for its first Chinese name: the thread, its own
// transliterator (the compiled rules are cached by ICU after the process's first one).
void BM_FirstTermsOnNewThread(benchmark::State &state)
{
    benchmark::DoNotOptimize(allTerms().size());
    const QString name = QString::fromUtf8("网易云音乐");
    for (auto _ : state) {
        std::thread worker([&name] { benchmark::DoNotOptimize(SearchTerms(name)); });
        worker.join();
    }
}
BENCHMARK(BM_FirstTermsOnNewThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
