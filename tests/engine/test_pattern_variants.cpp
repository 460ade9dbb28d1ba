// Pattern variants: the worked examples, the direct generator against the route of making every
// combination and dropping repeats (and against plain enumeration), and the caps. Counts worked out by hand
// from sum over j of C(a - 1, j) * maximum^j.
#include "PatternSearch.h"
#include "PatternVariants.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Variants(const std::string& pattern, int slots, int maximum) {
    const SpacerCombinations combos{slots, maximum};
    std::vector<SpacerVector> vectors;
    const std::int64_t count = combos.Generate(static_cast<int>(pattern.size()), vectors);
    EXPECT_EQ(count, static_cast<std::int64_t>(vectors.size()));
    std::vector<std::string> out;
    for (const auto& v : vectors)
        out.push_back(InsertSpacers(pattern, "N", v));
    return out;
}

TEST(PatternVariants, WorkedExamples) {
    EXPECT_EQ(Variants("ACG", 1, 2), (std::vector<std::string>{"ACG", "ACNG", "ACNNG", "ANCG", "ANNCG"}));
    EXPECT_EQ(Variants("ACGT", 2, 1),
              (std::vector<std::string>{"ACGT", "ACGNT", "ACNGT", "ACNGNT", "ANCGT", "ANCGNT", "ANCNGT"}));
    EXPECT_EQ(Variants("A", 0, 5), std::vector<std::string>{"A"});
    EXPECT_TRUE(Variants("AC", 2, 1).empty());
    EXPECT_EQ(Variants("ACG", 2, 0), std::vector<std::string>{"ACG"}) << "gaps of length 0 are the pattern";
    EXPECT_EQ(Variants("", 0, 3), std::vector<std::string>{""});
    EXPECT_TRUE(Variants("", 1, 3).empty());
}

TEST(PatternVariants, VectorsOfTheWorkedExample) {
    std::vector<SpacerVector> v;
    EXPECT_EQ((SpacerCombinations{1, 2}.Generate(3, v)), 5);
    EXPECT_EQ(v, (std::vector<SpacerVector>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ((SpacerCombinations{2, 1}.LengthVectors(v)), 4);
    EXPECT_EQ(v, (std::vector<SpacerVector>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ((SpacerCombinations{2, 1}.PositionCombinations(4, v)), 3);
    EXPECT_EQ(v, (std::vector<SpacerVector>{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ((SpacerCombinations{3, 1}.PositionCombinations(3, v)), 0);
    EXPECT_TRUE(v.empty());
}

// The route of making every combination of positions and lengths, then sorting and dropping repeats.
std::vector<SpacerVector> ByCombinations(int a, int slots, int maximum) {
    const SpacerCombinations combos{slots, maximum};
    if (slots == 0)
        return {SpacerVector(a, 0)};
    std::vector<SpacerVector> lengths, positions, all;
    combos.LengthVectors(lengths);
    combos.PositionCombinations(a, positions);
    for (const auto& p : positions) {
        for (const auto& l : lengths) {
            SpacerVector v(a, 0);
            for (int k = 0; k < slots; ++k)
                v[p[k]] = l[k];
            all.push_back(v);
        }
    }
    SortCombinations(static_cast<int>(all.size()), a - 1, all);
    const int kept = UniqueCombinations(static_cast<int>(all.size()), a - 1, all);
    EXPECT_EQ(kept, static_cast<int>(all.size()));
    return all;
}

// Every vector with entries 0..maximum, then those with at most `slots` nonzero and a zero last entry.
std::vector<SpacerVector> ByEnumeration(int a, int slots, int maximum) {
    std::vector<SpacerVector> out;
    if (a - 1 < slots && slots > 0)
        return out;
    SpacerVector v(a, 0);
    for (;;) {
        int nonzero = 0;
        for (int x : v)
            nonzero += x != 0;
        if (nonzero <= slots && (a == 0 || v[a - 1] == 0))
            out.push_back(v);
        int i = a - 1;
        while (i >= 0 && v[i] == maximum)
            v[i--] = 0;
        if (i < 0)
            break;
        ++v[i];
    }
    return out;
}

TEST(PatternVariants, DirectSetEqualsTheCombinationRouteAndEnumeration) {
    for (int a = 0; a <= 7; ++a) {
        for (int slots = 0; slots <= 4; ++slots) {
            for (int maximum = 0; maximum <= 3; ++maximum) {
                std::vector<SpacerVector> direct;
                const SpacerCombinations combos{slots, maximum};
                const std::int64_t count = combos.Generate(a, direct);
                ASSERT_EQ(count, static_cast<std::int64_t>(direct.size()));
                const auto expected = ByEnumeration(a, slots, maximum);
                ASSERT_EQ(direct, expected) << "a " << a << " slots " << slots << " maximum " << maximum;
                ASSERT_EQ(combos.CountVariants(a), static_cast<std::int64_t>(expected.size()));
                if (a >= 1) {
                    ASSERT_EQ(direct, ByCombinations(a, slots, maximum))
                        << "a " << a << " slots " << slots << " maximum " << maximum;
                }
            }
        }
    }
}

struct CapCase {
    const char* name;
    int letters;
    int slots;
    int maximum;
    std::int64_t count;     // by hand
    std::int64_t generated; // what Generate returns
};

class PatternVariantCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(PatternVariantCaps, CountsExactlyAndFailsAboveTheCap) {
    const CapCase& c = GetParam();
    const SpacerCombinations combos{c.slots, c.maximum};
    EXPECT_EQ(combos.CountVariants(c.letters), c.count);
    std::vector<SpacerVector> out{{1, 2, 3}};
    EXPECT_EQ(combos.Generate(c.letters, out), c.generated);
    if (c.generated == kTooManyVariants)
        EXPECT_TRUE(out.empty());
    else
        EXPECT_EQ(static_cast<std::int64_t>(out.size()), c.generated);
}

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(Cases, PatternVariantCaps,
                         ::testing::Values(
                             // (1 + 9)^5 = 100000 with five gaps in a six-letter pattern: exactly at the cap.
                             CapCase{"AtTheCapAllGaps", 6, 5, 9, 100000, 100000},
                             // 1 + 9 * 11111 = 100000.
                             CapCase{"AtTheCapOneGap", 10, 1, 11111, 100000, 100000},
                             // 1 + 10 * 10000 = 100001.
                             CapCase{"OneAboveTheCap", 11, 1, 10000, 100001, kTooManyVariants},
                             // 10^6 - 9^6 = 468559 (all vectors of six gaps but those with six nonzero).
                             CapCase{"FarAboveTheCap", 7, 5, 9, 468559, kTooManyVariants},
                             // 1 + 10 * 10^5 + 45 * 10^10: beyond 32 bits, exact in 64.
                             CapCase{"Beyond32Bits", 11, 2, 100000, 450001000001, kTooManyVariants},
                             CapCase{"Beyond64Bits", 200, 30, 1000000, kMax64, kTooManyVariants},
                             // Few vectors, but each 1000 long: 1 + 999 * 50 = 49951 vectors, 49.9 million entries.
                             CapCase{"LongPatternEntries", 1000, 1, 50, 49951, kTooManyVariants},
                             CapCase{"LongPatternNoGaps", 1000000, 0, 50, 1, 1},
                             CapCase{"NegativeCountsAsZero", 4, -2, -7, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatternVariants, LengthAndPositionListsAreCappedToo) {
    std::vector<SpacerVector> out;
    EXPECT_EQ((SpacerCombinations{10, 9}.LengthVectors(out)), kTooManyVariants);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ((SpacerCombinations{10, 1}.PositionCombinations(60, out)), kTooManyVariants);
    EXPECT_EQ((SpacerCombinations{0, 4}.LengthVectors(out)), 1);
    EXPECT_EQ(out, std::vector<SpacerVector>{SpacerVector{}});
}

TEST(InsertSpacers, FillsAfterEachLetterButTheLast) {
    EXPECT_EQ(InsertSpacers("ACG", "N", {2, 1, 5}), "ANNCNG");
    EXPECT_EQ(InsertSpacers("ACG", "XY", {1, 0, 0}), "AXYCG");
    EXPECT_EQ(InsertSpacers("ACG", "N", {1}), "ANCG") << "missing entries count as 0";
    EXPECT_EQ(InsertSpacers("ACG", "N", {-3, 1, 0}), "ACNG");
    EXPECT_EQ(InsertSpacers("A", "N", {4}), "A");
    EXPECT_EQ(InsertSpacers("", "N", {4}), "");
}

TEST(SortCombinations, ComparesOnlyTheFirstEntriesAndKeepsTheRest) {
    std::vector<SpacerVector> list{{2, 0, 9}, {1, 0, 5}, {2, 0, 1}, {1, 0, 7}, {0, 0, 0}};
    SortCombinations(4, 2, list); // the last vector is outside the count
    EXPECT_EQ(list, (std::vector<SpacerVector>{{1, 0, 5}, {1, 0, 7}, {2, 0, 9}, {2, 0, 1}, {0, 0, 0}}));
    EXPECT_EQ(UniqueCombinations(4, 2, list), 2);
    EXPECT_EQ(list, (std::vector<SpacerVector>{{1, 0, 5}, {2, 0, 9}, {0, 0, 0}}));
    EXPECT_EQ(UniqueCombinations(99, 3, list), 3);
}

// ---- The pattern search alone -------------------------------------------------------------------------------

TEST(PatternSearch, VariantsOfThePatternAsTypedWithHitsUnsorted) {
    std::vector<int> positions, lengths;
    // ACG with one gap of up to two: ACG, ACNG, ACNNG, ANCG, ANNCG, searched in that order.
    ASSERT_TRUE(SearchPatternVariants("ACNGAACGTAACCCG", 'D', 'L', "ACG", {1, 2, 0, false}, positions, lengths));
    // ACG at 5; ACNG none (an N in the text matches nothing); ACNNG: ACCCG at 10; ANCG: AACG at 4;
    // ANNCG: ACCCG at 10 again, kept, for it is another variant.
    EXPECT_EQ(positions, (std::vector<int>{5, 10, 4, 10}));
    EXPECT_EQ(lengths, (std::vector<int>{3, 5, 4, 5}));
    // Two letters cannot take two gaps: no variant, no hit, but no failure.
    ASSERT_TRUE(SearchPatternVariants("ACACAC", 'D', 'L', "AC", {2, 1, 0, false}, positions, lengths));
    EXPECT_TRUE(positions.empty());
    EXPECT_FALSE(SearchPatternVariants("AAAA", 'D', 'L', std::string(30, 'A'), {29, 30, 0, false}, positions, lengths));
}

} // namespace
