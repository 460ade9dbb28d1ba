// The pattern search behind Find Pattern...: every gap variant of a pattern, with mismatches and the
// complementary strand.
#pragma once

#include <string_view>
#include <vector>

struct PatternSearchChoices {
    int gaps = 0;       // gaps a variant may have
    int gapSize = 0;    // the largest gap, in letters
    int mismatches = 0; // mismatches allowed
    bool complement = false;
};

// Every occurrence of every gap variant of the pattern (filler N for nucleotides, X for proteins) with up to
// the allowed mismatches, and with the complement every occurrence of the reverse complement's variants at a
// position not found already; unsorted, each with its variant's length. False, with both lists empty, when
// the gaps give more variants than the engine makes.
bool SearchPatternVariants(std::string_view sequence, char type, char topology, std::string_view pattern,
                           const PatternSearchChoices& choices, std::vector<int>& positions, std::vector<int>& lengths);
