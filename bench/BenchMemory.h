// The process's resident memory, for the benchmarks that print what a window or a save costs.
#pragma once

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// Resident bytes now.
inline double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The kernel's peak resident size of the process, which ResetPeak starts again from the resident size now.
inline double PeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) * 1024.0;
    return 0;
}

inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench
