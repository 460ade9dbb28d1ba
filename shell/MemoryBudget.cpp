#include "MemoryBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

std::optional<std::uint64_t>& TestFigure() {
    static std::optional<std::uint64_t> figure;
    return figure;
}

std::string& FilesRoot() {
    static std::string root;
    return root;
}

std::string Under(const std::string& path) {
    return FilesRoot() + path;
}

// The number at the start of text (after blanks); unknown when there is none or it does not fit.
std::uint64_t Number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() ? value : kUnknown;
}

std::uint64_t TimesKilo(std::uint64_t kilobytes) {
    return kilobytes > kUnknown / 1024 ? kUnknown : kilobytes * 1024;
}

// The value of the first line of a file that starts with name ("MemAvailable:", "inactive_file "); unknown
// without one.
std::uint64_t NamedValue(const std::string& path, std::string_view name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(name))
            return Number(std::string_view(line).substr(name.size()));
    return kUnknown;
}

// The number a control-group file holds; unknown for "max" or no file.
std::uint64_t FileNumber(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    return in >> word ? Number(word) : kUnknown;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

bool Contains(const std::vector<std::string_view>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// A path as mountinfo writes it: blank, tab, newline and backslash as three octal digits after a backslash.
std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto octal = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '7'; };
        if (text[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One control-group hierarchy as the process sees it: the group it is in, and where that group's folder is.
struct Hierarchy {
    bool v2 = false;
    std::string group; // as /proc/self/cgroup names it, from the hierarchy's root
};

// A mount of a hierarchy: the mount shows the hierarchy's group `root` at the folder `point`.
struct CgroupMount {
    bool v2 = false;
    std::string root;
    std::string point;
};

// The process's memory hierarchies: version 2 ("0::/path") and version 1's memory controller
// ("4:memory:/path", or the controller within a list such as "6:hugetlb,memory:/path").
std::vector<Hierarchy> MemoryHierarchies() {
    std::vector<Hierarchy> found;
    std::ifstream in(Under("/proc/self/cgroup"));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view id = std::string_view(line).substr(0, first);
        const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
        std::string group = line.substr(second + 1);
        if (id == "0" && controllers.empty())
            found.push_back({true, std::move(group)});
        else if (Contains(Split(controllers, ','), "memory"))
            found.push_back({false, std::move(group)});
    }
    return found;
}

// The cgroup2 mounts and the version 1 mounts of the memory controller, from /proc/self/mountinfo: "36 25
// 0:31 <root> <mount point> <options> [optional fields] - <type> <source> <super options>".
std::vector<CgroupMount> MemoryMounts() {
    std::vector<CgroupMount> found;
    std::ifstream in(Under("/proc/self/mountinfo"));
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string_view> fields = Split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4)
            continue;
        const std::string_view type = dash[1];
        const bool v2 = type == "cgroup2";
        if (!v2 && !(type == "cgroup" && Contains(Split(dash[3], ','), "memory")))
            continue;
        found.push_back({v2, Unescaped(fields[3]), Unescaped(fields[4])});
    }
    return found;
}

// The group's path below the mount's top folder ("" for the top itself), or nullopt when the mount does not
// show the group (a mount of another part of the hierarchy).
std::optional<std::string> BelowMountRoot(const std::string& group, const std::string& root) {
    if (root == "/")
        return group == "/" ? std::string() : group;
    if (group == root)
        return std::string();
    if (group.starts_with(root) && group[root.size()] == '/')
        return group.substr(root.size());
    return std::nullopt;
}

// What a group uses less its inactive file cache, which the kernel takes back before it ends a process at the
// limit (version 1's total_ figure counts the whole subtree, as its usage does).
std::uint64_t Used(const std::string& folder, bool v2) {
    const std::uint64_t used = FileNumber(folder + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    if (used == kUnknown)
        return 0;
    const std::uint64_t cache = NamedValue(folder + "/memory.stat", v2 ? "inactive_file " : "total_inactive_file ");
    return cache != kUnknown && cache < used ? used - cache : used;
}

// A limit at or above 2^62 bytes is none: version 1 writes its "unlimited" as the largest page count in bytes.
constexpr std::uint64_t kNoLimitFrom = std::uint64_t{1} << 62;

// The least room under the memory limits from the process's own group up to the top of what the mount shows.
std::uint64_t HierarchyRoom(const Hierarchy& hierarchy, const std::vector<CgroupMount>& mounts) {
    for (const CgroupMount& mount : mounts) {
        if (mount.v2 != hierarchy.v2)
            continue;
        std::optional<std::string> below = BelowMountRoot(hierarchy.group, mount.root);
        if (!below)
            continue;
        std::string path = std::move(*below);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        const std::string top = Under(mount.point == "/" ? std::string() : mount.point);
        std::uint64_t room = kUnknown;
        for (;;) {
            const std::string folder = top + path;
            const std::uint64_t limit = FileNumber(folder + (hierarchy.v2 ? "/memory.max" : "/memory.limit_in_bytes"));
            if (limit < kNoLimitFrom) {
                const std::uint64_t used = Used(folder, hierarchy.v2);
                room = std::min(room, limit > used ? limit - used : 0);
            }
            if (path.empty())
                return room;
            const std::size_t slash = path.rfind('/');
            path.erase(slash == std::string::npos ? 0 : slash);
        }
    }
    return kUnknown;
}

// Room under every memory limit of every control-group hierarchy the process is in, versions 1 and 2.
std::uint64_t CgroupRoom() {
    const std::vector<Hierarchy> hierarchies = MemoryHierarchies();
    if (hierarchies.empty())
        return kUnknown;
    const std::vector<CgroupMount> mounts = MemoryMounts();
    std::uint64_t room = kUnknown;
    for (const Hierarchy& hierarchy : hierarchies)
        room = std::min(room, HierarchyRoom(hierarchy, mounts));
    return room;
}

// Room under the address-space limit; an address-space limit counts what is mapped, not what is resident. The
// limit is read from /proc/self/limits, where setrlimit shows it, so that tests can give one.
std::uint64_t AddressSpaceRoom() {
    std::ifstream in(Under("/proc/self/limits"));
    std::string line;
    std::uint64_t limit = kUnknown;
    while (std::getline(in, line))
        if (line.starts_with("Max address space"))
            limit = Number(std::string_view(line).substr(std::string_view("Max address space").size()));
    if (limit == kUnknown)
        return kUnknown;
    const std::uint64_t mapped = TimesKilo(NamedValue(Under("/proc/self/status"), "VmSize:"));
    if (mapped == kUnknown)
        return kUnknown;
    return limit > mapped ? limit - mapped : 0;
}

} // namespace

std::uint64_t AvailableMemoryBytes() {
    if (TestFigure())
        return *TestFigure();
    // A figure that cannot be read checks nothing; the others still do.
    try {
        return std::min(
            {TimesKilo(NamedValue(Under("/proc/meminfo"), "MemAvailable:")), CgroupRoom(), AddressSpaceRoom()});
    } catch (const std::bad_alloc&) {
        return 0; // not even room to read the figures
    }
}

void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes) {
    TestFigure() = bytes;
}

void SetMemoryFilesRootForTesting(std::optional<std::string> root) {
    FilesRoot() = root.value_or(std::string());
}

QString MemorySizeText(std::uint64_t bytes) {
    constexpr double kKB = 1024.0;
    const double b = static_cast<double>(bytes);
    if (b >= kKB * kKB * kKB)
        return QStringLiteral("%1 GB").arg(b / (kKB * kKB * kKB), 0, 'f', 1);
    if (b >= kKB * kKB)
        return QStringLiteral("%1 MB").arg(static_cast<qulonglong>(b / (kKB * kKB) + 0.5));
    return QStringLiteral("%1 KB").arg(static_cast<qulonglong>(b / kKB + 0.5));
}
