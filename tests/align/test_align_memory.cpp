// The aligner reports a failed allocation of its rows with its message at every thread count, though the
// rows are allocated inside parallel work. This program replaces operator new (the throwing and the nothrow
// form, each with its deletes) so that one allocation from a given size on fails while a test asks for it:
// on several threads, one made on a helper. The test's own thread waits for that failure before it makes
// its rows, which then succeed, so only a team that carries the helper's exception to the caller gives the
// message.
#include "AlignTestSupport.h"
#include "RandomText.h"
#include "engine/ThreadCost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

// GCC takes the replaced operators, once inlined, for a mismatched new and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<std::size_t> g_failFrom{0}; // 0: no allocation fails
std::atomic<bool> g_onHelper{false};    // the failing allocation is made on another thread than g_caller's
std::thread::id g_caller;
std::atomic<int> g_failed{0};

bool Fails(std::size_t size) {
    const std::size_t failFrom = g_failFrom.load(std::memory_order_relaxed);
    if (failFrom == 0 || size < failFrom)
        return false;
    if (g_onHelper.load() && std::this_thread::get_id() == g_caller) {
        // A bounded wait: with no helper at work the run goes on, and the test fails on its result.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_failed.load() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
    int none = 0;
    return g_failed.compare_exchange_strong(none, 1);
}

} // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (Fails(size))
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
    // Short enough that the calling thread's rows, once made, align every pair quickly.
    constexpr std::size_t kLength = 4000;
    std::vector<std::string> sequences;
    for (unsigned s = 0; s < 9; ++s)
        sequences.push_back(testtools::RandomText(kLength, s + 1, "ACDEFGHIKLMNPQRSTVWY"));
    auto progress = std::make_shared<AlignProgress>();
    CAlignEngine engine;
    engine.AttachProgress(progress);
    FillEngine(engine, sequences);
    // The first row holds twice the longest length in 8-byte scores, 16 x kLength bytes; nothing the aligner
    // allocates before it comes to 12 x kLength (the score table is 34 x 256 ints, a text kLength bytes).
    g_caller = std::this_thread::get_id();
    g_onHelper = GetParam() > 1;
    g_failed = 0;
    g_failFrom = 12 * kLength;
    const bool aligned = engine.Run();
    g_failFrom = 0;
    EXPECT_EQ(g_failed.load(), 1) << "no row allocation made on a helper";
    EXPECT_FALSE(aligned);
    EXPECT_EQ(progress->statusText.Get(), u"Not enough memory to align these sequences");
    EXPECT_TRUE(engine.m_output.empty());
}

INSTANTIATE_TEST_SUITE_P(Threads, AlignMemoryTest, testing::Values(1, 2, 8),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
