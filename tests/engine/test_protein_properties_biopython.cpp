// Protein figures checked against Biopython's ProtParam where its model and ours agree: residue counts; the
// molecular weight (ProtParam's average masses and 18.015 per bond against our two-decimal masses and 18, so
// within 0.06 D a residue); the extinction coefficient of W and Y (ProtParam's reduced value, to which we add
// 63 per C); and the titration, through ProtParam's charge evaluator and pK tables with each chain end given
// the charge sign of its residue and the end residues' side chains left to the terminal terms (see
// tests/data/properties/biopython_reference.py). The references were computed once with Biopython 1.80 and
// are kept below; when Biopython is installed the live test recomputes them.
#include "ProteinProperties.h"
#include "SequenceAlphabets.h"

#include "ToolSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ProtParamReference {
    const char* name;
    const char* text;
    std::array<int, kResidueTypeCount> counts; // alphabet order GAVLIPFYWSTDENQCMHKR
    double weight;
    long reducedExtinction;
    double chargeAtPh74;
    double isoelectricPoint; // on the 0.1 grid, by the walk over the reference curve
};

const ProtParamReference kReferences[] = {
    {"AllTwenty",
     "ACDEFGHIKLMNPQRSTVWY",
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
     2395.7134,
     6990,
     -0.98870,
     5.3},
    {"Gkgkgkgdgdg",
     "GKGKGKGDGDG",
     {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, 0},
     975.0148,
     0,
     0.99338,
     9.6},
    {"Kkkk", "KKKK", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0}, 530.7045, 0, 2.55244, 0.0},
    {"Dddd", "DDDD", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0}, 478.3649, 0, -3.44038, 2.0},
    {"Gggg", "GGGG", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 246.2205, 0, 0.0, 2.0},
    {"SingleW", "W", {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 204.2252, 5500, 0.0, 2.0},
    {"NeutralEnds",
     "MKTAYIAKQRQISFVKSHFSRQ",
     {0, 2, 1, 0, 2, 0, 2, 1, 0, 3, 1, 0, 0, 0, 3, 0, 1, 1, 3, 2},
     2655.0851,
     1490,
     5.02655,
     0.0},
    {"PositiveToNegativeEnd",
     "KAEDRHCY",
     {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1},
     1021.1080,
     1490,
     -1.42888,
     5.3},
    {"NegativeToPositiveEnd",
     "DAAAAK",
     {0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0},
     545.5866,
     0,
     -0.44255,
     5.5},
    {"HisTag", "HHHHHHGSD", {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 6, 0, 0}, 1100.0671, 0, -0.25815, 7.1},
    {"GluLys", "EEEEKKKK", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 4, 0}, 1047.1605, 0, -0.33787, 6.3},
    {"Bradykinin",
     "RPPGFSPFR",
     {1, 0, 0, 0, 0, 3, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
     1060.2085,
     0,
     0.55745,
     0.0},
    {"CysStart",
     "CDPGYIGSR",
     {2, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
     967.0572,
     1490,
     -1.44461,
     3.7},
    {"Enkephalin",
     "YGGFM",
     {2, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
     573.6609,
     1490,
     -0.44269,
     2.0},
    {"InsulinB",
     "FVNQHLCGSHLVEALYLVCGERGFFYTPKT",
     {3, 1, 3, 4, 0, 1, 3, 2, 0, 1, 2, 0, 2, 1, 1, 2, 0, 2, 1, 1},
     3429.9208,
     2980,
     0.01895,
     7.4},
    {"Ubiquitin",
     "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG",
     {6, 2, 4, 9, 7, 3, 2, 1, 0, 3, 7, 5, 6, 2, 6, 0, 1, 1, 7, 4},
     8564.7357,
     1490,
     0.02544,
     7.5},
    {"Lysozyme",
     "KVFGRCELAAAMKRHGLDNYRGYSLGNWVCAAKFESNFNTQATNRNTDGSTDYGILQINSRWWCNDGRTPGSRNLCNIPCSALLSSDITASVNCAKKIVSDGNG"
     "MNAWVAWRNRCKGTDVQAWIRGCRL",
     {12, 12, 6, 8, 6, 2, 3, 3, 6, 10, 7, 7, 2, 14, 3, 8, 2, 1, 6, 11},
     14313.0040,
     37470,
     7.38296,
     9.3},
    {"PolyW", "WWWWWWWWWW", {0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1880.1143, 55000, 0.0, 2.0},
};

void ExpectAgreement(const std::string& text, const std::array<int, kResidueTypeCount>& counts, double weight,
                     long reducedExtinction, double charge, double isoelectricPoint) {
    std::string lower = text;
    AsciiLowerInPlace(lower);
    for (const std::string& t : {text, lower}) {
        ProteinProperties p(t);
        p.CountResidues();
        for (std::size_t i = 0; i < kResidueTypeCount; ++i)
            EXPECT_EQ((*p.counts)[i], static_cast<std::uint64_t>(counts[i])) << p.alphabet[i];
        EXPECT_NEAR(p.MolecularWeight(), weight, 0.06 * static_cast<double>(text.size()));
        const auto cys = static_cast<std::int64_t>(counts[ResidueIndexOf('C')]);
        EXPECT_EQ(p.MolarExtinctionCoefficient() - 63 * cys, reducedExtinction);
        EXPECT_NEAR(p.ChargeAtPh74(), charge, 1e-4);
        EXPECT_NEAR(p.IsoelectricPoint(), isoelectricPoint, 1e-5);
    }
}

class ProtParamAgreement : public ::testing::TestWithParam<ProtParamReference> {};

TEST_P(ProtParamAgreement, MatchesTheStoredReferenceInEitherCase) {
    const ProtParamReference& r = GetParam();
    ExpectAgreement(r.text, r.counts, r.weight, r.reducedExtinction, r.chargeAtPh74, r.isoelectricPoint);
}

INSTANTIATE_TEST_SUITE_P(Stored, ProtParamAgreement, ::testing::ValuesIn(kReferences),
                         [](const auto& info) { return std::string(info.param.name); });

// One output line per sequence; the texts are plain upper-case letters so they pass through the shell unchanged.
std::vector<std::string> RunReference(const std::vector<std::string>& texts) {
    std::string command =
        std::string("/usr/bin/python3 '") + TARVELLE_TEST_DATA + "/properties/biopython_reference.py' protein";
    for (const auto& t : texts)
        command += " " + t;
    return testtools::ToolLines(command);
}

void ExpectLiveAgreement(const std::vector<std::string>& texts) {
    const auto lines = RunReference(texts);
    ASSERT_EQ(lines.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        std::istringstream in(lines[i]);
        std::array<int, kResidueTypeCount> counts{};
        for (int& c : counts)
            in >> c;
        double weight = 0, charge = 0, pI = 0;
        long reduced = 0;
        in >> weight >> reduced >> charge >> pI;
        ASSERT_FALSE(in.fail()) << lines[i];
        ExpectAgreement(texts[i], counts, weight, reduced, charge, pI);
    }
}

TEST(ProtParamLive, AgreesWithBiopythonNow) {
    TARVELLE_NEED_PYTHON_MODULE("Bio.SeqUtils.ProtParam");
    std::vector<std::string> texts;
    for (const auto& r : kReferences)
        texts.push_back(r.text);
    ExpectLiveAgreement(texts);
    // The stored constants are what Biopython gives today.
    const auto lines = RunReference(texts);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        int skip = 0;
        for (std::size_t k = 0; k < kResidueTypeCount; ++k)
            in >> skip;
        double weight = 0, charge = 0;
        long reduced = 0;
        in >> weight >> reduced >> charge;
        EXPECT_NEAR(weight, kReferences[i].weight, 1e-4) << kReferences[i].name;
        EXPECT_EQ(reduced, kReferences[i].reducedExtinction) << kReferences[i].name;
        EXPECT_NEAR(charge, kReferences[i].chargeAtPh74, 1e-5) << kReferences[i].name;
    }
}

TEST(ProtParamLive, AgreesOnManySeededTexts) {
    TARVELLE_NEED_PYTHON_MODULE("Bio.SeqUtils.ProtParam");
    std::mt19937 rng(61111u);
    std::uniform_int_distribution<int> residue(0, kResidueTypeCount - 1), size(1, 300);
    std::vector<std::string> texts(150);
    for (auto& t : texts) {
        t.resize(size(rng));
        for (char& c : t)
            c = kProteinPropertiesAlphabet[residue(rng)];
    }
    ExpectLiveAgreement(texts);
}

} // namespace
