#pragma once

// Where a dragged item lands in a sequence of items when it is released over a grid slot.
namespace DragInsertion {

// The index the dragged item takes when released over `slot`: `source` is its current
// index, `leftHalf` whether the pointer is in the left half of the slot, `count` the number
// of items. An item moving forward lands before the slot when released on the slot's left
// half; one moving backward lands after it when released on its right half. Always an index
// of the sequence (0 for an empty one).
int targetIndex(int source, int slot, bool leftHalf, int count);

} // namespace DragInsertion
