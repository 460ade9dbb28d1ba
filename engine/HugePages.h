// Large buffers on 2 MB pages where the kernel offers them: first touching fresh memory costs more than
// most scans over it, and large pages cut the number of faults by 512.
#pragma once

#include <cstddef>
#include <vector>

// Asks for large pages under the whole 2 MB blocks of a buffer not yet touched; a no-op for small buffers
// and where the kernel has no such advice.
void AdviseHugePages(const void* data, std::size_t bytes);

// Resizes a vector or string to n values, asking for large pages before fresh memory is first written.
template <class Container> void ResizeWithHugePages(Container& values, std::size_t n) {
    using T = typename Container::value_type;
    if (n > values.capacity() && n * sizeof(T) >= (std::size_t{4} << 20)) {
        Container fresh;
        fresh.reserve(n);
        AdviseHugePages(fresh.data(), n * sizeof(T));
        fresh.assign(values.begin(), values.end());
        values.swap(fresh);
    }
    values.resize(n);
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
