// Fresh memory costs most at its first touch, when the kernel clears each page: for a large buffer that is
// about to be filled, the threads share that work instead of the first writer doing it alone.
#pragma once

#include <cstddef>

// Makes the pages under a buffer not yet touched present and writable, several threads each taking a part
// (Linux MADV_POPULATE_WRITE). The contents are unchanged (fresh pages are zero). A no-op for buffers under
// 8 MB, inside a parallel region, and where the kernel has no such advice.
void PrefaultInParallel(void* data, std::size_t bytes);
