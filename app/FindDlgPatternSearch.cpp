/*
 * Turns the dialog's choices into searches: every spacer combination the gap choices give is
 * inserted into the pattern, and into its reverse complement when asked, and each variant is
 * searched with the allowed mismatches. Results go into two parallel lists of start positions and
 * lengths.
 */
#include "FindDlgPatternSearch.h"

#include "Complement.h"
#include "PatternVariants.h"
#include "SequenceSearch.h"

#include <string>
#include <unordered_set>

namespace {

// Appends the occurrences of one variant; with `seen`, only at positions not listed already.
void AppendHits(SequenceSearch& search, const std::string& variant, int mismatches, std::vector<int>& hits,
                std::vector<int>& positions, std::vector<int>& lengths, std::unordered_set<int>* seen, bool skipSeen) {
    hits.clear();
    const int length = static_cast<int>(variant.size());
    search.FindAllApproximate(variant, length, hits, mismatches);
    if (!hits.empty())
        hits.pop_back(); // the end mark
    for (int p : hits) {
        // Forward variants record their positions but are always appended; reverse variants are
        // skipped where any earlier hit began.
        if (seen) {
            const bool fresh = seen->insert(p).second;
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
    // Cleared first, so a false return leaves both lists empty.
    positions.clear();
    lengths.clear();
    const std::string reverse = choices.complement ? ReverseComplement(pattern, 'D') : std::string();

    const SpacerCombinations combinations{choices.gaps, choices.gapSize};
    std::vector<SpacerVector> spacers;
    if (combinations.Generate(static_cast<int>(pattern.size()), spacers) == kTooManyVariants)
        return false;
    // The filler handed to InsertSpacers is X for protein ('P') and N for every other type.
    const std::string_view filler = type == 'P' ? "X" : "N";

    SequenceSearch search(sequence, sequence.size(), type, topology);
    std::unordered_set<int> seen;
    // Positions are tracked only when the complement is searched; otherwise hits repeated across
    // forward variants all stay.
    std::unordered_set<int>* track = choices.complement ? &seen : nullptr;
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
