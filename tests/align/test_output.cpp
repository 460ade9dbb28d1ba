// Aligned rows and the conservation line, from code rows set by hand.
#include "AlignTestSupport.h"

#include <gtest/gtest.h>

namespace {

// An engine whose rows hold the given aligned texts ('-' a gap code), in output order `order`.
CAlignEngine WithAlignedRows(const std::vector<std::string>& rows, bool nucleotide = false,
                             std::vector<int> order = {}) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    const int n = static_cast<int>(rows.size());
    engine.AllocateSequenceArrays(n);
    engine.m_isNucleotide = nucleotide;
    for (int s = 1; s <= n; ++s) {
        // Each row starts with a 0 entry, matching the rows ReadSequences builds, and ends with
        // the end mark. m_lengths takes the aligned length, gaps included.
        std::string row(1, '\0');
        for (char c : rows[s - 1])
            row += c == '-' ? static_cast<char>(engine.m_gapCode1) : static_cast<char>(ResidueCodes.find(c));
        row += static_cast<char>(kEndMarkCode);
        engine.m_rows[s] = row;
        engine.m_lengths[s] = static_cast<int>(rows[s - 1].size());
        engine.m_outputOrder[s] = order.empty() ? s : order[s - 1];
    }
    engine.CreateAlignmentOutput(n);
    return engine;
}

struct ConservationCase {
    const char* name;
    std::vector<std::string> rows;
    bool nucleotide;
    std::string line;
};

class ConservationTest : public ::testing::TestWithParam<ConservationCase> {};

// m_output holds one line per sequence, followed by the conservation line.
TEST_P(ConservationTest, MarksEachColumn) {
    const ConservationCase& c = GetParam();
    const CAlignEngine engine = WithAlignedRows(c.rows, c.nucleotide);
    ASSERT_EQ(engine.m_output.size(), c.rows.size() + 1);
    EXPECT_EQ(engine.m_output.back(), c.line);
}

// Columns: I L V (MILV) ':', S A T (STA) ':', A T V (ATV) '.', A A A '*', a gap ' ', X X X '*', W A C ' '.
INSTANTIATE_TEST_SUITE_P(
    Output, ConservationTest,
    ::testing::Values(ConservationCase{"Protein", {"ISAA-XW", "LATAAXA", "VTVAAXC"}, false, "::.* * "},
                      ConservationCase{"NucleotideShowsOnlyIdentity", {"AAC", "AGC", "GAC"}, true, "  *"},
                      ConservationCase{"OneSequence", {"AC-G"}, false, "** *"},
                      ConservationCase{"StrongBeforeWeak", {"NK", "EK", "QR"}, false, "::"},
                      ConservationCase{"WeakOnly", {"SG", "GN", "AD"}, false, ".."}),
    [](const auto& info) { return std::string(info.param.name); });

// Order {3, 1, 2} puts sequence 3 ("A") first. Shorter rows are padded with '-' to 5, the longest
// aligned length, and the conservation line has that length too.
TEST(Output, RowsInOutputOrderPaddedToOneLength) {
    const CAlignEngine engine = WithAlignedRows({"AC", "ACD-E", "A"}, false, {3, 1, 2});
    ASSERT_EQ(engine.m_output.size(), 4u);
    EXPECT_EQ(engine.m_output[0], "A----");
    EXPECT_EQ(engine.m_output[1], "AC---");
    EXPECT_EQ(engine.m_output[2], "ACD-E");
    EXPECT_EQ(engine.m_outputIndex, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(engine.m_output[3].size(), 5u);
}

// Both the unknown code and code 24, which lies above m_maxResidueCode 23, print as '-'. So a row
// of length 4 with A, unknown, 24, C shows "A--C".
TEST(Output, UnknownLettersShowAsGaps) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    engine.AllocateSequenceArrays(1);
    engine.m_rows[1] = std::string({0, 0, static_cast<char>(kUnknownCode), 24, 2, static_cast<char>(kEndMarkCode)});
    engine.m_lengths[1] = 4;
    engine.m_outputOrder[1] = 1;
    engine.CreateAlignmentOutput(1);
    EXPECT_EQ(engine.m_output[0], "A--C");
}

} // namespace
