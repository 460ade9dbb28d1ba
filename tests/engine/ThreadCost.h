// What parallel work costs in processor time: threads that spin while they wait show up there however idle
// or busy the machine is, unlike in wall time, so a test can bound it without timing anything.
#pragma once

#include "ParallelTeam.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace testtools {

// The program's thread count, which the parallel calls of every thread use, for one scope.
class ThreadSetting {
public:
    explicit ThreadSetting(int threads) : m_saved(ParallelThreadCount()) { SetParallelThreads(threads); }
    ~ThreadSetting() { SetParallelThreads(m_saved); }
    ThreadSetting(const ThreadSetting&) = delete;
    ThreadSetting& operator=(const ThreadSetting&) = delete;

private:
    int m_saved;
};

// User and system time of every thread of the process so far.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Processor time of the work on `threads` threads, the least of `runs` runs (another process's burst
// cannot make a run cheaper).
inline double CpuSecondsOn(int threads, const std::function<void()>& work, int runs = 2) {
    const ThreadSetting setting(threads);
    double least = 1e300;
    for (int run = 0; run < runs; ++run) {
        const double before = ProcessCpuSeconds();
        work();
        least = std::min(least, ProcessCpuSeconds() - before);
    }
    return least;
}

// Serial work of the calling thread that the optimiser cannot drop: the stretches between parallel calls
// in which a waiting thread that spins burns time.
inline std::uint64_t SerialWork(std::uint64_t rounds) {
    volatile std::uint64_t x = rounds;
    for (std::uint64_t k = 0; k < rounds; ++k)
        x = x * 6364136223846793005u + 1442695040888963407u;
    return x;
}

} // namespace testtools
