// What memory the machine has left for a new window. The budget only answers; the windows that ask speak to the
// user (windows/MemoryMessages.h).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// The least of: the kernel's estimate of memory available without swapping (MemAvailable); the room left
// under the process's address-space limit; and, at every control group from the process's own up to the root,
// in version 2 (memory.max) and version 1 (memory.limit_in_bytes) alike, the group's limit less what it uses
// beyond its inactive file cache. A figure that cannot be read checks nothing; the largest value when none
// can. Reads a few small files under /proc and /sys/fs/cgroup.
std::uint64_t AvailableMemoryBytes();
// Tests fix the figure AvailableMemoryBytes gives; nullopt reads the machine's again.
void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);
// Tests point AvailableMemoryBytes at a made-up machine: it reads proc/meminfo, proc/self/status,
// proc/self/limits, proc/self/cgroup and proc/self/mountinfo under `root`, and each mount point the mountinfo
// names under `root` too. nullopt reads the machine's own files again.
void SetMemoryFilesRootForTesting(std::optional<std::string> root);

// "350 KB", "100 MB", "1.4 GB", in units of 1024.
QString MemorySizeText(std::uint64_t bytes);
