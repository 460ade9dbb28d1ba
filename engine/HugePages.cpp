#include "HugePages.h"

#include "ParallelTeam.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void AdviseHugePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    if (bytes < 2 * kHuge)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice only: failure changes nothing
#else
    (void)data;
    (void)bytes;
#endif
}

namespace {

std::size_t WholeHugePages(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Faults in the k-th 2 MB piece of a buffer of `bytes`.
void Prefault(unsigned char* begin, std::size_t bytes, std::int64_t k) {
    unsigned char* piece = begin + static_cast<std::size_t>(k) * kHugePage;
    const std::size_t size = std::min(kHugePage, bytes - static_cast<std::size_t>(k) * kHugePage);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // The piece's own pages only, rounded inwards to whole pages; the edges are faulted by the fill.
    const auto from = (reinterpret_cast<std::uintptr_t>(piece) + 4095) & ~std::uintptr_t{4095};
    const auto to = (reinterpret_cast<std::uintptr_t>(piece) + size) & ~std::uintptr_t{4095};
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // Storage not yet holding values: zero bytes, as fresh memory reads.
    std::memset(piece, 0, size);
}

} // namespace

void* AllocateHugePageBuffer(std::size_t bytes) {
    const std::size_t whole = WholeHugePages(bytes);
    void* p = ::operator new (whole, std::align_val_t{kHugePage});
    AdviseHugePages(p, whole);
    return p;
}

void FreeHugePageBuffer(void* p, std::size_t bytes) noexcept {
    (void)bytes; // the unsized form: clang leaves sized deallocation off by default
    ::operator delete (p, std::align_val_t{kHugePage});
}

void PrefaultInParallel(void* data, std::size_t bytes) {
    if (bytes < kHugePageBuffer)
        return;
    auto* begin = static_cast<unsigned char*>(data);
    const auto pieces = static_cast<std::int64_t>((bytes + kHugePage - 1) / kHugePage);
    // Inside parallel work (or with one thread) the pieces run on the calling thread.
    // The kernel clears fresh pages at memory speed, which two threads already reach; more only queue on the
    // page allocator's locks, in processor time and in wall time.
    constexpr int kPrefaultThreads = 2;
    std::atomic<std::int64_t> next{0};
    ParallelTeam(kPrefaultThreads, [&](int, int) {
        for (std::int64_t k = next++; k < pieces; k = next++)
            Prefault(begin, bytes, k);
    });
}
