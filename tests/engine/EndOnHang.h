// Ends the whole test program when a call that must return at once blocks instead: a future or a joined
// thread would wait for the blocked call for good, an alarm does not. One guard at a time.
#pragma once

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace testguard {

inline const char* g_hangingCall = "";

inline void OnHang(int) {
    // Only async-signal-safe calls here.
    const char prefix[] = "\nhangs: ";
    (void)!::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!::write(STDERR_FILENO, g_hangingCall, std::strlen(g_hangingCall));
    (void)!::write(STDERR_FILENO, "\n", 1);
    ::_exit(3);
}

class EndOnHang {
public:
    // `what` must outlive the guard. The limit is generous: the guarded calls take microseconds.
    explicit EndOnHang(const char* what, unsigned seconds = 60) {
        g_hangingCall = what;
        m_previous = std::signal(SIGALRM, OnHang);
        ::alarm(seconds);
    }
    ~EndOnHang() {
        ::alarm(0);
        std::signal(SIGALRM, m_previous);
    }
    EndOnHang(const EndOnHang&) = delete;
    EndOnHang& operator=(const EndOnHang&) = delete;

private:
    void (*m_previous)(int);
};

} // namespace testguard
