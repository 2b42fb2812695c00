/*
 * Rebuilds a layout so that no id is laid out twice: one pass merges top-level items by id and
 * gathers the members of folders sharing one, then a second strips applications that already have
 * a place.
 */
#include "model/LayoutIdentity.h"

#include <QHash>
#include <QSet>

namespace LayoutIdentity {

QList<LayoutItem> withUniqueIds(const QList<LayoutItem> &items)
{
    // Gathered up front because a folder may list a member whose own folder entry comes later in
    // the layout.
    QSet<QString> folderIDs;
    for (const LayoutItem &item : items) {
        if (item.isFolder())
            folderIDs.insert(item.id);
    }

    QList<LayoutItem> unique;
    unique.reserve(items.size());
    QHash<QString, qsizetype> positionOfID;
    QHash<qsizetype, QSet<QString>> membersAt; // of the kept folders
    for (const LayoutItem &item : items) {
        auto kept = positionOfID.constFind(item.id);
        if (kept == positionOfID.cend()) {
            kept = positionOfID.insert(item.id, unique.size());
            LayoutItem copy = item;
            if (copy.isFolder())
                copy.apps.clear(); // refilled below without repeats
            unique.append(copy);
        }
        LayoutItem &target = unique[*kept];
        if (!item.isFolder() || !target.isFolder())
            continue;
        QSet<QString> &members = membersAt[*kept];
        for (const QString &member : item.apps) {
            if (folderIDs.contains(member) || members.contains(member))
                continue;
            members.insert(member);
            target.apps.append(member);
        }
    }

    // An application keeps one place: top level wins, else the first folder that holds it.
    QSet<QString> placed;
    for (const LayoutItem &item : std::as_const(unique)) {
        if (item.isApp())
            placed.insert(item.id);
    }
    // Top-level apps are placed before any folder is looked at, so X at top level leaves a folder
    // of X and Y with only Y, even when the folder comes first.
    for (LayoutItem &item : unique) {
        if (!item.isFolder())
            continue;
        item.apps.removeIf([&placed](const QString &member) { return placed.contains(member); });
        placed.unite(QSet<QString>(item.apps.cbegin(), item.apps.cend()));
    }
    return unique;
}

} // namespace LayoutIdentity
