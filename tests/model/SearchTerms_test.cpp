/*
 * Checks how a title is turned into three search keys and how a query is scored against them. The
 * keys are the lower-cased name, its Latin transliteration without spaces, and the initials of its
 * words or syllables. Scoring tries rules from the strongest to the weakest, and the first that
 * holds decides. Queries are expected to have gone through prepareQuery, as the scoring itself
 * does not fold their case. The last tests cover equality, hashing and building the keys on worker
 * threads.
 */
#include "model/SearchTerms.h"

#include <QFuture>
#include <QList>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Code points, so that a failure shows the decomposed forms that look alike when printed.
std::string codePoints(const QString &text)
{
    // UCS-4 turns a surrogate pair into one number, so an emoji prints as a single code. A
    // precomposed é prints as 00E9, the decomposed form as 0065 0301.
    std::string out;
    for (char32_t c : text.toUcs4())
        out += QString::asprintf("%s%04X", out.empty() ? "" : " ", unsigned(c)).toStdString();
    return "[" + text.toStdString() + "] " + out;
}

// One title with the three keys expected from it. Only the space separates words and is dropped
// from the Latin key; a tab stays and joins its neighbours. "Tab\tKey Test" therefore has two
// words and the initials "tt". An initial is the first grapheme of a word, whatever it is: "Xcode
// 15.2 (Beta)" gives "x1(".
struct TermsRow
{
    const char *label;
    const char *text;
    const char *name;
    const char *latin;
    const char *initials;
};

TEST(SearchTerms, MakesNameLatinAndInitials)
{
    const TermsRow rows[] = {
        {"ascii words", "Sound Level Meter", "sound level meter", "soundlevelmeter", "slm"},
        {"runs of spaces, trailing space", "A  B ", "a  b ", "ab", "ab"},
        {"leading and trailing spaces", "  Text  Edit  ", "  text  edit  ", "textedit", "te"},
        {"only spaces", "   ", "   ", "", ""},
        {"empty", "", "", "", ""},
        {"tab joins two parts into one word", "Tab\tKey Test", "tab\tkey test", "tab\tkeytest", "tt"},
        {"digits and punctuation stay", "Xcode 15.2 (Beta)", "xcode 15.2 (beta)", "xcode15.2(beta)", "x1("},
        // Chinese: one reading per character, syllables separated by spaces.
        {"chinese", "微信", "微信", "weixin", "wx"},
        {"chinese, 乐 read as le", "网易云音乐", "网易云音乐", "wangyiyunyinle", "wyyyl"},
        {"chinese with a space", "重庆 银行", "重庆 银行", "chongqingyinxing", "cqyx"},
        {"ascii then chinese", "QQ音乐", "qq音乐", "qqyinle", "qyl"},
        {"ascii word and chinese word", "Xcode 开发者", "xcode 开发者", "xcodekaifazhe", "xkfz"},
        {"chinese then ascii", "微信 Beta", "微信 beta", "weixinbeta", "wxb"},
        // Diacritics are stripped from the transliteration but kept in the name.
        {"acute", "Café", "café", "cafe", "c"},
        {"decomposed acute", "Cafe\u0301 Noir", "cafe\u0301 noir", "cafenoir", "cn"},
        {"letters that are not marks stay", "Ærø Færge", "ærø færge", "ærøfærge", "æf"},
        {"sharp s stays", "Straße", "straße", "straße", "s"},
        {"dotted capital i lower-cases to i and a dot", "İstanbul", "i\u0307stanbul", "istanbul", "i"},
        {"cyrillic", "Привет Мир", "привет мир", "privetmir", "pm"},
        {"greek", "Ελληνικά", "ελληνικά", "ellenika", "e"},
        {"first grapheme of a word is a whole emoji sequence", "👨‍👩‍👧 Family",
            "👨‍👩‍👧 family", "👨‍👩‍👧family", "👨‍👩‍👧f"},
    };
    // The three keys are checked with expectations, not assertions, so one wrong key does not hide
    // the others or the rows after it.
    for (const TermsRow &row : rows) {
        const SearchTerms terms(u(row.text));
        EXPECT_EQ(terms.name(), u(row.name)) << row.label << ": " << codePoints(terms.name());
        EXPECT_EQ(terms.latin(), u(row.latin)) << row.label << ": " << codePoints(terms.latin());
        EXPECT_EQ(terms.initials(), u(row.initials)) << row.label << ": " << codePoints(terms.initials());
    }
}

struct ScoreRow
{
    const char *label;
    const char *text;
    const char *query;
    int score;
};

// Takes the array by reference so that its length is deduced from the table. The query goes to
// score() as written, without prepareQuery, which is why a row with "Meter" can show that upper
// case finds nothing.
template <size_t count> void expectScores(const ScoreRow (&rows)[count])
{
    for (const ScoreRow &row : rows)
        EXPECT_EQ(SearchTerms(u(row.text)).score(u(row.query)), row.score)
            << row.label << ": " << codePoints(u(row.query));
}

TEST(SearchTerms, ScoresByTheFirstRuleThatHolds)
{
    // The ladder is 100 for equality, 80 for a prefix of the name, 60 for inside the name, 50 for
    // a prefix of the Latin key, 45 for the initials and 25 for inside the Latin key. Several
    // rules may hold at once: "meter" is inside both the name and "soundlevelmeter", and the
    // name's 60 wins over 25.
    const ScoreRow rows[] = {
        {"equal", "Sound Level Meter", "sound level meter", 100},
        {"name prefix", "Sound Level Meter", "sound", 80},
        {"inside the name", "Sound Level Meter", "meter", 60},
        {"latin prefix", "Sound Level Meter", "soundl", 50},
        {"initials", "Sound Level Meter", "slm", 45},
        {"inside latin only", "Sound Level Meter", "levelm", 25},
        {"no match", "Sound Level Meter", "xyz", 0},
        {"upper-case query", "Sound Level Meter", "Meter", 0},
        {"empty query", "Sound Level Meter", "", 0},
        {"empty text", "", "a", 0},
        {"empty text, space query", "", " ", 0},
        {"query longer than the name", "Mail", "mailbox", 0},

        {"chinese, whole name", "网易云音乐", "网易云音乐", 100},
        {"chinese, first character", "网易云音乐", "网", 80},
        {"chinese, inside", "网易云音乐", "云音", 60},
        {"pinyin prefix without spaces", "网易云音乐", "wangyiyun", 50},
        {"pinyin prefix across a syllable", "网易云音乐", "wangy", 50},
        {"syllable initials", "网易云音乐", "wyy", 45},
        {"pinyin inside", "网易云音乐", "yunyin", 25},
        {"pinyin with spaces is not in latin", "网易云音乐", "wang yi", 0},
        {"syllable initials of a two-character name", "微信", "wx", 45},
        {"latin letters never match the chinese name itself", "微信", "xin", 25},
        {"mixed name, its ascii letters", "QQ音乐", "qq", 80},
        {"mixed name, into the pinyin", "QQ音乐", "qqy", 50},

        {"latin of a name with diacritics", "Café Noir", "cafen", 50},
        {"an unaccented letter is no prefix of an accented one", "Café Noir", "cafe", 50},
        {"tab stays in latin", "Tab\tKey", "tab\tk", 80},
        {"tab word is one initial", "Tab\tKey Test", "tt", 45},
    };
    expectScores(rows);
}

TEST(SearchTerms, ComparesEqualityAndPrefixesByCanonicalEquivalence)
{
    // Equality and prefixes treat canonically equivalent spellings as the same text, but a prefix
    // must end at a grapheme boundary. "cafe" cuts the decomposed é in two, so it loses the 80 and
    // falls to the substring rule, 60. Against a precomposed "café" that rule fails too, and the
    // Latin key gives 50.
    const ScoreRow rows[] = {
        {"decomposed query, precomposed name", "Café", "cafe\u0301", 100},
        {"precomposed query, decomposed name", "Cafe\u0301", "café", 100},
        {"decomposed prefix of a precomposed name", "Café Noir", "cafe\u0301 n", 80},
        {"precomposed prefix of a decomposed name", "Cafe\u0301 Noir", "café", 80},
        {"conjoining jamo against a precomposed syllable", "한국", "\u1112\u1161\u11ab", 80},
        {"reordered marks are equivalent", "Q\u0323\u0307 X", "q\u0307\u0323", 80},
        // A prefix that ends inside a grapheme is no prefix; the plain substring search
        // still finds it in the name.
        {"prefix splitting e + combining acute", "Cafe\u0301 Noir", "cafe", 60},
        {"prefix splitting a base without precomposed form", "Q\u0303 Tools", "q", 60},
        {"prefix splitting an emoji sequence", "👨‍👩‍👧 Family", "👨", 60},
        {"whole emoji sequence", "👨‍👩‍👧 Family", "👨‍👩‍👧", 80},
        // Containment is plain: a decomposed query is not inside a precomposed name.
        {"containment is not canonical", "Le Café", "cafe\u0301", 0},
        {"containment of the precomposed form", "Le Café", "café", 60},
    };
    expectScores(rows);
}

TEST(SearchTerms, PreparesTheSearchTextAsTheNamesAreLowerCased)
{
    EXPECT_EQ(SearchTerms::prepareQuery(u(" Meter \n")), u("meter"));
    // A query of nothing but white space comes out empty, and an empty query scores 0.
    EXPECT_EQ(SearchTerms::prepareQuery(u("\t \n")), QString());
    // The capital İ lower-cases to i plus a combining dot, so "İST" is a prefix of the name. "IST"
    // becomes a plain "ist", which the name does not contain because the dot stands between i and
    // s; only the Latin key "istanbul" matches.
    const SearchTerms terms(u("İstanbul"));
    EXPECT_EQ(terms.score(SearchTerms::prepareQuery(u("İST"))), 80);
    EXPECT_EQ(terms.score(SearchTerms::prepareQuery(u("IST"))), 50);
    EXPECT_EQ(SearchTerms(u("Sound Level Meter")).score(SearchTerms::prepareQuery(u(" Meter "))), 60);
}

TEST(SearchTerms, EqualityAndHashFollowThePublishedKeys)
{
    EXPECT_EQ(SearchTerms(u("网易云音乐")), SearchTerms(u("网易云音乐")));
    EXPECT_EQ(qHash(SearchTerms(u("网易云音乐"))), qHash(SearchTerms(u("网易云音乐"))));
    // Equality compares the lower-cased keys, so the case of the original title is lost.
    EXPECT_EQ(SearchTerms(u("Mail")), SearchTerms(u("MAIL")));
    EXPECT_NE(SearchTerms(u("Mail")), SearchTerms(u("Mails")));
    // The names differ in their code points, so the records that carry them differ.
    EXPECT_NE(SearchTerms(u("Café")), SearchTerms(u("Cafe\u0301")));
    EXPECT_EQ(SearchTerms(), SearchTerms(QString()));
}

TEST(SearchTerms, TermsMadeOnWorkerThreadsMatchTheMainThread)
{
    const QStringList names = {u("网易云音乐"), u("Привет Мир"), u("Café"), u("QQ音乐"), u("Ærø")};
    QList<SearchTerms> expected;
    for (const QString &name : names)
        expected.append(SearchTerms(name));

    // Four jobs make the five names 50 times each, so 250 terms a job may be built while other
    // jobs do the same. Each job captures its own copy of the list.
    QList<QFuture<QList<SearchTerms>>> jobs;
    for (int job = 0; job < 4; ++job) {
        jobs.append(QtConcurrent::run([names] {
            QList<SearchTerms> made;
            for (int round = 0; round < 50; ++round) {
                for (const QString &name : names)
                    made.append(SearchTerms(name));
            }
            return made;
        }));
    }
    for (QFuture<QList<SearchTerms>> &job : jobs) {
        // Waits for the job to finish. The names repeat in order, so entry i belongs to name i %
        // 5: entry 7 is checked against "Café".
        const QList<SearchTerms> made = job.result();
        for (qsizetype i = 0; i < made.size(); ++i)
            ASSERT_EQ(made[i], expected[i % names.size()]) << names[i % names.size()].toStdString();
    }
}

} // namespace
