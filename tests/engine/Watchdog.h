// A guard against a test that hangs: a call blocked in the kernel (a read of a FIFO, say) can be neither
// interrupted nor left behind, since whatever waits for it blocks too. The watchdog ends the whole test
// program with a message when it is not dismissed in time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace testtools {

class Watchdog {
public:
    // Dismissed when it goes out of scope.
    Watchdog(std::chrono::seconds limit, std::string what) : m_what(std::move(what)) {
        m_thread = std::thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_dismissed; })) {
                std::fprintf(stderr, "\nTime-out after %lld s: %s. The test program ends here.\n",
                             static_cast<long long>(limit.count()), m_what.c_str());
                std::fflush(stderr);
                std::fflush(stdout);
                ::_exit(124);
            }
        });
    }
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_dismissed = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_dismissed = false;
    std::thread m_thread;
};

} // namespace testtools
