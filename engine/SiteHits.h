// The hits of one site scan: per enzyme or factor, and merged over all of them by position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where one enzyme or factor occurs in the scanned text (1-based), and the fragments between occurrences.
struct SiteHit {
    char topology = 'L'; // 'C' circular, 'L' linear
    std::int32_t sequenceLength = 0;
    std::string name;
    std::string site;     // as searched, upper-case
    std::string siteText; // as the tables show it: cut-marked site for an enzyme, reverse complement for a factor
    std::uint64_t siteCount = 0;
    std::int32_t flags = 0; // the enzyme's flag word; 0 for a factor
    bool selected = false;
    std::vector<std::int32_t> positions; // ascending, no value twice
    std::vector<std::int32_t> fragments; // fragment i ends at positions[i]; a linear one last at the end

    SiteHit() = default;
    // Repeated neighbours in `positions` are dropped (the scans pass them sorted).
    SiteHit(std::string name, std::string site, std::string siteText, std::int32_t flags,
            std::vector<std::int32_t> positions, char topology, std::int32_t sequenceLength, bool selected);

    bool operator==(const SiteHit&) const = default;

    std::string SiteCountText() const;
    std::string SequenceLengthText() const;
    // "0" for an index outside the list.
    std::string PositionText(int index) const;
    std::string FragmentText(int index) const;
};

// One scan's result. The per-occurrence lists run over every occurrence of every hit, hits in order and
// each hit's occurrences by position; siteOrder lists the occurrence numbers by position.
// A set is shared by the view that made it and the result windows that show it (hold it by shared_ptr).
struct SiteHitSet {
    // State of the ordering of siteOrder: the range sorted and its direction (0 ascending).
    std::int32_t sortFirst = 0;
    std::int32_t sortLast = 0;
    std::int32_t sortDirection = 0;
    std::vector<SiteHit> hits; // site-list order
    std::vector<bool> singleCut;
    std::vector<std::int32_t> sitePositions;
    std::vector<std::int32_t> siteOrder;
    // Per occurrence, the index of its hit in `hits`; SiteName gives the hit's name. A name copy per
    // occurrence would cost tens of bytes each, hundreds of megabytes on a genome.
    std::vector<std::int32_t> siteHits;

    // The name of the hit that occurrence belongs to; an empty text outside the lists.
    const std::string& SiteName(std::size_t occurrence) const;

    // Rebuilds the per-occurrence lists from `hits`; occurrences at one position stay in hit order.
    // Linear in the number of occurrences (a stable radix sort by position).
    void IndexSitesByPosition();
    // `order` becomes the hit indexes by ascending siteCount, equal counts in scan order; an empty set
    // leaves it as it was.
    void OrderBySiteCount(std::vector<int>& order) const;
};
