#include "platform/NameOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace NameOrder {
namespace {

// QCollator is not thread-safe and costly to create: one per thread, renewed when the
// default locale changes. Under the C locale QCollator would compare code units and ignore
// the numeric mode, so that locale is read as English.
QCollator &collator()
{
    thread_local std::optional<QCollator> cached;
    const QLocale current;
    const QLocale locale = current.language() == QLocale::C ? QLocale(QLocale::English) : current;
    if (!cached || cached->locale() != locale) {
        cached.emplace(locale);
        cached->setNumericMode(true);
        cached->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *cached;
}

// UTF-16 units sort like code points once the surrogates (D800–DFFF) are moved after
// E000–FFFF; shifting both ranges does that without decoding.
char16_t codePointOrderUnit(char16_t unit)
{
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    return collator().compare(a, b);
}

QCollatorSortKey naturalSortKey(const QString &text)
{
    return collator().sortKey(text);
}

bool codePointLess(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t *left = a.utf16();
    const char16_t *right = b.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        if (left[i] != right[i])
            return codePointOrderUnit(left[i]) < codePointOrderUnit(right[i]);
    }
    return a.size() < b.size();
}

} // namespace NameOrder
