/*
 * Turns a scan's raw record list into what a merge needs: the catalogue by id, its difference from
 * the starting one, and the items to add to the layout. The catalogue and the id list are built
 * first, because the evicted ids and the new items are worked out from them.
 */
#include "model/CatalogueScan.h"

#include <QSet>

CatalogueScan CatalogueScan::prepare(QList<AppRecord> scanned, const QHash<QString, AppRecord> &startRecords,
    const QList<LayoutItem> &startItems)
{
    CatalogueScan result;
    result.catalogue.reserve(scanned.size());
    result.scannedIDs.reserve(scanned.size());
    for (const AppRecord &record : std::as_const(scanned)) {
        const auto known = startRecords.constFind(record.id);
        // An id scanned twice stays twice in scannedIDs, while the catalogue keeps the later
        // record.
        if (known != startRecords.cend() && *known == record) {
            result.catalogue.insert(known.key(), *known);
            result.scannedIDs.append(known.key());
        } else {
            result.catalogue.insert(record.id, record);
            result.scannedIDs.append(record.id);
        }
    }
    result.catalogueChanged = result.catalogue != startRecords;
    if (result.catalogueChanged)
        result.evictedIDs = changedOrMissing(startRecords, result.catalogue);
    else
        result.catalogue = startRecords; // the model's own, shared
    result.newItems = unplaced(result.scannedIDs, startItems);
    // Moved only here, since the loop above reads the records by reference.
    result.scanned = std::move(scanned);
    return result;
}

// Ids found only in `after` are not reported: from {a, b} to {b altered, c} the result is a and b,
// in no fixed order.
QStringList CatalogueScan::changedOrMissing(
    const QHash<QString, AppRecord> &before, const QHash<QString, AppRecord> &after)
{
    QStringList ids;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto found = after.constFind(it.key());
        if (found == after.cend() || *found != it.value())
            ids.append(it.key());
    }
    return ids;
}

QList<LayoutItem> CatalogueScan::unplaced(const QStringList &scannedIDs, const QList<LayoutItem> &items)
{
    QSet<QString> placed;
    for (const LayoutItem &item : items) {
        // Only a folder's members count as placed, not the folder's own id.
        if (item.isFolder()) {
            for (const QString &member : item.apps)
                placed.insert(member);
        } else {
            placed.insert(item.id);
        }
    }
    QList<LayoutItem> newItems;
    for (const QString &id : scannedIDs) {
        // One item per id, also if a scanner reported one twice.
        if (!placed.contains(id)) {
            placed.insert(id);
            newItems.append(LayoutItem::app(id));
        }
    }
    return newItems;
}
