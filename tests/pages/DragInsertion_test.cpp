/*
 * Checks the index at which a dragged item ends up, given its source, the slot under the pointer,
 * the half of that slot and the item count.
 */
#include "pages/DragInsertion.h"

#include <gtest/gtest.h>

namespace {

struct InsertionRow
{
    const char *label;
    int source;
    int slot;
    bool leftHalf;
    int count;
    int target;
};

TEST(DragInsertion, ForwardLandsBeforeTheSlotAndBackwardAfterIt)
{
    // Taking the source out shifts later items back by one. Moving 1 to slot 3 therefore gives 2
    // on the left half and 3 on the right, while moving 3 to slot 1 gives 1 and 2. Results stay
    // within 0 and count - 1, or 0 without items.
    const InsertionRow rows[] = {
        {"no items", 3, 2, true, 0, 0},
        {"negative count", 3, 2, false, -4, 0},
        {"slot past the end", 0, 10, false, 4, 3},
        {"slot past the end, left half", 3, 4, true, 4, 3},
        {"forward onto a left half", 1, 3, true, 5, 2},
        {"forward onto a right half", 1, 3, false, 5, 3},
        {"backward onto a right half", 3, 1, false, 5, 2},
        {"backward onto a left half", 3, 1, true, 5, 1},
        {"forward by one onto the left half stays", 0, 1, true, 5, 0},
        {"onto itself, left half", 4, 4, true, 5, 4},
        {"onto itself, right half", 4, 4, false, 5, 4},
        {"backward to the last slot's right half", 9, 4, false, 5, 4},
        {"negative slot clamps to the first", 2, -3, true, 5, 0},
        {"from before the sequence, right half", -1, 0, false, 5, 0},
    };
    for (const InsertionRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(DragInsertion::targetIndex(row.source, row.slot, row.leftHalf, row.count), row.target);
    }
}

} // namespace
