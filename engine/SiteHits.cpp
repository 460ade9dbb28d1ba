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

std::string SiteHit::SiteCountText() const {
    return std::to_string(siteCount);
}

std::string SiteHit::SequenceLengthText() const {
    return std::to_string(sequenceLength);
}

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

// Occurrence numbers by position, stable, in time linear in the occurrences and the largest position: a
// counting sort, since a scan of a genome has millions of occurrences, which an insertion sort would make
// the slow part. When the positions are sparse (few occurrences on a long text) a comparison sort is cheaper.
void OrderByPosition(std::vector<std::int32_t>& order, const std::vector<std::int32_t>& positions) {
    const std::size_t n = positions.size();
    const std::int32_t lowest = *std::min_element(positions.begin(), positions.end());
    const std::int32_t highest = *std::max_element(positions.begin(), positions.end());
    const auto span = static_cast<std::size_t>(static_cast<std::int64_t>(highest) - lowest) + 1;
    order.resize(n);
    if (n < 64 || span / 4 > n) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return positions[static_cast<std::size_t>(a)] < positions[static_cast<std::size_t>(b)];
        });
        return;
    }
    std::vector<std::uint32_t> start(span + 1, 0);
    for (std::int32_t p : positions)
        ++start[static_cast<std::size_t>(p - lowest) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (std::size_t occurrence = 0; occurrence < n; ++occurrence)
        order[start[static_cast<std::size_t>(positions[occurrence] - lowest)]++] =
            static_cast<std::int32_t>(occurrence);
}

} // namespace

void SiteHitSet::IndexSitesByPosition() {
    singleCut.clear();
    sitePositions.clear();
    siteOrder.clear();
    siteHits.clear();
    sortDirection = 0;

    std::size_t total = 0;
    for (const SiteHit& hit : hits)
        total += hit.positions.size();
    singleCut.reserve(total);
    sitePositions.reserve(total);
    siteHits.reserve(total);
    for (std::size_t h = 0; h < hits.size(); ++h) {
        const SiteHit& hit = hits[h];
        const bool single = hit.positions.size() == 1;
        for (std::int32_t position : hit.positions) {
            siteHits.push_back(static_cast<std::int32_t>(h));
            sitePositions.push_back(position);
            singleCut.push_back(single);
        }
    }
    sortFirst = 0;
    sortLast = total == 0 ? 0 : static_cast<std::int32_t>(total - 1);
    if (total > 0)
        OrderByPosition(siteOrder, sitePositions);
}

const std::string& SiteHitSet::SiteName(std::size_t occurrence) const {
    static const std::string kNone;
    if (occurrence >= siteHits.size())
        return kNone;
    const auto hit = static_cast<std::size_t>(siteHits[occurrence]);
    return hit < hits.size() ? hits[hit].name : kNone;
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
