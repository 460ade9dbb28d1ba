#include "PrefaultPages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(_OPENMP)
#include <omp.h>
#endif

void PrefaultInParallel(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE) && defined(_OPENMP)
    constexpr std::size_t kMinimum = std::size_t{8} << 20;
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::size_t kPart = std::size_t{2} << 20; // one large page a step
    if (bytes < kMinimum || omp_in_parallel() || omp_get_max_threads() < 2)
        return;
    // Whole pages only: the partial pages at the ends are touched by the first write as usual.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end <= begin)
        return;
    const auto parts = static_cast<std::int64_t>((end - begin + kPart - 1) / kPart);
#pragma omp parallel for schedule(dynamic, 4)
    for (std::int64_t p = 0; p < parts; ++p) {
        const std::uintptr_t from = begin + static_cast<std::uintptr_t>(p) * kPart;
        const std::uintptr_t to = from + kPart < end ? from + kPart : end;
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); // advice only: failure changes nothing
    }
#else
    (void)data;
    (void)bytes;
#endif
}
