// Profile alignment: gap coefficients, score and count profiles, the path and the gap insertion.
// Expected values are worked out by hand from the coefficient and profile rules.
#include "AlignTestSupport.h"
#include "engine/Watchdog.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// An engine whose work rows hold the given groups ('-' is the first gap code).
CAlignEngine WithWorkRows(const std::vector<std::string>& rows, bool nucleotide = false) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    engine.m_isNucleotide = nucleotide;
    for (const std::string& text : rows) {
        std::string row;
        for (char c : text)
            row += c == '-' ? static_cast<char>(engine.m_gapCode1) : static_cast<char>(ResidueCodes.find(c));
        row += static_cast<char>(kWorkRowEndCode);
        engine.m_workRows.push_back(row);
        engine.m_workLengths.push_back(static_cast<int>(text.size()));
    }
    return engine;
}

struct Coefficients {
    std::vector<int> gaps;
    CAlignEngine::Profile profile;
};

Coefficients Calc(CAlignEngine& engine, int length, DpScore open, DpScore extend) {
    Coefficients out;
    out.profile.assign(static_cast<std::size_t>(length) + 2, {});
    engine.CalcGapCoefficients(0, static_cast<int>(engine.m_workRows.size()) - 1, out.gaps, out.profile, length, open,
                               extend);
    return out;
}

int Opening(const Coefficients& c, int column) {
    return c.profile[column + 1][CAlignEngine::kGapOpenEntry];
}

TEST(Profile, GapDistanceRaisesOpeningNearGapRuns) {
    // Columns 0-19 residues, 20-24 a gap run in the first row, 25-44 residues. Only the distance marks act.
    CAlignEngine engine = WithWorkRows({std::string(20, 'A') + "-----" + std::string(20, 'A'), std::string(45, 'A')});
    engine.m_noHydrophilicPenalties = true;
    engine.m_noResidueSpecificPenalties = true;
    const Coefficients c = Calc(engine, 45, 1000, 10);
    EXPECT_EQ(Opening(c, 19), 3750); // right before the run: x (7 x 2 / 8 + 2)
    EXPECT_EQ(Opening(c, 13), 2250); // 7 before: 1 x 2 / 8 + 2
    EXPECT_EQ(Opening(c, 12), 1000); // 8 before: unmarked
    EXPECT_EQ(Opening(c, 25), 3750); // right after
    EXPECT_EQ(Opening(c, 32), 2000); // 8 after: 0 x 2 / 8 + 2
    EXPECT_EQ(Opening(c, 33), 1000);
    // In the run: 1000 x (1 of 2 rows without a gap x 0.3); extension halved.
    EXPECT_EQ(Opening(c, 22), 150);
    EXPECT_EQ(c.profile[23][CAlignEngine::kGapExtendEntry], 5);
    EXPECT_EQ(c.gaps[22], 1);
}

TEST(Profile, MarksStayInsideTheProfileWhateverTheDistance) {
    CAlignEngine engine = WithWorkRows({"AA-AA", "AAAAA"});
    engine.m_noHydrophilicPenalties = true;
    engine.m_noResidueSpecificPenalties = true;
    engine.m_gapSeparation = 1000;
    const Coefficients c = Calc(engine, 5, 100, 10);
    EXPECT_EQ(Opening(c, 2), 15);
    // Offsets 1 and 2 from the run: (1000 - k) x 2 / 1000 + 2, just under 4.
    EXPECT_EQ(Opening(c, 1), 399);
    EXPECT_EQ(Opening(c, 3), 399);
}

// The options page takes any run of digits for the distance: the largest costs no more than the profile's
// length for each gap run.
TEST(Profile, TheLargestDistanceMarksAsAnyOther) {
    std::string gapped = "AA-AA";
    for (int run = 0; run < 200; ++run)
        gapped += "AA-";
    CAlignEngine engine = WithWorkRows({gapped, std::string(gapped.size(), 'A')});
    engine.m_noHydrophilicPenalties = true;
    engine.m_noResidueSpecificPenalties = true;
    engine.m_gapSeparation = std::numeric_limits<int>::max();
    Coefficients c;
    {
        // Marks bounded by the profile take milliseconds, also under the sanitizers; a walk over the whole
        // distance for each gap run takes minutes.
        const testtools::Watchdog guard(std::chrono::seconds(10), "marking 200 gap runs");
        c = Calc(engine, static_cast<int>(gapped.size()), 100, 10);
    }
    EXPECT_EQ(Opening(c, 2), 15);
    // The last run's marks reach back over the whole profile: (distance - k) x 2 / distance + 2, just under 4.
    EXPECT_EQ(Opening(c, 1), 399);
    EXPECT_EQ(Opening(c, 3), 399);
}

TEST(Profile, HydrophilicRunsLongerThanThree) {
    // A run of 4 hydrophilic residues (SNDQ) gets the mark; a run of 3 (KER) does not.
    CAlignEngine engine = WithWorkRows({"LSNDQLLKERLL"});
    engine.m_noResidueSpecificPenalties = true;
    engine.m_gapSeparation = 0;
    const Coefficients c = Calc(engine, 12, 1000, 10);
    for (int column : {1, 2, 3, 4})
        EXPECT_EQ(Opening(c, column), 300) << column; // x = m_gapColumnFactor
    for (int column : {7, 8, 9})
        EXPECT_EQ(Opening(c, column), 1000) << column;
}

TEST(Profile, ResidueSpecificFactors) {
    // (200 - value) / 100: A 1.13, G 0.61, I 1.32; a gap or B adds 0 to the column's sum.
    CAlignEngine engine = WithWorkRows({"AGIB", "AGIA"});
    engine.m_noHydrophilicPenalties = true;
    engine.m_gapSeparation = 0;
    const Coefficients c = Calc(engine, 4, 1000, 10);
    EXPECT_EQ(Opening(c, 0), 1130);
    EXPECT_EQ(Opening(c, 1), 610);
    EXPECT_EQ(Opening(c, 2), 1320);
}

TEST(Profile, EndGapsAreNotCountedUnlessSeparated) {
    CAlignEngine engine = WithWorkRows({"--AAAA--", "AAAAAAAA"});
    engine.m_noHydrophilicPenalties = true;
    engine.m_noResidueSpecificPenalties = true;
    EXPECT_EQ(Calc(engine, 8, 100, 10).gaps, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    engine.m_endGapSeparation = true;
    EXPECT_EQ(Calc(engine, 8, 100, 10).gaps, (std::vector<int>{1, 1, 0, 0, 0, 0, 1, 1}));
}

TEST(Profile, FirstAndLastColumnRowsHaveNoCoefficients) {
    CAlignEngine engine = WithWorkRows({"ACDEF"});
    const Coefficients c = Calc(engine, 5, 1000, 10);
    EXPECT_EQ(c.profile[0][CAlignEngine::kGapOpenEntry], 0);
    EXPECT_EQ(c.profile[5][CAlignEngine::kGapOpenEntry], 0); // the last column's row
    EXPECT_EQ(c.profile[5][CAlignEngine::kGapExtendEntry], 0);
    EXPECT_GE(c.profile[1][CAlignEngine::kGapOpenEntry], 1);
}

TEST(Profile, CountProfileOfOneSequence) {
    CAlignEngine engine = WithWorkRows({"AC-W"});
    CAlignEngine::Profile profile(6);
    engine.BuildCountProfile(profile, {37}, 4, 0, 0);
    for (int column = 0; column < 4; ++column)
        for (int code = 0; code < 32; ++code) {
            const int expected = code == static_cast<unsigned char>(engine.m_workRows[0][column]) ? 10 : 0;
            EXPECT_EQ(profile[column + 1][code], expected) << column << " " << code;
        }
}

// Each row counts by its own weight, also for the second group, whose rows follow the first group's.
TEST(Profile, RowsCountByTheirWeights) {
    CAlignEngine engine = WithWorkRows({"W", "A", "C"});
    engine.ExpandMatrix(Blosum62Matrix, engine.m_proteinXref, engine.m_scoreMatrix, false, 100);
    const std::vector<int> weights{50, 3, 1};
    CAlignEngine::Profile counts(3);
    engine.BuildCountProfile(counts, weights, 1, 1, 2);
    EXPECT_EQ(counts[1][0], 7);                      // A: 3 x 10 / 4 = 7.5
    EXPECT_EQ(counts[1][ResidueCodes.find('C')], 2); // C: 1 x 10 / 4 = 2.5
    EXPECT_EQ(counts[1][ResidueCodes.find('W')], 0);

    CAlignEngine::Profile scores(3);
    engine.BuildScoreProfile(scores, {0}, weights, 1, 1, 2);
    const auto& W = engine.m_scoreMatrix;
    const int a = 0, c = static_cast<int>(ResidueCodes.find('C'));
    EXPECT_EQ(scores[1][a], static_cast<int>((3.0f * W[a][a] + W[c][a]) / 4.0f));
    EXPECT_EQ(scores[1][c], static_cast<int>((3.0f * W[a][c] + W[c][c]) / 4.0f));
}

TEST(Profile, ScoreProfileOfAnAllGapColumnIsZero) {
    CAlignEngine engine = WithWorkRows({"A-A", "C-C"});
    engine.ExpandMatrix(Blosum62Matrix, engine.m_proteinXref, engine.m_scoreMatrix, false, 100);
    CAlignEngine::Profile profile(5);
    const std::vector<int> gaps{0, 2, 0};
    engine.BuildScoreProfile(profile, gaps, {50, 50}, 3, 0, 1);
    for (int code = 0; code <= 23; ++code)
        EXPECT_EQ(profile[2][code], 0);
    EXPECT_EQ(profile[2][30], 1);
    // A column of A and C at equal weights: the mean of the shifted A and C columns.
    const auto& W = engine.m_scoreMatrix;
    EXPECT_EQ(profile[1][0], (W[0][0] + W[2][0]) / 2);
}

TEST(Profile, PathAndGapInsertion) {
    CAlignEngine engine = WithWorkRows({"ACD", "AD"});
    engine.m_groupSize1 = 1;
    engine.m_displacements = {0, 0, 0, 0};
    engine.m_displacements = {0, 0, -1, 0}; // match, one column of group 1 against a gap, match
    EXPECT_EQ(engine.BuildAlignmentPath(), 3);
    EXPECT_EQ(engine.m_path1, std::string("\2\2\2"));
    EXPECT_EQ(engine.m_path2, std::string("\2\1\2"));
    engine.AddGapsFromPath();
    EXPECT_EQ(engine.m_workRows[1], std::string({0, 30, 3, static_cast<char>(127)}));
    EXPECT_EQ(engine.m_workLengths[1], 3);
}

} // namespace
