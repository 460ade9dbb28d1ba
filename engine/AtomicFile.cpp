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
    m_temp = FolderOf(m_path) + "/.tarvelle-XXXXXX";
    m_fd = ::mkstemp(m_temp.data());
    if (m_fd < 0)
        return;
    struct stat old {};
    if (::stat(m_path.c_str(), &old) == 0) {
        ::fchmod(m_fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temp.c_str());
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
    bool ok = !m_bFailed && ::fsync(m_fd) == 0;
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    if (ok)
        ok = ::rename(m_temp.c_str(), m_path.c_str()) == 0;
    if (!ok)
        ::unlink(m_temp.c_str());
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
