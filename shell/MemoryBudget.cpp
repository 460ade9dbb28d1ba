#include "MemoryBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

std::optional<std::uint64_t>& TestFigure() {
    static std::optional<std::uint64_t> figure;
    return figure;
}

// A "Name:  123 kB" line of a /proc file, in bytes.
std::uint64_t ProcKilobytes(const char* path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0)
            return std::stoull(line.substr(name.size())) * 1024;
    return kUnknown;
}

// A number in a file of the control-group tree; unknown for "max" or no file.
std::uint64_t CgroupValue(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word == "max")
        return kUnknown;
    return std::stoull(word);
}

// Room under the memory limit of the process's own control group (version 2).
std::uint64_t CgroupRoom() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::string folder = "/sys/fs/cgroup" + line.substr(3);
        const std::uint64_t limit = CgroupValue(folder + "/memory.max");
        const std::uint64_t used = CgroupValue(folder + "/memory.current");
        if (limit == kUnknown || used == kUnknown)
            return kUnknown;
        return limit > used ? limit - used : 0;
    }
    return kUnknown;
}

// Room under the address-space limit; an address-space limit counts what is mapped, not what is resident.
std::uint64_t AddressSpaceRoom() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnknown;
    const std::uint64_t mapped = ProcKilobytes("/proc/self/status", "VmSize:");
    if (mapped == kUnknown)
        return kUnknown;
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

} // namespace

std::uint64_t AvailableMemoryBytes() {
    if (TestFigure())
        return *TestFigure();
    std::uint64_t room = kUnknown;
    try {
        room = std::min({ProcKilobytes("/proc/meminfo", "MemAvailable:"), CgroupRoom(), AddressSpaceRoom()});
    } catch (const std::exception&) {
        // An unreadable figure checks nothing.
    }
    return room;
}

void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes) {
    TestFigure() = bytes;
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
