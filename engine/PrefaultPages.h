// Fresh memory costs most at its first touch, when the kernel clears each page; on some machines (virtual
// ones) a fault a page costs far more than the clearing. For a large buffer about to be filled, the pages
// are made present by a few requests to the kernel, several threads each taking a part.
#pragma once

#include <cstddef>

// Makes the pages under a buffer present and writable (Linux MADV_POPULATE_WRITE) instead of one fault a
// page, in parts across the threads; in one request on one thread or inside a parallel region. The
// contents are unchanged (fresh pages are zero). A no-op for buffers under 8 MB and where the kernel has
// no such advice.
void PrefaultInParallel(void* data, std::size_t bytes);
