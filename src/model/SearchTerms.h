#pragma once

#include <QHashFunctions>
#include <QString>

// Precomputed search keys of one name (an application's name or an alias) and the
// scoring of a search text against them. Transliteration runs once, in the
// constructor; score() only compares, so it can be run against thousands of names
// per keystroke.
class SearchTerms
{
public:
    SearchTerms() = default;
    // Safe on any thread: each thread keeps its own transliterator.
    explicit SearchTerms(const QString &text);

    // The source text lower-cased.
    const QString &name() const { return m_name; }
    // The transliteration source with every U+0020 removed.
    const QString &latin() const { return m_latin; }
    // The first grapheme of each space-separated word of the transliteration source.
    const QString &initials() const { return m_initials; }

    // A search text prepared once per search, not once per name: the text as score()
    // expects it, its NFC form, and which characters each holds.
    struct Query
    {
        // `text` trimmed and lower-cased already (see prepareQuery).
        explicit Query(const QString &text);
        QString text;
        QString canonical;
        quint64 textCharacters = 0;
        quint64 canonicalCharacters = 0;
    };

    // 100, 80, 60, 50, 45, 25 or 0. `query` must already be trimmed and lower-cased
    // (see prepareQuery). Equality and prefixes are judged by canonical equivalence,
    // whole graphemes only; containment is a plain substring search. A query that is
    // already in NFC (what keyboards and input methods produce) costs no allocation.
    int score(const QString &query) const;
    int score(const Query &query) const;

    // The raw search field text as score() expects it: trimmed of whitespace and
    // newlines, then lower-cased with the same mapping the names get. Call it once per
    // search, not per name.
    static QString prepareQuery(const QString &searchText);

    // Over the three published keys only; the canonical forms below follow from them.
    friend bool operator==(const SearchTerms &a, const SearchTerms &b)
    {
        return a.m_name == b.m_name && a.m_latin == b.m_latin && a.m_initials == b.m_initials;
    }

private:
    // A key and its NFC form (sharing its data when the key is NFC already), with
    // whether every UTF-16 unit of the NFC form is a grapheme of its own, so that the
    // prefix test only needs a boundary finder for the rare names that are not.
    struct CanonicalKey
    {
        QString text;
        bool singleUnitGraphemes = true;

        explicit CanonicalKey(const QString &key = QString());
        bool hasPrefix(const QString &canonicalQuery) const;
    };

    // A set of 64 buckets of UTF-16 units: a query with a unit in none of a key's buckets
    // can be neither in the key nor a prefix of it.
    static quint64 charactersOf(QStringView text);

    QString m_name;
    QString m_latin;
    QString m_initials;
    quint64 m_characters = 0; // of the name and the Latin keys
    quint64 m_canonicalCharacters = 0; // of their NFC forms
    CanonicalKey m_canonicalName;
    CanonicalKey m_canonicalLatin;
    CanonicalKey m_canonicalInitials;
};

inline size_t qHash(const SearchTerms &terms, size_t seed = 0)
{
    return qHashMulti(seed, terms.name(), terms.latin(), terms.initials());
}
