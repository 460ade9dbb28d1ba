// Sequence intake: encoded rows, the run's kind, working names and the aligned-length bound.
// Expected rows and counts are worked out by hand from the residue code table.
#include "AlignTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Copies the stored row of sequence s into ints through unsigned char, so high codes such as 253
// and 255 read as positive values rather than negative chars.
std::vector<int> RowOf(const CAlignEngine& engine, int s) {
    std::vector<int> codes;
    for (char c : engine.m_rows[s])
        codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

// The caller's claim is written into m_isNucleotide before ReadSequences runs, so KindTest can
// show whether reading keeps or replaces it. The tables are set up first, as in every test here
// that reads sequences. The count check fails the calling test if any text was dropped.
CAlignEngine Intake(const std::vector<std::string>& sequences, bool callerSaysNucleotide = false) {
    CAlignEngine engine;
    FillEngine(engine, sequences);
    engine.m_isNucleotide = callerSaysNucleotide;
    engine.InitMatrixTables();
    EXPECT_EQ(engine.ReadSequences(1), static_cast<int>(sequences.size()));
    return engine;
}

// The expected row is the whole stored row, with the leading 0 and the closing 253 around the
// codes of the text.
struct EncodingCase {
    const char* name;
    std::string text;
    std::vector<int> row;
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// Sequence 1 is read because index 0 is left empty. The length counts only the text's characters,
// gaps included: "AC-T" has length 4 though its row holds 6 entries.
TEST_P(EncodingTest, RowHoldsCodesBetweenZeroAndEndMark) {
    const EncodingCase& c = GetParam();
    CAlignEngine engine = Intake({c.text});
    EXPECT_EQ(RowOf(engine, 1), c.row);
    EXPECT_EQ(engine.m_lengths[1], static_cast<int>(c.text.size()));
}

// B, X, Z and U get residue codes of their own (1, 21, 23, 18). Lowercase 'a' is not folded to 'A'
// and gets 255 like J, O and '*'. Empty text leaves only the two framing codes, with length 0.
INSTANTIATE_TEST_SUITE_P(Intake, EncodingTest,
                         ::testing::Values(EncodingCase{"Acgt", "ACGT", {0, 0, 2, 6, 17, 253}},
                                           EncodingCase{"InputGapIsSecondGapCode", "AC-T", {0, 0, 2, 31, 17, 253}},
                                           EncodingCase{"AmbiguityLettersAreResidues", "BXZU", {0, 1, 21, 23, 18, 253}},
                                           EncodingCase{
                                               "LettersOutsideAlphabetAre255", "JO*a", {0, 255, 255, 255, 255, 253}},
                                           EncodingCase{"Empty", "", {0, 253}}),
                         [](const auto& info) { return std::string(info.param.name); });

// callerSays is stored before reading; nucleotide is the kind expected after reading.
struct KindCase {
    const char* name;
    std::vector<std::string> sequences;
    bool callerSays;
    bool nucleotide;
};

class KindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindTest, FirstSequenceDecidesTheKind) {
    const KindCase& c = GetParam();
    EXPECT_EQ(Intake(c.sequences, c.callerSays).m_isNucleotide, c.nucleotide);
}

// The kind comes from the share of nucleotide letters among the first sequence's non-gap
// characters, and 85% counts as nucleotide. In GapsSkippedBeforeRatio, 17 of the 20 non-gap
// characters give 85%; counting the 3 gaps would give 17 of 23, about 74%, and protein. An empty
// first sequence gives protein even though the second is DNA and the caller said nucleotide.
INSTANTIATE_TEST_SUITE_P(Intake, KindTest,
                         ::testing::Values(
                             // 5 of 6 non-gap characters (83%) are nucleotide letters: protein.
                             KindCase{"FiveOfSixIsProtein", {"ACGTN*"}, true, false},
                             // 19 of 20 (95%): nucleotide, whatever the caller said.
                             KindCase{"NineteenOfTwentyIsNucleotide", {"ACGTNACGTNACGTNACGTX"}, false, true},
                             // 17 of 20 is exactly 85%: nucleotide.
                             KindCase{"ExactlyEightyFivePercent", {"ACGTACGTACGTACGTAEEE"}, false, true},
                             KindCase{"GapsAreNotCounted", {"AC--GT---EA"}, false, false},
                             KindCase{"GapsSkippedBeforeRatio", {"ACGTACGTACGTACGTA---EEE"}, false, true},
                             KindCase{"EmptyFirstIsProtein", {"", "ACGTACGT"}, true, false},
                             KindCase{"ProteinFirstThenDna", {"MKVLAAGIVG", "ACGTACGTAC"}, true, false},
                             KindCase{"DnaFirstThenProtein", {"ACGTACGTAC", "MKVLAAGIVG"}, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Names are "sequence" plus the one-based index, with no zero padding. m_lengths[2] is 9 because
// index 2 holds sequences[1]. The output order starts equal to the input order.
TEST(Intake, NamesLengthsOrderAndBound) {
    std::vector<std::string> sequences(12, "ACGT");
    sequences[0] = "ACGTA";
    sequences[1] = "ACGTACGTA";
    sequences[2] = "ACGTACG";
    CAlignEngine engine = Intake(sequences);
    EXPECT_EQ(engine.m_names[1], "sequence1");
    EXPECT_EQ(engine.m_names[10], "sequence10");
    EXPECT_EQ(engine.m_names[12], "sequence12");
    EXPECT_EQ(engine.m_lengths[2], 9);
    EXPECT_EQ(engine.m_outputOrder[7], 7);
    EXPECT_EQ(engine.m_maxAlignLength, 18); // twice the longest, 9
    // Every per-sequence vector has n + 1 entries, entry 0 empty.
    EXPECT_EQ(engine.m_rows.size(), 13u);
    EXPECT_TRUE(engine.m_rows[0].empty());
    EXPECT_EQ(engine.m_distances.size(), 13u);
    EXPECT_EQ(engine.m_distances[5].size(), 13u);
}

// A count set above the number of texts does not create extra sequences: only the 2 texts are
// read.
TEST(Intake, CountBeyondTheTextsTakesOnlyTheTexts) {
    CAlignEngine engine;
    FillEngine(engine, {"ACGT", "ACGA"});
    engine.m_inputCount = 5;
    engine.InitMatrixTables();
    EXPECT_EQ(engine.ReadSequences(1), 2);
}

// With no FillEngine call there are no texts, and reading returns 0 without failing.
TEST(Intake, NoTextsGiveZero) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    EXPECT_EQ(engine.ReadSequences(1), 0);
}

} // namespace
