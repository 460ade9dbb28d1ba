// Whole runs on real protein families: every row gives back its input, and the alignment agrees with the
// curated reference by the sum-of-pairs measure at least as well as when the floor was measured.
#include "AlignTestSupport.h"
#include "ParallelTeam.h"

#include <gtest/gtest.h>

namespace {

struct FamilyCase {
    const char* name;
    const char* input;
    const char* reference;
    std::string proteinMatrix;
    double floor; // sum-of-pairs score measured once, less a small margin
};

class FamilyTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyTest, RowsGiveBackTheInputAndMatchTheReference) {
    const FamilyCase& c = GetParam();
    const auto input = ReadFasta(TestDataPath(c.input));
    const auto reference = ReadFasta(TestDataPath(c.reference));
    ASSERT_FALSE(input.empty());
    ASSERT_EQ(input.size(), reference.size());
    std::vector<std::string> sequences;
    for (const auto& record : input)
        sequences.push_back(record.sequence);

    auto progress = std::make_shared<AlignProgress>();
    CAlignEngine engine;
    engine.AttachProgress(progress);
    FillEngine(engine, sequences, c.proteinMatrix);
    // The gap options as the alignment document sets them by default.
    engine.m_dnaGapOpen = engine.m_proteinGapOpen = 10.0f;
    engine.m_dnaGapExtend = engine.m_proteinGapExtend = 0.1f;
    ASSERT_TRUE(engine.Run());
    const std::size_t n = sequences.size();
    ASSERT_EQ(engine.m_output.size(), n + 1);
    ASSERT_EQ(engine.m_outputIndex.size(), n);
    EXPECT_EQ(progress->counter.load(), 100);
    EXPECT_EQ(progress->statusText.Get().rfind(u"Multiple alignment: Aligning group ", 0), 0u);

    // Rows in input order, to set beside the reference.
    std::vector<std::string> rows(n);
    std::vector<bool> seen(n, false);
    for (std::size_t r = 0; r < n; ++r) {
        EXPECT_EQ(engine.m_output[r].size(), engine.m_output[0].size());
        const int s = engine.m_outputIndex[r];
        ASSERT_GE(s, 1);
        ASSERT_LE(s, static_cast<int>(n));
        EXPECT_FALSE(seen[s - 1]) << "sequence " << s << " twice";
        seen[s - 1] = true;
        rows[s - 1] = engine.m_output[r];
        EXPECT_EQ(Ungapped(rows[s - 1]), sequences[s - 1]) << input[s - 1].name;
    }
    std::vector<std::string> referenceRows;
    for (std::size_t s = 0; s < n; ++s) {
        ASSERT_EQ(reference[s].name, input[s].name);
        referenceRows.push_back(reference[s].sequence);
    }
    const double score = SumOfPairsScore(rows, referenceRows);
    std::cout << c.name << ": sum-of-pairs score against the reference " << score << "\n";
    EXPECT_GE(score, c.floor);
}

// Measured once: globins4 0.9746 (gonnet) and 0.9927 (blosum), fn3 0.7481 (gonnet) and 0.7498 (blosum);
// a drop is a fault. (muscle -align scores 0.956 and 0.821, mafft --auto 0.978 and 0.801.)
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, FamilyTest,
    ::testing::Values(FamilyCase{"Globins4", "globins4.fasta", "globins4.ref.fasta", "gonnet", 0.97},
                      FamilyCase{"Globins4Blosum", "globins4.fasta", "globins4.ref.fasta", "blosum", 0.99},
                      FamilyCase{"Fn3", "fn3.fasta", "fn3.ref.fasta", "gonnet", 0.74},
                      FamilyCase{"Fn3Blosum", "fn3.fasta", "fn3.ref.fasta", "blosum", 0.745}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EndToEnd, ParallelRunEqualsSerial) {
    std::vector<std::string> sequences;
    for (const auto& record : ReadFasta(TestDataPath("globins45.fa")))
        sequences.push_back(record.sequence);
    sequences.resize(20);
    const int saved = ParallelThreadCount();
    std::vector<std::vector<std::string>> outputs;
    std::vector<std::vector<int>> indexes;
    for (int threads : {1, 4}) {
        SetParallelThreads(threads);
        CAlignEngine engine;
        FillEngine(engine, sequences, "gonnet");
        ASSERT_TRUE(engine.Run());
        outputs.push_back(engine.m_output);
        indexes.push_back(engine.m_outputIndex);
    }
    SetParallelThreads(saved);
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(indexes[0], indexes[1]);
}

} // namespace
