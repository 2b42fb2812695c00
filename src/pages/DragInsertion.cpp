/*
 * Turns a hovered slot and pointer half into a valid index.
 */
#include "pages/DragInsertion.h"

#include <algorithm>

namespace DragInsertion {

int targetIndex(int source, int slot, bool leftHalf, int count)
{
    if (count <= 0)
        return 0;
    const int last = count - 1;
    if (slot >= count)
        return last;
    // From source 1 over slot 4, the left half gives 3, the right half 4.
    if (source < slot && leftHalf)
        return std::max(slot - 1, 0);
    if (slot < source && !leftHalf)
        return std::min(slot + 1, last);
    return std::clamp(slot, 0, last);
}

} // namespace DragInsertion
