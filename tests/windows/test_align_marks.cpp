// Colour marks of finished alignments, worked out by hand from the class and group tables.
#include "AlignMarks.h"

#include <gtest/gtest.h>

namespace {

struct MarkCase {
    const char* name;
    std::vector<std::string> rows; // sequence rows; a blank conservation line is added
    char type;
    int identical;
    int conserved;
    std::vector<std::vector<std::int16_t>> expected;
};

class AlignMarksTable : public testing::TestWithParam<MarkCase> {};

TEST_P(AlignMarksTable, MarksEachRowAndColumn) {
    const MarkCase& c = GetParam();
    std::vector<std::string> rows = c.rows;
    rows.emplace_back(rows.front().size(), ' ');
    std::atomic<int> progress{-1};
    const AlignMarkRows marks = ComputeMarks(rows, c.type, c.identical, c.conserved, &progress);
    ASSERT_EQ(marks.size(), rows.size());
    for (std::size_t r = 0; r < c.expected.size(); ++r)
        EXPECT_EQ(marks[r], c.expected[r]) << "row " << r;
    EXPECT_EQ(marks.back(), std::vector<std::int16_t>(rows.front().size(), 0)) << "conservation line";
    EXPECT_LT(progress.load(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignMarksTable,
    testing::Values(
        MarkCase{"ProteinBothAt100", {"MKV", "MRV"}, 'P', 100, 100, {{1, 2, 1}, {1, 2, 1}}},
        // K (class 17) wins the tie against R (18): 50% identical; R's row is then conserved (group 3).
        MarkCase{"ProteinIdenticalAt50", {"MKV", "MRV"}, 'P', 50, 100, {{1, 1, 1}, {1, 2, 1}}},
        MarkCase{"DnaLastColumnDiffers", {"ACGT", "ACGA"}, 'D', 100, 100, {{1, 1, 1, 0}, {1, 1, 1, 0}}},
        MarkCase{"RnaUracilIsAClassTIsNot", {"GUT", "GUT"}, 'R', 100, 100, {{1, 1, 0}, {1, 1, 0}}},
        MarkCase{"DegenerateLettersNeverMarked", {"NRYA", "NRYA"}, 'G', 100, 100, {{0, 0, 0, 1}, {0, 0, 0, 1}}},
        // Column 0: a gap and X outnumber A, so nothing is marked even at 0%; column 1: A outnumbers the gap.
        MarkCase{"OtherClassOutnumbers", {"AA", "-A", "X-"}, 'P', 0, 0, {{0, 1}, {0, 1}, {0, 0}}},
        MarkCase{"TieWithOtherClassResidueWins", {"A", "-"}, 'P', 50, 100, {{1}, {0}}},
        // Threshold 0 marks the most frequent residue of every column; above 100 nothing.
        MarkCase{"ThresholdZeroMarksMostFrequent", {"AC", "AG", "TG"}, 'D', 0, 0, {{1, 0}, {1, 1}, {0, 1}}},
        MarkCase{"ThresholdAbove100MarksNothing", {"MK", "MK"}, 'P', 101, 101, {{0, 0}, {0, 0}}},
        // An identical mark is never replaced: D and E are both group 2, D identical at 50%.
        MarkCase{"IdenticalKeptUnderConserved", {"D", "E"}, 'P', 50, 100, {{1}, {2}}},
        MarkCase{"UnknownTypeMarksNothing", {"AA", "AA"}, 'X', 0, 0, {{0, 0}, {0, 0}}}),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST(AlignMarks, NoSequenceRowsMarkNothing) {
    const std::vector<std::string> onlyConservation{"***"};
    const AlignMarkRows marks = ComputeMarks(onlyConservation, 'P', 0, 0);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], std::vector<std::int16_t>(3, 0));
    EXPECT_TRUE(ComputeMarks({}, 'P', 0, 0).empty());
}

TEST(AlignMarks, MostFrequentClassTakesTheLowerOnATieAndZeroWithoutCounts) {
    EXPECT_EQ(MostFrequentClass({0, 2, 2, 1}), 1);
    EXPECT_EQ(MostFrequentClass({0, 0, 0}), 0);
    EXPECT_EQ(MostFrequentClass({}), 0);
}

struct GapCase {
    const char* name;
    std::string in;
    std::string out;
};

class EndGapTable : public testing::TestWithParam<GapCase> {};

TEST_P(EndGapTable, EndGapsBecomeBlanks) {
    std::vector<std::string> rows{GetParam().in};
    BlankEndGaps(rows);
    EXPECT_EQ(rows[0], GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndGapTable,
                         testing::Values(GapCase{"InnerGapsStay", "--AC-G--", "  AC-G  "},
                                         GapCase{"AllGaps", "----", "    "},
                                         GapCase{"ConservationLine", "*:. *", "*:. *"}, GapCase{"Empty", "", ""}),
                         [](const testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

} // namespace
