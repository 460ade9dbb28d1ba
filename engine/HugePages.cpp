#include "HugePages.h"

#include <cstdint>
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

} // namespace

void* AllocateHugePageBuffer(std::size_t bytes) {
    const std::size_t whole = WholeHugePages(bytes);
    void* p = ::operator new (whole, std::align_val_t{kHugePage});
    AdviseHugePages(p, whole);
    return p;
}

void FreeHugePageBuffer(void* p, std::size_t bytes) noexcept {
    ::operator delete (p, WholeHugePages(bytes), std::align_val_t{kHugePage});
}
