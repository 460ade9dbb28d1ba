// The 16-bit vector rows of the pairwise stage against its wide rows: every width this machine has gives
// the same end and start cells, displacements, scores, distances and final alignments, on the fixture
// families and on seeded random ones; pairs whose scores pass 16 bits run again wide with the same result.
// Runs on several threads give the one-thread result.
#include "AlignTestSupport.h"
#include "ParallelTeam.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A family from one random root: substitutions at rate `change`, insertions and deletions of 1-4 residues.
std::vector<std::string> RandomFamily(unsigned seed, int count, int length, double change, bool dna) {
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    const auto next = [&]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    const auto unit = [&]() { return static_cast<double>(next() % 1000000u) / 1e6; };
    const std::string letters = dna ? "ACGT" : "ACDEFGHIKLMNPQRSTVWY";
    const auto letter = [&]() { return letters[next() % letters.size()]; };
    std::string root;
    for (int i = 0; i < length; ++i)
        root += letter();
    std::vector<std::string> family;
    for (int s = 0; s < count; ++s) {
        std::string member;
        for (std::size_t i = 0; i < root.size(); ++i) {
            const double u = unit();
            if (u < change * 0.05) {
                continue; // deletion
            } else if (u < change * 0.1) {
                for (unsigned k = 0; k <= next() % 4; ++k)
                    member += letter();
            }
            member += unit() < change ? letter() : root[i];
        }
        family.push_back(member.empty() ? std::string(1, letter()) : member);
    }
    return family;
}

struct FamilyCase {
    std::string name;
    std::vector<std::string> sequences;
    std::string proteinMatrix = "gonnet";
    std::string dnaMatrix = "iub";
};

struct RunResult {
    std::vector<std::vector<double>> distances;
    std::vector<std::string> output;
    std::vector<int> outputIndex;
    std::vector<int> lastDisplacements;
    DpScore lastScore = 0;
};

RunResult RunWith(const FamilyCase& c, int lanes) {
    CAlignEngine engine;
    FillEngine(engine, c.sequences, c.proteinMatrix, c.dnaMatrix);
    engine.m_pairSimdLanes = lanes;
    engine.m_pairBatchMinimum = 1; // pairs side by side from one pair on
    RunResult result;
    EXPECT_EQ(RunPairwiseStage(engine), 1);
    result.distances = engine.m_distances;
    result.lastDisplacements = engine.m_displacements;
    result.lastScore = engine.m_pairBestScore;
    CAlignEngine whole;
    FillEngine(whole, c.sequences, c.proteinMatrix, c.dnaMatrix);
    whole.m_pairSimdLanes = lanes;
    whole.m_pairBatchMinimum = 1;
    EXPECT_TRUE(whole.Run());
    result.output = whole.m_output;
    result.outputIndex = whole.m_outputIndex;
    return result;
}

// Every result of one pair, through the passes the pairwise stage calls.
struct PairResult {
    DpScore forwardBest = 0, diffScore = 0;
    int end1 = 0, end2 = 0, start1 = 0, start2 = 0;
    std::vector<int> displacements;
    bool operator==(const PairResult&) const = default;
};

PairResult MeasurePair(PairAligner& aligner, const std::string& row1, const std::string& row2, int n, int m) {
    aligner.seq1 = reinterpret_cast<const unsigned char*>(row1.data());
    aligner.seq2 = reinterpret_cast<const unsigned char*>(row2.data());
    aligner.ForwardPass(n, m);
    PairResult r;
    r.forwardBest = aligner.bestScore;
    r.end1 = aligner.end1;
    r.end2 = aligner.end2;
    aligner.ReversePass();
    r.start1 = aligner.start1;
    r.start2 = aligner.start2;
    aligner.ClearDisplacements();
    r.diffScore = aligner.Diff(aligner.start1 - 1, aligner.start2 - 1, aligner.end1 - aligner.start1 + 1,
                               aligner.end2 - aligner.start2 + 1, 0, 0);
    r.displacements = aligner.displacements;
    return r;
}

// Each pair of the family under the wide rows and under every vector width; returns the wide fallbacks.
int ComparePairs(const FamilyCase& c, DpScore open, DpScore extend) {
    CAlignEngine engine;
    FillEngine(engine, c.sequences, c.proteinMatrix, c.dnaMatrix);
    EXPECT_EQ(RunPairwiseStage(engine), 1);
    const PairScores scores(engine.m_scoreMatrix);
    std::size_t longest = 0;
    for (const std::string& row : engine.m_rows)
        longest = std::max(longest, row.size());
    int retries = 0;
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        PairAligner wide, narrow;
        for (PairAligner* a : {&wide, &narrow}) {
            a->scores = &scores;
            a->gapOpen = open;
            a->gapExtend = extend;
            a->Allocate(longest + 1);
        }
        wide.simdLanes = 0;
        narrow.simdLanes = lanes;
        for (int i = 1; i <= engine.m_sequenceCount; ++i)
            for (int j = i + 1; j <= engine.m_sequenceCount; ++j) {
                const auto& r1 = engine.m_rows[i];
                const auto& r2 = engine.m_rows[j];
                const int n = engine.m_lengths[i], m = engine.m_lengths[j];
                EXPECT_EQ(MeasurePair(narrow, r1, r2, n, m), MeasurePair(wide, r1, r2, n, m))
                    << c.name << ": pair " << i << ", " << j << " with " << lanes << " lanes";
            }
        retries += narrow.wideFallbacks;
    }
    return retries;
}

std::vector<std::string> FirstSequences(const std::string& file, std::size_t count) {
    std::vector<std::string> out;
    for (const FastaRecord& r : ReadFasta(TestDataPath(file)))
        if (out.size() < count)
            out.push_back(r.sequence);
    return out;
}

std::vector<FamilyCase> Families() {
    std::vector<FamilyCase> cases{
        {"Globins4Gonnet", FirstSequences("globins4.fasta", 4)},
        {"Globins4Blosum", FirstSequences("globins4.fasta", 4), "blosum"},
        {"Fn3Pam", FirstSequences("fn3.fasta", 12), "pam"},
        {"Globins45Id", FirstSequences("globins45.fa", 16), "id"},
        {"ShortProteins", {"MKVLAAGIVGLLLAQPAMAHHHW", "MKVLSAGIVGLLYYYYLLSQPAMAHHW", "WWWW", "CCCCCC"}, "blosum"},
        {"DnaIub",
         {"ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGT", "ACGTTGCAGGGCTTAACCGATCGTTCGGATCCAGT", "ACGTNRYACGTAAGCTTGCA",
          "ACGTACGT", "ACGT--ACGT"}},
        {"DnaSimple",
         {"ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGT", "TTACGTTGCAGGGCTTAACCGATCGTTCGGATCCAGTAA"},
         "gonnet",
         "simple"},
    };
    // 50 seeded random families: protein and DNA, a few sizes, lengths and divergences.
    const int lengths[] = {12, 40, 97, 180, 300, 420};
    const char* matrices[] = {"blosum", "gonnet", "pam", "id"};
    for (unsigned seed = 1; seed <= 50; ++seed) {
        const bool dna = seed % 5 == 0;
        const int length = lengths[seed % 6];
        const double change = 0.1 + 0.15 * static_cast<double>(seed % 4);
        FamilyCase c{"Random" + std::to_string(seed),
                     RandomFamily(seed, 3 + static_cast<int>(seed % 4), length, change, dna), matrices[seed % 4],
                     seed % 10 == 0 ? "simple" : "iub"};
        cases.push_back(c);
    }
    return cases;
}

class PairwiseSimdTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(PairwiseSimdTest, EveryWidthGivesTheWideResult) {
    const FamilyCase& c = GetParam();
    const RunResult wide = RunWith(c, 0);
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        const RunResult narrow = RunWith(c, lanes);
        EXPECT_EQ(narrow.distances, wide.distances) << lanes << " lanes";
        EXPECT_EQ(narrow.lastDisplacements, wide.lastDisplacements) << lanes << " lanes";
        EXPECT_EQ(narrow.lastScore, wide.lastScore) << lanes << " lanes";
        EXPECT_EQ(narrow.output, wide.output) << lanes << " lanes";
        EXPECT_EQ(narrow.outputIndex, wide.outputIndex) << lanes << " lanes";
    }
}

// Pairs handed out over threads and the group steps' pieces run as tasks give the serial result.
TEST_P(PairwiseSimdTest, EveryThreadCountGivesTheSerialResult) {
    const FamilyCase& c = GetParam();
    const int saved = ParallelThreadCount();
    SetParallelThreads(1);
    const RunResult serial = RunWith(c, -1);
    for (int threads : {3, 8}) {
        SetParallelThreads(threads);
        const RunResult parallel = RunWith(c, -1);
        EXPECT_EQ(parallel.distances, serial.distances) << threads << " threads";
        EXPECT_EQ(parallel.lastDisplacements, serial.lastDisplacements) << threads << " threads";
        EXPECT_EQ(parallel.lastScore, serial.lastScore) << threads << " threads";
        EXPECT_EQ(parallel.output, serial.output) << threads << " threads";
        EXPECT_EQ(parallel.outputIndex, serial.outputIndex) << threads << " threads";
    }
    SetParallelThreads(saved);
}

TEST_P(PairwiseSimdTest, EveryPairMatchesUnderTheProteinAndDnaCosts) {
    const FamilyCase& c = GetParam();
    ComparePairs(c, 3300, 10);
    ComparePairs(c, 3000, 666);
}

INSTANTIATE_TEST_SUITE_P(Pairwise, PairwiseSimdTest, ::testing::ValuesIn(Families()),
                         [](const auto& info) { return info.param.name; });

TEST(PairwiseSimd, ThisMachineHasTheBaselineWidth) {
#if defined(__x86_64__)
    const auto lanes = PairAligner::AvailableSimdLanes();
    EXPECT_NE(std::find(lanes.begin(), lanes.end(), 8), lanes.end());
#endif
}

// Scores past 16 bits: the passes run again in the wide rows and give their result.
struct OverflowCase {
    const char* name;
    std::vector<std::string> sequences;
    std::string matrix;
};

class PairwiseOverflowTest : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(PairwiseOverflowTest, FallsBackToTheWideRows) {
    const OverflowCase& o = GetParam();
    const FamilyCase c{o.name, o.sequences, o.matrix};
    if (PairAligner::AvailableSimdLanes().empty())
        GTEST_SKIP() << "no 16-bit rows on this machine";
    EXPECT_GT(ComparePairs(c, 3300, 10), 0);
    const RunResult wide = RunWith(c, 0);
    const RunResult narrow = RunWith(c, -1);
    EXPECT_EQ(narrow.distances, wide.distances);
    EXPECT_EQ(narrow.lastDisplacements, wide.lastDisplacements);
    EXPECT_EQ(narrow.lastScore, wide.lastScore);
    EXPECT_EQ(narrow.output, wide.output);
}

std::string Tryptophans(int count) {
    return std::string(static_cast<std::size_t>(count), 'W');
}

INSTANTIATE_TEST_SUITE_P(
    Pairwise, PairwiseOverflowTest,
    ::testing::Values(
        // 600 identical residues score far past 65535: all three passes run wide.
        OverflowCase{
            "LongIdentical", {RandomFamily(7, 1, 600, 0, false)[0], RandomFamily(7, 1, 600, 0, false)[0]}, "blosum"},
        // Between 32767 and 65535: the forward pass fits, the reverse pass and the halves do not.
        OverflowCase{"TryptophanRuns", {Tryptophans(24) + "ACDEF" + Tryptophans(3), Tryptophans(25)}, "blosum"},
        OverflowCase{"MixedFamily",
                     {RandomFamily(9, 1, 500, 0.02, false)[0], RandomFamily(9, 1, 500, 0.02, false)[0],
                      RandomFamily(11, 1, 80, 0.3, false)[0]},
                     "gonnet"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
