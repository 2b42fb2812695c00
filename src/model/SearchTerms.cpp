#include "model/SearchTerms.h"
#include <QStringList>

SearchTerms::SearchTerms(const QString &text)
    : m_name(text.toLower())
    , m_latin(QString(m_name).remove(QLatin1Char(' ')))
{
    for (const QString &word : m_name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_initials += word.front();
}

int SearchTerms::score(const QString &query) const
{
    if (query.isEmpty())
        return 0;
    if (m_name == query)
        return 100;
    if (m_name.startsWith(query))
        return 80;
    if (m_name.contains(query))
        return 60;
    if (m_latin.startsWith(query))
        return 50;
    if (m_initials.startsWith(query))
        return 45;
    if (m_latin.contains(query))
        return 25;
    return 0;
}
