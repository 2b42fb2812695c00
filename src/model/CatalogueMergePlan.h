#pragma once

#include "model/AppRecord.h"
#include "model/LayoutItem.h"
#include "model/PageLayout.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What merging a scan does to the layout, worked out on the pool against the layout as it
// stood when the scan started: the page repairs, the new applications placed on the last
// page, and the repairs of the save that follows. While nothing the model holds moved in the
// meantime, the merge takes the result over instead of walking the layout on its own
// thread. Works only on its arguments, so it may run on any thread.
namespace CatalogueMergePlan {

// The model's state that the merge reads, as it was when the scan started.
struct Start
{
    PageLayout::Content layout;
    QSet<QString> hidden;
    bool editing = false;
    int currentPage = 0;
};

struct Result
{
    bool changed = false; // the layout differs from the start: the merge saves
    PageLayout::Snapshot layout; // as the merge and its save leave it, when changed
};

// The layout after the merge with `catalogue` and `newItems` (the unplaced applications)
// and the save after it, when the current page (counted in manual pages) stays where it is
// throughout; nothing when a repair would move it, which the model's own thread then works
// out with everything the page follows.
std::optional<Result> plan(
    const Start &start, const QHash<QString, AppRecord> &catalogue, const QList<LayoutItem> &newItems);

} // namespace CatalogueMergePlan
