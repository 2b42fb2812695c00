/*
 * Sets two process-wide malloc thresholds: 1 MiB for separate mappings and 4 MiB for trimming the
 * heap top.
 */
#include "platform/HeapTuning.h"

#include <malloc.h>

namespace HeapTuning {

void apply()
{
    constexpr int largeBlockBytes = 1024 * 1024;
    constexpr int keptAtTheTopBytes = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, keptAtTheTopBytes);
}

} // namespace HeapTuning
