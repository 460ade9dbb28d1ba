#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More links than this in a row is a loop.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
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

} // namespace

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

bool WriteFileAtomicallyInPieces(const std::string& requested,
                                 const std::function<bool(const FilePieceWriter&)>& produce) {
    if (requested.empty())
        return false;
    // Renaming over a link would replace the link and leave the file it names as it was.
    const std::string path = ResolveSymbolicLinks(requested);
    std::string temp = FolderOf(path) + "/.tarvelle-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // Keep the permissions of the file being replaced, or the usual ones of a new file.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool written = true;
    const FilePieceWriter write = [fd, &written](std::string_view piece) {
        written = written && WriteAll(fd, piece);
        return written;
    };
    bool ok = produce(write) && written && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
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
