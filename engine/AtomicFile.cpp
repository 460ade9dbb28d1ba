#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More links than this in a row is a loop.
constexpr int kMaxLinkHops = 40;

// A temporary is this prefix and mkstemp's six letters or digits; nothing else is taken for one.
constexpr std::string_view kTemporaryPrefix = ".tarvelle-";
constexpr std::size_t kTemporaryLetters = 6;
// A fresh temporary a sweep took before its writer could lock it is given up for another name.
constexpr int kTemporaryTries = 4;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads until the end of the file or until bytes holds `limit` bytes; false on a read error.
bool ReadUpTo(int fd, std::string& bytes, std::size_t at, std::size_t limit) {
    while (at < limit) {
        const ssize_t n = ::read(fd, bytes.data() + at, limit - at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    bytes.resize(at);
    return true;
}

// Fresh memory is slow to touch a 4 KB page at a time; a large buffer asks for 2 MB pages where the kernel
// offers them (a hint only: nothing changes where it does not).
void AdviseHugePages(char* data, std::size_t size) {
    constexpr std::size_t kHugeEnough = 8u << 20;
    if (size < kHugeEnough)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryLetters || !name.starts_with(kTemporaryPrefix))
        return false;
    for (const char c : name.substr(kTemporaryPrefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporaries that writers killed mid-write left in the folder. A writer holds a lock on its
// temporary until it is renamed or removed, so one that can be locked has no writer left. Only a plain file
// of this user's, by the exact name pattern and with no other name, is taken; a file where locks do not work
// is never taken.
void RemoveAbandonedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat named {};
        // Looked at before it is opened: opening a device or a pipe could block or act.
        if (::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid() || named.st_nlink != 1)
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat still {};
        if (::fstat(fd, &held) == 0 && SameFile(held, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(at, entry->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(still, held))
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary in the folder, locked for as long as the descriptor is open; -1 when none could be made.
int OpenTemporary(const std::string& folder, std::string& name) {
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        name = folder + "/" + std::string(kTemporaryPrefix) + std::string(kTemporaryLetters, 'X');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat info {};
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Held by a sweep, or removed by one before the lock: the sweep disposes of it.
        if ((!locked && errno == EWOULDBLOCK) || (locked && (::fstat(fd, &info) != 0 || info.st_nlink == 0))) {
            ::close(fd);
            continue;
        }
        // Where locks are not supported no sweep can take it either.
        return fd;
    }
    return -1;
}

} // namespace

// The rename itself would need only the folder's write bit, so a file the user may not write would be replaced
// without this check.
bool MayReplace(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

std::string ResolveSymbolicLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return current;
        target.resize(static_cast<std::size_t>(n));
        // A relative target is relative to the link's own folder.
        current = (!target.empty() && target.front() == '/') ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    return WriteFileAtomicallyInPieces(path, [bytes](const FilePieceWriter& write) { return write(bytes); });
}

bool WriteFileAtomicallyInPieces(const std::string& path,
                                 const std::function<bool(const FilePieceWriter&)>& produce) {
    AtomicFileWriter file(path);
    if (!file.IsOpen())
        return false;
    std::uint64_t end = 0;
    const FilePieceWriter write = [&file, &end](std::string_view piece) {
        if (!file.WriteAt(end, piece))
            return false;
        end += piece.size();
        return true;
    };
    return produce(write) && file.Commit();
}

AtomicFileWriter::AtomicFileWriter(const std::string& requested) {
    if (requested.empty())
        return;
    m_path = ResolveSymbolicLinks(requested);
    if (!MayReplace(m_path))
        return;
    const std::string folder = FolderOf(m_path);
    m_fd = OpenTemporary(folder, m_temp);
    if (m_fd < 0)
        return;
    RemoveAbandonedTemporaries(folder);
    // The bits are given at the commit: until then the temporary stays the user's alone, and one left by a
    // killed writer can still be opened and locked by the next sweep.
    struct stat old {};
    if (::stat(m_path.c_str(), &old) == 0) {
        m_mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        m_mode = 0666 & ~mask;
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_fd >= 0) {
        ::unlink(m_temp.c_str());
        ::close(m_fd);
    }
}

bool AtomicFileWriter::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (m_fd < 0 || m_bFailed)
        return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && !m_bFailed) {
        const ssize_t n = ::pwrite(m_fd, p, left, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_bFailed = true;
            break;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        left -= static_cast<std::size_t>(n);
    }
    return !m_bFailed;
}

bool AtomicFileWriter::Commit() {
    if (m_fd < 0)
        return false;
    // The file may have been made unwritable while this was written. Renamed while still locked, so no sweep
    // takes the temporary in between.
    bool ok = !m_bFailed && MayReplace(m_path);
    if (ok) {
        ::fchmod(m_fd, m_mode);
        ok = ::fsync(m_fd) == 0 && ::rename(m_temp.c_str(), m_path.c_str()) == 0;
    }
    if (!ok)
        ::unlink(m_temp.c_str());
    // After a good fsync a close has nothing left to report.
    ::close(m_fd);
    m_fd = -1;
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {

std::mutex g_readHookLock;
std::function<void(const std::string&)> g_readHook;

std::function<void(const std::string&)> ReadHook() {
    const std::lock_guard lock(g_readHookLock);
    return g_readHook;
}

} // namespace

void SetReadRegularFileHook(std::function<void(const std::string& path)> hook) {
    const std::lock_guard lock(g_readHookLock);
    g_readHook = std::move(hook);
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes) {
    bytes.clear();
    // Non-blocking, so opening a pipe that no one writes to returns at once; refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              static_cast<std::uint64_t>(info.st_size) <= maxBytes;
    if (ok) {
        if (const auto hook = ReadHook())
            hook(path);
        const auto size = static_cast<std::size_t>(info.st_size);
        // One buffer of the file's size; one byte more tells whether the file grew since fstat.
        bytes.reserve(size + 1);
        AdviseHugePages(bytes.data(), bytes.capacity());
        bytes.resize(size + 1);
        ok = ReadUpTo(fd, bytes, 0, size + 1);
        if (ok && bytes.size() > size) {
            char chunk[1 << 16];
            for (ssize_t n; ok && (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
                if (n < 0) {
                    ok = errno == EINTR;
                    continue;
                }
                bytes.append(chunk, static_cast<std::size_t>(n));
                ok = bytes.size() <= maxBytes;
            }
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}
