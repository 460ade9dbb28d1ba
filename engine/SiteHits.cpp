#include "SiteHits.h"

#include <algorithm>
#include <array>
#include <numeric>

SiteHit::SiteHit(std::string name_, std::string site_, std::string siteText_, std::int32_t flags_,
                 std::vector<std::int32_t> positions_, char topology_, std::int32_t sequenceLength_, bool selected_)
    : topology(topology_), sequenceLength(sequenceLength_), name(std::move(name_)), site(std::move(site_)),
      siteText(std::move(siteText_)), flags(flags_), selected(selected_), positions(std::move(positions_)) {
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    siteCount = positions.size();
    const std::size_t n = positions.size();
    const std::int32_t length = sequenceLength;
    if (topology == 'C') {
        if (n == 0)
            return;
        fragments.reserve(n);
        fragments.push_back(length - positions[n - 1] + positions[0]);
    } else {
        fragments.reserve(n + 1);
        if (n == 0) {
            fragments.push_back(length);
            return;
        }
        fragments.push_back(positions[0]);
    }
    for (std::size_t i = 1; i < n; ++i)
        fragments.push_back(positions[i] - positions[i - 1]);
    if (topology != 'C')
        fragments.push_back(length - positions[n - 1]);
}

std::string SiteHit::SiteCountText() const { return std::to_string(siteCount); }

std::string SiteHit::SequenceLengthText() const { return std::to_string(sequenceLength); }

std::string SiteHit::PositionText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= positions.size())
        return "0";
    return std::to_string(positions[static_cast<std::size_t>(index)]);
}

std::string SiteHit::FragmentText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= fragments.size())
        return "0";
    return std::to_string(fragments[static_cast<std::size_t>(index)]);
}

namespace {

// Stable LSD radix sort of occurrence numbers by their (non-negative) position, 16 bits a pass: a scan of a
// long genome has millions of occurrences, which an insertion or comparison sort would make the slow part.
void RadixSortByPosition(std::vector<std::int32_t>& order, const std::vector<std::int32_t>& positions) {
    std::vector<std::int32_t> buffer(order.size());
    for (int shift = 0; shift < 32; shift += 16) {
        std::array<std::size_t, 65537> start{};
        for (std::int32_t occurrence : order)
            ++start[((static_cast<std::uint32_t>(positions[static_cast<std::size_t>(occurrence)]) >> shift) &
                     0xFFFF) + 1];
        if (start[1] == order.size())
            continue; // every key the same in this digit: the pass would change nothing
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (std::int32_t occurrence : order) {
            const auto digit =
                (static_cast<std::uint32_t>(positions[static_cast<std::size_t>(occurrence)]) >> shift) & 0xFFFF;
            buffer[start[digit]++] = occurrence;
        }
        order.swap(buffer);
    }
}

} // namespace

void SiteHitSet::IndexSitesByPosition() {
    singleCut.clear();
    sitePositions.clear();
    siteOrder.clear();
    siteNames.clear();
    sortDirection = 0;

    std::size_t total = 0;
    for (const SiteHit& hit : hits)
        total += hit.positions.size();
    singleCut.reserve(total);
    sitePositions.reserve(total);
    siteOrder.reserve(total);
    siteNames.reserve(total);
    for (const SiteHit& hit : hits) {
        const bool single = hit.positions.size() == 1;
        for (std::int32_t position : hit.positions) {
            siteOrder.push_back(static_cast<std::int32_t>(sitePositions.size()));
            siteNames.push_back(hit.name);
            sitePositions.push_back(position);
            singleCut.push_back(single);
        }
    }
    sortFirst = 0;
    sortLast = total == 0 ? 0 : static_cast<std::int32_t>(total - 1);
    if (total < 2)
        return;
    const bool negative = std::any_of(sitePositions.begin(), sitePositions.end(), [](std::int32_t p) { return p < 0; });
    if (total < 64 || negative) {
        std::stable_sort(siteOrder.begin(), siteOrder.end(), [this](std::int32_t a, std::int32_t b) {
            return sitePositions[static_cast<std::size_t>(a)] < sitePositions[static_cast<std::size_t>(b)];
        });
        return;
    }
    RadixSortByPosition(siteOrder, sitePositions);
}

void SiteHitSet::OrderBySiteCount(std::vector<int>& order) const {
    if (hits.empty())
        return;
    order.resize(hits.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return hits[static_cast<std::size_t>(a)].siteCount < hits[static_cast<std::size_t>(b)].siteCount;
    });
}
