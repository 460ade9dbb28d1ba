// What the user is told when a window or a copy would need more memory than there is, or an allocation failed
// while a window was being made. The budget (shell/MemoryBudget.h) answers; these speak.
#pragma once

#include <cstdint>

// True when need fits in what is available; else tells the user what the result needs and what there is,
// and false.
bool RoomForResult(std::uint64_t need);
// Tells the user an allocation failed while making a result that asked for about `asked` bytes; the window
// being made is closed by the caller.
void ReportOutOfMemory(std::uint64_t asked);
