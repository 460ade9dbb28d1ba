// The one-pass site finder against one SequenceSearch per site, on seeded random texts and sites: texts with
// lower case and letters no site stands for, IUPAC sites of every width, linear and circular, short texts
// and texts long enough to be cut into chunks across threads.
#include "RandomText.h"
#include "SequenceSearch.h"
#include "SiteFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::int32_t> OneSearch(const std::string& text, char kind, char topology, const std::string& site) {
    SequenceSearch search(text, text.size(), kind, topology);
    std::vector<int> starts;
    search.FindAllApproximate(site, static_cast<int>(site.size()), starts, 0);
    starts.pop_back(); // the end mark
    return {starts.begin(), starts.end()};
}

using testtools::RandomText;

struct FinderCase {
    const char* name;
    char kind;
    std::size_t length;
    std::string_view textLetters;
    std::string_view siteLetters;
};

class SiteFinderAgainstSearch : public ::testing::TestWithParam<FinderCase> {};

TEST_P(SiteFinderAgainstSearch, SameStartsForEverySite) {
    const FinderCase& c = GetParam();
    std::mt19937 random(20261216);
    for (int round = 0; round < 3; ++round) {
        const std::string text = RandomText(random, c.length, c.textLetters);
        std::vector<std::string> sites;
        for (int s = 0; s < 120; ++s)
            sites.push_back(RandomText(random, 1 + random() % 22, c.siteLetters));
        sites.push_back(std::string());                  // finds nothing
        sites.push_back(std::string(c.length + 1, 'A')); // longer than the text
        sites.push_back(std::string("GA\0TC", 5));       // a letter with no complement
        for (char topology : {'L', 'C'}) {
            const auto found = FindAllSites(text, c.kind, topology, sites);
            ASSERT_EQ(found.size(), sites.size());
            for (std::size_t s = 0; s < sites.size(); ++s)
                ASSERT_EQ(found[s], OneSearch(text, c.kind, topology, sites[s]))
                    << "site " << sites[s] << " topology " << topology << " round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SiteFinderAgainstSearch,
                         ::testing::Values(FinderCase{"ShortDna", 'D', 40, "GATCgatcN", "GATCRYMKSWBDHVNgatcn"},
                                           FinderCase{"MixedCaseDna", 'D', 3000, "GATCgatcNX", "GATCRYMKSWBDHVNrynU"},
                                           FinderCase{"LongDnaInChunks", 'D', 400000, "GATCGATCGATCN",
                                                      "GATCGATCGATCRYSWN"},
                                           FinderCase{"Rna", 'R', 5000, "GAUCgaucT", "GAUCRYMKSWBDHVNT"},
                                           FinderCase{"Protein", 'P', 3000, "ACDEFGHIKLMNPQRSTVWYX", "ACDEBZX"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SiteFinderGroups, JoinTheSitesOfAGroupInPositionOrderWithTheOffset) {
    // GGATC at 2 on the upper strand, its complement GATCC at 9; AA overlaps itself.
    const std::string text = "AAGGATCAAGATCCAA";
    const auto found = FindSiteGroups(text, 'D', 'L', {"GATCC", "GGATC", "AA"}, {0, 0, 1}, 2, 1);
    EXPECT_EQ(found[0], (std::vector<std::int32_t>{3, 10}));
    EXPECT_EQ(found[1], (std::vector<std::int32_t>{1, 8, 15}));
    // A site that occurs where another of its group does is kept twice; the hit drops the repeat.
    const auto twice = FindSiteGroups("CCGAATTCGG", 'D', 'C', {"GAATTC", "RAATTY"}, {0, 0}, 1, 0);
    EXPECT_EQ(twice[0], (std::vector<std::int32_t>{2, 2}));
}

} // namespace
