#pragma once

#include "model/AppRecord.h"
#include "model/LayoutItem.h"
#include "model/SearchTerms.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The catalogue as the search walks it: the applications that are not hidden, each with
// the terms of its name and of its alias, kept in the order that ranks equal scores (the
// shown name in code-point order after canonical normalisation, then the catalogue's own
// order). Made once per change of the catalogue, the hidden set or the aliases, so that a
// keystroke only compares.
class SearchIndex
{
public:
    SearchIndex(const QHash<QString, AppRecord> &records, const QSet<QString> &hidden,
        const QMap<QString, QString> &aliases, const QHash<QString, SearchTerms> &aliasTerms);

    // One application item per match of `text` (trimmed and lower-cased already), by score
    // (the better of the name's and the alias's), best first. Empty for an empty text.
    QList<LayoutItem> search(const QString &text) const;

private:
    struct Entry
    {
        QString id;
        SearchTerms terms;
        std::optional<SearchTerms> aliasTerms;
    };
    std::vector<Entry> m_entries;
};
