#pragma once

#include "model/AppRecord.h"
#include "model/CatalogueMergePlan.h"
#include "model/LayoutItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One scan's result made ready for the merge on the pool: the catalogue keyed by id, how it
// differs from the catalogue the scan started from, and the applications the layout it
// started from does not place. When neither moved on the main thread in the meantime, the
// merge only applies what is here, so that a rescan which finds nothing new costs the main
// thread next to nothing. Records that did not change are the start catalogue's own, so
// that neither adopting the catalogue nor dropping the old one frees much on the main thread.
struct CatalogueScan
{
    // Works it out against copies of the catalogue and the layout taken when the scan
    // started. Touches nothing else, so it may run on any thread.
    static CatalogueScan prepare(QList<AppRecord> scanned, const QHash<QString, AppRecord> &startRecords,
        const QList<LayoutItem> &startItems);

    // The ids of `before` whose record is missing from `after` or differs from it there.
    static QStringList changedOrMissing(
        const QHash<QString, AppRecord> &before, const QHash<QString, AppRecord> &after);
    // One application item per id of `scannedIDs` that `items` does not place (at top level
    // or in a folder), in that order, each id once.
    static QList<LayoutItem> unplaced(const QStringList &scannedIDs, const QList<LayoutItem> &items);

    QList<AppRecord> scanned; // as the scanner gave them
    // The scanner gave exactly what the last merged scan gave, while the model stood as that
    // merge left it; nothing else was worked out.
    bool repeatsLastMerge = false;
    QStringList scannedIDs; // in the scanner's order
    QHash<QString, AppRecord> catalogue; // the scanned records by id
    bool catalogueChanged = false; // the catalogue differs from the one at the start
    QStringList evictedIDs; // changedOrMissing() from the catalogue at the start
    QList<LayoutItem> newItems; // unplaced() against the layout at the start
    // What the main thread's catalogue and layout were at the start, by their revisions.
    quint64 startRecordsRevision = 0;
    quint64 startLayoutRevision = 0;

    // The layout the merge would make, worked out against the model as it was at the start
    // (its content revision, current page and edit mode); nothing when the model's thread
    // has to work it out.
    std::optional<CatalogueMergePlan::Result> plan;
    qint64 startContentRevision = -1;
    int startPage = 0;
    bool startEditing = false;
};
