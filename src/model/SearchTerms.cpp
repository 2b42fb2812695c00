#include "model/SearchTerms.h"

#include <QLoggingCategory>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <unicode/translit.h>

#include <memory>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(searchLog, "tilvane.search")

// Latin letters for every script (pinyin with tone marks for Chinese, one reading per
// character, syllables separated by spaces), then the marks stripped. Latin-ASCII is
// deliberately absent: it would also rewrite ß, ø and æ.
constexpr char16_t latinRules[] = u"Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";

// A transliterator is not safe to share between threads, so each thread (the scanner's
// pool threads, the main thread for aliases) keeps one. ICU caches the compiled rules
// process-wide: only the first instance is slow to make.
icu::Transliterator *latinTransliterator()
{
    thread_local const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(icu::UnicodeString(latinRules), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            qCWarning(searchLog) << "Cannot create the Latin transliterator:" << u_errorName(status);
            return std::unique_ptr<icu::Transliterator>();
        }
        return made;
    }();
    return transliterator.get();
}

std::optional<QString> latinTransliteration(const QString &text)
{
    icu::Transliterator *transliterator = latinTransliterator();
    if (!transliterator)
        return std::nullopt;
    icu::UnicodeString buffer(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    transliterator->transliterate(buffer);
    if (buffer.isBogus())
        return std::nullopt;
    return QString::fromUtf16(buffer.getBuffer(), buffer.length());
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// QString::toLower applies the full Unicode mappings ("İ" becomes "i̇") without context,
// so a name and a query typed letter by letter are lower-cased alike; a context-sensitive
// mapping (final sigma) would turn a prefix of a word into something that is no longer a
// prefix of the lower-cased word.
QString lowercased(const QString &text)
{
    return text.toLower();
}

qsizetype firstGraphemeLength(QStringView word)
{
    if (word.size() < 2)
        return word.size();
    const char16_t first = word[0].unicode();
    const char16_t second = word[1].unicode();
    // Between two ASCII units there is always a boundary, except inside CR LF.
    if (first <= 0x7f && second <= 0x7f)
        return first == u'\r' && second == u'\n' ? 2 : 1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word.data(), word.size());
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? end : word.size();
}

bool everyUnitIsAGrapheme(QStringView text)
{
    if (isAscii(text))
        return !text.contains(u"\r\n");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype graphemes = 0;
    while (finder.toNextBoundary() > 0)
        ++graphemes;
    return graphemes == text.size();
}

} // namespace

SearchTerms::CanonicalKey::CanonicalKey(const QString &key)
    : text(key.normalized(QString::NormalizationForm_C))
    , singleUnitGraphemes(everyUnitIsAGrapheme(text))
{ }

// `canonicalQuery` is in NFC. Two texts are canonically equivalent exactly when their NFC
// forms are equal, and a query is a prefix made of whole graphemes when the NFC key begins
// with it and a grapheme boundary follows: "e" is no prefix of "é" in either encoding.
bool SearchTerms::CanonicalKey::hasPrefix(const QString &canonicalQuery) const
{
    if (!text.startsWith(canonicalQuery))
        return false;
    if (singleUnitGraphemes || canonicalQuery.size() == text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), text.size());
    finder.setPosition(canonicalQuery.size());
    return finder.isAtBoundary();
}

SearchTerms::SearchTerms(const QString &text)
    : m_name(lowercased(text))
{
    QString source = m_name;
    if (!isAscii(m_name)) {
        if (const std::optional<QString> latin = latinTransliteration(m_name))
            source = lowercased(*latin);
    }

    m_latin = QString(source).remove(u' ');
    for (QStringView word : QStringView(source).split(u' ', Qt::SkipEmptyParts))
        m_initials += word.left(firstGraphemeLength(word));

    m_canonicalName = CanonicalKey(m_name);
    m_canonicalLatin = CanonicalKey(m_latin);
    m_canonicalInitials = CanonicalKey(m_initials);
    m_characters = charactersOf(m_name) | charactersOf(m_latin);
    m_canonicalCharacters = charactersOf(m_canonicalName.text) | charactersOf(m_canonicalLatin.text)
        | charactersOf(m_canonicalInitials.text);
}

quint64 SearchTerms::charactersOf(QStringView text)
{
    quint64 characters = 0;
    for (QChar c : text)
        characters |= quint64(1) << (c.unicode() & 63);
    return characters;
}

SearchTerms::Query::Query(const QString &text)
    : text(text)
    // Shares the text's data, without allocating, when it is in NFC already.
    , canonical(text.normalized(QString::NormalizationForm_C))
    , textCharacters(charactersOf(text))
    , canonicalCharacters(charactersOf(canonical))
{ }

int SearchTerms::score(const QString &query) const
{
    return score(Query(query));
}

int SearchTerms::score(const Query &query) const
{
    if (query.text.isEmpty())
        return 0;
    // Every test below needs the query's characters in a key: the plain ones in the name or
    // the Latin text, or the canonical ones in a canonical key. Most names fail here.
    if ((query.textCharacters & ~m_characters) && (query.canonicalCharacters & ~m_canonicalCharacters))
        return 0;
    const QString &canonicalQuery = query.canonical;
    if (m_canonicalName.text == canonicalQuery)
        return 100;
    if (m_canonicalName.hasPrefix(canonicalQuery))
        return 80;
    if (m_name.contains(query.text))
        return 60;
    if (m_canonicalLatin.hasPrefix(canonicalQuery))
        return 50;
    if (m_canonicalInitials.hasPrefix(canonicalQuery))
        return 45;
    if (m_latin.contains(query.text))
        return 25;
    return 0;
}

QString SearchTerms::prepareQuery(const QString &searchText)
{
    return lowercased(searchText.trimmed());
}
