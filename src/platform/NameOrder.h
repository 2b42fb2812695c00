#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

// The two orders in which the program lists names and paths.
//
// Natural order is the order a file browser lists names in: letter case ignored, runs of
// digits compared by their value ("App 2" before "App 10"), everything else by the
// collation of the default locale. The C locale has no such collation, so it is read as
// English. Safe to use from any thread.
//
// Code-point order compares Unicode code points, case-sensitive and not localized: the
// order of keys and ids in stored files and of removal steps, which must not change with
// the user's language.
namespace NameOrder {

// Negative, zero or positive as `a` sorts before, with or after `b` in natural order.
int naturalCompare(QStringView a, QStringView b);
inline bool naturalLess(QStringView a, QStringView b)
{
    return naturalCompare(a, b) < 0;
}
// A key whose comparison gives natural order; cheaper when one text is compared many times.
QCollatorSortKey naturalSortKey(const QString &text);

// Whether `a` comes before `b` in code-point order. Unlike QString's operator<, which
// compares UTF-16 units, this puts characters beyond U+FFFF after U+E000…U+FFFF.
bool codePointLess(QStringView a, QStringView b);

} // namespace NameOrder
