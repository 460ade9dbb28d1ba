// A hook that makes an allocation fail, for the programs that test what the program does when memory runs out.
// It replaces operator new (every form, with its deletes): while an AllocationBudget lives, the arming thread may
// allocate a total of so many bytes more and no thread more than so many at once, and the one allocation past
// either fails; while a FailingAllocation lives, the arming thread's Nth allocation fails. What the program does
// next runs as usual. No address-space limit, so it holds under the address
// sanitizer too. Include it in one source of a test program only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

[[maybe_unused]] constexpr std::size_t kNoLimit = SIZE_MAX;
// The total the arming thread may still allocate, and the largest single allocation any thread may make.
thread_local std::size_t t_budget = kNoLimit;
std::atomic<std::size_t> g_largest{kNoLimit};
// The arming thread's allocations until the one that fails (0: none), and whether it came.
thread_local std::size_t t_countdown = 0;
thread_local bool t_countdownFailed = false;

void* Allocate(std::size_t size, std::size_t alignment = 0) {
    if (t_countdown != 0 && --t_countdown == 0) {
        t_countdownFailed = true;
        throw std::bad_alloc();
    }
    const bool overBudget = t_budget != kNoLimit && size > t_budget;
    if (overBudget || size > g_largest.load(std::memory_order_relaxed)) {
        // One allocation fails; what the program does next runs as usual.
        t_budget = kNoLimit;
        g_largest.store(kNoLimit);
        throw std::bad_alloc();
    }
    if (t_budget != kNoLimit)
        t_budget -= size;
    void* p = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        if (::posix_memalign(&p, alignment, size ? size : 1) != 0)
            p = nullptr;
    } else {
        p = std::malloc(size ? size : 1);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* AllocateOrNull(std::size_t size, std::size_t alignment = 0) noexcept {
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// While one lives, the calling thread may allocate `total` bytes more and no thread more than `largest` at
// once; the first allocation past either fails.
struct AllocationBudget {
    AllocationBudget(std::size_t total, std::size_t largest) {
        t_budget = total;
        g_largest.store(largest);
    }
    ~AllocationBudget() {
        t_budget = kNoLimit;
        g_largest.store(kNoLimit);
    }
    AllocationBudget(const AllocationBudget&) = delete;
    AllocationBudget& operator=(const AllocationBudget&) = delete;
};

// While one lives, the calling thread's nth allocation from now fails (n counted from 1).
struct FailingAllocation {
    explicit FailingAllocation(std::size_t n) {
        t_countdown = n;
        t_countdownFailed = false;
    }
    ~FailingAllocation() { t_countdown = 0; }
    // Whether the nth allocation came and failed.
    static bool Failed() { return t_countdownFailed; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
