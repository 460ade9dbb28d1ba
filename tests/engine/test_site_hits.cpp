// Hit records: positions, fragment lengths, the merged occurrence lists and the order by site count.
// Expected values are worked out by hand.
#include "SiteHits.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

// Builds a hit that differs only in positions, topology, sequence length and name, so each test
// sets just what it checks. The sequence length defaults to 100, which the fragment sums below
// rely on.
SiteHit Hit(std::vector<std::int32_t> positions, char topology = 'L', std::int32_t length = 100,
            std::string name = "E") {
    return SiteHit(std::move(name), "GAATTC", "G/AATTC", 3074, std::move(positions), topology, length, false);
}

struct FragmentCase {
    const char* label;
    char topology;
    std::vector<std::int32_t> positions;
    // The positions the hit keeps after construction. For example, {5, 5, 9} keeps {5, 9}, because
    // a repeated position is dropped.
    std::vector<std::int32_t> kept;
    std::vector<std::int32_t> fragments;
};

class HitFragments : public testing::TestWithParam<FragmentCase> {};

TEST_P(HitFragments, MeasureFromOccurrenceToOccurrence) {
    const FragmentCase& c = GetParam();
    const SiteHit hit = Hit(c.positions, c.topology);
    EXPECT_EQ(hit.positions, c.kept);
    EXPECT_EQ(hit.siteCount, c.kept.size());
    EXPECT_EQ(hit.fragments, c.fragments);
    if (!hit.fragments.empty()) {
        // Fragments cover the whole 100-base sequence, so they always sum to the length. A
        // circular hit with no sites has no fragments, which is why the empty case is skipped
        // here.
        EXPECT_EQ(std::accumulate(hit.fragments.begin(), hit.fragments.end(), 0), 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HitFragments,
                         testing::Values(FragmentCase{"LinearTwo", 'L', {10, 40}, {10, 40}, {10, 30, 60}},
                                         FragmentCase{"CircularTwo", 'C', {10, 40}, {10, 40}, {70, 30}},
                                         FragmentCase{"CircularOne", 'C', {25}, {25}, {100}},
                                         FragmentCase{"LinearNone", 'L', {}, {}, {100}},
                                         FragmentCase{"CircularNone", 'C', {}, {}, {}},
                                         FragmentCase{"RepeatsDropped", 'L', {5, 5, 9}, {5, 9}, {5, 4, 91}},
                                         FragmentCase{"SiteAtStartAndEnd", 'L', {1, 100}, {1, 100}, {1, 99, 0}},
                                         FragmentCase{"CircularAcrossOrigin", 'C', {1, 99}, {1, 99}, {2, 98}}),
                         [](const testing::TestParamInfo<FragmentCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(SiteHitText, DecimalTextAndZeroOutsideTheLists) {
    const SiteHit hit = Hit({10, 40});
    EXPECT_EQ(hit.SiteCountText(), "2");
    EXPECT_EQ(hit.SequenceLengthText(), "100");
    EXPECT_EQ(hit.PositionText(1), "40");
    // Position and fragment indexes are 0-based. Any index outside the list, including a negative
    // one, gives "0" rather than failing.
    EXPECT_EQ(hit.PositionText(2), "0");
    EXPECT_EQ(hit.PositionText(-1), "0");
    EXPECT_EQ(hit.FragmentText(2), "60");
    EXPECT_EQ(hit.FragmentText(3), "0");

    const SiteHit none = SiteHit("F", "TATA", "TATA", 0, {}, 'L', 0, true);
    EXPECT_EQ(none.SiteCountText(), "0");
    EXPECT_EQ(none.SequenceLengthText(), "0");
    EXPECT_EQ(none.PositionText(0), "0");

    // Fields of a hit as given, and a copy equal to it.
    const SiteHit copy = hit;
    EXPECT_EQ(copy, hit);
    EXPECT_EQ(copy.siteText, "G/AATTC");
    EXPECT_EQ(copy.flags, 3074);
    EXPECT_EQ(copy.topology, 'L');
}

TEST(SiteHitSetIndex, MergesOccurrencesInHitOrderAndOrdersThemByPosition) {
    SiteHitSet set;
    set.hits.push_back(Hit({5, 50}, 'L', 100, "A"));
    set.hits.push_back(Hit({}, 'L', 100, "None"));
    set.hits.push_back(Hit({20}, 'L', 100, "B"));
    set.sortDirection = 1;
    set.IndexSitesByPosition();
    // Occurrences are merged in hit order: A gives 5 and 50, "None" adds nothing, then B gives 20.
    EXPECT_EQ(set.sitePositions, (std::vector<std::int32_t>{5, 50, 20}));
    EXPECT_EQ(set.singleCut, (std::vector<bool>{false, false, true}));
    // Indexes into sitePositions, sorted by position: 5 (index 0), 20 (index 2), 50 (index 1).
    EXPECT_EQ(set.siteOrder, (std::vector<std::int32_t>{0, 2, 1}));
    // Gives the hit each merged occurrence came from. Hit 1 ("None") never appears because it has
    // no occurrences.
    EXPECT_EQ(set.siteHits, (std::vector<std::int32_t>{0, 0, 2}));
    EXPECT_EQ(set.SiteName(0), "A");
    EXPECT_EQ(set.SiteName(1), "A");
    EXPECT_EQ(set.SiteName(2), "B");
    EXPECT_EQ(set.SiteName(3), "");
    // Indexing resets a sort direction that was set before the call.
    EXPECT_EQ(set.sortDirection, 0);
    EXPECT_EQ(set.sortFirst, 0);

    // Indexing again rebuilds rather than appends.
    set.IndexSitesByPosition();
    EXPECT_EQ(set.sitePositions.size(), 3u);

    SiteHitSet empty;
    empty.IndexSitesByPosition();
    EXPECT_TRUE(empty.siteOrder.empty());
    EXPECT_TRUE(empty.sitePositions.empty());
}

TEST(SiteHitSetIndex, EqualPositionsKeepHitOrder) {
    SiteHitSet set;
    set.hits.push_back(Hit({7, 30}, 'L', 100, "First"));
    set.hits.push_back(Hit({3, 7}, 'L', 100, "Second"));
    set.IndexSitesByPosition();
    // The merged positions are {7, 30, 3, 7}. The two 7s keep their merge order, so index 0 comes
    // before index 3.
    EXPECT_EQ(set.siteOrder, (std::vector<std::int32_t>{2, 0, 3, 1}));
}

// Many occurrences over a long text take the counting path; few on a long text the comparison path. Both
// must equal a plain stable sort by position.
TEST(SiteHitSetIndex, LargeAndSparseSetsMatchAStableSort) {
    // The cases are 600,000 occurrences over 1,000,000 bases, 120 over 50,000,000, and 20,000 over
    // 1,000 (many ties). The seed is fixed, so each run sees the same positions.
    for (const auto& [hitCount, perHit, length] :
         {std::tuple{300, 2000, 1'000'000}, std::tuple{40, 3, 50'000'000}, std::tuple{50, 400, 1000}}) {
        std::mt19937 random(7);
        SiteHitSet set;
        for (int h = 0; h < hitCount; ++h) {
            std::vector<std::int32_t> positions(static_cast<std::size_t>(perHit));
            for (auto& p : positions)
                p = static_cast<std::int32_t>(random() % static_cast<unsigned>(length)) + 1;
            std::sort(positions.begin(), positions.end());
            set.hits.push_back(Hit(positions, 'C', length));
        }
        set.IndexSitesByPosition();
        // Built from the positions the set actually stored, so repeats dropped within a hit do not
        // change the count.
        std::vector<std::int32_t> expected(set.sitePositions.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](auto a, auto b) { return set.sitePositions[a] < set.sitePositions[b]; });
        EXPECT_EQ(set.siteOrder, expected) << hitCount << " hits on " << length;
    }
}

TEST(SiteHitSetOrder, BySiteCountStableAndEmptySetLeavesOutputAlone) {
    SiteHitSet set;
    for (const auto& positions : {std::vector<std::int32_t>{1, 2, 3}, {4}, {}, {9}})
        set.hits.push_back(Hit(positions));
    std::vector<int> order{42};
    set.OrderBySiteCount(order);
    // The site counts are 3, 1, 0 and 1. The order is ascending by count, and the tied hits 1 and
    // 3 keep their order. The earlier content {42} is replaced, not appended to.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 0}));

    std::vector<int> untouched{5, 6};
    SiteHitSet().OrderBySiteCount(untouched);
    EXPECT_EQ(untouched, (std::vector<int>{5, 6}));
}

} // namespace
