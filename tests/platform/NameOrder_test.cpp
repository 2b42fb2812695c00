/*
 * Checks two ways to order names: a natural order that depends on the locale in force, and a plain
 * order by code point. Tables of pairs are compared in both directions, so an order that
 * contradicts itself when the arguments swap shows up. The natural order is reached through a
 * three-way compare, a sort key and a less-than, and each row holds all three to one answer. The
 * locale is set through a ScopedEnvironment before the comparisons that depend on it.
 */
#include "platform/NameOrder.h"
#include "support/ScopedEnvironment.h"

#include <QLocale>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reduces a comparison to its direction, since only that is expected: 5 gives 1 - 0 = 1, -3 gives
// 0 - 1 = -1, and 0 stays 0.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

struct NaturalRow
{
    const char *name;
    QLocale locale;
    QString a;
    QString b;
    int expected; // -1: a first, 0: equal, 1: b first
};

TEST(NameOrder, NaturalOrderComparesNumbersByValueAndIgnoresCase)
{
    const QLocale c = QLocale::c();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const NaturalRow rows[] = {
        {"digits by value", english, "App 2", "App 10", -1},
        {"digits by value under C", c, "App 2", "App 10", -1},
        {"case ignored", english, "app 2", "App 10", -1},
        {"case ignored under C", c, "beta", "Alpha", 1},
        {"case alone does not order", c, "Zed", "zed", 0},
        {"leading zeros count as the number", english, "Track 007", "Track 7", 0},
        {"digits before letters", c, "a1", "ab", -1},
        {"a prefix first", c, "Notes", "Notes 2", -1},
        {"accents follow their letter under C", c, "ärger", "Beta", -1},
        {"accents follow their letter", german, "Äpfel", "Birne", -1},
        {"punctuation before letters under C", c, "_x", "ax", -1},
        {"equal texts", english, "Mail", "Mail", 0},
    };
    for (const NaturalRow &row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnvironment environment;
        environment.setLocale(row.locale);
        EXPECT_EQ(sign(NameOrder::naturalCompare(row.a, row.b)), row.expected);
        EXPECT_EQ(sign(NameOrder::naturalCompare(row.b, row.a)), -row.expected);
        // Both keys are made while the row's locale is set; keys made under different locales
        // could not be compared with each other.
        EXPECT_EQ(
            sign(NameOrder::naturalSortKey(row.a).compare(NameOrder::naturalSortKey(row.b))), row.expected);
        EXPECT_EQ(NameOrder::naturalLess(row.a, row.b), row.expected < 0);
    }
}

TEST(NameOrder, NaturalOrderFollowsALocaleChangeOnEveryThread)
{
    ScopedEnvironment environment;
    environment.setLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    // Swedish puts "ä" after "z"; English puts it beside "a".
    EXPECT_GT(NameOrder::naturalCompare(u"äpple", u"zon"), 0);
    int onWorker = 0;
    // The lambda writes a plain int by reference. That is sound because wait() returns only after
    // the thread has finished, and the value is read after that.
    QThread *worker = QThread::create([&] { onWorker = NameOrder::naturalCompare(u"äpple", u"zon"); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_GT(onWorker, 0);

    environment.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_LT(NameOrder::naturalCompare(u"äpple", u"zon"), 0);
}

struct CodePointRow
{
    const char *name;
    QString a;
    QString b;
    bool aFirst;
    bool bFirst;
};

TEST(NameOrder, CodePointOrderIsPlainScalarOrder)
{
    // In UTF-16 this is the pair D83D DE00. Compared unit by unit, D83D would come before E000 and
    // FFFD, the reverse of what the rows expect.
    const QString astral = QString::fromUcs4(U"\U0001F600");
    const QString privateUse(QChar(0xE000));
    const CodePointRow rows[] = {
        {"upper case before lower case", "B", "a", true, false},
        {"not localized", "z", "ä", true, false},
        {"a prefix first", "ab", "abc", true, false},
        {"beyond U+FFFF after the private use area", privateUse, astral, true, false},
        {"beyond U+FFFF after U+FFFD", QString(QChar(0xFFFD)), astral, true, false},
        {"equal texts", "x", "x", false, false},
        {"empty first", "", "a", true, false},
    };
    for (const CodePointRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameOrder::codePointLess(row.a, row.b), row.aFirst);
        EXPECT_EQ(NameOrder::codePointLess(row.b, row.a), row.bFirst);
        // The same answer as comparing the decoded code points.
        const QList<uint> a = row.a.toUcs4();
        const QList<uint> b = row.b.toUcs4();
        EXPECT_EQ(NameOrder::codePointLess(row.a, row.b),
            std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end()));
    }
}

} // namespace
