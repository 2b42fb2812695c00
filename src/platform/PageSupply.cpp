/*
 * Finds the kernel's page sizes and has pages supplied on a background thread before they are
 * written. Both sizes are looked up once and kept, and supplySoon() uses them to align the range
 * and to cut it into steps.
 */
#include "platform/PageSupply.h"

#include "platform/BackgroundTask.h"
#include "platform/FileDescriptor.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace PageSupply {
namespace {

QByteArray readSmallFile(const char *path)
{
    const FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    char text[128];
    const ssize_t got = file.valid() ? ::read(file.get(), text, sizeof text) : -1;
    return got > 0 ? QByteArray(text, got) : QByteArray();
}

} // namespace

std::size_t smallPageSize()
{
    static const auto size = std::size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t hugePageSize()
{
    static const std::size_t size = [] {
        // "always [madvise] never": the mode in effect is the one in brackets.
        const QByteArray modes = readSmallFile("/sys/kernel/mm/transparent_hugepage/enabled");
        if (!modes.contains("[always]") && !modes.contains("[madvise]"))
            return std::size_t(0);
        bool ok = false;
        const qulonglong bytes
            = readSmallFile("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size").trimmed().toULongLong(&ok);
        const bool powerOfTwo = (bytes & (bytes - 1)) == 0;
        // An unreadable number leaves ok false; a 0 would pass the power-of-two test but fails the
        // size comparison.
        return ok && powerOfTwo && bytes > smallPageSize() ? std::size_t(bytes) : std::size_t(0);
    }();
    return size;
}

void supplySoon(void *start, std::size_t length)
{
    // madvise() takes whole pages: the first one from the page the memory starts in.
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    // With 4096-byte pages, address 0x5008 is rounded down to 0x5000 and the span grows by those 8
    // bytes, so the end stays put.
    const std::uintptr_t first = address / smallPageSize() * smallPageSize();
    auto *from = reinterpret_cast<std::byte *>(first);
    const std::size_t span = length + (address - first);
    BackgroundTask::pool()->start([from, span] {
        // Without huge pages a step is still 512 small pages, 2 MiB at 4096 bytes each.
        const std::size_t step = std::max(hugePageSize(), smallPageSize() * 512);
        for (std::size_t done = 0; done < span; done += step) {
            // The last step is cut to what is left. A refusal ends the task quietly, and pages not
            // yet supplied are faulted in on first write.
            if (::madvise(from + done, std::min(step, span - done), MADV_POPULATE_WRITE) != 0)
                return;
        }
    });
}

} // namespace PageSupply
