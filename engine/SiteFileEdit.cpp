#include "SiteFileEdit.h"

#include "AtomicFile.h"
#include "HugePages.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Another copy holds the lock only while it reads and writes one file; longer than this it is stuck.
constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(10);

std::string LockPathOf(const std::string& path) {
    // Two names of one file (a link and its target) must share one lock.
    const std::string file = ResolveSymbolicLinks(path);
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return folder + "." + name + ".lock";
}

std::mutex g_retryHookLock;
std::function<void()> g_retryHook;

std::function<void()> RetryHook() {
    const std::lock_guard lock(g_retryHookLock);
    return g_retryHook;
}

} // namespace

SiteFileLock::SiteFileLock(const std::string& path, const SiteFileLockWait& onWait) {
    if (path.empty())
        return;
    const std::string lock = LockPathOf(path);
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // flock needs no write access
    if (fd < 0)
        return;
    bool waiting = false;
    bool had = false;
    try {
        const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                had = true;
                break;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
                break;
            if (!waiting) {
                waiting = true;
                if (onWait)
                    onWait(true);
            }
            if (const auto hook = RetryHook())
                hook();
            std::this_thread::sleep_for(kLockRetry);
        }
        // The wait ends as it began, told, whatever ended it.
        if (waiting && onWait)
            onWait(false);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (had)
        m_fd = fd;
    else
        ::close(fd);
}

void SiteFileLock::SetRetryHook(std::function<void()> hook) {
    const std::lock_guard lock(g_retryHookLock);
    g_retryHook = std::move(hook);
}

SiteFileLock::~SiteFileLock() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool EditSiteFileInOrder(
    const std::string& path,
    const std::function<void(std::vector<RecognitionSite>&, std::vector<std::size_t>&)>& change,
    std::vector<RecognitionSite>* written, std::vector<std::size_t>* writtenOrder, const SiteFileLockWait& onWait) {
    // A file that may not be written is refused before its lock file is made: the folder stays as it was.
    if (!MayReplace(path))
        return false;
    const SiteFileLock lock(path, onWait);
    if (!lock.IsHeld())
        return false;
    // A file that is gone or cannot be read now must not be replaced by the change alone.
    std::string text;
    if (!ReadRegularFile(path, text, kMaxSiteFileBytes))
        return false;
    std::vector<RecognitionSite> sites;
    std::vector<std::string> otherLines;
    SplitSiteFileText(text, sites, otherLines);
    text = std::string();
    std::vector<std::size_t> order;
    ReserveWithHugePages(order, sites.size() + 1);
    for (std::size_t i = 0; i < sites.size(); ++i)
        order.push_back(i);
    change(sites, order);
    if (!WriteSiteFileWithLines(path, otherLines, sites, &order))
        return false;
    if (written)
        *written = std::move(sites);
    if (writtenOrder)
        *writtenOrder = std::move(order);
    return true;
}

bool ReplaceSiteFile(const std::string& path, const std::vector<RecognitionSite>& sites,
                     const SiteFileLockWait& onWait) {
    if (!MayReplace(path))
        return false;
    const SiteFileLock lock(path, onWait);
    return lock.IsHeld() && WriteSiteFile(path, sites);
}
