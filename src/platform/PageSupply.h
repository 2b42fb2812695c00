#pragma once

#include <cstddef>

// The kernel's pages under memory that is about to be written. A first write to a page fresh
// from the system is a fault that the kernel serves by clearing the page: thousands of them
// for one screen-sized picture. Asked for ahead on a worker, the pages are in place by the
// time the writes come.
namespace PageSupply {

// The size of a small page.
std::size_t smallPageSize();
// The size of a huge page the kernel gives on request, 0 where it gives none.
std::size_t hugePageSize();

// Has the kernel supply the pages of the `length` bytes from `start` on the background pool.
// Their contents stay as they are (fresh pages read zero), so it does no harm if the memory
// is written, given up or even mapped anew while this runs. It asks for a huge page's worth
// at a time: the kernel holds the process's memory map while it supplies pages, and another
// thread that maps memory meanwhile waits for it.
void supplySoon(void *start, std::size_t length);

} // namespace PageSupply
