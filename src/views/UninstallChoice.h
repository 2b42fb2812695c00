#pragma once

#include "uninstall/RemovalEntry.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// The rules of the uninstall panels that need no window: how entries group by category,
// what a checkbox over a set of ids reads and writes, the size of a choice and how paths
// are shown.
namespace UninstallChoice {

// One category with its entries, in their order.
struct CategoryGroup
{
    RemovalEntry::Category category;
    QList<RemovalEntry> entries;
};

// The categories in their declared order, each with its entries in list order; categories
// without entries are left out.
QList<CategoryGroup> grouped(const QList<RemovalEntry> &entries);

// The ids of the entries the user may choose.
QSet<QString> selectableIDs(const QList<RemovalEntry> &entries);

// A checkbox over `ids` is ticked when the set is not empty and every id is chosen.
bool isChosen(const QSet<QString> &selection, const QSet<QString> &ids);
// Ticking adds all of `ids` to the selection, unticking takes them out; other ids stay.
QSet<QString> choosing(const QSet<QString> &selection, const QSet<QString> &ids, bool chosen);

// The sum of the bytes of the chosen entries (approximate sizes counted as they are).
qint64 chosenBytes(const QList<RemovalEntry> &entries, const QSet<QString> &selection);

// `path` with every occurrence of the home folder's path written as "~".
QString homeAbbreviated(const QString &path, const QString &home);

} // namespace UninstallChoice
