#include "PatternSearch.h"

#include "Complement.h"
#include "PatternVariants.h"
#include "SequenceSearch.h"

#include <string>

namespace {

// Appends the occurrences of one variant; with `seen`, only at positions not listed already.
void AppendHits(SequenceSearch& search, const std::string& variant, int mismatches, std::vector<int>& hits,
                std::vector<int>& positions, std::vector<int>& lengths, std::vector<bool>* seen, bool skipSeen) {
    hits.clear();
    const int length = static_cast<int>(variant.size());
    search.FindAllApproximate(variant, length, hits, mismatches);
    if (!hits.empty())
        hits.pop_back(); // the end mark
    for (int p : hits) {
        if (seen) {
            if (p < 0 || static_cast<std::size_t>(p) >= seen->size())
                continue;
            const bool fresh = !(*seen)[static_cast<std::size_t>(p)];
            (*seen)[static_cast<std::size_t>(p)] = true;
            if (skipSeen && !fresh)
                continue;
        }
        positions.push_back(p);
        lengths.push_back(length);
    }
}

} // namespace

bool SearchPatternVariants(std::string_view sequence, char type, char topology, std::string_view pattern,
                           const PatternSearchChoices& choices, std::vector<int>& positions,
                           std::vector<int>& lengths) {
    positions.clear();
    lengths.clear();
    const std::string reverse = choices.complement ? ReverseComplement(pattern, 'D') : std::string();

    const SpacerCombinations combinations{choices.gaps, choices.gapSize};
    std::vector<SpacerVector> spacers;
    if (combinations.Generate(static_cast<int>(pattern.size()), spacers) == kTooManyVariants)
        return false;
    const std::string_view filler = type == 'P' ? "X" : "N";

    SequenceSearch search(sequence, sequence.size(), type, topology);
    // One mark per position of the sequence: cheap even for millions of hits on a chromosome.
    std::vector<bool> seen(choices.complement ? sequence.size() : 0);
    std::vector<bool>* track = choices.complement ? &seen : nullptr;
    std::vector<int> hits;
    for (const SpacerVector& spacer : spacers) {
        // Every variant comes from the pattern as typed, never from an earlier variant.
        AppendHits(search, InsertSpacers(pattern, filler, spacer), choices.mismatches, hits, positions, lengths, track,
                   false);
        if (choices.complement)
            AppendHits(search, InsertSpacers(reverse, filler, spacer), choices.mismatches, hits, positions, lengths,
                       track, true);
    }
    return true;
}
