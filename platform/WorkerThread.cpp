/*
 * Each WorkerThread owns at most one Slot, which holds a std::thread and a shared done flag that
 * the thread sets after its body returns. Join waits for the thread and frees the slot. Release
 * joins an ended thread at once, or else moves the slot to a process-wide list so the owner can go
 * without waiting. That list is pruned of ended threads whenever Release or ReleasedRunning runs,
 * and WaitForReleased takes the whole list and joins each one. One mutex guards the list and the
 * test hooks; the hooks are copied out under it and called outside it.
 */
#include "WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fw {

struct WorkerThread::Slot {
    std::thread thread;
    // Shared with the thread's own function, which sets it last: a slot is never freed by its thread.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);

    bool Done() const { return done->load(std::memory_order_acquire); }
};

namespace {

// Guards the released workers and the hooks; worker threads never take it.
std::mutex g_lock;
std::vector<std::unique_ptr<WorkerThread::Slot>> g_released;
std::function<void()> g_startHook;
std::function<void()> g_beforeStartHook;
std::function<void()> g_waitHook;
bool g_failStart = false;

// Joins the released workers that have ended; their threads are gone or about to be. Under g_lock.
void JoinEnded() {
    std::erase_if(g_released, [](const std::unique_ptr<WorkerThread::Slot>& slot) {
        if (!slot->Done())
            return false;
        slot->thread.join();
        return true;
    });
}

} // namespace

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
    Release();
}

void WorkerThread::Start(std::function<void()> body) {
    Join(); // a caller's mistake must not leave a thread without owner
    std::function<void()> hook;
    std::function<void()> beforeStart;
    {
        std::lock_guard lock(g_lock);
        hook = g_startHook;
        beforeStart = g_beforeStartHook;
        if (g_failStart)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
    }
    // Made before the thread. If allocation or the before-start hook throws, no thread exists and
    // m_slot stays empty, because the Join above has already reset it.
    auto slot = std::make_unique<Slot>();
    if (beforeStart)
        beforeStart();
    // The lambda holds its own reference to the done flag, so the final store stays valid whoever
    // frees the slot.
    slot->thread = std::thread([hook = std::move(hook), body = std::move(body), done = slot->done] {
        if (hook)
            hook();
        body();
        done->store(true, std::memory_order_release);
    });
    m_slot = std::move(slot);
}

bool WorkerThread::IsRunning() const {
    return m_slot && !m_slot->Done();
}

void WorkerThread::Join() {
    if (!m_slot)
        return;
    if (m_slot->thread.joinable())
        m_slot->thread.join();
    m_slot.reset();
}

void WorkerThread::Release() {
    if (!m_slot)
        return;
    std::lock_guard lock(g_lock);
    // Ended workers are reaped here as well, so the list keeps only threads that may still be
    // running.
    JoinEnded();
    // Done is set as the thread's last step, so this join returns almost at once.
    if (m_slot->Done())
        m_slot->thread.join();
    else
        g_released.push_back(std::move(m_slot));
    m_slot.reset();
}

int WorkerThread::ReleasedRunning() {
    std::lock_guard lock(g_lock);
    JoinEnded();
    return static_cast<int>(g_released.size());
}

void WorkerThread::WaitForReleased() {
    std::vector<std::unique_ptr<Slot>> slots;
    std::function<void()> hook;
    {
        std::lock_guard lock(g_lock);
        // Taking the list whole lets the joins below run without the lock. Workers released after
        // this point go to the emptied list and are not joined by this call.
        slots.swap(g_released);
        hook = g_waitHook;
    }
    const bool running = std::any_of(slots.begin(), slots.end(), [](const auto& slot) { return !slot->Done(); });
    if (running && hook)
        hook();
    for (const std::unique_ptr<Slot>& slot : slots)
        slot->thread.join();
}

void WorkerThread::SetStartHook(std::function<void()> hook) {
    std::lock_guard lock(g_lock);
    g_startHook = std::move(hook);
}

void WorkerThread::SetBeforeStartHook(std::function<void()> hook) {
    std::lock_guard lock(g_lock);
    g_beforeStartHook = std::move(hook);
}

void WorkerThread::SetStartFailureForTesting(bool fail) {
    std::lock_guard lock(g_lock);
    g_failStart = fail;
}

void WorkerThread::SetWaitHook(std::function<void()> hook) {
    std::lock_guard lock(g_lock);
    g_waitHook = std::move(hook);
}

} // namespace fw
