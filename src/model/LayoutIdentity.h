#pragma once

#include "model/LayoutItem.h"

#include <QList>

// Every map of the model is keyed by item id, so a layout must name each item once. A
// readable layout.json may not (a hand edit, an older version): these functions make it
// sound without losing anything distinct.
namespace LayoutIdentity {

// The layout with unique ids: the first top-level item of an id keeps its place and a
// later one is dropped, except that a later folder of the same id adds the members the
// first folder lacks. Inside a folder a member that repeats, or that is a folder id, is
// dropped. An application keeps one place: a top-level item of it, else the first folder
// in layout order that holds it; it is dropped from every other folder. Order is
// otherwise kept.
QList<LayoutItem> withUniqueIds(const QList<LayoutItem> &items);

} // namespace LayoutIdentity
