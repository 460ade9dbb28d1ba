// Melting temperatures checked against Biopython's MeltingTemp.Tm_NN set up as our model (Breslauer 1986
// pairs, one initiation entropy, 1 uM strands used as a quarter, 16.6 log10 of 50 mM Na+, plus 0.5; see
// tests/data/properties/biopython_reference.py). The reference values were computed once with Biopython 1.80
// and are kept below; when Biopython is installed the live test recomputes them.
#include "DnaProperties.h"
#include "SequenceAlphabets.h"

#include "ToolSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TmReference {
    const char* name;
    const char* text;
    double biopython; // Tm_NN + 0.5, before truncation
};

const TmReference kReferences[] = {
    {"Acgt5", "ACGTACGTACGTACGTACGT", 53.84928314276601},
    {"Mixed20", "TTAGGCATCGATCCGATAGC", 60.62292804520018},
    {"PolyA20", "AAAAAAAAAAAAAAAAAAAA", 49.4863857354664},
    {"Atgc10", "ATGCATGCAT", 24.02780009323641},
    {"Acg", "ACG", -94.47723796211199},
    {"Pair", "CG", -135.16892014062248},
    {"Gc16", "GCGCGGCCGCGGCGCC", 81.57647736901168},
    {"AtOnly14", "ATATTTAAATTATA", 20.404980736144868},
    {"EcoRiTwice", "GAATTCGAATTC", 28.19629801169555},
    {"PolyT12", "TTTTTTTTTTTT", 27.611658448306745},
    {"Random8", "GATGGCCA", 15.580073342936206},
    {"Random12", "GAGACATTCTGG", 26.78280963110831},
    {"Random15", "AACGTTCTGATCCCC", 49.02145282055284},
    {"Random18", "GATTTATACGGAGATGTA", 42.84691686199386},
    {"Random22", "TCATGGCTGGCGATAGCTTGAC", 67.2506313492139},
    {"Random25", "TATACCCTCTGTAATCGAGGCTTTG", 62.345298609522615},
    {"Random30", "CGTAACAAAGTTCTATGTAGCGAACGAGAG", 66.5211340757665},
    {"Random40", "GTGGTATCCAGCAACCAACGTGCGTGAACGCGATTCATGT", 85.06889434706358},
    {"Random60", "TCCATACGGTCCATTGTCAGATCCGAATACCCATTAAGCCCTCAGACCCCTCGTACGACG", 89.27743881473907},
    {"Random100",
     "TGGGAGGACAGAGACATGAAACTCTTAGCGTGCTGGCCTTCAAGCTAGTATTGCAAGTACCTGGAATTAACTGTTCCCTTTAACGAAGATCTTAAGGATC",
     89.03081420058732},
    {"Random250",
     "TAGGCATGTCGGCATTGTTGGCAACGGTCATCTTAACACTTCAAAAAGACGGCGGGGTAACCTGTACGGTAGGCAGTTCCGGCGCAGGTAAGTCTTTGCCGTCG"
     "TACCGTCAGGCCTGCCCCTTAGAGCGTGACGGGTTATGTGCTTGACACTTACGGTTCATGGGAGAACATTTGGCTCGGCTATAGATGGAAACTATAAGGCGGTC"
     "TGTCATCCGGGACAACCGTCATTCCGTCGTCCTGCTTATACC",
     100.65727326644031},
};

int Truncated(double v) {
    return static_cast<int>(std::trunc(v));
}

class BiopythonTm : public ::testing::TestWithParam<TmReference> {};

TEST_P(BiopythonTm, MatchesTheStoredReferenceInEitherCase) {
    const TmReference& r = GetParam();
    std::string lower = r.text;
    AsciiLowerInPlace(lower);
    EXPECT_EQ(DnaProperties(r.text, 'D').MeltingTemperature(), Truncated(r.biopython));
    EXPECT_EQ(DnaProperties(lower, 'D').MeltingTemperature(), Truncated(r.biopython));
}

INSTANTIATE_TEST_SUITE_P(Stored, BiopythonTm, ::testing::ValuesIn(kReferences),
                         [](const auto& info) { return std::string(info.param.name); });

// One output line per sequence; the texts are plain A, C, G, T so they pass through the shell unchanged.
std::vector<std::string> RunReference(const std::string& mode, const std::vector<std::string>& texts) {
    std::string command =
        std::string("/usr/bin/python3 '") + TARVELLE_TEST_DATA + "/properties/biopython_reference.py' " + mode;
    for (const auto& t : texts)
        command += " " + t;
    return testtools::ToolLines(command);
}

TEST(BiopythonTmLive, AgreesWithBiopythonNow) {
    TARVELLE_NEED_PYTHON_MODULE("Bio.SeqUtils.MeltingTemp");
    std::vector<std::string> texts;
    for (const auto& r : kReferences)
        texts.push_back(r.text);
    const auto lines = RunReference("tm", texts);
    ASSERT_EQ(lines.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double live = std::stod(lines[i]);
        EXPECT_NEAR(live, kReferences[i].biopython, 1e-9) << kReferences[i].name;
        EXPECT_EQ(DnaProperties(texts[i], 'D').MeltingTemperature(), Truncated(live)) << kReferences[i].name;
    }
}

TEST(BiopythonTmLive, AgreesOnManySeededTexts) {
    TARVELLE_NEED_PYTHON_MODULE("Bio.SeqUtils.MeltingTemp");
    std::mt19937 rng(61110u);
    std::uniform_int_distribution<int> base(0, 3), size(2, 120);
    std::vector<std::string> texts(300);
    for (auto& t : texts) {
        t.resize(size(rng));
        for (char& c : t)
            c = "ACGT"[base(rng)];
    }
    const auto lines = RunReference("tm", texts);
    ASSERT_EQ(lines.size(), texts.size());
    int compared = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double live = std::stod(lines[i]);
        // Single against double precision: a reference this close to a whole degree may fall either way.
        if (std::abs(live - std::round(live)) < 0.005)
            continue;
        ++compared;
        EXPECT_EQ(DnaProperties(texts[i], 'D').MeltingTemperature(), Truncated(live)) << texts[i];
    }
    EXPECT_GT(compared, 280);
}

} // namespace
