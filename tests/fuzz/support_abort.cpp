// libFuzzer binaries: a failed check is a crash, so libFuzzer keeps the input that caused it.
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}
