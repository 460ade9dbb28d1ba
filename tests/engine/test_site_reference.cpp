// Classification and restriction maps checked against an independent tool, Biopython's Bio.Restriction
// (Debian's python3-biopython, run as /usr/bin/python3). The values it gave are also kept below as
// constants, so the tests hold without it.
#include "RecognitionSite.h"
#include "SequenceFile.h"
#include "SiteHits.h"
#include "SiteScan.h"

#include "ToolSupport.h"
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr int kEveryClass = 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048;
const std::string kData = std::string(TARVELLE_TEST_DATA) + "/sites/";

// The letters between ORIGIN and "//" of a GenBank file, upper-cased: a cross-check of the file reader.
std::string ReadGenBankSequence(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::string sequence;
    bool inOrigin = false;
    while (std::getline(in, line)) {
        if (line.rfind("ORIGIN", 0) == 0) {
            inOrigin = true;
        } else if (line.rfind("//", 0) == 0) {
            break;
        } else if (inOrigin) {
            for (char c : line)
                if (std::isalpha(static_cast<unsigned char>(c)))
                    sequence.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return sequence;
}

#define NEED_BIOPYTHON() TARVELLE_NEED_PYTHON_MODULE("Bio.Restriction")

std::string Biopython(const std::string& arguments) {
    return testtools::RunTool("/usr/bin/python3 '" + kData + "biopython_reference.py' " + arguments);
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, separator))
        out.push_back(field);
    if (!line.empty() && line.back() == separator)
        out.emplace_back();
    return out;
}

// ---- Classification of the 727 single-cut enzymes ------------------------------------------------------

struct TableEnzyme {
    std::string name;
    std::string site;
    int upper;
    int lower;
};

std::vector<TableEnzyme> ReadRebaseTable() {
    std::ifstream in(kData + "rebase-single-cut.tsv");
    std::vector<TableEnzyme> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto f = Fields(line, '\t');
        out.push_back({f[0], f[1], std::stoi(f[2]), std::stoi(f[3])});
    }
    return out;
}

struct ClassCounts {
    int five = 0, three = 0, blunt = 0, palindromic = 0, outside = 0, four = 0, six = 0, eight = 0;
    bool operator==(const ClassCounts&) const = default;
};

// Counted from Biopython 1.80 over the 727 enzymes of the table (is_5overhang, is_3overhang, is_blunt,
// is_palindromic, size, and a cut before the site or past its end by fst5 and fst3).
constexpr ClassCounts kBiopythonCounts{385, 206, 136, 556, 152, 89, 382, 28};

TEST(SiteClassification, AgreesWithBiopythonOnEverySingleCutEnzyme) {
    const std::vector<TableEnzyme> table = ReadRebaseTable();
    ASSERT_EQ(table.size(), 727u);
    ClassCounts ours;
    std::map<std::string, const TableEnzyme*> byName;
    for (const TableEnzyme& e : table) {
        const int flags = ClassifySite(e.site, e.upper, e.lower);
        byName[e.name] = &e;
        ours.five += (flags & 2) != 0;
        ours.three += (flags & 4) != 0;
        ours.blunt += (flags & 8) != 0;
        ours.palindromic += (flags & 2048) != 0;
        ours.outside += (flags & 64) != 0;
        ours.four += (flags & 512) != 0;
        ours.six += (flags & 1024) != 0;
        ours.eight += (flags & 128) != 0;
    }
    EXPECT_EQ(ours, kBiopythonCounts);

    NEED_BIOPYTHON();
    const std::string out = Biopython("classify '" + kData + "rebase-single-cut.tsv'");
    ASSERT_FALSE(out.empty());
    int compared = 0;
    for (const std::string& line : Fields(out, '\n')) {
        if (line.empty())
            continue;
        const auto f = Fields(line, '\t');
        ASSERT_EQ(f.size(), 6u) << line;
        const TableEnzyme& e = *byName.at(f[0]);
        const int size = std::stoi(f[3]);
        const int upper = std::stoi(f[4]);
        const int lower = std::stoi(f[5]);
        EXPECT_EQ(e.upper, upper) << e.name;
        EXPECT_EQ(e.lower, lower) << e.name;
        const int overhang = f[1] == "5" ? 2 : f[1] == "3" ? 4 : 8;
        const int lengthBit = size == 4 ? 512 : size == 6 ? 1024 : size == 8 ? 128 : 0;
        const bool outside = upper < 0 || lower < 0 || upper > size || lower > size;
        const int expected = overhang | lengthBit | (f[2] == "1" ? 2048 : 0) | (outside ? 64 : 0);
        EXPECT_EQ(ClassifySite(e.site, e.upper, e.lower), expected) << e.name;
        ++compared;
    }
    EXPECT_EQ(compared, 727);
}

// ---- Restriction map of pBAD30 ------------------------------------------------------------------------

// IUPAC match of a site at a 0-based start, the text taken as circular: tells the strand of a hit.
bool SiteMatchesAt(const std::string& text, std::string_view site, std::size_t start) {
    auto bases = [](char c) -> unsigned {
        switch (c) {
        case 'A':
            return 1;
        case 'C':
            return 2;
        case 'G':
            return 4;
        case 'T':
            return 8;
        case 'R':
            return 5;
        case 'Y':
            return 10;
        case 'M':
            return 3;
        case 'K':
            return 12;
        case 'S':
            return 6;
        case 'W':
            return 9;
        case 'B':
            return 14;
        case 'D':
            return 13;
        case 'H':
            return 11;
        case 'V':
            return 7;
        case 'N':
            return 15;
        default:
            return 0;
        }
    };
    for (std::size_t i = 0; i < site.size(); ++i)
        if ((bases(site[i]) & bases(text[(start + i) % text.size()])) == 0)
            return false;
    return true;
}

class PlasmidMap : public testing::Test {
protected:
    static void SetUpTestSuite() {
        plasmid = new std::string(ReadSequenceFile(kData + "pBAD30.gb").sequence);
        enzymes = new SiteList;
        enzymes->path = std::string(TARVELLE_DATA_DIR) + "/Enzymes/default.txt";
        enzymes->Load();
    }
    static void TearDownTestSuite() {
        delete plasmid;
        delete enzymes;
    }
    static SiteHitSet Scan(char topology) {
        SiteHitSet set;
        ScanRestrictionSites(*plasmid, 'D', topology, *enzymes, set, kEveryClass);
        return set;
    }
    static std::string* plasmid;
    static SiteList* enzymes;
};
std::string* PlasmidMap::plasmid = nullptr;
SiteList* PlasmidMap::enzymes = nullptr;

TEST_F(PlasmidMap, ReadsTheWholePlasmid) {
    ASSERT_EQ(plasmid->size(), 4923u);
    EXPECT_EQ(*plasmid, ReadGenBankSequence(kData + "pBAD30.gb"));
    ASSERT_EQ(enzymes->sites.size(), 612u);
}

TEST_F(PlasmidMap, AgreesWithBiopythonAnalysis) {
    NEED_BIOPYTHON();
    for (const char topology : {'C', 'L'}) {
        const SiteHitSet set = Scan(topology);
        ASSERT_EQ(set.hits.size(), enzymes->sites.size());
        const std::string out = Biopython("sites '" + kData + "pBAD30.gb' '" + enzymes->path + "' " +
                                          (topology == 'C' ? "circular" : "linear"));
        ASSERT_FALSE(out.empty());
        std::map<std::string, std::set<std::int32_t>> reference;
        for (const std::string& line : Fields(out, '\n')) {
            if (line.empty())
                continue;
            const auto f = Fields(line, '\t');
            auto& starts = reference[f[0]];
            for (const std::string& start : Fields(f[1], ','))
                if (!start.empty())
                    starts.insert(std::stoi(start));
        }
        ASSERT_EQ(reference.size(), enzymes->sites.size());
        int droppedByBiopython = 0;
        for (const SiteHit& hit : set.hits) {
            const std::set<std::int32_t>& expected = reference.at(hit.name);
            const std::set<std::int32_t> ours(hit.positions.begin(), hit.positions.end());
            for (std::int32_t p : expected)
                EXPECT_TRUE(ours.count(p)) << topology << " " << hit.name << " misses " << p;
            // Analysis drops, on a linear sequence, a site whose cut (the base right of it) falls at or before
            // the first base or past the last; the site itself is in the sequence, so it stays on our map.
            const RecognitionSite& enzyme = enzymes->sites[static_cast<std::size_t>(enzymes->IndexOf(hit.name))];
            const int size = static_cast<int>(enzyme.site.size());
            for (std::int32_t p : ours) {
                if (expected.count(p))
                    continue;
                const bool forward = SiteMatchesAt(*plasmid, enzyme.site, static_cast<std::size_t>(p - 1));
                const int cut = forward ? p + enzyme.UpperCutValue() : p + size - enzyme.LowerCutValue();
                const bool cutOutside = cut <= 1 || cut > static_cast<int>(plasmid->size());
                EXPECT_TRUE(topology == 'L' && cutOutside) << topology << " " << hit.name << " extra " << p;
                ++droppedByBiopython;
            }
        }
        // Counted when this test was written: 18 such sites near the ends of the linear plasmid, none circular.
        EXPECT_EQ(droppedByBiopython, topology == 'C' ? 0 : 18);
    }
}

struct StoredMap {
    const char* name;
    std::vector<std::int32_t> circular; // Biopython's Analysis (circular), as site starts
    std::vector<std::int32_t> circularFragments;
    std::vector<std::int32_t> linear;
    std::vector<std::int32_t> linearFragments;
};

// Positions from Biopython 1.80 (Analysis of pBAD30, cut positions turned into site starts); the linear map
// keeps every site that lies wholly inside the sequence (NcoI's runs across the origin; Analysis also drops
// NlaIII's at 4920, whose cut is past the end). Fragments worked out by hand from the positions.
const std::vector<StoredMap> kStoredMaps = {
    {"EcoRI", {2292}, {4923}, {2292}, {2292, 2631}},
    {"HindIII", {2343}, {4923}, {2343}, {2343, 2580}},
    {"NcoI", {4919}, {4923}, {}, {4923}},
    {"PstI", {2331, 3408}, {3846, 1077}, {2331, 3408}, {2331, 1077, 1515}},
    {"BsaI", {2515, 3582}, {3856, 1067}, {2515, 3582}, {2515, 1067, 1341}},
    {"SmaI", {2308}, {4923}, {2308}, {2308, 2615}},
    {"NotI", {}, {}, {}, {4923}},
    {"AasI", {2014, 4040, 4670}, {2267, 2026, 630}, {2014, 4040, 4670}, {2014, 2026, 630, 253}},
    {"BbvI",
     {82, 530, 595, 598, 1249, 1510, 1930, 3233, 3410, 3599, 3817, 4364},
     {641, 448, 65, 3, 651, 261, 420, 1303, 177, 189, 218, 547},
     {82, 530, 595, 598, 1249, 1510, 1930, 3233, 3410, 3599, 3817, 4364},
     {82, 448, 65, 3, 651, 261, 420, 1303, 177, 189, 218, 547, 559}},
    {"AlwI",
     {960, 1938, 2225, 2226, 2313, 2314, 3007, 3025, 3328, 4229, 4242, 4327, 4339, 4413},
     {1470, 978, 287, 1, 87, 1, 693, 18, 303, 901, 13, 85, 12, 74},
     {960, 1938, 2225, 2226, 2313, 2314, 3007, 3025, 3328, 4229, 4242, 4327, 4339, 4413},
     {960, 978, 287, 1, 87, 1, 693, 18, 303, 901, 13, 85, 12, 74, 510}},
    {"NlaIII",
     {62,   577,  639,  847,  969,  1351, 1469, 1645, 2111, 2338, 2468,
      2523, 2815, 3208, 3244, 3322, 3332, 4260, 4838, 4859, 4920},
     {65, 515, 62, 208, 122, 382, 118, 176, 466, 227, 130, 55, 292, 393, 36, 78, 10, 928, 578, 21, 61},
     {62,   577,  639,  847,  969,  1351, 1469, 1645, 2111, 2338, 2468,
      2523, 2815, 3208, 3244, 3322, 3332, 4260, 4838, 4859, 4920},
     {62, 515, 62, 208, 122, 382, 118, 176, 466, 227, 130, 55, 292, 393, 36, 78, 10, 928, 578, 21, 61, 3}},
};

TEST_F(PlasmidMap, MatchesStoredPositionsAndFragments) {
    const SiteHitSet circular = Scan('C');
    const SiteHitSet linear = Scan('L');
    for (const StoredMap& m : kStoredMaps) {
        const auto i = static_cast<std::size_t>(enzymes->IndexOf(m.name));
        ASSERT_LT(i, circular.hits.size()) << m.name;
        EXPECT_EQ(circular.hits[i].positions, m.circular) << m.name;
        EXPECT_EQ(circular.hits[i].fragments, m.circularFragments) << m.name;
        EXPECT_EQ(linear.hits[i].positions, m.linear) << m.name;
        EXPECT_EQ(linear.hits[i].fragments, m.linearFragments) << m.name;
    }
    // The merged list covers every occurrence once, in position order.
    std::size_t occurrences = 0;
    for (const SiteHit& hit : circular.hits)
        occurrences += hit.positions.size();
    ASSERT_EQ(circular.siteOrder.size(), occurrences);
    for (std::size_t k = 1; k < circular.siteOrder.size(); ++k)
        ASSERT_LE(circular.sitePositions[circular.siteOrder[k - 1]], circular.sitePositions[circular.siteOrder[k]]);
}

} // namespace
