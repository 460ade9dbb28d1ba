#include "SiteHits.h"

#include "HugePages.h"
#include "ParallelTeam.h"

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <utility>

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

// Below this many occurrences the index is built on one thread.
constexpr std::size_t kParallelIndex = 1 << 16;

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

// The same order as OrderByPosition, for hits whose positions ascend: the position range is cut into one
// band per thread, each thread counting-sorts the occurrences of its band (found in every hit by binary
// search) into its own part of the order, hits in order, so ties stay in occurrence order. False, leaving
// the order empty, when the positions are too sparse for counting.
bool OrderByPositionInParallel(std::vector<std::int32_t>& order, const std::vector<SiteHit>& hits,
                               const std::vector<std::size_t>& first) {
    std::int64_t lowest = INT32_MAX;
    std::int64_t highest = INT32_MIN;
    for (const SiteHit& hit : hits) {
        if (!hit.positions.empty()) {
            lowest = std::min<std::int64_t>(lowest, hit.positions.front());
            highest = std::max<std::int64_t>(highest, hit.positions.back());
        }
    }
    const std::size_t total = first.back();
    const auto span = static_cast<std::size_t>(highest - lowest) + 1;
    if (span / 4 > total)
        return false;
    ResizeWithHugePages(order, total);
    const int bands = ParallelThreads();
    auto bound = [&](int b) { return lowest + static_cast<std::int64_t>(span) * b / bands; };
    // The occurrences of hit h that lie in band b: positions [from, to) of the band.
    auto range = [&](std::size_t h, std::int64_t from, std::int64_t to) {
        const std::vector<std::int32_t>& p = hits[h].positions;
        return std::pair<std::size_t, std::size_t>(
            static_cast<std::size_t>(std::lower_bound(p.begin(), p.end(), from) - p.begin()),
            static_cast<std::size_t>(std::lower_bound(p.begin(), p.end(), to) - p.begin()));
    };
    std::vector<std::size_t> bandStart(static_cast<std::size_t>(bands) + 1, 0);
    ParallelFor(bands, [&](std::int64_t band) {
        const auto b = static_cast<int>(band);
        std::size_t mine = 0;
        for (std::size_t h = 0; h < hits.size(); ++h) {
            const auto [lo, hi] = range(h, bound(b), bound(b + 1));
            mine += hi - lo;
        }
        bandStart[static_cast<std::size_t>(b) + 1] = mine;
    });
    std::partial_sum(bandStart.begin(), bandStart.end(), bandStart.begin());
    ParallelFor(bands, [&](std::int64_t band) {
        const auto b = static_cast<int>(band);
        const std::int64_t from = bound(b);
        const std::int64_t to = bound(b + 1);
        std::vector<std::uint32_t> start(static_cast<std::size_t>(to - from) + 1, 0);
        for (std::size_t h = 0; h < hits.size(); ++h) {
            const auto [lo, hi] = range(h, from, to);
            const std::vector<std::int32_t>& p = hits[h].positions;
            for (std::size_t i = lo; i < hi; ++i)
                ++start[static_cast<std::size_t>(p[i] - from) + 1];
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::int32_t* out = order.data() + bandStart[static_cast<std::size_t>(b)];
        for (std::size_t h = 0; h < hits.size(); ++h) {
            const auto [lo, hi] = range(h, from, to);
            const std::vector<std::int32_t>& p = hits[h].positions;
            for (std::size_t i = lo; i < hi; ++i)
                out[start[static_cast<std::size_t>(p[i] - from)]++] = static_cast<std::int32_t>(first[h] + i);
        }
    });
    return true;
}

} // namespace

void SiteHitSet::IndexSitesByPosition() {
    singleCut.clear();
    sitePositions.clear();
    siteOrder.clear();
    siteHits.clear();
    sortDirection = 0;

    // Where each hit's occurrences begin in the per-occurrence lists.
    std::vector<std::size_t> first(hits.size() + 1, 0);
    bool ascending = true;
    for (std::size_t h = 0; h < hits.size(); ++h) {
        const std::vector<std::int32_t>& p = hits[h].positions;
        first[h + 1] = first[h] + p.size();
        ascending = ascending && std::is_sorted(p.begin(), p.end());
    }
    const std::size_t total = first.back();
    const bool parallel = total >= kParallelIndex;
    // Appended in hit order: each list is written once, with no zero-fill before it.
    ReserveWithHugePages(siteHits, total);
    ReserveWithHugePages(sitePositions, total);
    for (std::size_t h = 0; h < hits.size(); ++h) {
        siteHits.insert(siteHits.end(), hits[h].positions.size(), static_cast<std::int32_t>(h));
        sitePositions.insert(sitePositions.end(), hits[h].positions.begin(), hits[h].positions.end());
    }
    singleCut.reserve(total);
    for (const SiteHit& hit : hits)
        singleCut.insert(singleCut.end(), hit.positions.size(), hit.positions.size() == 1);
    sortFirst = 0;
    sortLast = total == 0 ? 0 : static_cast<std::int32_t>(total - 1);
    if (total == 0)
        return;
    if (parallel && ascending && OrderByPositionInParallel(siteOrder, hits, first))
        return;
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
