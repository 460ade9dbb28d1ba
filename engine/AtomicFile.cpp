#include "AtomicFile.h"

#include <algorithm>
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
#include <vector>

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

std::function<bool(AtomicWriteStep)>& WriteHook() {
    static std::function<bool(AtomicWriteStep)> hook;
    return hook;
}

bool PassStep(AtomicWriteStep step) {
    const auto& hook = WriteHook();
    return !hook || hook(step);
}

// The kernel's protected-symlinks rule: in a sticky, world-writable folder anyone may plant a link, so one is
// followed only when it is the user's own or the folder owner's. The writer resolves links itself, so the
// kernel never gets to apply it (and it may be switched off there).
bool MayFollow(const struct stat& link, const std::string& folder) {
    if (link.st_uid == ::geteuid())
        return true;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    if ((info.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return info.st_uid == link.st_uid;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at)
            parts.emplace_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

std::string JoinPath(bool absolute, const std::vector<std::string>& parts, std::size_t count) {
    std::string path = absolute ? "/" : "";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            path += '/';
        path += parts[i];
    }
    return path.empty() ? "." : path;
}

// Walks the path a name at a time as the kernel does, so that the rule holds for a link to a folder on the way
// as well as for the last name. `file` gets the path with every link replaced by what it names; false when a
// link may not be followed (then `file` keeps that link and what follows it) or the links loop.
bool FollowLinks(const std::string& path, std::string& file) {
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> done;
    // Still to walk, the next name last.
    std::vector<std::string> todo = SplitPath(path);
    std::reverse(todo.begin(), todo.end());
    int hops = 0;
    const auto rest = [&] {
        std::vector<std::string> all = done;
        all.insert(all.end(), todo.rbegin(), todo.rend());
        return JoinPath(absolute, all, all.size());
    };
    while (!todo.empty()) {
        std::string name = std::move(todo.back());
        todo.pop_back();
        if (name == ".")
            continue;
        // What is walked is free of links, so going up a folder is taking a name off.
        if (name == "..") {
            if (!done.empty() && done.back() != "..")
                done.pop_back();
            else if (!absolute)
                done.push_back(name);
            continue;
        }
        done.push_back(std::move(name));
        const std::string next = JoinPath(absolute, done, done.size());
        // The link is looked at and read through one descriptor, so what is judged is what is followed.
        const int fd = ::open(next.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue; // nothing there (yet): the write itself finds out
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISLNK(info.st_mode)) {
            ::close(fd);
            continue;
        }
        if (++hops > kMaxLinkHops || !MayFollow(info, JoinPath(absolute, done, done.size() - 1))) {
            ::close(fd);
            file = rest();
            return false;
        }
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlinkat(fd, "", target.data(), target.size());
        ::close(fd);
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
            file = rest();
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        done.pop_back();
        // A relative target is relative to the link's own folder.
        if (target.front() == '/') {
            absolute = true;
            done.clear();
        }
        std::vector<std::string> more = SplitPath(target);
        todo.insert(todo.end(), more.rbegin(), more.rend());
    }
    file = JoinPath(absolute, done, done.size());
    return true;
}

// Whether a file made by this process can be given the owner and group of `old`. Tried on the temporary, which
// is then given back to this user, so that the sweep of a killed writer's temporaries still takes it.
bool MayKeepOwner(int fd, const struct stat& old) {
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return false;
    if (own.st_uid == old.st_uid && own.st_gid == old.st_gid)
        return true;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    (void)::fchown(fd, own.st_uid, own.st_gid);
    return true;
}

// Copies `size` bytes from the start of one file over the start of another. In place, the hook may fail it
// after the first piece, as a full disk would.
bool CopyStart(int from, int to, std::uint64_t size, bool intoTarget) {
    char buffer[1 << 16];
    std::uint64_t at = 0;
    while (at < size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, size - at));
        const ssize_t got = ::pread(from, buffer, want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n =
                ::pwrite(to, buffer + put, static_cast<std::size_t>(got - put), static_cast<off_t>(at) + put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            put += n;
        }
        at += static_cast<std::uint64_t>(got);
        if (intoTarget && at == static_cast<std::uint64_t>(got) && !PassStep(AtomicWriteStep::TargetPartlyWritten))
            return false;
    }
    return true;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The copy of the old text kept while a file is written in place. Not by the temporaries' pattern: if the
// writer dies half way, this copy is what the file held, and no sweep may take it.
int OpenBackup(const std::string& path, std::string& name) {
    constexpr std::size_t kNameRoom = 200;
    const std::size_t slash = path.find_last_of('/');
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kNameRoom);
    name = FolderOf(path) + "/." + base + ".tarvelle-old-XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

} // namespace

void SetAtomicWriteHook(std::function<bool(AtomicWriteStep)> hook) {
    WriteHook() = std::move(hook);
}

// The rename itself would need only the folder's write bit, so a file the user may not write would be replaced
// without this check.
bool MayReplace(const std::string& path) {
    std::string file;
    if (!FollowLinks(path, file))
        return false;
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

std::string ResolveSymbolicLinks(const std::string& path) {
    std::string file;
    FollowLinks(path, file);
    return file;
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
    if (!FollowLinks(requested, m_path) || !MayReplace(m_path))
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
        // A new file in its place would be this user's, in this user's group, and have one name only.
        m_bExisted = S_ISREG(old.st_mode);
        m_bInPlace = m_bExisted && (old.st_nlink > 1 || !MayKeepOwner(m_fd, old));
        m_uid = old.st_uid;
        m_gid = old.st_gid;
        m_device = old.st_dev;
        m_inode = old.st_ino;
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
    bool ok = !m_bFailed && PassStep(AtomicWriteStep::TemporaryWritten) && MayReplace(m_path);
    if (ok && m_bInPlace) {
        ok = CommitInPlace();
    } else if (ok) {
        // The owner first: a change of owner clears the set-id bits.
        if (m_bExisted)
            ok = ::fchown(m_fd, m_uid, m_gid) == 0;
        ::fchmod(m_fd, m_mode);
        ok = ok && ::fsync(m_fd) == 0 && ::rename(m_temp.c_str(), m_path.c_str()) == 0;
    }
    if (!ok || m_bInPlace)
        ::unlink(m_temp.c_str());
    // After a good fsync a close has nothing left to report.
    ::close(m_fd);
    m_fd = -1;
    return ok;
}

// The new text is whole in the temporary. It goes into the file only once a complete copy of the old text is on
// disk, and that copy goes back if the write fails; a copy that cannot be put back is left for the user.
bool AtomicFileWriter::CommitInPlace() {
    struct stat staged {};
    if (::fsync(m_fd) != 0 || ::fstat(m_fd, &staged) != 0)
        return false;
    // Only the file the writer was made for: not a link or another file put in its place since.
    const int target = ::open(m_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (target < 0)
        return false;
    struct stat old {};
    if (::fstat(target, &old) != 0 || !S_ISREG(old.st_mode) || static_cast<std::uint64_t>(old.st_dev) != m_device ||
        static_cast<std::uint64_t>(old.st_ino) != m_inode) {
        ::close(target);
        return false;
    }
    std::string backupName;
    const int backup = OpenBackup(m_path, backupName);
    if (backup < 0) {
        ::close(target);
        return false;
    }
    struct stat copied {};
    const auto oldSize = static_cast<std::uint64_t>(old.st_size);
    const bool safe = CopyStart(target, backup, oldSize, false) && ::fsync(backup) == 0 &&
                      ::fstat(backup, &copied) == 0 && static_cast<std::uint64_t>(copied.st_size) == oldSize &&
                      SyncFolder(FolderOf(m_path));
    bool ok = false;
    bool oldTextSafe = true;
    if (safe) {
        const auto newSize = static_cast<std::uint64_t>(staged.st_size);
        ok = CopyStart(m_fd, target, newSize, true) && ::ftruncate(target, static_cast<off_t>(newSize)) == 0 &&
             ::fsync(target) == 0;
        if (!ok)
            oldTextSafe = CopyStart(backup, target, oldSize, false) &&
                          ::ftruncate(target, static_cast<off_t>(oldSize)) == 0 && ::fsync(target) == 0;
    }
    if (oldTextSafe)
        ::unlink(backupName.c_str());
    ::close(backup);
    ::close(target);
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
