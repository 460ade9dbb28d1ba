// A document's worker thread. The runs it carries read no stop request, so a window closed during its run
// does not wait for it: the document lets go of the worker, which ends out of sight on state it shares,
// never on the document. Released workers are joined once they have ended, and quitting waits for those
// still going.
#pragma once

#include <functional>
#include <memory>

namespace fw {

class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread(); // releases a worker that has not been joined
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs body on a thread of its own. Must not be called again before Join or Release. Throws
    // std::system_error or std::bad_alloc when the system will not make the thread (a process limit, no memory
    // for its stack); nothing is started then.
    void Start(std::function<void()> body);
    // True from Start until the body has returned (acquire).
    bool IsRunning() const;
    // Waits for the body to end; nothing when no thread was started.
    void Join();
    // Lets go of the thread: the body goes on out of sight.
    void Release();

    // Released workers whose bodies still run.
    static int ReleasedRunning();
    // Waits for every released worker (the end of the program); calls the wait hook first when one still
    // runs.
    static void WaitForReleased();

    // Tests: hook runs on each new worker thread before its body; null for none.
    static void SetStartHook(std::function<void()> hook);
    // Tests: hook runs on the starting thread just before a worker thread is made; what it throws fails the
    // start as the system's refusal would. Null for none.
    static void SetBeforeStartHook(std::function<void()> hook);
    // Tests: while set, Start fails as the system fails it when no thread can be made.
    static void SetStartFailureForTesting(bool fail);
    // Tests: hook runs on the waiting thread when WaitForReleased is about to block; null for none.
    static void SetWaitHook(std::function<void()> hook);

    struct Slot; // the thread and its end mark, defined in the source

private:
    std::unique_ptr<Slot> m_slot;
};

} // namespace fw
