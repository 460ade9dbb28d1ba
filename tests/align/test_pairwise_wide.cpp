// Pairwise stage with gap costs too large for 32-bit rows: the passes fall back to 64 bits and give the
// alignment the costs call for. Expected values worked out by hand.
#include "AlignTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Under the identity table a match scores 1000 and a mismatch 0. seq2 has a W inserted after ACDEF.
constexpr const char* kSeq1 = "ACDEFGHIKL";
constexpr const char* kSeq2 = "ACDEFWGHIKL";

TEST(PairwiseWide, HugeGapOpeningKeepsTheAlignmentUngapped) {
    CAlignEngine engine;
    FillEngine(engine, {kSeq1, kSeq2}, "id");
    // Opening: (ln 10 + 1e8) x 200, about 2e10, past what 32 bits hold.
    engine.m_proteinPairGapOpen = 1e8f;
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    ASSERT_GT(engine.m_pairGapOpenScore, DpScore{1} << 31);
    // No gap pays: ACDEF and GHIKL each score 5000 ungapped; the first in row order ends at (5, 5).
    EXPECT_EQ(engine.m_pairBestScore, 5000);
    EXPECT_EQ(engine.m_pairStart1, 1);
    EXPECT_EQ(engine.m_pairStart2, 1);
    EXPECT_EQ(engine.m_pairEnd1, 5);
    EXPECT_EQ(engine.m_pairEnd2, 5);
    // 5 identities of the shorter 10 residues.
    EXPECT_FLOAT_EQ(engine.m_pairIdentity, 50.0f);
    EXPECT_EQ(engine.m_distances[1][2], static_cast<double>(0.5f));
}

TEST(PairwiseWide, OrdinaryGapOpeningBridgesTheInsertion) {
    CAlignEngine engine;
    FillEngine(engine, {kSeq1, kSeq2}, "id");
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    // 10 matches less one gap of 1 beat either half: all of both sequences, 10 - 1 identities of 10.
    EXPECT_EQ(engine.m_pairStart1, 1);
    EXPECT_EQ(engine.m_pairEnd1, 10);
    EXPECT_EQ(engine.m_pairEnd2, 11);
    EXPECT_FLOAT_EQ(engine.m_pairIdentity, 90.0f);
}

} // namespace
