/*
 * Sorts the visible applications by shown name once, then answers each query by scoring every
 * entry and putting the matches into one bucket per score. Joining the buckets from best to worst
 * gives the ranking without a sort per query. A bucket's index is its score's position in kScores,
 * so that table must list the scores of SearchTerms::score() in descending order.
 */
#include "model/SearchIndex.h"

#include "platform/NameOrder.h"

#include <algorithm>
#include <array>

namespace {

// Below U+0300 every text is already in canonical composed form; only other scripts pay
// for the normalisation.
bool isCanonical(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
}

// The scores SearchTerms gives, best first.
constexpr std::array<int, 6> kScores {100, 80, 60, 50, 45, 25};

} // namespace

SearchIndex::SearchIndex(const QHash<QString, AppRecord> &records, const QSet<QString> &hidden,
    const QMap<QString, QString> &aliases, const QHash<QString, SearchTerms> &aliasTerms)
{
    struct Shown
    {
        QString name; // canonical composed
        // Points into `records` and is used only during construction; the entries copy what they
        // need.
        const AppRecord *record;
    };
    std::vector<Shown> shown;
    shown.reserve(size_t(records.size()));
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (hidden.contains(it.key()))
            continue;
        // An alias counts as the shown name only when it has terms as well, so that an entry is
        // not ordered by a name the search cannot match.
        const auto alias = aliasTerms.contains(it.key()) ? aliases.constFind(it.key()) : aliases.cend();
        const QString &name = alias != aliases.cend() ? *alias : it->name;
        // Composing the name lets "é" sort alike whether it is stored as one code point or as "e"
        // with a combining accent.
        shown.push_back({isCanonical(name) ? name : name.normalized(QString::NormalizationForm_C), &*it});
    }
    std::stable_sort(shown.begin(), shown.end(),
        [](const Shown &a, const Shown &b) { return NameOrder::codePointLess(a.name, b.name); });

    m_entries.reserve(shown.size());
    for (const Shown &entry : shown) {
        const auto alias = aliasTerms.constFind(entry.record->id);
        m_entries.push_back({entry.record->id, entry.record->searchTerms,
            alias != aliasTerms.cend() ? std::optional<SearchTerms>(*alias) : std::nullopt});
    }
}

QList<LayoutItem> SearchIndex::search(const QString &text) const
{
    if (text.isEmpty())
        return {};
    const SearchTerms::Query query(text);
    // The entries are in the order that ranks equal scores already: sorting by score is
    // gathering each score's matches in turn.
    std::array<std::vector<const Entry *>, kScores.size()> byScore;
    for (const Entry &entry : m_entries) {
        int score = entry.terms.score(query);
        // An application whose name scores 25 and whose alias scores 80 is listed once, among the
        // 80s.
        if (entry.aliasTerms)
            score = std::max(score, entry.aliasTerms->score(query));
        if (score <= 0)
            continue;
        const auto rank = std::find(kScores.cbegin(), kScores.cend(), score) - kScores.cbegin();
        // A score of 80 has rank 1. One absent from kScores would get rank 6, past the end, and is
        // put in the last bucket instead.
        byScore[size_t(std::min<qsizetype>(rank, kScores.size() - 1))].push_back(&entry);
    }
    QList<LayoutItem> results;
    qsizetype found = 0;
    for (const auto &matches : byScore)
        found += qsizetype(matches.size());
    results.reserve(found);
    for (const auto &matches : byScore) {
        for (const Entry *entry : matches)
            results.append(LayoutItem::app(entry->id));
    }
    return results;
}
