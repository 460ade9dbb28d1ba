#include "OrfFinder.h"

#include "CodonTable.h"
#include "SequenceSearch.h"

#include <algorithm>
#include <array>
#include <string>

void FindOpenReadingFrames(std::string_view code, std::string_view sequence, std::vector<OpenReadingFrame>& frames,
                           char type, char topology) {
    frames.clear();
    if (type != 'D' && type != 'R')
        return;
    const std::string_view startCodon = type == 'D' ? "ATG" : "AUG";
    std::vector<std::string> stopCodons;
    ListStopCodons(code, stopCodons, type);

    SequenceSearch search(sequence, sequence.size(), type, topology);
    const int L = search.SequenceLength();
    std::vector<int> starts;
    search.FindAllExact(startCodon, 3, starts);
    starts.pop_back();

    // Stops by frame (position mod 3), each list ascending, so a start finds its stop by one binary search
    // however many out-of-frame stops lie between.
    std::array<std::vector<int>, 3> stops;
    std::vector<int> found;
    for (const std::string& codon : stopCodons) {
        found.clear();
        search.FindAllExact(codon, 3, found);
        found.pop_back();
        for (int p : found)
            stops[p % 3].push_back(p);
    }
    for (auto& list : stops)
        std::sort(list.begin(), list.end());

    frames.reserve(starts.size());
    for (int s : starts) {
        const std::vector<int>& inFrame = stops[s % 3];
        const auto it = std::upper_bound(inFrame.begin(), inFrame.end(), s);
        frames.push_back({s, it == inFrame.end() ? L : *it});
    }
}
