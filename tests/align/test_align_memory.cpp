// The aligner reports a failed allocation of its rows with its message at every thread count, though the
// rows are allocated inside parallel work. This program replaces operator new (the throwing and the nothrow
// form, each with its deletes) so that allocations from a given size on fail while a test asks for it.
#include "AlignTestSupport.h"
#include "RandomText.h"
#include "engine/ThreadCost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// GCC takes the replaced operators, once inlined, for a mismatched new and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<std::size_t> g_failFrom{0}; // 0: no allocation fails

} // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    const std::size_t failFrom = g_failFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && size >= failFrom)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

class AlignMemoryTest : public testing::TestWithParam<int> {};

TEST_P(AlignMemoryTest, AFailedRowAllocationEndsWithTheMessage) {
    testtools::ThreadSetting threads(GetParam());
    // Nine sequences give eight groups of pairs, one per member on eight threads.
    constexpr std::size_t kLength = 10000;
    std::vector<std::string> sequences;
    for (unsigned s = 0; s < 9; ++s)
        sequences.push_back(testtools::RandomText(kLength, s + 1, "ACDEFGHIKLMNPQRSTVWY"));
    auto progress = std::make_shared<AlignProgress>();
    CAlignEngine engine;
    engine.AttachProgress(progress);
    FillEngine(engine, sequences);
    // The first row holds twice the longest length in 8-byte scores, 16 x kLength bytes; nothing the aligner
    // allocates before it (the score table, the nine texts together) comes to 12 x kLength.
    g_failFrom = 12 * kLength;
    const bool aligned = engine.Run();
    g_failFrom = 0;
    EXPECT_FALSE(aligned);
    EXPECT_EQ(progress->statusText.Get(), u"Not enough memory to align these sequences");
    EXPECT_TRUE(engine.m_output.empty());
}

INSTANTIATE_TEST_SUITE_P(Threads, AlignMemoryTest, testing::Values(1, 2, 8),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
