// Progressive stage: small runs, the late additions (which must always end), the group table choice and
// the length factor of the gap values.
#include "AlignTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>

namespace {

struct RunResult {
    bool ok = false;
    std::vector<std::string> output;
    std::vector<int> index;
    std::vector<int> weights;
};

RunResult RunEngine(CAlignEngine& engine) {
    RunResult result;
    result.ok = engine.Run();
    result.output = engine.m_output;
    result.index = engine.m_outputIndex;
    result.weights = engine.m_sequenceWeights;
    return result;
}

// A run that has not ended within the limit has hung: nothing can stop it, so the test binary ends.
RunResult RunWithTimeLimit(const std::vector<std::string>& sequences, const std::string& proteinMatrix = "gonnet",
                           int cutoff = 40) {
    // The engine is shared with the task so it outlives this frame. The timeout branch must not
    // return: a future from std::async blocks in its destructor until the task ends, so returning
    // while the run hangs would hang the test too.
    auto engine = std::make_shared<CAlignEngine>();
    FillEngine(*engine, sequences, proteinMatrix);
    engine->m_divergenceCutoff = cutoff;
    auto future = std::async(std::launch::async, [engine] { return RunEngine(*engine); });
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::cerr << "the alignment run did not end within 20 s\n";
        // std::_Exit ends the process at once, without destructors or atexit handlers, so neither
        // the running thread nor the blocking future can hold the binary open.
        std::_Exit(1);
    }
    return future.get();
}

// Expects one row per input sequence plus a trailing mark row, every row as long as the mark row.
// Each row must give back, once its gaps are removed, the input that index names; index is
// 1-based, hence the minus one.
void ExpectRowsGiveBackInput(const RunResult& r, const std::vector<std::string>& sequences) {
    ASSERT_EQ(r.output.size(), sequences.size() + 1);
    for (std::size_t row = 0; row < sequences.size(); ++row) {
        EXPECT_EQ(r.output[row].size(), r.output.back().size());
        EXPECT_EQ(Ungapped(r.output[row]), sequences[r.index[row] - 1]);
    }
}

struct EndingCase {
    const char* name;
    std::vector<std::string> sequences;
    bool ok;
};

// Each case names its sequences and whether Run should succeed. A failed run must leave no output
// rows at all.
class RunEndsTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(RunEndsTest, WithinTheTimeLimit) {
    const EndingCase& c = GetParam();
    const RunResult r = RunWithTimeLimit(c.sequences);
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok)
        ExpectRowsGiveBackInput(r, c.sequences);
    else
        EXPECT_TRUE(r.output.empty());
}

// The two empty-sequence cases expect opposite outcomes: alongside DNA the run succeeds, alongside
// protein it fails. The name lambda turns each case's name into the test name, so names must be
// unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Progressive, RunEndsTest,
    ::testing::Values(EndingCase{"OneSequence", {"MKVLAAGIVGLLLAQ"}, true},
                      // Under 1 % identity: no similarity above 0, so nobody can be picked by similarity.
                      EndingCase{"TwoUnrelated", {std::string(200, 'W'), std::string(150, 'P')}, true},
                      EndingCase{
                          "FourUnrelated",
                          {std::string(120, 'W'), std::string(130, 'P'), std::string(110, 'C'), std::string(140, 'H')},
                          true},
                      EndingCase{"EmptyDnaWithAnother", {"ACGTACGTTAGC", ""}, true},
                      EndingCase{"EmptyProteinWithAnother", {"MKVLAAGIVG", ""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A single sequence comes back unchanged, with an all-'*' mark row and index {1}.
TEST(Progressive, OneSequenceIsItsOwnAlignment) {
    const RunResult r = RunWithTimeLimit({"MKVLAAGIVG"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.output, (std::vector<std::string>{"MKVLAAGIVG", "**********"}));
    EXPECT_EQ(r.index, (std::vector<int>{1}));
}

TEST(Progressive, TwoSequencesMakeThreeRows) {
    const std::vector<std::string> sequences{"MKVLAAGIVGLLLAQPAMA", "MKVLSAGIVALLLSQPAMA"};
    const RunResult r = RunWithTimeLimit(sequences);
    ASSERT_TRUE(r.ok);
    ExpectRowsGiveBackInput(r, sequences);
    EXPECT_EQ(r.output[0], sequences[0]); // no gaps needed
    // A/S in STA ':'; G/A only in the weak SAG '.'.
    EXPECT_EQ(r.output[2], "****:****.***:*****");
    // Two sequences share the weight equally, 50 each.
    EXPECT_EQ(r.weights, (std::vector<int>{50, 50}));
}

TEST(Progressive, ThreeSequencesWorkInInputOrder) {
    CAlignEngine engine;
    // Three sequences need two joins, so two alignment sets. Each set is indexed by sequence
    // number with slot 0 unused: 1 and 2 name the two groups, 0 leaves a sequence out. Set 1 joins
    // sequences 1 and 2; set 2 joins both of them with 3.
    engine.CreateAlignmentSets(3);
    ASSERT_EQ(engine.m_alignmentSetCount, 2);
    EXPECT_EQ(engine.m_alignmentSets[1], (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(engine.m_alignmentSets[2], (std::vector<int>{0, 1, 1, 2}));
    engine.CalcSequenceWeights(3, engine.m_sequenceWeights);
    // Equal weights of 100 / 3, truncated to 33.
    EXPECT_EQ(engine.m_sequenceWeights, (std::vector<int>{33, 33, 33}));
}

TEST(Progressive, EveryoneDelayedStillJoinsOnce) {
    // A cutoff of 100 delays every sequence: all join as late additions, the closest first.
    std::vector<std::string> sequences;
    for (const auto& record : ReadFasta(TestDataPath("globins4.fasta")))
        sequences.push_back(record.sequence);
    const RunResult r = RunWithTimeLimit(sequences, "gonnet", 100);
    ASSERT_TRUE(r.ok);
    ExpectRowsGiveBackInput(r, sequences);
    // The sorted index must be exactly 1 to 4, so no sequence is dropped or added twice.
    std::vector<int> sorted = r.index;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Progressive, RowsComeInJoiningOrder) {
    std::vector<std::string> sequences;
    for (const auto& record : ReadFasta(TestDataPath("globins4.fasta")))
        sequences.push_back(record.sequence);
    CAlignEngine engine;
    FillEngine(engine, sequences, "gonnet");
    // With this flag at 0, the expected index is the input order 1, 2, 3, 4.
    engine.m_outputInAlignmentOrder = 0;
    ASSERT_TRUE(engine.Run());
    EXPECT_EQ(engine.m_outputIndex, (std::vector<int>{1, 2, 3, 4}));
}

// One case per group table choice: protein family, whether the tree carries distances, the
// similarity percent p, and the table, scale and factor SelectGroupTable must return.
struct TableCase {
    const char* name;
    std::string family;
    bool distances;
    double p;
    MatrixTable table;
    int scale;
    float factor;
};

class GroupTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(GroupTableTest, ByFamilyAndSimilarity) {
    const TableCase& c = GetParam();
    CAlignEngine engine;
    engine.m_proteinMatrix = c.family;
    engine.m_treeHasDistances = c.distances;
    MatrixTable table;
    int scale = 0;
    float factor = 0.0f;
    ASSERT_TRUE(engine.SelectGroupTable(table, scale, factor, c.p));
    // Compares what data() gives for the two tables, not their entries.
    EXPECT_EQ(table.data(), c.table.data());
    EXPECT_EQ(scale, c.scale);
    EXPECT_FLOAT_EQ(factor, c.factor);
}

// BlosumForty's factor works out to (1.333 - 0.4) x 0.5, about 0.467. Blosum and gonnet with
// distances change table as p falls; without distances, blosum gives Blosum40 at 90 and gonnet
// gives Gonnet120 at 10.
INSTANTIATE_TEST_SUITE_P(
    Progressive, GroupTableTest,
    ::testing::Values(TableCase{"BlosumSeventy", "blosum", true, 70.0, Blosum62Matrix, 100, 0.5f},
                      TableCase{"BlosumNinety", "blosum", true, 90.0, Blosum80Matrix, 100, 0.5f},
                      TableCase{"BlosumForty", "blosum", true, 40.0, Blosum45Matrix, 100,
                                static_cast<float>((40.0 / 30.0 - 0.4000000059604645) * 0.5)},
                      TableCase{"BlosumLow", "blosum", true, 5.0, Blosum30Matrix, 100, 0.225f},
                      TableCase{"BlosumWithoutDistances", "blosum", false, 90.0, Blosum40Matrix, 100, 0.75f},
                      TableCase{"PamFifty", "pam", true, 50.0, Pam120Matrix, 100, 0.75f},
                      TableCase{"GonnetFifty", "gonnet", true, 50.0, Gonnet80Matrix, 10, 0.75f},
                      TableCase{"GonnetTen", "gonnet", true, 10.0, Gonnet350Matrix, 10, 0.375f},
                      TableCase{"GonnetWithoutDistances", "gonnet", false, 10.0, Gonnet120Matrix, 10, 0.75f},
                      TableCase{"Identity", "id", true, 99.0, IdentityMatrix, 100, 0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Progressive, ShorterGroupPaysMoreForGaps) {
    // Longest rows of 100 and 50 residues: x = 1 + ln 2 = 1.69, rounded to 2.
    std::string longer, shorter;
    for (int i = 0; i < 100; ++i)
        longer += "ACDEFGHIKLMNPQRSTVWY"[i % 20];
    // The shorter sequence is 50 residues of the longer one, starting at offset 25, so the gapless
    // case is possible.
    shorter = longer.substr(25, 50);
    CAlignEngine engine;
    FillEngine(engine, {longer, shorter}, "blosum");
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    engine.m_sequenceWeights = {50, 50};
    engine.CalcSimilarities(2);
    // The first vector is indexed by sequence number with slot 0 unused: sequence 1 is in group 1
    // and sequence 2 in group 2.
    ASSERT_GE(engine.AlignProfiles({0, 1, 2}, {0, 1, 1}), 0);
    // Without a tree: Blosum40 (mean mismatch 140) and factor 0.75: 140 x 0.75 x 10 = 1050; 0.05 x 100 = 5.
    EXPECT_EQ(engine.m_gapOpenScore1, 1050);
    // The shorter group's opening is twice the longer one's, 1050 x 2, which is the rounded factor
    // 2.
    EXPECT_EQ(engine.m_gapOpenScore2, 2100);
    EXPECT_EQ(engine.m_gapExtendScore1, 5);
    EXPECT_EQ(engine.m_gapExtendScore2, 150);
    EXPECT_FALSE(engine.m_groupsSwapped);
    // Once aligned, both rows have the same length.
    EXPECT_EQ(engine.m_lengths[1], engine.m_lengths[2]);
}

TEST(Progressive, LargerSecondGroupIsSwappedAndRowsGoHome) {
    CAlignEngine engine;
    const std::vector<std::string> sequences{"MKVLAAGIVG", "MKVLSAGIVG", "MRVLAAGLVG"};
    FillEngine(engine, sequences, "blosum");
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    engine.m_sequenceWeights = {33, 33, 33};
    engine.CalcSimilarities(3);
    ASSERT_GE(engine.AlignProfiles({0, 0, 1, 2}, {0, 1, 1, 1}), 0); // {2} with {3}
    // Sequence 1 alone against the two-sequence group: the second group is the larger, so the
    // engine swaps the groups.
    ASSERT_GE(engine.AlignProfiles({0, 1, 2, 2}, {0, 1, 1, 1}), 0); // {1} with {2, 3}: swapped
    EXPECT_TRUE(engine.m_groupsSwapped);
    // For each sequence, keeps the codes up to 23 in positions 1 to m_lengths[s], which drops gap
    // and end codes, and maps them back to letters. The result must equal that sequence's input,
    // proving each row went back to its own slot after the swap.
    for (int s = 1; s <= 3; ++s) {
        std::string letters;
        for (int p = 1; p <= engine.m_lengths[s]; ++p) {
            const int code = static_cast<unsigned char>(engine.m_rows[s][p]);
            if (code <= 23)
                letters += ResidueCodes[code];
        }
        EXPECT_EQ(letters, sequences[s - 1]);
    }
}

TEST(Progressive, NucleotideRun) {
    const std::vector<std::string> sequences{
        "ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGT", "ACGTTGCAGGGCTTAACCGATCGTTCGGATCCAGT",
        "ACGTTGCAAGGCTAACCGGATCGATCGGATCAGT", "TTGCAAGGCTTAACCGGATCGATCGG", "ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGTACGT"};
    for (const std::string family : {"iub", "simple"}) {
        CAlignEngine engine;
        FillEngine(engine, sequences, "gonnet", family);
        ASSERT_TRUE(engine.Run()) << family;
        // Weights stay empty because ExpectRowsGiveBackInput reads only output and index.
        RunResult r{true, engine.m_output, engine.m_outputIndex, {}};
        ExpectRowsGiveBackInput(r, sequences);
        // Under both nucleotide families the mark row holds only '*' and ' ', never the ':' or '.'
        // marks seen in protein runs.
        for (char mark : engine.m_output.back())
            EXPECT_TRUE(mark == '*' || mark == ' ');
    }
}

} // namespace
