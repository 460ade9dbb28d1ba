// What memory the machine has left for a new window. The budget only answers; the windows that ask speak to the
// user (windows/MemoryMessages.h).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The kernel's estimate of memory available without swapping (MemAvailable), or the room left under the
// process's address-space limit or its control group's memory limit when that is smaller. The largest
// value when none of them can be read.
std::uint64_t AvailableMemoryBytes();
// Tests fix the figure AvailableMemoryBytes gives; nullopt reads the machine's again.
void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);

// "350 KB", "100 MB", "1.4 GB", in units of 1024.
QString MemorySizeText(std::uint64_t bytes);
