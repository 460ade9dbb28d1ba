// Variants of a search pattern with runs of a filler letter (gaps) inserted between its letters.
//
// A spacer vector has one entry per pattern letter: entry i is the number of filler letters put after
// letter i; the last entry is always 0. Counts are exact in 64-bit arithmetic, and every call that would
// produce more than kMaxPatternVariants vectors (or more than kMaxVariantEntries entries in all) fails
// with kTooManyVariants and an empty list, so the find dialog can say so instead of running out of memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::int64_t kMaxPatternVariants = 100000;
// Bounds the memory of one list (vectors times their length) for long patterns.
inline constexpr std::int64_t kMaxVariantEntries = 16 * 1024 * 1024;
// Result of a call whose list would exceed the caps.
inline constexpr std::int64_t kTooManyVariants = -1;

using SpacerVector = std::vector<int>;

// The gap choices of one pattern search; negative values count as 0.
struct SpacerCombinations {
    int gapSlots = 0; // how many gaps a variant may have
    int maximum = 0;  // the largest length of one gap

    // Every vector of `gapSlots` gap lengths from 0 to `maximum`, in lexicographic order: (maximum + 1) to the
    // power gapSlots vectors. Returns the count, or kTooManyVariants.
    std::int64_t LengthVectors(std::vector<SpacerVector>& out) const;
    // Every increasing choice of `gapSlots` distinct gap positions out of 0 to a - 2 (the gap after letter i),
    // in lexicographic order: C(a - 1, gapSlots) choices; none when a - 1 < gapSlots. Returns the count, or
    // kTooManyVariants.
    std::int64_t PositionCombinations(int letters, std::vector<SpacerVector>& out) const;

    // How many distinct spacer vectors Generate gives for a pattern of `letters` letters, without making
    // them: the sum over j = 0..gapSlots of C(a - 1, j) * maximum^j when a - 1 >= gapSlots, else 0 (1 when
    // gapSlots is 0). Saturates at the largest 64-bit value.
    std::int64_t CountVariants(int letters) const;
    // The distinct spacer vectors of length a, in increasing lexicographic order, made directly: entries 0 to
    // `maximum`, at most `gapSlots` of them nonzero, the last 0; the first is all zeros (the pattern itself).
    // With gapSlots 0, the one vector of a zeros; none when a - 1 < gapSlots. Returns the count, or
    // kTooManyVariants (checked before anything is made).
    std::int64_t Generate(int letters, std::vector<SpacerVector>& out) const;
};

// Sorts the first `count` vectors of the list lexicographically by their first n entries (stable).
void SortCombinations(int count, int n, std::vector<SpacerVector>& list);
// Of the first `count` vectors, keeps the first of each run that is equal in the first n entries and
// removes the others from the list; returns the number kept.
int UniqueCombinations(int count, int n, std::vector<SpacerVector>& list);

// Letter 0 of the pattern, spacer[0] copies of the filler, letter 1, and so on; the last letter gets no filler
// after it. Missing or negative entries count as 0. An empty pattern gives an empty text.
std::string InsertSpacers(std::string_view pattern, std::string_view filler, const SpacerVector& spacers);
