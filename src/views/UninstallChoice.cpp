/*
 * Plain set and list arithmetic over removal entries, without any state: callers pass in the
 * entries and the current selection and get back groups, id sets, a byte total or a shortened path
 * to show.
 */
#include "views/UninstallChoice.h"

namespace UninstallChoice {

QList<CategoryGroup> grouped(const QList<RemovalEntry> &entries)
{
    QList<CategoryGroup> groups;
    for (const RemovalEntry::Category category : allRemovalCategories()) {
        CategoryGroup group {category, {}};
        for (const RemovalEntry &entry : entries) {
            if (entry.category == category)
                group.entries.append(entry);
        }
        if (!group.entries.isEmpty())
            groups.append(group);
    }
    return groups;
}

QSet<QString> selectableIDs(const QList<RemovalEntry> &entries)
{
    QSet<QString> ids;
    for (const RemovalEntry &entry : entries) {
        if (entry.selectable)
            ids.insert(entry.id());
    }
    return ids;
}

bool isChosen(const QSet<QString> &selection, const QSet<QString> &ids)
{
    // An empty set is contained in every set, so without the first test a checkbox over no ids
    // would read as ticked.
    return !ids.isEmpty() && selection.contains(ids);
}

QSet<QString> choosing(const QSet<QString> &selection, const QSet<QString> &ids, bool chosen)
{
    return chosen ? selection | ids : selection - ids;
}

qint64 chosenBytes(const QList<RemovalEntry> &entries, const QSet<QString> &selection)
{
    qint64 total = 0;
    for (const RemovalEntry &entry : entries) {
        if (selection.contains(entry.id()))
            total += entry.bytes;
    }
    return total;
}

QString homeAbbreviated(const QString &path, const QString &home)
{
    // An empty search string matches at every position, so the replacement would scatter "~"
    // through the path.
    if (home.isEmpty())
        return path;
    QString shown = path;
    return shown.replace(home, QStringLiteral("~"));
}

} // namespace UninstallChoice
