// Worker threads held at their start: while one of these lives, every worker thread waits before its run
// until the test releases it, so the test acts while a run is surely going. A hold that is never released
// lets its worker go after a minute and is counted as timed out: a close or a quit that wrongly waits for
// the held run then fails its test instead of hanging it.
#pragma once

#include "WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace apptest {

class HeldWorkers {
public:
    HeldWorkers() {
        // The hook keeps the state: a worker may reach it after this object has gone.
        fw::WorkerThread::SetStartHook([state = m_state] { state->Hold(); });
    }
    ~HeldWorkers() {
        fw::WorkerThread::SetStartHook({});
        Release();
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    // Lets every held worker, and every later one, run.
    void Release() { m_state->Release(); }
    // Whether a hold ended by its time limit rather than by Release.
    bool TimedOut() const { return m_state->TimedOut(); }

private:
    struct State {
        std::mutex lock;
        std::condition_variable released;
        bool isReleased = false;
        bool timedOut = false;

        void Hold() {
            std::unique_lock held(lock);
            if (!released.wait_for(held, std::chrono::minutes(1), [this] { return isReleased; }))
                timedOut = true;
        }
        void Release() {
            std::lock_guard held(lock);
            isReleased = true;
            released.notify_all();
        }
        bool TimedOut() {
            std::lock_guard held(lock);
            return timedOut;
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace apptest
