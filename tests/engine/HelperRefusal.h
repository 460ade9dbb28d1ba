// Helper threads the system refuses. While a HelperRefusal lives, the team's helper starts fail as a process
// limit (std::system_error, EAGAIN) or a full address space (std::bad_alloc) fails them, once a given number
// have gone through. A team belongs to its thread and keeps the helpers it has made, so work meant to meet
// the refusal runs on a new thread (OnNewThread), whose team has none yet.
#pragma once

#include "ParallelTeam.h"

#include <atomic>
#include <cerrno>
#include <exception>
#include <new>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>

namespace testtools {

enum class Refusal { kThread, kMemory };

namespace refusal_detail {
inline std::atomic<int> g_allowed{0};
inline std::atomic<int> g_started{0};
inline std::atomic<int> g_refused{0};
inline std::atomic<bool> g_lifted{false};
inline std::atomic<Refusal> g_refusal{Refusal::kThread};

inline void Hook() {
    if (g_lifted.load() || g_started.load() < g_allowed.load()) {
        g_started.fetch_add(1);
        return;
    }
    g_refused.fetch_add(1);
    if (g_refusal.load() == Refusal::kMemory)
        throw std::bad_alloc();
    throw std::system_error(EAGAIN, std::generic_category(), "thread");
}
} // namespace refusal_detail

class HelperRefusal {
public:
    // The first `allowed` helper starts go through, every later one is refused.
    explicit HelperRefusal(Refusal refusal, int allowed = 0) {
        using namespace refusal_detail;
        g_refusal = refusal;
        g_allowed = allowed;
        g_started = 0;
        g_refused = 0;
        g_lifted = false;
        SetHelperStartHook(&Hook);
    }
    ~HelperRefusal() { SetHelperStartHook(nullptr); }
    HelperRefusal(const HelperRefusal&) = delete;
    HelperRefusal& operator=(const HelperRefusal&) = delete;

    // Helper starts go through again from now on (still counted).
    void Lift() { refusal_detail::g_lifted = true; }
    int Started() const { return refusal_detail::g_started.load(); }
    int Refused() const { return refusal_detail::g_refused.load(); }
};

// One way the system refuses helpers, at a thread count.
struct RefusalCase {
    const char* name;
    Refusal refusal;
    int allowed; // helper starts that go through before the refusals
    int threads;
};

inline void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// Every helper refused on 2 and on 8 threads, for want of a thread and of memory, and a team that gets a few
// of its helpers before the refusals.
inline const RefusalCase kRefusalCases[] = {
    {"NoThreadOn2", Refusal::kThread, 0, 2},        {"NoThreadOn8", Refusal::kThread, 0, 8},
    {"NoMemoryOn2", Refusal::kMemory, 0, 2},        {"NoMemoryOn8", Refusal::kMemory, 0, 8},
    {"OneThenNoThreadOn8", Refusal::kThread, 1, 8}, {"ThreeThenNoMemoryOn8", Refusal::kMemory, 3, 8},
};

// work() on a thread of its own, with a team of its own; what it throws is thrown here.
template <class Work> void OnNewThread(Work&& work) {
    std::exception_ptr error;
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    thread.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace testtools
