// Sliding-window hydrophobicity, hydrophilicity and antigenicity profiles of a protein sequence.
#pragma once

#include "HugePages.h"

#include <atomic>
#include <cstdint>
#include <string>

// Built on the stack by a profile command: set `sequence` and `window`, run one Init, then the Compute of the
// same scale. Each value is the plain sum (not the mean) of the scale over one window, in window-start order.
struct PropertyProfile {
    std::string sequence;
    int first = 0;
    int last = -1;
    std::uint64_t window = 0;
    // Percentage of the window starts begun; written while a Compute runs, never 100.
    std::atomic<std::int16_t> progress{0};

    // Set `first` to 0 and `last` to the sequence length minus `window` and return `last`. Negative when there
    // is no whole window: a window of 0, or a sequence shorter than the window.
    int InitHydrophobicity();
    int InitHydrophilicity();
    int InitAntigenicity();

    // Fill the values with one window sum per window start from `first` to `last`, O(window * count), in
    // chunks over the calling thread's team (ParallelTeam.h); the values equal those of a serial run. Each
    // chunk's thread is the first to write its part of fresh values. False, with the values empty, when the
    // bounds hold no whole window of the sequence.
    bool ComputeHydrophobicity(FloatValues& values);
    bool ComputeHydrophilicity(FloatValues& values);
    bool ComputeAntigenicity(FloatValues& values);

private:
    int InitBounds();
};

// A residue's value on each scale: the 20 amino acids in either case, 0 for every other byte.
float HydrophobicityOf(char residue);
float HydrophilicityOf(char residue);
float AntigenicityOf(char residue);

// The x value of a profile's first point: the 1-based residue number of the middle of the first window,
// for a profiled text that starts at the 0-based index `start` of its document.
constexpr std::int64_t ProfileFirstX(std::int64_t start, std::uint64_t window) {
    return window == 0 ? start + 1 : start + static_cast<std::int64_t>((window - 1) / 2) + 1;
}
