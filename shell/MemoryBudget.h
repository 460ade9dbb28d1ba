// What memory the machine has left for a new window, and the two messages about it: a window refused
// because it would need more, and an allocation that failed anyway.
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

// True when need fits in what is available; else tells the user what the result needs and what there is,
// and false.
bool RoomForResult(std::uint64_t need);
// Tells the user an allocation failed while making a result that asked for about `asked` bytes.
void ReportOutOfMemory(std::uint64_t asked);
