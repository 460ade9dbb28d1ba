#include "PrefaultPages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(_OPENMP)
#include <omp.h>
#endif

namespace {

constexpr std::size_t kMinimum = std::size_t{8} << 20;
constexpr std::uintptr_t kPage = 4096;

// The whole pages of the buffer; the partial pages at the ends are touched by the first write as usual.
bool WholePages(void* data, std::size_t bytes, std::uintptr_t& begin, std::uintptr_t& end) {
    begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    return bytes >= kMinimum && end > begin;
}

void Populate(std::uintptr_t begin, std::uintptr_t end) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); // advice only: failure changes nothing
#else
    (void)begin;
    (void)end;
#endif
}

} // namespace

void PrefaultInParallel(void* data, std::size_t bytes) {
    std::uintptr_t begin = 0, end = 0;
    if (!WholePages(data, bytes, begin, end))
        return;
#if defined(_OPENMP)
    if (!omp_in_parallel() && omp_get_max_threads() > 1) {
        constexpr std::size_t kPart = std::size_t{2} << 20; // one large page a step
        const auto parts = static_cast<std::int64_t>((end - begin + kPart - 1) / kPart);
#pragma omp parallel for schedule(dynamic, 4)
        for (std::int64_t p = 0; p < parts; ++p) {
            const std::uintptr_t from = begin + static_cast<std::uintptr_t>(p) * kPart;
            Populate(from, from + kPart < end ? from + kPart : end);
        }
        return;
    }
#endif
    Populate(begin, end);
}
