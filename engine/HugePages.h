// Large buffers on 2 MB pages where the kernel offers them: first touching fresh memory costs more than
// most scans over it, and large pages cut the number of faults by 512.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Asks for large pages under the whole 2 MB blocks of a buffer not yet touched; a no-op for small buffers
// and where the kernel has no such advice.
void AdviseHugePages(const void* data, std::size_t bytes);

// Where huge pages pay: a buffer of at least this many bytes.
inline constexpr std::size_t kHugePageBuffer = std::size_t{4} << 20;
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Faults in the pages under storage that holds no values yet, on two threads of the calling thread's team, so
// that the first touch of fresh memory (the costly part of filling it) is shared out; its bytes may be left zero.
// A no-op for small buffers.
void PrefaultInParallel(void* data, std::size_t bytes);

// Resizes a vector or string to n values, asking for large pages before fresh memory is first written.
// With prefault, for a large buffer the caller then fills in parallel: the fresh pages are faulted in by
// the team first, so the zero-fill of the resize runs over memory that is already there.
template <class Container> void ResizeWithHugePages(Container& values, std::size_t n, bool prefault = false) {
    using T = typename Container::value_type;
    if (n > values.capacity() && n * sizeof(T) >= kHugePageBuffer) {
        Container fresh;
        fresh.reserve(n);
        AdviseHugePages(fresh.data(), n * sizeof(T));
        if (prefault)
            PrefaultInParallel(fresh.data(), n * sizeof(T));
        fresh.assign(values.begin(), values.end());
        values.swap(fresh);
    }
    values.resize(n);
}

// ResizeWithHugePages for a buffer the caller fills in parallel.
template <class Container> void ResizeWithHugePagesInParallel(Container& values, std::size_t n) {
    ResizeWithHugePages(values, n, true);
}

// Makes room for n values in an empty vector or string, asking for large pages before it is written.
template <class Container> void ReserveWithHugePages(Container& values, std::size_t n) {
    using T = typename Container::value_type;
    if (n > values.capacity() && values.empty() && n * sizeof(T) >= (std::size_t{4} << 20)) {
        Container fresh;
        fresh.reserve(n);
        AdviseHugePages(fresh.data(), n * sizeof(T));
        values.swap(fresh);
    }
    values.reserve(n);
}

// Memory for a large buffer: 2 MB aligned and a whole number of 2 MB pages, so that no part of it falls on
// small pages, advised for huge pages; nothing is written. Free with FreeHugePageBuffer and the same size.
void* AllocateHugePageBuffer(std::size_t bytes);
void FreeHugePageBuffer(void* p, std::size_t bytes) noexcept;

// std::allocator, except that a new element made without a value is left unwritten (default- rather than
// value-initialised): growing a vector of numbers then touches no memory, and the parallel loop that fills
// it is the first to, each thread on its own pages. Large buffers lie wholly on huge pages.
template <class T> struct NoFillAllocator {
    using value_type = T;
    template <class U> struct rebind { using other = NoFillAllocator<U>; };
    NoFillAllocator() noexcept = default;
    template <class U> NoFillAllocator(const NoFillAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) >= kHugePageBuffer)
            return static_cast<T*>(AllocateHugePageBuffer(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) >= kHugePageBuffer)
            FreeHugePageBuffer(p, n * sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }

    template <class U> void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U)) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const NoFillAllocator<U>&) const noexcept { return true; }
};

// The values of a profile or of nucleosome scores, and the plot document that shows them.
using FloatValues = std::vector<float, NoFillAllocator<float>>;
