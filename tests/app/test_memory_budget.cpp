// The room AvailableMemoryBytes gives on made-up machines: a folder holding the proc files and the control-group
// mounts a kernel shows, read through the budget's files-root hook. The room is the lowest of MemAvailable, the
// address-space limit less what is mapped, and at every control-group level from the process's own up to the
// top of each mount, the limit less what the level uses (its reclaimable file cache not counted). Every expected
// figure is worked out by hand in the row's comment.
#include "MemoryBudget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

std::string Bytes(std::uint64_t n) {
    return std::to_string(n) + "\n";
}

// What a version 1 kernel shows for a group without a limit (the largest page count, in bytes).
const std::string kV1Unlimited = "9223372036854771712\n";

const std::string kMeminfo8G = "MemTotal:       16384000 kB\n"
                               "MemFree:         1024000 kB\n"
                               "MemAvailable:    8388608 kB\n"
                               "Buffers:           10240 kB\n";
const std::string kStatus = "Name:\ttarvelle\n"
                            "VmPeak:\t  262144 kB\n"
                            "VmSize:\t  204800 kB\n"
                            "VmRSS:\t   51200 kB\n";
std::string Limits(const std::string& addressSpace) {
    return "Limit                     Soft Limit           Hard Limit           Units     \n"
           "Max cpu time              unlimited            unlimited            seconds   \n"
           "Max data size             unlimited            unlimited            bytes     \n"
           "Max address space         " +
           addressSpace +
           "            unlimited            bytes     \n"
           "Max open files            1024                 524288               files     \n";
}

const std::string kRootMount = "24 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
const std::string kV2Mount = "30 24 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
                             "rw,nsdelegate,memory_recursiveprot\n";
// systemd's version 1 layout: a tmpfs with a mount per controller, and a cgroup2 mount without controllers.
const std::string kV1Mounts =
    "25 24 0:22 / /sys/fs/cgroup ro,nosuid,nodev,noexec shared:9 - tmpfs tmpfs ro,mode=755\n"
    "32 25 0:27 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid,nodev,noexec,relatime shared:14 - cgroup cgroup rw,cpu,cpuacct\n"
    "33 25 0:28 / /sys/fs/cgroup/memory rw,nosuid,nodev,noexec,relatime shared:15 - cgroup cgroup rw,memory\n"
    "34 25 0:29 / /sys/fs/cgroup/systemd rw,nosuid,nodev,noexec,relatime shared:10 - cgroup cgroup "
    "rw,xattr,name=systemd\n";
const std::string kUnifiedMount = "35 25 0:30 / /sys/fs/cgroup/unified rw,nosuid,nodev,noexec,relatime shared:11 - "
                                  "cgroup2 cgroup2 rw,nsdelegate\n";

using Files = std::vector<std::pair<std::string, std::string>>;

struct Machine {
    const char* name;
    Files files; // a later file of the same name replaces an earlier one
    std::uint64_t room;
};

void PrintTo(const Machine& machine, std::ostream* out) {
    *out << machine.name;
}

// The files every machine starts from: 8 GiB available, no address-space limit, 200 MiB mapped.
Files Base() {
    return {{"proc/meminfo", kMeminfo8G}, {"proc/self/status", kStatus}, {"proc/self/limits", Limits("unlimited")}};
}

Files With(Files files, const Files& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

const std::string kApp = "sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/app.slice/app-tarvelle.scope/";
const std::string kAppSlice = "sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/app.slice/";
const std::string kService = "sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/";
const std::string kUser = "sys/fs/cgroup/user.slice/user-1000.slice/";
const std::string kUsers = "sys/fs/cgroup/user.slice/";

const std::string kV1Session = "sys/fs/cgroup/memory/user.slice/user-1000.slice/session-3.scope/";
const std::string kV1User = "sys/fs/cgroup/memory/user.slice/user-1000.slice/";
const std::string kV1Users = "sys/fs/cgroup/memory/user.slice/";
const std::string kV1Top = "sys/fs/cgroup/memory/";
const std::string kUnifiedSession = "sys/fs/cgroup/unified/user.slice/user-1000.slice/session-3.scope/";
const std::string kUnifiedUser = "sys/fs/cgroup/unified/user.slice/user-1000.slice/";
const std::string kHybridGroups = "4:memory:/user.slice/user-1000.slice/session-3.scope\n"
                                  "2:cpu,cpuacct:/user.slice\n"
                                  "1:name=systemd:/user.slice/user-1000.slice/session-3.scope\n"
                                  "0::/user.slice/user-1000.slice/session-3.scope\n";

std::vector<Machine> Machines() {
    return {
        // Own group 2 GiB - 100 MiB = 1948 MiB; user-1000.slice 1 GiB - 300 MiB = 724 MiB, the lowest.
        {"V2ParentLimitBelowOwn",
         With(Base(), {{"proc/self/cgroup", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                            "app-tarvelle.scope\n"},
                       {"proc/self/mountinfo", kRootMount + kV2Mount},
                       {kApp + "memory.max", Bytes(2 * kGiB)},
                       {kApp + "memory.current", Bytes(100 * kMiB)},
                       {kAppSlice + "memory.max", "max\n"},
                       {kAppSlice + "memory.current", Bytes(150 * kMiB)},
                       {kService + "memory.max", "max\n"},
                       {kService + "memory.current", Bytes(200 * kMiB)},
                       {kUser + "memory.max", Bytes(1 * kGiB)},
                       {kUser + "memory.current", Bytes(300 * kMiB)},
                       {kUsers + "memory.max", "max\n"},
                       {kUsers + "memory.current", Bytes(2 * kGiB)},
                       {"sys/fs/cgroup/memory.stat", "anon 0\n"}}),
         724 * kMiB},
        // Own group "max"; user-1000.slice 1 GiB - 600 MiB = 424 MiB; user.slice 1.5 GiB - 1200 MiB = 336 MiB.
        {"V2OwnMaxUnderTwoParentLimits",
         With(Base(), {{"proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
                       {"proc/self/mountinfo", kRootMount + kV2Mount},
                       {kUser + "session-2.scope/memory.max", "max\n"},
                       {kUser + "session-2.scope/memory.current", Bytes(50 * kMiB)},
                       {kUser + "memory.max", Bytes(1 * kGiB)},
                       {kUser + "memory.current", Bytes(600 * kMiB)},
                       {kUsers + "memory.max", Bytes(1536 * kMiB)},
                       {kUsers + "memory.current", Bytes(1200 * kMiB)}}),
         336 * kMiB},
        // 1 GiB - (900 MiB used - 300 MiB of inactive file cache the kernel takes back first) = 424 MiB.
        {"V2InactiveFileCacheIsRoom",
         With(Base(), {{"proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
                       {"proc/self/mountinfo", kRootMount + kV2Mount},
                       {kUser + "session-2.scope/memory.max", Bytes(1 * kGiB)},
                       {kUser + "session-2.scope/memory.current", Bytes(900 * kMiB)},
                       {kUser + "session-2.scope/memory.stat",
                        "anon 419430400\nfile 524288000\nkernel 0\nactive_file 209715200\ninactive_file "
                        "314572800\n"}}),
         424 * kMiB},
        // The session and user-1000.slice have no limit; user.slice 1.5 GiB - 1 GiB = 512 MiB.
        {"V1ParentLimit",
         With(Base(), {{"proc/self/cgroup", "12:memory:/user.slice/user-1000.slice/session-3.scope\n"
                                            "11:cpu,cpuacct:/user.slice\n"
                                            "1:name=systemd:/user.slice/user-1000.slice/session-3.scope\n"},
                       {"proc/self/mountinfo", kRootMount + kV1Mounts},
                       {kV1Session + "memory.limit_in_bytes", kV1Unlimited},
                       {kV1Session + "memory.usage_in_bytes", Bytes(200 * kMiB)},
                       {kV1User + "memory.limit_in_bytes", kV1Unlimited},
                       {kV1User + "memory.usage_in_bytes", Bytes(400 * kMiB)},
                       {kV1Users + "memory.limit_in_bytes", Bytes(1536 * kMiB)},
                       {kV1Users + "memory.usage_in_bytes", Bytes(1 * kGiB)},
                       {kV1Top + "memory.limit_in_bytes", kV1Unlimited},
                       {kV1Top + "memory.usage_in_bytes", Bytes(3 * kGiB)},
                       // A limit on another controller's tree is no memory limit.
                       {"sys/fs/cgroup/cpu,cpuacct/user.slice/memory.limit_in_bytes", Bytes(64 * kMiB)}}),
         512 * kMiB},
        // 2 GiB - (1 GiB used - 600 MiB of inactive file cache, counted over the whole subtree) = 1624 MiB.
        {"V1InactiveFileCacheIsRoom",
         With(Base(), {{"proc/self/cgroup", "12:memory:/user.slice\n"},
                       {"proc/self/mountinfo", kRootMount + kV1Mounts},
                       {kV1Users + "memory.limit_in_bytes", Bytes(2 * kGiB)},
                       {kV1Users + "memory.usage_in_bytes", Bytes(1 * kGiB)},
                       {kV1Users + "memory.stat", "cache 734003200\nrss 314572800\ninactive_file 10485760\n"
                                                  "total_cache 734003200\ntotal_inactive_file 629145600\n"}}),
         1624 * kMiB},
        // A container: the memory mount shows the group /docker/4f2a at its top, so the process's group
        // /docker/4f2a/job is the mount's job/. job has no limit; the top 512 MiB - 100 MiB = 412 MiB. The
        // 64 MiB limit at the mount's docker/4f2a/job is some other folder, read only if the root is ignored.
        {"V1ControllerListUnderAMountedSubtree",
         With(Base(), {{"proc/self/cgroup", "6:hugetlb,memory:/docker/4f2a/job\n5:cpu,cpuacct:/docker/4f2a/job\n"},
                       {"proc/self/mountinfo",
                        kRootMount + "1500 1400 0:28 /docker/4f2a /sys/fs/cgroup/memory ro,nosuid,nodev,noexec,"
                                     "relatime master:15 - cgroup cgroup rw,hugetlb,memory\n"},
                       {kV1Top + "job/memory.limit_in_bytes", kV1Unlimited},
                       {kV1Top + "job/memory.usage_in_bytes", Bytes(10 * kMiB)},
                       {kV1Top + "memory.limit_in_bytes", Bytes(512 * kMiB)},
                       {kV1Top + "memory.usage_in_bytes", Bytes(100 * kMiB)},
                       {kV1Top + "docker/4f2a/job/memory.limit_in_bytes", Bytes(64 * kMiB)},
                       {kV1Top + "docker/4f2a/job/memory.usage_in_bytes", Bytes(0)}}),
         412 * kMiB},
        // Hybrid, version 1 lowest: unified session 4 GiB - 1 GiB = 3 GiB; version 1 user-1000.slice
        // 2 GiB - 768 MiB = 1280 MiB.
        {"HybridV1Lowest",
         With(Base(), {{"proc/self/cgroup", kHybridGroups},
                       {"proc/self/mountinfo", kRootMount + kV1Mounts + kUnifiedMount},
                       {kUnifiedSession + "memory.max", Bytes(4 * kGiB)},
                       {kUnifiedSession + "memory.current", Bytes(1 * kGiB)},
                       {kV1Session + "memory.limit_in_bytes", kV1Unlimited},
                       {kV1Session + "memory.usage_in_bytes", Bytes(500 * kMiB)},
                       {kV1User + "memory.limit_in_bytes", Bytes(2 * kGiB)},
                       {kV1User + "memory.usage_in_bytes", Bytes(768 * kMiB)}}),
         1280 * kMiB},
        // Hybrid, version 2 lowest: unified user-1000.slice 1 GiB - 256 MiB = 768 MiB; version 1 session
        // 2 GiB - 512 MiB = 1536 MiB.
        {"HybridV2Lowest",
         With(Base(), {{"proc/self/cgroup", kHybridGroups},
                       {"proc/self/mountinfo", kRootMount + kV1Mounts + kUnifiedMount},
                       {kUnifiedSession + "memory.max", "max\n"},
                       {kUnifiedSession + "memory.current", Bytes(200 * kMiB)},
                       {kUnifiedUser + "memory.max", Bytes(1 * kGiB)},
                       {kUnifiedUser + "memory.current", Bytes(256 * kMiB)},
                       {kV1Session + "memory.limit_in_bytes", Bytes(2 * kGiB)},
                       {kV1Session + "memory.usage_in_bytes", Bytes(512 * kMiB)}}),
         768 * kMiB},
        // No control-group file at all: MemAvailable, 8388608 kB = 8 GiB.
        {"NoCgroupFiles", Base(), 8 * kGiB},
        // Groups named, but nothing readable under the mount: MemAvailable.
        {"CgroupFilesUnreadable",
         With(Base(), {{"proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
                       {"proc/self/mountinfo", kRootMount + kV2Mount}}),
         8 * kGiB},
        // A limit of 4 GiB - 1 GiB = 3 GiB; MemAvailable 921600 kB = 900 MiB is lower.
        {"MemAvailableLowest",
         With(Base(), {{"proc/meminfo", "MemTotal: 16384000 kB\nMemAvailable:  921600 kB\n"},
                       {"proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
                       {"proc/self/mountinfo", kRootMount + kV2Mount},
                       {kUser + "session-2.scope/memory.max", Bytes(4 * kGiB)},
                       {kUser + "session-2.scope/memory.current", Bytes(1 * kGiB)}}),
         900 * kMiB},
        // An address-space limit of 2 GiB with 1572864 kB = 1.5 GiB mapped leaves 512 MiB; the group has 3 GiB.
        {"AddressSpaceLowest",
         With(Base(), {{"proc/self/limits", Limits("2147483648")},
                       {"proc/self/status", "Name:\ttarvelle\nVmSize:\t 1572864 kB\n"},
                       {"proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
                       {"proc/self/mountinfo", kRootMount + kV2Mount},
                       {kUser + "session-2.scope/memory.max", Bytes(4 * kGiB)},
                       {kUser + "session-2.scope/memory.current", Bytes(1 * kGiB)}}),
         512 * kMiB},
        // Nothing can be read: no figure checks anything.
        {"NothingReadable", {}, kNone},
    };
}

class AvailableMemoryOnMachine : public testing::TestWithParam<Machine> {
protected:
    void TearDown() override { SetMemoryFilesRootForTesting(std::nullopt); }
};

TEST_P(AvailableMemoryOnMachine, IsTheLowestRoomOnTheWayToTheRoot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    std::map<std::string, std::string> files;
    for (const auto& [path, text] : GetParam().files)
        files[path] = text;
    for (const auto& [path, text] : files) {
        const std::string full = root + "/" + path;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(full.substr(0, full.rfind('/')))));
        std::ofstream(full) << text;
    }
    SetMemoryFilesRootForTesting(root);
    EXPECT_EQ(AvailableMemoryBytes(), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(MemoryBudget, AvailableMemoryOnMachine, testing::ValuesIn(Machines()),
                         [](const testing::TestParamInfo<Machine>& info) { return std::string(info.param.name); });

} // namespace
