// Processor time beside wall time, and a busy machine made on purpose: the benchmarks that compare one
// thread with many read the processor time of the whole process (threads that spin while they wait show
// there, however idle the machine), and time themselves again beside a second job of their own.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// User and system time of every thread of this process so far.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The same for the children this process has waited for (a peer run through std::system).
inline double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The one-minute load average, as the kernel reports it.
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

// A second job beside the benchmark while it lives: a child process of `threads` threads that never
// wait (integer arithmetic), so the machine has that many more runnable threads than the benchmark's.
// The child is killed and reaped when the load goes, so its time never counts as the benchmark's. It runs
// in a session of its own, as another program would: where the kernel shares the processors out by session
// (autogroup), a child left in the benchmark's session would split the benchmark's own share with it, and
// on a machine busy with other sessions' work the row would time that split rather than a second job.
class BackgroundLoad {
public:
    explicit BackgroundLoad(int threads) {
        if (threads <= 0)
            return;
        std::fflush(nullptr);
        m_child = fork();
        if (m_child == 0) {
            setsid();
            std::vector<std::thread> workers;
            for (int t = 1; t < threads; ++t)
                workers.emplace_back(Burn);
            Burn();
        }
        // Let its threads start before anything is timed.
        if (m_child > 0)
            usleep(200000);
    }
    ~BackgroundLoad() {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
    }
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;
    bool Running() const { return m_child > 0; }

private:
    [[noreturn]] static void Burn() {
        volatile std::uint64_t x = 1;
        for (;;)
            x = x * 6364136223846793005u + 1442695040888963407u;
    }
    pid_t m_child = -1;
};
