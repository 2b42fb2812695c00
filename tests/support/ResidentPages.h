#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// What the kernel has supplied of a stretch of the test's memory.
namespace ResidentPages {

inline std::size_t pageSize()
{
    return std::size_t(::sysconf(_SC_PAGESIZE));
}

// The small pages that hold any of the `length` bytes from `start`.
inline std::size_t spanned(const void *start, std::size_t length)
{
    const auto first = reinterpret_cast<std::uintptr_t>(start) / pageSize();
    const auto last = (reinterpret_cast<std::uintptr_t>(start) + length - 1) / pageSize();
    return length == 0 ? 0 : std::size_t(last - first + 1);
}

// How many of those pages the kernel has supplied.
inline std::size_t supplied(const void *start, std::size_t length)
{
    const std::size_t pages = spanned(start, length);
    if (pages == 0)
        return 0;
    const auto first = reinterpret_cast<std::uintptr_t>(start) / pageSize() * pageSize();
    std::vector<unsigned char> resident(pages);
    if (::mincore(reinterpret_cast<void *>(first), pages * pageSize(), resident.data()) != 0)
        return 0;
    return std::size_t(
        std::count_if(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; }));
}

// Whether this kernel supplies pages on request (MADV_POPULATE_WRITE, Linux 5.14).
inline bool suppliedOnRequest()
{
    void *probe = ::mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool populates = ::madvise(probe, pageSize(), MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, pageSize());
    return populates;
}

} // namespace ResidentPages
