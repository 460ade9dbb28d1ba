// Site scans of small texts worked out by hand: both strands, across the origin, the filter mask, factor
// sites. The maps of a real plasmid are checked against Biopython in test_site_reference.cpp.
#include "ParallelTeam.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "SequenceSearch.h"
#include "SiteHits.h"
#include "SiteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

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

// The scan's threads each collect the hits of the chunks they take, and the index is built in one band per
// thread: whatever the count, the same hits and lists. A protein text takes the search of each site.
TEST(RestrictionScan, SameHitsAndIndexAtEveryThreadCount) {
    std::mt19937 random(7);
    const std::string dna = testtools::RandomText(random, 400003, "GATCgatcN");
    const std::string protein = testtools::RandomText(random, 250001, "ACDEFGHIKLMNPQRSTVWY");
    SiteList list;
    list.path = std::string(TARVELLE_DATA_DIR) + "/Enzymes/default.txt";
    list.Load();
    ASSERT_FALSE(list.sites.empty());
    SiteList peptides = ListOf({Enzyme("P1", "GAT", 1, 1), Enzyme("P2", "KLM", 1, 1), Enzyme("P3", "CD", 1, 1)});
    struct Scans {
        SiteHitSet map, factors, peptides, rebuilt;
    };
    const auto scan = [&](int threads) {
        const int saved = ParallelThreadCount();
        SetParallelThreads(threads);
        Scans s;
        ScanRestrictionSites(dna, 'D', 'C', list, s.map, kEveryClass);
        ScanFactorSites(dna, 'D', 'L', list, s.factors);
        ScanFactorSites(protein, 'P', 'L', peptides, s.peptides);
        s.rebuilt = s.map;
        s.rebuilt.IndexSitesByPosition();
        SetParallelThreads(saved);
        return s;
    };
    const Scans one = scan(1);
    for (int threads : {2, 3, 8}) {
        const Scans many = scan(threads);
        for (const auto& [a, b] : {std::pair{&one.map, &many.map},
                                   {&one.factors, &many.factors},
                                   {&one.peptides, &many.peptides},
                                   {&one.rebuilt, &many.rebuilt}}) {
            EXPECT_EQ(a->hits, b->hits) << threads << " threads";
            EXPECT_EQ(a->siteOrder, b->siteOrder) << threads << " threads";
            EXPECT_EQ(a->sitePositions, b->sitePositions) << threads << " threads";
            EXPECT_EQ(a->siteHits, b->siteHits) << threads << " threads";
            EXPECT_EQ(a->singleCut, b->singleCut) << threads << " threads";
        }
    }
}

// ---- The one-pass scan against one search per site and strand ------------------------------------------

std::vector<std::int32_t> Starts(const std::string& text, char type, char topology, const std::string& site) {
    SequenceSearch search(text, text.size(), type, topology);
    std::vector<int> starts;
    search.FindAllApproximate(site, static_cast<int>(site.size()), starts, 0);
    starts.pop_back(); // the end mark
    return {starts.begin(), starts.end()};
}

struct ScanCase {
    const char* name;
    char type;
    char topology;
    std::size_t length;
    std::string_view letters;
    bool factors;
};

class ScanAgainstSearch : public ::testing::TestWithParam<ScanCase> {};

// Every hit is the merged, 1-based starts of its site and reverse complement, searched one by one; the set's
// per-occurrence lists are the ones IndexSitesByPosition builds from the hits. The list holds the default
// enzymes, isoschizomers (many hits at one start), long and degenerate sites.
TEST_P(ScanAgainstSearch, HitsAndIndexAsSiteBySite) {
    const ScanCase& c = GetParam();
    const std::string text = testtools::RandomText(c.length, 20261216, c.letters);
    SiteList list;
    list.path = std::string(TARVELLE_DATA_DIR) + "/Enzymes/default.txt";
    list.Load();
    ASSERT_FALSE(list.sites.empty());
    for (const char* site : {"GATC", "GATC", "NNGATCNN", "WA", "GCNNNNNNNGC", "GANTCNNNNNNNNNNNNNNNNNNNNNNAGC"})
        list.sites.push_back(Enzyme(std::string("Extra") + site, site, 1, 1));
    SiteHitSet set;
    if (c.factors)
        ScanFactorSites(text, c.type, c.topology, list, set);
    else
        ScanRestrictionSites(text, c.type, c.topology, list, set, kEveryClass);
    ASSERT_EQ(set.hits.size(), list.sites.size());
    for (std::size_t i = 0; i < list.sites.size(); ++i) {
        const std::string& site = list.sites[i].site;
        std::vector<std::int32_t> expected = Starts(text, c.type, c.topology, site);
        if (c.factors ? !IsPalindromicSite(site) : (list.sites[i].FlagsValue() & kSitePalindromic) == 0) {
            const std::vector<std::int32_t> reverse =
                Starts(text, c.type, c.topology, list.ComplementSite(static_cast<int>(i)));
            expected.insert(expected.end(), reverse.begin(), reverse.end());
            std::sort(expected.begin(), expected.end());
            expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        }
        for (std::int32_t& p : expected)
            ++p;
        ASSERT_EQ(set.hits[i].positions, expected) << list.sites[i].name;
    }
    SiteHitSet rebuilt = set;
    rebuilt.IndexSitesByPosition();
    EXPECT_EQ(set.siteOrder, rebuilt.siteOrder);
    EXPECT_EQ(set.sitePositions, rebuilt.sitePositions);
    EXPECT_EQ(set.siteHits, rebuilt.siteHits);
    EXPECT_EQ(set.singleCut, rebuilt.singleCut);
    EXPECT_EQ(set.sortFirst, rebuilt.sortFirst);
    EXPECT_EQ(set.sortLast, rebuilt.sortLast);
    EXPECT_EQ(set.sortDirection, rebuilt.sortDirection);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScanAgainstSearch,
                         ::testing::Values(ScanCase{"ShortLinear", 'D', 'L', 3000, "GATCgatcN", false},
                                           ScanCase{"ShortCircular", 'D', 'C', 3001, "GATCGATCN", false},
                                           ScanCase{"ChunkedCircular", 'D', 'C', 300007, "GATCGATCGATCgatcN", false},
                                           ScanCase{"ChunkedLinearFactors", 'D', 'L', 250001, "GATCGATCGATCN", true},
                                           ScanCase{"RnaFactors", 'R', 'C', 20000, "GAUCgaucT", true},
                                           ScanCase{"ProteinFactors", 'P', 'L', 5000, "ACDEFGHIKLMNPQRSTVWY", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
