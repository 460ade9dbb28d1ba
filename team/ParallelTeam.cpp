#include "ParallelTeam.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace parallel_detail {
namespace {

// A helper looks for more work this long before it sleeps, and a joiner for its piece before it waits
// asleep: long enough to catch the next piece of a divide-and-conquer step, far too short to matter when
// nothing comes.
constexpr std::chrono::microseconds kHelperLooks{20};
constexpr std::chrono::microseconds kJoinerLooks{50};
constexpr int kMostThreads = 256;

enum PieceState : int { kIdle, kKept, kQueued, kRunning, kDone };

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until ready() or the time is up; true when ready.
template <class Ready> bool LookFor(std::chrono::microseconds time, Ready ready) {
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
        for (int k = 0; k < 64; ++k) {
            if (ready())
                return true;
            Relax();
        }
        if (std::chrono::steady_clock::now() >= until)
            return ready();
    }
}

// The count before any is set: OMP_NUM_THREADS keeps working as it did when an OpenMP runtime ran the
// loops (its first number: the outermost level), else the number of processors.
int DefaultThreads() {
    if (const char* setting = std::getenv("OMP_NUM_THREADS")) {
        const char* begin = setting;
        while (*begin == ' ' || *begin == '\t')
            ++begin;
        int threads = 0;
        const auto [end, error] = std::from_chars(begin, setting + std::strlen(setting), threads);
        if (error == std::errc() && end != begin && threads > 0)
            return std::min(threads, kMostThreads);
    }
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
}

std::atomic<int> g_threads{0}; // 0: the default
std::atomic<void (*)()> g_helperStartHook{nullptr};

int SettingThreads() {
    const int threads = g_threads.load(std::memory_order_relaxed);
    if (threads > 0)
        return threads;
    static const int kDefault = DefaultThreads();
    return kDefault;
}

// Runs a piece, keeping what it throws for its join.
void RunPiece(Piece& piece) noexcept {
    try {
        piece.run(piece.work);
    } catch (...) {
        piece.error = std::current_exception();
    }
}

class Team {
public:
    Team() = default;
    ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    void Offer(Piece& piece, int width, bool grow);
    void Join(Piece& piece, bool run);

private:
    struct Helper {
        std::condition_variable wake;
        bool sleeping = false;
        std::thread thread;
    };
    void Grow(int helpers) noexcept;
    void Work(int index);
    Piece* TakeFor(int index);
    void Unlink(Piece& piece);

    std::mutex m_lock;
    std::condition_variable m_done;
    int m_joinersAsleep = 0;
    Piece* m_head = nullptr;
    Piece* m_tail = nullptr;
    std::atomic<int> m_queued{0};
    bool m_stop = false;
    std::vector<std::unique_ptr<Helper>> m_helpers;
};

thread_local std::unique_ptr<Team> t_ownTeam;
thread_local Team* t_team = nullptr; // a helper's team, or the thread's own
thread_local bool t_inside = false;
thread_local int t_width = 1;
thread_local int t_open = 0; // pieces this thread has offered and not yet joined

// The calling thread's team; null when there is no memory for one.
Team* TeamHere() noexcept {
    if (t_team == nullptr) {
        try {
            t_ownTeam = std::make_unique<Team>();
        } catch (...) {
            return nullptr;
        }
        t_team = t_ownTeam.get();
    }
    return t_team;
}

Team::~Team() {
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        for (auto& helper : m_helpers) {
            helper->sleeping = false;
            helper->wake.notify_one();
        }
    }
    for (auto& helper : m_helpers)
        helper->thread.join();
}

void Team::Unlink(Piece& piece) {
    (piece.prev ? piece.prev->next : m_head) = piece.next;
    (piece.next ? piece.next->prev : m_tail) = piece.prev;
    piece.prev = piece.next = nullptr;
    m_queued.fetch_sub(1, std::memory_order_relaxed);
}

// The oldest queued piece this helper may take (the oldest of a divide-and-conquer step is its largest).
Piece* Team::TakeFor(int index) {
    for (Piece* piece = m_head; piece; piece = piece->next) {
        if (index < piece->width - 1) {
            Unlink(*piece);
            piece->state.store(kRunning, std::memory_order_relaxed);
            return piece;
        }
    }
    return nullptr;
}

void Team::Work(int index) {
    t_team = this;
    std::unique_lock lock(m_lock);
    Helper& self = *m_helpers[static_cast<std::size_t>(index)];
    for (;;) {
        Piece* piece = TakeFor(index);
        if (piece == nullptr) {
            if (m_stop)
                return;
            lock.unlock();
            LookFor(kHelperLooks, [&] { return m_queued.load(std::memory_order_relaxed) > 0; });
            lock.lock();
            piece = TakeFor(index);
            if (piece == nullptr) {
                if (m_stop)
                    return;
                self.sleeping = true;
                self.wake.wait(lock, [&] { return !self.sleeping; });
                continue;
            }
        }
        lock.unlock();
        {
            InsideWork inside(piece->width);
            RunPiece(*piece);
        }
        lock.lock();
        // The joiner may return and free the piece as soon as it sees this.
        piece->state.store(kDone, std::memory_order_release);
        if (m_joinersAsleep > 0)
            m_done.notify_all();
    }
}

// Makes helpers until there are `helpers` or the system refuses one (no thread, no memory): the work then
// runs on the threads there are. Under the lock.
void Team::Grow(int helpers) noexcept {
    try {
        m_helpers.reserve(static_cast<std::size_t>(helpers));
        while (static_cast<int>(m_helpers.size()) < helpers) {
            const int index = static_cast<int>(m_helpers.size());
            m_helpers.push_back(std::make_unique<Helper>()); // room reserved: only the make can throw
            try {
                if (void (*hook)() = g_helperStartHook.load(std::memory_order_relaxed))
                    hook();
                m_helpers.back()->thread = std::thread([this, index] { Work(index); });
            } catch (...) {
                m_helpers.pop_back();
                throw;
            }
        }
    } catch (...) {
    }
}

void Team::Offer(Piece& piece, int width, bool grow) {
    const int wanted = std::min(width, kMostThreads) - 1;
    piece.width = wanted + 1;
    Helper* wake = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (grow && static_cast<int>(m_helpers.size()) < wanted)
            Grow(wanted);
        const int helpers = std::min(wanted, static_cast<int>(m_helpers.size()));
        if (helpers == 0) {
            // Nobody to take it: Join runs it here.
            piece.state.store(kKept, std::memory_order_relaxed);
            return;
        }
        piece.prev = m_tail;
        piece.next = nullptr;
        (m_tail ? m_tail->next : m_head) = &piece;
        m_tail = &piece;
        piece.state.store(kQueued, std::memory_order_relaxed);
        m_queued.fetch_add(1, std::memory_order_relaxed);
        for (int h = 0; h < helpers; ++h) {
            Helper& helper = *m_helpers[static_cast<std::size_t>(h)];
            if (helper.sleeping) {
                helper.sleeping = false;
                wake = &helper;
                break;
            }
        }
    }
    if (wake)
        wake->wake.notify_one();
}

void Team::Join(Piece& piece, bool run) {
    if (piece.state.load(std::memory_order_acquire) == kQueued) {
        std::unique_lock lock(m_lock);
        if (piece.state.load(std::memory_order_relaxed) == kQueued) {
            Unlink(piece);
            piece.state.store(kDone, std::memory_order_relaxed);
            lock.unlock();
            if (run)
                RunPiece(piece);
            return;
        }
    }
    const auto done = [&] { return piece.state.load(std::memory_order_acquire) == kDone; };
    if (LookFor(kJoinerLooks, done))
        return;
    std::unique_lock lock(m_lock);
    ++m_joinersAsleep;
    m_done.wait(lock, done);
    --m_joinersAsleep;
}

} // namespace

void Offer(Piece& piece, int width) noexcept {
    // Helpers the team lacks (none yet, or refused by the system) are made when a thread's outermost parallel
    // call begins, never while its pieces are out: a limit that refuses them costs one try per call.
    const bool outermost = !t_inside && t_open == 0;
    ++t_open;
    Team* team = width > 1 ? TeamHere() : nullptr;
    if (team == nullptr) {
        piece.width = 1;
        piece.state.store(kKept, std::memory_order_relaxed);
        return;
    }
    team->Offer(piece, width, outermost);
}

void Join(Piece& piece, bool run) noexcept {
    switch (piece.state.load(std::memory_order_acquire)) {
    case kIdle:
        return;
    case kKept:
        piece.state.store(kDone, std::memory_order_relaxed);
        if (run)
            RunPiece(piece);
        break;
    case kDone:
        break;
    default:
        t_team->Join(piece, run);
    }
    // Joined: a second Join finds nothing.
    piece.state.store(kIdle, std::memory_order_relaxed);
    --t_open;
}

int ForkWidth() noexcept {
    return t_inside ? t_width : SettingThreads();
}

InsideWork::InsideWork(int width) noexcept : m_savedInside(t_inside), m_savedWidth(t_width) {
    t_inside = true;
    t_width = width;
}

InsideWork::~InsideWork() {
    t_inside = m_savedInside;
    t_width = m_savedWidth;
}

} // namespace parallel_detail

int ParallelThreads() {
    return parallel_detail::t_inside ? 1 : parallel_detail::SettingThreads();
}

int ParallelThreadCount() {
    return parallel_detail::SettingThreads();
}

void SetHelperStartHook(void (*hook)()) {
    parallel_detail::g_helperStartHook.store(hook, std::memory_order_relaxed);
}

void SetParallelThreads(int threads) {
    parallel_detail::g_threads.store(threads > 0 ? std::min(threads, parallel_detail::kMostThreads) : 0,
                                     std::memory_order_relaxed);
}
