#include "platform/BackgroundTask.h"
#include "platform/PageSupply.h"
#include "support/ResidentPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstddef>

namespace {

// A stretch of fresh memory, none of it supplied yet. It comes in small pages: where the kernel
// gives huge pages unasked, supplying one page would bring the pages around it too.
class FreshMemory
{
public:
    explicit FreshMemory(std::size_t length)
        : m_length(length)
        , m_start(::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        if (m_start != MAP_FAILED)
            ::madvise(m_start, m_length, MADV_NOHUGEPAGE);
    }
    ~FreshMemory()
    {
        if (m_start != MAP_FAILED)
            ::munmap(m_start, m_length);
    }
    FreshMemory(const FreshMemory &) = delete;
    FreshMemory &operator=(const FreshMemory &) = delete;

    std::byte *at(std::size_t offset) const { return static_cast<std::byte *>(m_start) + offset; }
    std::size_t supplied() const { return ResidentPages::supplied(m_start, m_length); }

private:
    std::size_t m_length;
    void *m_start;
};

// Memory handed over as a picture's pixels need not start or end on a page: every page that
// holds any of it comes, and none past it.
TEST(PageSupply, EveryPageThatHoldsAnyOfTheMemoryIsSuppliedAndNoneBesides)
{
    if (!ResidentPages::suppliedOnRequest())
        GTEST_SKIP() << "this kernel does not supply pages on request";
    const std::size_t page = ResidentPages::pageSize();
    const struct
    {
        const char *name;
        std::size_t offset;
        std::size_t length;
        std::size_t pages;
    } rows[] = {
        {"whole pages", 0, 3 * page, 3},
        {"from the middle of a page", page / 2, 2 * page, 3},
        {"a few bytes across a page boundary", page - 8, 16, 2},
        {"more than a huge page", 0, 600 * page, 600},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A page of room on either side shows a supply that went too far.
        const FreshMemory memory(row.offset + row.length + 2 * page);
        const std::size_t from = page + row.offset;
        ASSERT_EQ(memory.supplied(), 0u);
        PageSupply::supplySoon(memory.at(from), row.length);
        BackgroundTask::pool()->waitForDone();
        EXPECT_EQ(ResidentPages::supplied(memory.at(from), row.length), row.pages);
        EXPECT_EQ(memory.supplied(), row.pages);
    }
}

} // namespace
