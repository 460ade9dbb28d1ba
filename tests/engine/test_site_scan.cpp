// Site scans of small texts worked out by hand: both strands, across the origin, the filter mask, factor
// sites. The maps of a real plasmid are checked against Biopython in test_site_reference.cpp.
#include "RecognitionSite.h"
#include "SiteHits.h"
#include "SiteScan.h"

#include <gtest/gtest.h>

namespace {

constexpr int kEveryClass = 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048;

RecognitionSite Enzyme(std::string name, std::string site, int upper, int lower) {
    const int flags = ClassifySite(site, upper, lower);
    return {std::move(name),       std::move(site),       std::to_string(upper),
            std::to_string(lower), std::to_string(flags), false};
}

SiteList ListOf(std::vector<RecognitionSite> sites) {
    SiteList list;
    list.sites = std::move(sites);
    return list;
}

std::vector<std::int32_t> Positions(std::string_view text, char topology, RecognitionSite enzyme) {
    SiteHitSet set;
    ScanRestrictionSites(text, 'D', topology, ListOf({std::move(enzyme)}), set, kEveryClass);
    return set.hits.empty() ? std::vector<std::int32_t>{-1} : set.hits[0].positions;
}

// ---- Scans of small texts (worked out by hand) -------------------------------------------------------

TEST(RestrictionScan, FindsSitesAcrossTheOriginOnlyWhenCircular) {
    EXPECT_EQ(Positions("ATTCAAAAGA", 'C', Enzyme("EcoRI", "GAATTC", 1, 5)), (std::vector<std::int32_t>{9}));
    EXPECT_EQ(Positions("ATTCAAAAGA", 'L', Enzyme("EcoRI", "GAATTC", 1, 5)), (std::vector<std::int32_t>{}));
    // A reverse-strand site across the origin: GGATC's complement GATCC runs from 9 into 1..3.
    EXPECT_EQ(Positions("TCCAAAAAGA", 'C', Enzyme("AlwI", "GGATC", 9, 10)), (std::vector<std::int32_t>{9}));
    EXPECT_EQ(Positions("TCCAAAAAGA", 'L', Enzyme("AlwI", "GGATC", 9, 10)), (std::vector<std::int32_t>{}));
}

TEST(RestrictionScan, SearchesBothStrandsAndCountsOverlaps) {
    const std::string twoEcoRI = "GAATTC" + std::string(14, 'A') + "GAATTC";
    EXPECT_EQ(Positions(twoEcoRI, 'L', Enzyme("EcoRI", "GAATTC", 1, 5)), (std::vector<std::int32_t>{1, 21}));
    // GGATC at 5 on the upper strand, its reverse complement GATCC at 30.
    std::string text(40, 'T');
    text.replace(4, 5, "GGATC");
    text.replace(29, 5, "GATCC");
    EXPECT_EQ(Positions(text, 'L', Enzyme("AlwI", "GGATC", 9, 10)), (std::vector<std::int32_t>{5, 30}));
    EXPECT_EQ(Positions("AAAA", 'L', Enzyme("X", "AA", 1, 1)), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Positions("AAAA", 'C', Enzyme("X", "AA", 1, 1)), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // An ambiguous site that is no palindrome, found on both strands at one place, counts once: WA and its
    // reverse complement TW both match TA.
    EXPECT_EQ(Positions("CTAC", 'L', Enzyme("W", "WA", 1, 1)), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(Positions("GAC", 'L', Enzyme("Long", "GACGTC", 5, 1)), (std::vector<std::int32_t>{}));
    EXPECT_EQ(Positions("GAC", 'C', Enzyme("Long", "GACGTC", 5, 1)), (std::vector<std::int32_t>{}));
}

TEST(RestrictionScan, FilterMaskPassesEnzymesOverAndKeepsAbsentOnes) {
    const SiteList list = ListOf({Enzyme("EcoRI", "GAATTC", 1, 5), Enzyme("MboI", "GATC", 0, 4),
                                  Enzyme("BbvI", "GCAGC", 13, 17), Enzyme("EcoRI", "GAATTC", 1, 5)});
    const std::string text = "GAATTCGATCAA";
    SiteHitSet fourOnly;
    ScanRestrictionSites(text, 'D', 'L', list, fourOnly, 512);
    ASSERT_EQ(fourOnly.hits.size(), 1u);
    EXPECT_EQ(fourOnly.hits[0].name, "MboI");

    SiteHitSet fourAndPalindromic;
    ScanRestrictionSites(text, 'D', 'L', list, fourAndPalindromic, 512 | 2048);
    ASSERT_EQ(fourAndPalindromic.hits.size(), 3u);
    EXPECT_EQ(fourAndPalindromic.hits[1].name, "MboI");
    EXPECT_EQ(fourAndPalindromic.hits[2].positions, (std::vector<std::int32_t>{1}));

    SiteHitSet all;
    ScanRestrictionSites(text, 'D', 'L', list, all, kEveryClass | 4096);
    ASSERT_EQ(all.hits.size(), 4u);
    const SiteHit& bbvI = all.hits[2];
    EXPECT_EQ(bbvI.siteCount, 0u); // absent, but listed for the table of absent sites
    EXPECT_EQ(bbvI.siteText, "GCAGC,13,17");
    EXPECT_EQ(bbvI.fragments, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(all.hits[0].siteText, "G/AATTC");
    EXPECT_EQ(all.hits[0].flags, 3074);
    EXPECT_EQ(all.hits[0].sequenceLength, 12);
    EXPECT_EQ(all.sitePositions, (std::vector<std::int32_t>{1, 7, 1}));
    EXPECT_EQ(all.siteOrder, (std::vector<std::int32_t>{0, 2, 1}));

    SiteHitSet none;
    ScanRestrictionSites(text, 'D', 'L', list, none, 4096);
    EXPECT_TRUE(none.hits.empty());
    SiteHitSet empty;
    ScanRestrictionSites(text, 'D', 'L', SiteList(), empty, kEveryClass);
    EXPECT_TRUE(empty.hits.empty());
    EXPECT_TRUE(empty.siteOrder.empty());
}

TEST(RestrictionScan, KeepsSelectedMark) {
    SiteList list = ListOf({Enzyme("EcoRI", "GAATTC", 1, 5), Enzyme("MboI", "GATC", 0, 4)});
    list.SetSelected(1, true);
    SiteHitSet set;
    ScanRestrictionSites("GATC", 'D', 'C', list, set, kEveryClass);
    ASSERT_EQ(set.hits.size(), 2u);
    EXPECT_FALSE(set.hits[0].selected);
    EXPECT_TRUE(set.hits[1].selected);
    EXPECT_EQ(set.hits[1].topology, 'C');
}

TEST(FactorScan, ShowsReverseComplementAndScansEveryEntry) {
    // Factor entries carry no cuts or flag word; a letter without complement gives a zero byte.
    const SiteList list = ListOf({{"TATA", "TATAAA", "", "", "", false},
                                  {"Pal", "GGATCC", "", "", "", false},
                                  {"Odd", "TAXA", "", "", "", false}});
    SiteHitSet set;
    ScanFactorSites("CCTATAAAGGTTTATAGGATCC", 'D', 'L', list, set);
    ASSERT_EQ(set.hits.size(), 3u);
    EXPECT_EQ(set.hits[0].positions, (std::vector<std::int32_t>{3, 11}));
    EXPECT_EQ(set.hits[0].siteText, "TTTATA");
    EXPECT_EQ(set.hits[0].flags, 0);
    EXPECT_TRUE(set.hits[0].selected);
    EXPECT_EQ(set.hits[1].positions, (std::vector<std::int32_t>{17}));
    EXPECT_EQ(set.hits[2].siteText, std::string("T\0TA", 4));
    EXPECT_EQ(set.hits[2].siteCount, 0u);
}

// A long text is scanned by several threads: two scans agree, and the count is the one the text was built
// with.
TEST(RestrictionScan, LongTextScanIsDeterministic) {
    std::string unit = "GAATTCGATCGCAGCAAGCTTGGATCCNNA";
    std::string text;
    while (text.size() < 600000)
        text += unit;
    SiteList list;
    list.path = std::string(TARVELLE_DATA_DIR) + "/Enzymes/default.txt";
    list.Load();
    ASSERT_FALSE(list.sites.empty());
    SiteHitSet first;
    SiteHitSet second;
    ScanRestrictionSites(text, 'D', 'L', list, first, kEveryClass);
    ScanRestrictionSites(text, 'D', 'L', list, second, kEveryClass);
    EXPECT_EQ(first.hits, second.hits);
    EXPECT_EQ(first.siteOrder, second.siteOrder);
    const auto ecoRI = static_cast<std::size_t>(list.IndexOf("EcoRI"));
    ASSERT_EQ(first.hits[ecoRI].name, "EcoRI");
    EXPECT_EQ(first.hits[ecoRI].siteCount, text.size() / unit.size());
}

} // namespace
