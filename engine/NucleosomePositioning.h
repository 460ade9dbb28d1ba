// Rotational nucleosome positioning: a score for every 125-letter window of a DNA sequence.
#pragma once

#include "HugePages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint64_t kNucleosomeWindow = 125;
inline constexpr int kNucleosomeSteps = 124;
// The dyad is the window's middle letter; window b is plotted at start + b + 63 (1-based).
inline constexpr int kNucleosomeDyadOffset = 63;
inline constexpr float kNucleosomeStepWeight = 0.616f;

struct NucleosomeStepEntry {
    std::string_view step;
    int stepClass;
};

// Step text to class, ordered by text. A "GC" step after a window's first step is keyed with the letter before
// it (AGC, CGC, GGC, TGC).
inline constexpr std::array<NucleosomeStepEntry, 20> NucleosomeStepClass{{
    {"AA", 6}, {"AC", 8}, {"AG", 4}, {"AGC", 10}, {"AT", 7}, {"CA", 1}, {"CC", 3}, {"CG", 0}, {"CGC", 9}, {"CT", 4},
    {"GA", 5}, {"GC", 9}, {"GG", 3}, {"GGC", 11}, {"GT", 8}, {"TA", 2}, {"TC", 5}, {"TG", 1}, {"TGC", 9}, {"TT", 6},
}};

// Exact, case-sensitive lookup; -1 when the step has no class.
int NucleosomeStepClassOf(std::string_view step);

// Frequency of each step class (row) at each rotational sector (column 0 to 11; column 12 repeats column 0).
inline constexpr float NucleosomeStepFrequencies[12][13] = {
    {1.48f, 1.21f, 0.96f, 1.03f, 1.05f, 0.68f, 0.65f, 0.68f, 1.05f, 1.03f, 0.96f, 1.21f, 1.48f},
    {1.23f, 1.06f, 0.95f, 1.07f, 1.02f, 0.84f, 0.88f, 0.84f, 1.02f, 1.07f, 0.95f, 1.06f, 1.23f},
    {0.84f, 0.89f, 0.83f, 0.96f, 1.14f, 1.23f, 1.05f, 1.23f, 1.14f, 0.96f, 0.83f, 0.89f, 0.84f},
    {1.32f, 1.16f, 0.98f, 1.05f, 0.91f, 0.83f, 0.84f, 0.83f, 0.91f, 1.05f, 0.98f, 1.16f, 1.32f},
    {1.04f, 1.07f, 1.15f, 0.94f, 0.92f, 0.96f, 0.88f, 0.96f, 0.92f, 0.94f, 1.15f, 1.07f, 1.04f},
    {1.04f, 1.02f, 1.01f, 0.98f, 0.99f, 1.02f, 0.91f, 1.02f, 0.99f, 0.98f, 1.01f, 1.02f, 1.04f},
    {0.66f, 0.69f, 0.86f, 1.03f, 1.15f, 1.29f, 1.3f, 1.29f, 1.15f, 1.03f, 0.86f, 0.69f, 0.66f},
    {0.95f, 0.93f, 0.92f, 0.96f, 0.97f, 1.09f, 1.34f, 1.09f, 0.97f, 0.96f, 0.92f, 0.93f, 0.95f},
    {0.91f, 1.1f, 1.14f, 0.96f, 0.96f, 0.9f, 0.98f, 0.9f, 0.96f, 0.96f, 1.14f, 1.1f, 0.91f},
    {1.07f, 1.07f, 1.22f, 0.75f, 0.96f, 1.08f, 0.76f, 1.08f, 0.96f, 0.75f, 1.22f, 1.07f, 1.07f},
    {0.96f, 1.33f, 1.16f, 1.02f, 0.81f, 0.82f, 0.77f, 0.82f, 0.81f, 1.02f, 1.16f, 1.33f, 0.96f},
    {1.28f, 1.48f, 1.28f, 1.07f, 0.66f, 0.5f, 0.73f, 0.5f, 0.66f, 1.07f, 1.28f, 1.48f, 1.28f},
};

// Rotational sector (0 to 11) of each step position of a window; filled by the first constructor.
extern std::array<std::int16_t, kNucleosomeSteps> NucleosomePhaseTable;

// Made by the Nucleosome Positions command, owned by the plot document, run on its worker thread.
struct NucleosomePositioning {
    int start = 0;                        // document index of the first letter; read by the plot, not scored
    std::atomic<int>* progress = nullptr; // not owned; percent done, 100 once every score is written
    std::uint64_t length = 0;
    std::string sequence;
    FloatValues* scores = nullptr; // not owned

    // The text is taken over: a caller that gives up its copy (std::move) saves a copy of the whole text.
    NucleosomePositioning(std::string text, FloatValues* scoreList, std::atomic<int>* progressCounter, int firstIndex);

    // Recompute NucleosomePhaseTable from the helix geometry (10.2 steps a turn); the first constructor does it.
    static void FillPhaseTable();

    // One score per window start, length - 124 of them, O(124 * length), in chunks over the calling thread's
    // team (ParallelTeam.h); the scores equal those of a serial run. Lower-case letters score as upper case; a
    // step with another letter has no class and adds nothing. The counter reaches 100 only after the last score,
    // and also when there is nothing to score (shorter than 125 letters, no score list, no memory): then false,
    // with the scores empty.
    bool Compute();
};

// Number of scores for a text of the given length.
constexpr std::uint64_t NucleosomeScoreCount(std::uint64_t length) {
    return length < kNucleosomeWindow ? 0 : length - kNucleosomeWindow + 1;
}

// The x value (1-based dyad position in the document) of the first score.
constexpr std::int64_t NucleosomeFirstDyad(std::int64_t start) {
    return start + kNucleosomeDyadOffset;
}
