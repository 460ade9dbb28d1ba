// The team behind the parallel loops: every index once, members apart, forked work joined, nested work kept
// on its thread, and helpers that sleep when there is nothing to do.
#include "ParallelTeam.h"
#include "ThreadCost.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using testtools::ThreadSetting;

// Busy work the optimiser cannot drop.
std::uint64_t Spin(std::uint64_t rounds) {
    return testtools::SerialWork(rounds);
}

class ParallelTeamTest : public testing::TestWithParam<int> {};

TEST_P(ParallelTeamTest, ForGivesEveryIndexOnce) {
    ThreadSetting threads(GetParam());
    for (std::int64_t count : {0, 1, 2, 3, 7, 64, 1000, 100003}) {
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
        ParallelFor(count, [&](std::int64_t i) { seen[static_cast<std::size_t>(i)].fetch_add(1); });
        for (std::int64_t i = 0; i < count; ++i)
            ASSERT_EQ(seen[static_cast<std::size_t>(i)].load(), 1) << "count " << count << " index " << i;
    }
}

TEST_P(ParallelTeamTest, RangesCoverTheCountInOrderWithoutOverlap) {
    ThreadSetting threads(GetParam());
    for (std::int64_t count : {0, 1, 5, 31, 4096, 1000001}) {
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
        std::atomic<int> ranges{0};
        ParallelForRanges(count, [&](std::int64_t begin, std::int64_t end) {
            ASSERT_LT(begin, end);
            ranges.fetch_add(1);
            for (std::int64_t i = begin; i < end; ++i)
                seen[static_cast<std::size_t>(i)].fetch_add(1);
        });
        for (std::int64_t i = 0; i < count; ++i)
            ASSERT_EQ(seen[static_cast<std::size_t>(i)].load(), 1) << "count " << count << " index " << i;
        EXPECT_LE(ranges.load(), std::max<std::int64_t>(1, 4 * GetParam()));
    }
}

TEST_P(ParallelTeamTest, MembersAreNumberedApartAndTheFirstRunsHere) {
    ThreadSetting threads(GetParam());
    const std::thread::id here = std::this_thread::get_id();
    std::vector<std::atomic<int>> runs(64);
    std::atomic<int> teamSize{0};
    std::thread::id first;
    ParallelTeam(64, [&](int member, int members) {
        teamSize = members;
        runs[static_cast<std::size_t>(member)].fetch_add(1);
        if (member == 0)
            first = std::this_thread::get_id();
        // Inside, loops run on their own thread.
        EXPECT_EQ(ParallelThreads(), 1);
    });
    EXPECT_EQ(teamSize.load(), std::min(64, GetParam()));
    for (int m = 0; m < 64; ++m)
        EXPECT_EQ(runs[static_cast<std::size_t>(m)].load(), m < teamSize.load() ? 1 : 0) << "member " << m;
    EXPECT_EQ(first, here);
    EXPECT_EQ(ParallelThreads(), GetParam());
}

// Divide and conquer with forks at every level, as the profile alignment does.
std::int64_t ForkedSum(std::int64_t from, std::int64_t to) {
    if (to - from <= 1000) {
        std::int64_t sum = 0;
        for (std::int64_t i = from; i < to; ++i)
            sum += i;
        return sum;
    }
    const std::int64_t middle = from + (to - from) / 2;
    std::int64_t left = 0, right = 0;
    ParallelInvoke([&] { left = ForkedSum(from, middle); }, [&] { right = ForkedSum(middle, to); });
    return left + right;
}

TEST_P(ParallelTeamTest, NestedForksJoinWithTheirResults) {
    ThreadSetting threads(GetParam());
    for (std::int64_t n : {0, 10, 12345, 2000000})
        EXPECT_EQ(ForkedSum(0, n), n * (n - 1) / 2) << n;
}

TEST_P(ParallelTeamTest, ForkedWorkIsDoneByItsJoin) {
    ThreadSetting threads(GetParam());
    ForkedWork ahead;
    std::vector<std::uint64_t> results(50, 0);
    for (std::size_t k = 0; k < results.size(); ++k) {
        auto work = [&results, k] { results[k] = Spin(20000 + k); };
        ahead.Start(work); // joins the work before
        ahead.Join();
        EXPECT_EQ(results[k], Spin(20000 + k)) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelTeamTest, testing::Values(1, 2, 3, 8),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// Short parallel loops between serial stretches, as a program runs them: helpers that spun between the
// loops would burn several times the work's processor time. Processor time, not wall time, so a busy
// machine changes little; the bound leaves room for the wake-ups.
TEST(ParallelTeamIdle, HelpersSleepBetweenLoops) {
    const auto work = [] {
        std::atomic<std::uint64_t> sink{0};
        for (int round = 0; round < 100; ++round) {
            ParallelFor(64, [&](std::int64_t) { sink += Spin(20000); });
            sink += Spin(1000000); // a serial stretch of a millisecond or two
        }
    };
    testtools::CpuSecondsOn(8, work, 1); // the helpers made
    const double one = testtools::CpuSecondsOn(1, work);
    const double eight = testtools::CpuSecondsOn(8, work);
    EXPECT_LT(eight, 2.0 * one) << "one thread " << one << " s of processor time, eight " << eight << " s";
}

} // namespace
