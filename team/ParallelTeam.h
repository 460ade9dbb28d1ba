// Parallel loops and forked work on a team of threads that sleep while they wait: the ground floor beneath
// the sequence engine and the aligner, std:: only.
//
// A team belongs to the thread that starts the work: that thread and up to ParallelThreads() - 1 helpers of
// its own, made on first use and kept until the thread ends. A helper with nothing to do blocks on a
// condition variable after a few microseconds, so an idle team takes no processor time, however busy the
// machine and whatever the environment says (an OpenMP runtime spins its idle threads for milliseconds to
// a fifth of a second after every loop, and GCC's reads that policy from the environment as it loads,
// before any code of ours can set it). Work goes out in pieces; whoever waits for a piece that no helper has
// begun runs it itself, so a helper the machine runs late holds up nobody. Inside a piece, loops run on their
// own thread (the pieces already fill the team); forked work may still go to an idle helper.
//
// An exception thrown in a piece is carried to the piece's join and thrown again there, on the thread that
// started the work, at every thread count; pieces not yet begun when one has thrown are skipped.
//
// A helper the system will not make (no thread left under the process limit, no memory for its stack) is no
// failure of the work: the pieces run on the helpers there are, or all on the calling thread, with the same
// results, since no result depends on which thread runs a piece. The team tries again for the helpers it
// lacks when the calling thread's next outermost parallel call begins, never within one, so a limit costs
// one refused start per call.
//
// Why our own team rather than oneTBB (whose arenas also carry exceptions and share one count): it already
// meets the measure asked of either. The aligner on a family of 400 x 300 (bench_align --threads, a machine
// at load 20 on 8 cores): 8 threads take 0.99x the processor time of one, 8 threads beside a second 8-thread
// job 1.67x the wall time without it, and the rows are the same at every count and load; every loop here
// hands out its indices in a fixed way, so results never depend on the count. It also keeps the aligner
// and the engine free of a library beneath them that they do not otherwise need.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

// Threads a parallel call made here may use: the program's thread count (ParallelThreadCount), 1 inside a
// piece of parallel work.
int ParallelThreads();

// The program's thread count, the same for every thread: the last SetParallelThreads, else the first number of
// OMP_NUM_THREADS (read once), else the number of processors.
int ParallelThreadCount();
// Sets the program's thread count for every thread's team from the next parallel call on; 0 or less
// restores the default.
void SetParallelThreads(int threads);

// Tests: hook runs on the thread about to make a helper thread, before it is made; what it throws refuses the
// helper as the system's refusal (std::system_error, std::bad_alloc) would. Null for none.
void SetHelperStartHook(void (*hook)());

namespace parallel_detail {

// One piece of work and its place in a team's queue; the state is guarded by the team's lock.
struct Piece {
    void (*run)(void* work) = nullptr;
    void* work = nullptr;
    int width = 1; // helpers 0 .. width - 2 may take it
    std::atomic<int> state{0};
    Piece* prev = nullptr;
    Piece* next = nullptr;
    std::exception_ptr error; // what the run threw, for its join
};

// Offers the piece to the calling thread's team for a helper to take, or keeps it for Join when no helper
// may (width 1, a team of one, or no helper the system would make). Fails for nothing.
void Offer(Piece& piece, int width) noexcept;
// Runs the piece here when no helper has begun it (or, without `run`, drops it), else waits until its helper
// has finished it. What the run threw is left in piece.error.
void Join(Piece& piece, bool run = true) noexcept;

// The first exception the members of one parallel call threw; once there is one, members not yet begun
// are skipped.
class Failure {
public:
    bool Failed() const noexcept { return m_failed.load(std::memory_order_acquire); }
    void Keep(std::exception_ptr error) noexcept {
        const std::lock_guard lock(m_lock);
        if (!m_first)
            m_first = std::move(error);
        m_failed.store(true, std::memory_order_release);
    }
    void Rethrow() {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    std::atomic<bool> m_failed{false};
    std::mutex m_lock;
    std::exception_ptr m_first;
};
// The width forked work may use on this thread: ParallelThreads() outside parallel work, the width of the
// work that runs inside it.
int ForkWidth() noexcept;

// Marks the calling thread as inside parallel work of the given width for its lifetime.
class InsideWork {
public:
    explicit InsideWork(int width) noexcept;
    ~InsideWork();
    InsideWork(const InsideWork&) = delete;
    InsideWork& operator=(const InsideWork&) = delete;

private:
    bool m_savedInside;
    int m_savedWidth;
};

template <class F> void RunAs(void* work) {
    (*static_cast<F*>(work))();
}

} // namespace parallel_detail

// Work offered to the team while this thread goes on. Join runs it here when no helper has begun it, or waits
// (asleep) until its helper is done, and throws what the work threw; the work must outlive the Join. Work
// still started when the ForkedWork ends (an exception left the scope before its Join) is dropped when no
// helper has begun it and waited for otherwise, and what it threw is dropped too.
class ForkedWork {
public:
    ForkedWork() = default;
    ~ForkedWork() {
        if (m_started)
            parallel_detail::Join(m_piece, false);
    }
    ForkedWork(const ForkedWork&) = delete;
    ForkedWork& operator=(const ForkedWork&) = delete;

    template <class F> void Start(F& work) {
        Join();
        m_piece.run = &parallel_detail::RunAs<F>;
        m_piece.work = &work;
        m_piece.error = nullptr;
        m_started = true;
        parallel_detail::Offer(m_piece, parallel_detail::ForkWidth());
    }
    void Join() {
        if (m_started) {
            m_started = false;
            parallel_detail::Join(m_piece);
            if (m_piece.error)
                std::rethrow_exception(std::exchange(m_piece.error, nullptr));
        }
    }

private:
    parallel_detail::Piece m_piece;
    bool m_started = false;
};

// a() and b(), side by side when a helper is free: b is offered to the team, a runs here, then b runs here
// too unless a helper has begun it. What a throws is thrown here (b skipped unless begun), else what b throws.
template <class A, class B> void ParallelInvoke(A&& a, B&& b) {
    ForkedWork other;
    other.Start(b);
    a();
    other.Join();
}

// body(member, members) once for every member 0 .. members - 1 of a team of at most `threads` threads (and
// at most ParallelThreads()); member 0 runs on the calling thread, the others on helpers where they are free
// and on the calling thread after its own where not. Returns when every member has returned, and throws the
// first exception a member threw (members not begun by then are skipped).
template <class Body> void ParallelTeam(int threads, Body&& body) {
    const int members = std::max(1, std::min(threads, ParallelThreads()));
    if (members == 1) {
        body(0, 1);
        return;
    }
    parallel_detail::Failure failure;
    struct Member {
        Body* body;
        parallel_detail::Failure* failure;
        int index, members;
        void operator()() const {
            if (failure->Failed())
                return;
            try {
                (*body)(index, members);
            } catch (...) {
                failure->Keep(std::current_exception());
            }
        }
    };
    std::vector<Member> work(static_cast<std::size_t>(members));
    std::vector<parallel_detail::Piece> pieces(static_cast<std::size_t>(members));
    // Offered from outside the work, so that the first offer may still make the helpers the team lacks.
    for (int m = 1; m < members; ++m) {
        const auto k = static_cast<std::size_t>(m);
        work[k] = {&body, &failure, m, members};
        pieces[k].run = &parallel_detail::RunAs<Member>;
        pieces[k].work = &work[k];
        parallel_detail::Offer(pieces[k], members);
    }
    {
        parallel_detail::InsideWork inside(members);
        Member{&body, &failure, 0, members}();
        // The last offered are the least likely to have been taken.
        for (int m = members - 1; m >= 1; --m)
            parallel_detail::Join(pieces[static_cast<std::size_t>(m)]);
    }
    failure.Rethrow();
}

// body(i) for every i in [0, count), handed out one at a time in increasing order to a team of
// ParallelThreads() threads; a plain loop on this thread when `parallel` is false or there is one thread.
// After an index throws, no further index is handed out.
template <class Body> void ParallelFor(std::int64_t count, Body&& body, bool parallel = true) {
    if (!parallel || count <= 1 || ParallelThreads() == 1) {
        for (std::int64_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    std::atomic<std::int64_t> next{0};
    ParallelTeam(static_cast<int>(std::min<std::int64_t>(count, 1 << 20)), [&](int, int) {
        for (std::int64_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                body(i);
            } catch (...) {
                next.store(count, std::memory_order_relaxed);
                throw;
            }
        }
    });
}

// body(begin, end) over consecutive ranges that cover [0, count), a few per thread, handed out in increasing
// order: each range is written by one thread, the first to touch its part of fresh memory.
template <class Body> void ParallelForRanges(std::int64_t count, Body&& body, bool parallel = true) {
    const int threads = parallel ? ParallelThreads() : 1;
    if (threads == 1 || count <= 1) {
        if (count > 0)
            body(std::int64_t{0}, count);
        return;
    }
    const std::int64_t ranges = std::min<std::int64_t>(count, 4 * static_cast<std::int64_t>(threads));
    ParallelFor(ranges, [&](std::int64_t r) { body(count * r / ranges, count * (r + 1) / ranges); });
}
