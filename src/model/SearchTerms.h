#pragma once

#include <QHashFunctions>
#include <QString>

// Precomputed search keys of one name (an application's name or an alias) and the
// scoring of a search text against them. Transliteration runs once, in the
// constructor; score() only compares.
class SearchTerms
{
public:
    SearchTerms() = default;
    explicit SearchTerms(const QString &text);

    // The source text lower-cased.
    const QString &name() const { return m_name; }
    // The transliteration source with every U+0020 removed.
    const QString &latin() const { return m_latin; }
    // The first grapheme of each space-separated word of the transliteration source.
    const QString &initials() const { return m_initials; }

    // 100, 80, 60, 50, 45, 25 or 0. `query` must already be trimmed and lower-cased.
    int score(const QString &query) const;

    friend bool operator==(const SearchTerms &, const SearchTerms &) = default;

private:
    QString m_name;
    QString m_latin;
    QString m_initials;
};

inline size_t qHash(const SearchTerms &terms, size_t seed = 0)
{
    return qHashMulti(seed, terms.name(), terms.latin(), terms.initials());
}
