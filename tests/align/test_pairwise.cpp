// Pairwise stage: gap costs, the three passes against Biopython's PairwiseAligner, identities,
// distances, displacement recording, and parallel runs equal to serial ones.
#include "AlignTestSupport.h"
#include "engine/ToolSupport.h"
#include "ParallelTeam.h"

#include <gtest/gtest.h>

namespace {

std::string Repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// ---- Gap costs of a pair (the built-in pairwise values; L = 100) ----

struct GapCase {
    const char* name;
    std::string family;
    bool nucleotide;
    DpScore open;
    DpScore extend;
};

class PairGapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(PairGapTest, BuiltInValues) {
    const GapCase& c = GetParam();
    CAlignEngine engine;
    const std::string a = c.nucleotide ? Repeat("ACGT", 25) : Repeat("MKVLAWGHEP", 10);
    FillEngine(engine, {a, a}, c.family, c.family);
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    EXPECT_EQ(engine.m_pairGapOpenScore, c.open);
    EXPECT_EQ(engine.m_pairGapExtendScore, c.extend);
}

// Values as given with the built-in defaults (100 x 6.66f is 666 in single precision).
INSTANTIATE_TEST_SUITE_P(
    Pairwise, PairGapTest,
    ::testing::Values(GapCase{"Iub", "iub", true, 3000, 666}, GapCase{"Simple", "simple", true, 2000, 500},
                      GapCase{"Blosum", "blosum", false, 3300, 10}, GapCase{"Pam", "pam", false, 4147, 10},
                      GapCase{"Gonnet", "gonnet", false, 2395, 1}, GapCase{"Id", "id", false, 2921, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Scores against Biopython ----

struct ReferenceCase {
    const char* name;
    std::string family;
    std::string seq1, seq2;
    long local;  // Biopython local score, matrix x 100, open -(g + h), extend -h
    long global; // Biopython global score of the local stretch, end gaps k x h
};

std::vector<FastaRecord> Globins() {
    return ReadFasta(TestDataPath("globins4.fasta"));
}
std::vector<FastaRecord> Fn3() {
    return ReadFasta(TestDataPath("fn3.fasta"));
}

class ReferenceScoreTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceScoreTest, PassesMatchLocalAndGlobalModes) {
    const ReferenceCase& c = GetParam();
    CAlignEngine engine;
    FillEngine(engine, {c.seq1, c.seq2}, c.family, c.family);
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    const DpScore divideAndConquer = engine.m_pairBestScore;
    const int start1 = engine.m_pairStart1, start2 = engine.m_pairStart2;
    const int end1 = engine.m_pairEnd1, end2 = engine.m_pairEnd2;
    engine.ForwardPass(engine.m_rows[1], engine.m_rows[2], engine.m_lengths[1], engine.m_lengths[2]);
    const DpScore local = engine.m_pairBestScore;

    // The numbers Biopython gave when this test was written.
    EXPECT_EQ(local, c.local);
    EXPECT_EQ(divideAndConquer, c.global);
    // The best local alignment lies wholly inside the stretch, so its global score is the same.
    EXPECT_EQ(divideAndConquer, local);

    const std::string stretch1 = c.seq1.substr(start1 - 1, end1 - start1 + 1);
    const std::string stretch2 = c.seq2.substr(start2 - 1, end2 - start2 + 1);
    const std::string g = std::to_string(engine.m_pairGapOpenScore), h = std::to_string(engine.m_pairGapExtendScore);
    const std::string script = TestDataPath("pairwise_reference.py");
    TARVELLE_NEED_PYTHON_MODULE("Bio.Align");
    const std::string bioLocal = RunPython(script, {"local", c.family, c.seq1, c.seq2, g, h});
    const std::string bioGlobal = RunPython(script, {"global", c.family, stretch1, stretch2, g, h});
    ASSERT_FALSE(bioLocal.empty() || bioGlobal.empty());
    EXPECT_EQ(std::stol(bioLocal), local);
    EXPECT_EQ(std::stol(bioGlobal), divideAndConquer);
}

INSTANTIATE_TEST_SUITE_P(
    Pairwise, ReferenceScoreTest,
    ::testing::Values(
        ReferenceCase{"GlobinsBlosum", "blosum", Globins()[0].sequence, Globins()[1].sequence, 35564, 35564},
        ReferenceCase{"GlobinsGonnet", "gonnet", Globins()[0].sequence, Globins()[2].sequence, 13661, 13661},
        ReferenceCase{"GlobinsIdentity", "id", Globins()[1].sequence, Globins()[3].sequence, 37853, 37853},
        ReferenceCase{"Fn3Gonnet", "gonnet", Fn3()[0].sequence, Fn3()[1].sequence, 8722, 8722},
        ReferenceCase{"Fn3Blosum", "blosum", Fn3()[2].sequence, Fn3()[5].sequence, 4800, 4800},
        ReferenceCase{"ShortProteinWithInsertion", "blosum", "MKVLAAGIVGLLLAQPAMAHHHW", "MKVLSAGIVGLLYYYYLLSQPAMAHHW",
                      9482, 9482},
        ReferenceCase{"DnaIub", "iub", "ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGT", "ACGTTGCAGGGCTTAACCGATCGTTCGGATCCAGT",
                      28934, 28934},
        ReferenceCase{"DnaSimple", "simple", "ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGT",
                      "TTACGTTGCAGGGCTTAACCGATCGTTCGGATCCAGTAA", 31000, 31000},
        ReferenceCase{"DnaAmbiguityIub", "iub", "ACGTNRYACGTAAGCTTGCA", "ACGTAGCACGTAAGCTAGCA", 18100, 18100}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Identities and distances (worked out by hand) ----

struct IdentityCase {
    const char* name;
    std::string family;
    std::string seq1, seq2;
    float identity;
};

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityTest, PercentIdentityAndDistance) {
    const IdentityCase& c = GetParam();
    CAlignEngine engine;
    FillEngine(engine, {c.seq1, c.seq2}, c.family, c.family);
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    EXPECT_FLOAT_EQ(engine.m_pairIdentity, c.identity);
    const double distance = static_cast<double>((100.0f - c.identity) / 100.0f);
    EXPECT_EQ(engine.m_distances[1][2], distance);
    EXPECT_EQ(engine.m_distances[2][1], distance);
    EXPECT_EQ(engine.m_distances[1][1], 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Pairwise, IdentityTest,
    ::testing::Values(IdentityCase{"IdenticalProteins", "blosum", "MKVLAAGIVGLLLAQPAMAHHW", "MKVLAAGIVGLLLAQPAMAHHW",
                                   100.0f},
                      // DNA may hold an empty sequence; nothing in common gives identity 0 and distance 1.
                      IdentityCase{"EmptyDna", "iub", "ACGTACGTAC", "", 0.0f},
                      // Under the identity table W and C score 0: no positive cell, start and end (0, 0), count 1 of 4.
                      IdentityCase{"NoPositivePair", "id", "WWWW", "CCCCCC", 25.0f},
                      // 40 identical pairs, five residues of sequence 2 set against one gap: count 39 of 40.
                      IdentityCase{"OneGapCostsOneIdentity", "id", "ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQRSTVWY",
                                   "ACDEFGHIKLMNPQRSTVWYWWWWWACDEFGHIKLMNPQRSTVWY", 97.5f},
                      // Input gaps are no residues (8 against 8), and crossing them costs a gap of 2, 3000 + 2 x 666,
                      // more than the 4 matches (4000) it would add: the local alignment holds one ACGT, 4 of 8.
                      IdentityCase{"InputGapsNotCounted", "iub", "ACGTACGT", "ACGT--ACGT", 50.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pairwise, NoPositivePairLeavesCellsAtZero) {
    CAlignEngine engine;
    FillEngine(engine, {"WWWW", "CCCCCC"}, "id");
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    EXPECT_EQ(engine.m_pairEnd1, 0);
    EXPECT_EQ(engine.m_pairEnd2, 0);
    EXPECT_EQ(engine.m_pairStart1, 0);
    EXPECT_EQ(engine.m_pairStart2, 0);
}

TEST(Pairwise, DisplacementRecording) {
    PairAligner aligner;
    aligner.ClearDisplacements();
    aligner.RecordMatch();
    aligner.RecordDeletion(3);
    aligner.RecordDeletion(2); // deletions in a row merge
    EXPECT_EQ(aligner.displacements, (std::vector<int>{0, 0, -5}));
    aligner.RecordInsertion(3); // an insertion after a deletion goes before it
    EXPECT_EQ(aligner.displacements, (std::vector<int>{0, 0, 3, -5}));
    EXPECT_EQ(aligner.lastDisplacement, -5);
    aligner.RecordDeletion(1);
    EXPECT_EQ(aligner.displacements, (std::vector<int>{0, 0, 3, -6}));
    aligner.RecordMatch();
    aligner.RecordInsertion(2);
    aligner.RecordInsertion(4); // two insertions stay two entries
    EXPECT_EQ(aligner.displacements, (std::vector<int>{0, 0, 3, -6, 0, 2, 4}));
}

std::vector<std::string> Sequences(const std::vector<FastaRecord>& records, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count && i < records.size(); ++i)
        out.push_back(records[i].sequence);
    return out;
}

TEST(Pairwise, DistanceMatrixIsSymmetricWithZeroDiagonal) {
    CAlignEngine engine;
    FillEngine(engine, Sequences(ReadFasta(TestDataPath("fn3.fasta")), 8), "gonnet");
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(engine.m_distances[i][i], 0.0);
        for (int j = 1; j <= 8; ++j) {
            EXPECT_EQ(engine.m_distances[i][j], engine.m_distances[j][i]);
            EXPECT_GE(engine.m_distances[i][j], 0.0);
            EXPECT_LE(engine.m_distances[i][j], 1.0);
        }
    }
}

class ThreadCount {
public:
    explicit ThreadCount(int n) : m_saved(ParallelThreadCount()) { SetParallelThreads(n); }
    ~ThreadCount() { SetParallelThreads(m_saved); }

private:
    int m_saved;
};

std::vector<std::vector<double>> Distances(const std::vector<std::string>& sequences, int threads,
                                           const std::string& family) {
    ThreadCount count(threads);
    CAlignEngine engine;
    FillEngine(engine, sequences, family, family);
    EXPECT_EQ(RunPairwiseStage(engine), 1);
    return engine.m_distances;
}

TEST(Pairwise, ParallelPairsEqualSerial) {
    const auto sequences = Sequences(ReadFasta(TestDataPath("globins45.fa")), 14);
    EXPECT_EQ(Distances(sequences, 1, "blosum"), Distances(sequences, 4, "blosum"));
}

TEST(Pairwise, ParallelHalvesEqualSerial) {
    // One long pair: the two halves of each divide-and-conquer step run as two sections.
    std::string a, b;
    unsigned state = 12345;
    const std::string bases = "ACGT";
    for (int i = 0; i < 1500; ++i) {
        state = state * 1103515245u + 12345u;
        const char c = bases[(state >> 16) & 3];
        a += c;
        if (((state >> 8) & 31) != 0)
            b += ((state >> 4) & 15) == 0 ? bases[(state >> 20) & 3] : c;
    }
    CAlignEngine serial, parallel;
    {
        ThreadCount one(1);
        FillEngine(serial, {a, b}, "id", "iub");
        ASSERT_EQ(RunPairwiseStage(serial), 1);
    }
    {
        ThreadCount four(4);
        FillEngine(parallel, {a, b}, "id", "iub");
        ASSERT_EQ(RunPairwiseStage(parallel), 1);
    }
    EXPECT_EQ(serial.m_displacements, parallel.m_displacements);
    EXPECT_EQ(serial.m_pairBestScore, parallel.m_pairBestScore);
    EXPECT_EQ(serial.m_distances, parallel.m_distances);
}

TEST(Pairwise, ProgressAndStageTexts) {
    ThreadCount one(1);
    auto progress = std::make_shared<AlignProgress>();
    CAlignEngine engine;
    engine.AttachProgress(progress);
    FillEngine(engine, {"MKVLAAG", "MKVLSAG", "MRVLAAG"}, "blosum");
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    EXPECT_EQ(progress->statusText.Get(), u"Myers and Miller alignment");
    EXPECT_EQ(progress->counter.load(), 98);

    // A forward pass ends at 100 even for sequences far shorter than 100 residues.
    engine.ForwardPass(engine.m_rows[1], engine.m_rows[2], 7, 7);
    EXPECT_EQ(progress->counter.load(), 100);
    engine.ReversePass(engine.m_rows[1], engine.m_rows[2]);
    EXPECT_GE(progress->counter.load(), 0);
    EXPECT_LE(progress->counter.load(), 100);
}

} // namespace
