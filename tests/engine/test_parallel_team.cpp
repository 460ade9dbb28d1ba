// The team behind the parallel loops: every index once, members apart and on threads of their own, forked
// work joined, nested work kept on its thread, exceptions carried to the caller, one thread count for every
// thread, helpers that sleep when there is nothing to do and wake for new work, teams that end cleanly.
#include "HelperRefusal.h"
#include "ParallelTeam.h"
#include "ThreadCost.h"
#include "Watchdog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testtools::HelperRefusal;
using testtools::Refusal;
using testtools::RefusalCase;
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

// Members that wait for each other: each arrives, then waits until all have. A team that keeps a member for
// the caller, or whose helper is never woken, never gets them all together; after a few seconds (far above
// any scheduling delay, and short enough that such a team fails its tests by name well within the time
// limit of the program) the waiting members give up, and the rest run on the caller at its join.
class Meeting {
public:
    explicit Meeting(int members) : m_members(members) {}
    void Arrive() {
        {
            const std::lock_guard lock(m_lock);
            m_threads.insert(std::this_thread::get_id());
        }
        m_arrived.fetch_add(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_arrived.load() < m_members && !m_gaveUp.load()) {
            if (std::chrono::steady_clock::now() > deadline)
                m_gaveUp = true;
            std::this_thread::yield();
        }
    }
    bool AllMet() const { return !m_gaveUp.load() && m_arrived.load() == m_members; }
    std::size_t Threads() const { return m_threads.size(); }

private:
    int m_members;
    std::atomic<int> m_arrived{0};
    std::atomic<bool> m_gaveUp{false};
    std::mutex m_lock;
    std::set<std::thread::id> m_threads;
};

TEST_P(ParallelTeamTest, MembersRunTogetherOnThreadsOfTheirOwn) {
    ThreadSetting threads(GetParam());
    for (int round = 0; round < 3; ++round) {
        Meeting meeting(GetParam());
        ParallelTeam(GetParam(), [&](int, int) { meeting.Arrive(); });
        ASSERT_TRUE(meeting.AllMet()) << "round " << round;
        EXPECT_EQ(meeting.Threads(), static_cast<std::size_t>(GetParam())) << "round " << round;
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

// A helper that has gone to sleep (it looks for work for microseconds only) is woken by the next work.
TEST(ParallelTeamIdle, ASleepingHelperIsWokenByNewWork) {
    ThreadSetting threads(2);
    for (int round = 0; round < 4; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // long enough for the helper to sleep
        Meeting meeting(2);
        ParallelTeam(2, [&](int, int) { meeting.Arrive(); });
        ASSERT_TRUE(meeting.AllMet()) << "round " << round;
        EXPECT_EQ(meeting.Threads(), 2u) << "round " << round;
    }
}

// The count set on one thread is the count of every thread: a worker's loops use it too.
TEST(ParallelThreadCount, OneCountForEveryThread) {
    for (int count : {1, 3, 8}) {
        ThreadSetting threads(count);
        int seen = 0;
        std::atomic<int> members{0};
        std::thread worker([&] {
            seen = ParallelThreads();
            ParallelTeam(64, [&](int, int m) { members = m; });
        });
        worker.join();
        EXPECT_EQ(seen, count);
        EXPECT_EQ(members.load(), count);
    }
}

// An exception thrown in parallel work reaches the caller at every thread count.
struct ThrowCase {
    const char* name;
    std::function<void()> work; // throws std::runtime_error("piece 5")
};

void PrintTo(const ThrowCase& c, std::ostream* out) {
    *out << c.name;
}

void ThrowPiece() {
    Spin(1000);
    throw std::runtime_error("piece 5");
}

class ParallelThrowTest : public testing::TestWithParam<ThrowCase> {};

// Also on a team whose helpers the system refuses, where every piece runs on the caller.
TEST_P(ParallelThrowTest, TheExceptionReachesTheCaller) {
    testtools::Watchdog watchdog(std::chrono::seconds(300), "exceptions in parallel work");
    for (int count : {1, 2, 8}) {
        for (bool refused : {false, true}) {
            ThreadSetting threads(count);
            std::optional<HelperRefusal> refusal;
            if (refused)
                refusal.emplace(Refusal::kThread);
            const auto work = [] {
                std::string message;
                try {
                    GetParam().work();
                } catch (const std::runtime_error& e) {
                    message = e.what();
                }
                // The team works on afterwards.
                std::atomic<int> sum{0};
                ParallelFor(100, [&](std::int64_t i) { sum += static_cast<int>(i); });
                return std::pair{message, sum.load()};
            };
            std::pair<std::string, int> seen;
            if (refused)
                testtools::OnNewThread([&] { seen = work(); });
            else
                seen = work();
            EXPECT_EQ(seen.first, "piece 5") << count << " threads" << (refused ? ", helpers refused" : "");
            EXPECT_EQ(seen.second, 4950) << count << " threads" << (refused ? ", helpers refused" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parallel, ParallelThrowTest,
    testing::Values(
        ThrowCase{"ForIndex",
                  [] { ParallelFor(64, [](std::int64_t i) { i == 5 ? ThrowPiece() : (void)Spin(20000); }); }},
        ThrowCase{"Ranges",
                  [] {
                      ParallelForRanges(1000, [](std::int64_t, std::int64_t e) {
                          if (e == 1000)
                              ThrowPiece();
                      });
                  }},
        ThrowCase{"LastMember",
                  [] { ParallelTeam(8, [](int m, int n) { m == n - 1 ? ThrowPiece() : (void)Spin(20000); }); }},
        ThrowCase{"EveryMember", [] { ParallelTeam(8, [](int, int) { ThrowPiece(); }); }},
        ThrowCase{"ForkedSecond", [] { ParallelInvoke([] { Spin(200000); }, [] { ThrowPiece(); }); }},
        ThrowCase{"ForkedFirst", [] { ParallelInvoke([] { ThrowPiece(); }, [] { Spin(200000); }); }},
        ThrowCase{"ForkedWorkJoined",
                  [] {
                      ForkedWork work;
                      auto piece = [] { ThrowPiece(); };
                      work.Start(piece);
                      Spin(200000);
                      work.Join();
                  }},
        ThrowCase{"NestedFork",
                  [] {
                      ParallelFor(16, [](std::int64_t i) {
                          ParallelInvoke([] { Spin(20000); }, [i] { i == 7 ? ThrowPiece() : (void)Spin(20000); });
                      });
                  }}),
    [](const testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// After a piece throws, the indices not yet begun are skipped: the loop ends in a fraction of its time.
TEST(ParallelThrow, IndicesNotBegunAreSkipped) {
    for (int count : {1, 2, 8}) {
        ThreadSetting threads(count);
        constexpr std::int64_t kIndices = 20000;
        std::atomic<std::int64_t> run{0}, first{-1};
        EXPECT_THROW(ParallelFor(kIndices,
                                 [&](std::int64_t i) {
                                     std::int64_t none = -1;
                                     if (first.compare_exchange_strong(none, i))
                                         throw std::runtime_error("first");
                                     run++;
                                     Spin(20000);
                                 }),
                     std::runtime_error)
            << count << " threads";
        EXPECT_LT(run.load(), kIndices / 2) << count << " threads";
    }
}

// A team ends with its owner thread, whether its helpers sleep or are still looking for work, and nested
// work on the helpers ends with it.
struct EndCase {
    const char* name;
    int pauseMs; // between the last work and the owner's end
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class ParallelTeamEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(ParallelTeamEndTest, EndsWithItsOwnerThread) {
    testtools::Watchdog watchdog(std::chrono::seconds(300), "a team ending with its thread");
    ThreadSetting threads(4);
    for (int owner = 0; owner < 12; ++owner) {
        std::int64_t sum = -1;
        std::thread worker([&] {
            sum = ForkedSum(0, 200000);
            std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().pauseMs));
        });
        worker.join();
        EXPECT_EQ(sum, std::int64_t{200000} * 199999 / 2) << "owner " << owner;
    }
}

INSTANTIATE_TEST_SUITE_P(Owner, ParallelTeamEndTest,
                         testing::Values(EndCase{"WhileHelpersLook", 0}, EndCase{"WhileHelpersSleep", 50}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- Helpers the system refuses -------------------------------------------------------------------------

// A value of each index that takes some work, so that helpers, where there are any, take part.
std::int64_t Worked(std::int64_t i) {
    return static_cast<std::int64_t>(Spin(200 + static_cast<std::uint64_t>(i % 7)) % 1000003) + i;
}

// Every kind of team work, each giving a record of what it did that a serial run gives too.
struct TeamWork {
    const char* name;
    std::function<std::vector<std::int64_t>()> run;
};

const TeamWork kEveryKindOfWork[] = {
    {"Team",
     [] {
         // Members share the indices; every member runs once, on however many threads there are.
         std::vector<std::int64_t> out(5000, -1);
         std::vector<std::atomic<int>> runs(8);
         std::atomic<std::int64_t> next{0};
         std::atomic<int> size{0};
         ParallelTeam(8, [&](int member, int members) {
             runs[static_cast<std::size_t>(member)].fetch_add(1);
             size = members;
             for (std::int64_t i = next++; i < 5000; i = next++)
                 out[static_cast<std::size_t>(i)] = Worked(i);
         });
         bool once = true;
         for (int m = 0; m < 8; ++m)
             once = once && runs[static_cast<std::size_t>(m)].load() == (m < size.load() ? 1 : 0);
         out.push_back(once ? 1 : 0);
         return out;
     }},
    {"For",
     [] {
         std::vector<std::int64_t> out(20011, -1);
         ParallelFor(20011, [&](std::int64_t i) { out[static_cast<std::size_t>(i)] = Worked(i); });
         return out;
     }},
    {"Ranges",
     [] {
         std::vector<std::int64_t> out(30007, -1);
         ParallelForRanges(30007, [&](std::int64_t begin, std::int64_t end) {
             for (std::int64_t i = begin; i < end; ++i)
                 out[static_cast<std::size_t>(i)] += 1 + Worked(i);
         });
         return out;
     }},
    {"ForkedWork",
     [] {
         std::vector<std::int64_t> out(50, 0);
         ForkedWork ahead;
         for (std::size_t k = 0; k < out.size(); ++k) {
             auto work = [&out, k] { out[k] = Worked(static_cast<std::int64_t>(k)); };
             ahead.Start(work);
             ahead.Join();
         }
         return out;
     }},
    {"Invoke",
     [] {
         return std::vector<std::int64_t>{ForkedSum(0, 2000000), ForkedSum(0, 12345)};
     }},
    {"NestedForks",
     [] {
         std::vector<std::int64_t> out(64, -1);
         ParallelFor(32, [&](std::int64_t i) {
             const auto k = static_cast<std::size_t>(2 * i);
             ParallelInvoke([&] { out[k] = ForkedSum(0, 5000 + i); }, [&] { out[k + 1] = Worked(i); });
         });
         return out;
     }},
    {"NestedInTeam",
     [] {
         // Loops inside a member run on its thread; forks inside may still go to an idle helper.
         std::vector<std::int64_t> out(8 * 301, -1);
         std::atomic<std::int64_t> next{0};
         ParallelTeam(8, [&](int, int) {
             for (std::int64_t row = next++; row < 8; row = next++) {
                 std::int64_t* line = out.data() + row * 301;
                 ParallelInvoke([&] { ParallelFor(300, [&](std::int64_t i) { line[i] = Worked(i + row); }); },
                                [&] { line[300] = ForkedSum(0, 100000 + row); });
             }
         });
         return out;
     }},
};

class HelperRefusedTest : public testing::TestWithParam<RefusalCase> {};

// A helper the system will not make is no failure: the work runs on the threads there are, the calling thread
// at least, and every kind of work gives what the serial run gives.
TEST_P(HelperRefusedTest, EveryKindOfWorkGivesTheSerialResult) {
    const RefusalCase& c = GetParam();
    std::vector<std::vector<std::int64_t>> serial;
    {
        ThreadSetting one(1);
        for (const TeamWork& work : kEveryKindOfWork)
            serial.push_back(work.run());
    }
    ThreadSetting threads(c.threads);
    HelperRefusal refusal(c.refusal, c.allowed);
    std::vector<std::vector<std::int64_t>> refused;
    testtools::OnNewThread([&] {
        for (const TeamWork& work : kEveryKindOfWork)
            refused.push_back(work.run());
    });
    ASSERT_EQ(refused.size(), serial.size());
    for (std::size_t k = 0; k < serial.size(); ++k)
        EXPECT_EQ(refused[k], serial[k]) << kEveryKindOfWork[k].name;
    EXPECT_EQ(refusal.Started(), c.allowed);
    EXPECT_GT(refusal.Refused(), 0);
}

// The team asks again for the helpers it lacks at its thread's next outermost call, never within one: a limit
// that refuses every helper costs one refused start per call, not one per piece (a forked sum offers
// thousands).
TEST_P(HelperRefusedTest, AHelperIsAskedForOncePerCall) {
    const RefusalCase& c = GetParam();
    ThreadSetting threads(c.threads);
    HelperRefusal refusal(c.refusal, c.allowed);
    constexpr int kCalls = 6;
    testtools::OnNewThread([&] {
        for (int call = 0; call < kCalls; ++call) {
            EXPECT_EQ(ForkedSum(0, 2000000), std::int64_t{2000000} * 1999999 / 2);
            std::atomic<std::int64_t> sum{0};
            ParallelFor(1000, [&](std::int64_t i) { sum += i; });
            EXPECT_EQ(sum.load(), 999 * 1000 / 2);
        }
    });
    EXPECT_GE(refusal.Refused(), 1);
    EXPECT_LE(refusal.Refused(), 2 * kCalls);
}

// Once the system makes threads again, the next call has its helpers: members meet on threads of their own.
TEST_P(HelperRefusedTest, ALaterCallUsesHelpersAgain) {
    const RefusalCase& c = GetParam();
    ThreadSetting threads(c.threads);
    HelperRefusal refusal(c.refusal, c.allowed);
    testtools::OnNewThread([&] {
        std::mutex lock;
        std::set<std::thread::id> seen;
        ParallelTeam(c.threads, [&](int, int) {
            const std::lock_guard hold(lock);
            seen.insert(std::this_thread::get_id());
        });
        EXPECT_LE(seen.size(), static_cast<std::size_t>(c.allowed + 1));
        refusal.Lift();
        for (int round = 0; round < 2; ++round) {
            Meeting meeting(c.threads);
            ParallelTeam(c.threads, [&](int, int) { meeting.Arrive(); });
            ASSERT_TRUE(meeting.AllMet()) << "round " << round;
            EXPECT_EQ(meeting.Threads(), static_cast<std::size_t>(c.threads)) << "round " << round;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Refused, HelperRefusedTest, testing::ValuesIn(testtools::kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
