// Built-in substitution tables and their expansion. The check values of m_negMeanMismatch, the smallest
// cells, the telling cells and the Gonnet diagonals are the published figures the tables must reproduce.
#include "AlignTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The residue code of a letter is its position in ResidueCodes, and ScoreMatrix is indexed by
// these codes.
int Code(char letter) {
    return static_cast<int>(ResidueCodes.find(letter));
}

// scale is the last argument of ExpandMatrix. smallest is the lowest cell expected over codes 0 to
// 23.
struct TableCase {
    const char* name;
    MatrixTable table;
    bool nucleotide;
    int scale;
    int negMeanMismatch;
    int smallest;
};

class CheckValueTest : public ::testing::TestWithParam<TableCase> {};

// ExpandMatrix returns one more than the number of letters in the table: 24 for protein and 18 for
// nucleotide. It also sets m_negMeanMismatch, which is why that field is read only after the call.
// The scan covers the lower triangle and the diagonal, which is enough because the matrix is
// symmetric (TellingCellTest checks both orders). Since smallest starts at 0, a table with no
// negative cell gives 0.
TEST_P(CheckValueTest, MeanMismatchAndSmallestCell) {
    const TableCase& c = GetParam();
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    const int letters = c.nucleotide ? 17 : 23;
    ASSERT_EQ(engine.ExpandMatrix(c.table, c.nucleotide ? engine.m_nucleotideXref : engine.m_proteinXref, matrix, true,
                                  c.scale),
              letters + 1);
    EXPECT_EQ(engine.m_negMeanMismatch, c.negMeanMismatch);
    int smallest = 0;
    for (int i = 0; i <= 23; ++i)
        for (int j = 0; j <= i; ++j)
            smallest = std::min(smallest, matrix[i][j]);
    EXPECT_EQ(smallest, c.smallest);
}

INSTANTIATE_TEST_SUITE_P(Matrices, CheckValueTest,
                         ::testing::Values(TableCase{"Blosum30", Blosum30Matrix, false, 100, 113, -700},
                                           TableCase{"Blosum40", Blosum40Matrix, false, 100, 140, -600},
                                           TableCase{"Blosum45", Blosum45Matrix, false, 100, 131, -500},
                                           TableCase{"Blosum62", Blosum62Matrix, false, 100, 288, -800},
                                           TableCase{"Blosum80", Blosum80Matrix, false, 100, 303, -800},
                                           TableCase{"Pam20", Pam20Matrix, false, 100, 803, -1900},
                                           TableCase{"Pam60", Pam60Matrix, false, 100, 437, -1200},
                                           TableCase{"Pam120", Pam120Matrix, false, 100, 242, -800},
                                           TableCase{"Pam350", Pam350Matrix, false, 100, 142, -1000},
                                           TableCase{"Gonnet40", Gonnet40Matrix, false, 10, 562, -1710},
                                           TableCase{"Gonnet80", Gonnet80Matrix, false, 10, 342, -1240},
                                           TableCase{"Gonnet120", Gonnet120Matrix, false, 10, 230, -960},
                                           TableCase{"Gonnet160", Gonnet160Matrix, false, 10, 163, -780},
                                           TableCase{"Gonnet250", Gonnet250Matrix, false, 10, 82, -520},
                                           TableCase{"Gonnet350", Gonnet350Matrix, false, 10, 58, -420},
                                           TableCase{"Identity", IdentityMatrix, false, 100, 0, 0},
                                           TableCase{"Iub", IubNucleotideMatrix, true, 100, -626, -900},
                                           TableCase{"SimpleNucleotide", SimpleNucleotideMatrix, true, 100, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each pair is two letters, and its score is at scale 1, so it equals the value in the table.
struct CellCase {
    const char* name;
    MatrixTable table;
    bool nucleotide;
    std::vector<std::pair<std::string, int>> cells; // "AR" -> score in table units
};

class TellingCellTest : public ::testing::TestWithParam<CellCase> {};

// With true and scale 1, cells come out as the table values, unshifted and unscaled. Each pair is
// checked in both orders, so symmetry is tested too.
TEST_P(TellingCellTest, CellsInTableUnits) {
    const CellCase& c = GetParam();
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    engine.ExpandMatrix(c.table, c.nucleotide ? engine.m_nucleotideXref : engine.m_proteinXref, matrix, true, 1);
    for (const auto& [pair, score] : c.cells) {
        EXPECT_EQ(matrix[Code(pair[0])][Code(pair[1])], score) << pair;
        EXPECT_EQ(matrix[Code(pair[1])][Code(pair[0])], score) << pair;
    }
}

// In Iub, A scores 10 against R and against X, as against itself, and T and U score 10 together.
// In SimpleNucleotide, T against U and N against N score 0 while UU and AA score 10, so that table
// does not equate T with U.
INSTANTIATE_TEST_SUITE_P(
    Matrices, TellingCellTest,
    ::testing::Values(
        CellCase{"Blosum30", Blosum30Matrix, false, {{"AA", 4}, {"CC", 17}, {"WW", 20}, {"WC", -2}, {"AR", -1}}},
        CellCase{"Blosum40", Blosum40Matrix, false, {{"AA", 5}, {"CC", 16}, {"WW", 19}, {"WC", -6}, {"AR", -2}}},
        CellCase{"Blosum45", Blosum45Matrix, false, {{"AA", 5}, {"CC", 12}, {"WW", 15}, {"WC", -5}, {"XX", -1}}},
        CellCase{"Blosum62", Blosum62Matrix, false, {{"AA", 8}, {"CC", 18}, {"WW", 22}, {"WC", -4}, {"XX", -2}}},
        CellCase{"Blosum80", Blosum80Matrix, false, {{"AA", 7}, {"CC", 13}, {"WW", 16}, {"WC", -5}, {"AR", -3}}},
        CellCase{"Pam20", Pam20Matrix, false, {{"AA", 6}, {"CC", 10}, {"WW", 13}, {"WC", -18}, {"AR", -8}}},
        CellCase{"Pam60", Pam60Matrix, false, {{"AA", 5}, {"CC", 9}, {"WW", 13}, {"WC", -12}, {"AR", -5}}},
        CellCase{"Pam120", Pam120Matrix, false, {{"AA", 3}, {"CC", 9}, {"WW", 12}, {"WC", -8}, {"AR", -3}}},
        CellCase{"Pam350", Pam350Matrix, false, {{"AA", 2}, {"CC", 18}, {"WW", 27}, {"WC", -10}, {"AR", -1}}},
        CellCase{"Gonnet250", Gonnet250Matrix, false, {{"AA", 24}, {"CC", 115}, {"WW", 142}, {"AR", -6}, {"WC", -10}}},
        CellCase{"Iub",
                 IubNucleotideMatrix,
                 true,
                 {{"AG", -9}, {"AR", 10}, {"NN", 10}, {"TU", 10}, {"CT", -9}, {"KM", -9}, {"XA", 10}, {"BA", -9}}},
        CellCase{"SimpleNucleotide", SimpleNucleotideMatrix, true, {{"TU", 0}, {"NN", 0}, {"UU", 10}, {"AA", 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The diagonal entries follow the letter order in the trailing comment.
struct DiagonalCase {
    const char* name;
    MatrixTable table;
    std::vector<int> diagonal; // A C D E F G H I K L M N P Q R S T V W Y
};

class GonnetDiagonalTest : public ::testing::TestWithParam<DiagonalCase> {};

// Besides the diagonal, every cell that pairs B, X or Z with any protein letter must be 0,
// including with each other.
TEST_P(GonnetDiagonalTest, DiagonalAndNoAmbiguityScores) {
    const DiagonalCase& c = GetParam();
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    engine.ExpandMatrix(c.table, engine.m_proteinXref, matrix, true, 1);
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    for (std::size_t k = 0; k < letters.size(); ++k)
        EXPECT_EQ(matrix[Code(letters[k])][Code(letters[k])], c.diagonal[k]) << letters[k];
    for (char ambiguous : std::string("BXZ"))
        for (char other : std::string("ABCDEFGHIKLMNPQRSTVWXYZ"))
            EXPECT_EQ(matrix[Code(ambiguous)][Code(other)], 0) << ambiguous << other;
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, GonnetDiagonalTest,
    ::testing::Values(DiagonalCase{"Gonnet40", Gonnet40Matrix, {92,  163, 111, 105, 126, 105, 145, 104, 103, 89,
                                                                140, 115, 124, 118, 112, 99,  100, 97,  181, 135}},
                      DiagonalCase{"Gonnet80", Gonnet80Matrix, {75,  154, 96,  88, 114, 97, 127, 86, 85,  77,
                                                                117, 97,  114, 95, 97,  78, 81,  80, 173, 123}},
                      DiagonalCase{"Gonnet120", Gonnet120Matrix, {59, 144, 82,  72, 102, 90, 110, 72, 69,  66,
                                                                  95, 80,  105, 74, 83,  60, 64,  65, 166, 111}},
                      DiagonalCase{"Gonnet160", Gonnet160Matrix, {46, 135, 70, 59, 91, 82, 93, 59, 55,  57,
                                                                  76, 65,  96, 56, 71, 44, 50, 53, 158, 100}},
                      DiagonalCase{"Gonnet250", Gonnet250Matrix, {24, 115, 47, 36, 70, 66, 60, 40, 32,  40,
                                                                  43, 38,  76, 27, 47, 22, 25, 34, 142, 78}},
                      DiagonalCase{"Gonnet350", Gonnet350Matrix, {16, 104, 37, 27, 60, 58, 45, 33, 24,  33,
                                                                  31, 27,  66, 18, 37, 15, 17, 26, 132, 67}}),
    [](const auto& info) { return std::string(info.param.name); });

// The protein list holds 23 codes, skipping 18 (U's code), and ends with -1. The nucleotide list
// holds 17 codes and ends with -1. These counts match the 23 and 17 letters that ExpandMatrix
// reports.
TEST(Matrices, CrossReferencesFollowTheOrders) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    EXPECT_EQ(engine.m_gapCode1, 30);
    EXPECT_EQ(engine.m_gapCode2, 31);
    EXPECT_EQ(engine.m_maxResidueCode, 23);
    const std::vector<short> protein(engine.m_proteinXref.begin(), engine.m_proteinXref.begin() + 24);
    EXPECT_EQ(protein, (std::vector<short>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, -1}));
    const std::vector<short> nucleotide(engine.m_nucleotideXref.begin(), engine.m_nucleotideXref.begin() + 18);
    EXPECT_EQ(nucleotide, (std::vector<short>{0, 1, 2, 3, 6, 7, 9, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, -1}));
}

// With false, the lowest cell is moved up to 0. The identity table's lowest cell is already 0, so
// off-diagonal cells stay 0 and m_negMeanMismatch is 0.
TEST(Matrices, IdentityAtScaleHundredIsNeverShifted) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    engine.ExpandMatrix(IdentityMatrix, engine.m_proteinXref, matrix, false, 100);
    for (char a : AminoMatrixOrder)
        for (char b : AminoMatrixOrder)
            EXPECT_EQ(matrix[Code(a)][Code(b)], a == b ? 1000 : 0);
    EXPECT_EQ(engine.m_negMeanMismatch, 0);
}

// Cells are the table values times 10: Gonnet250's AA of 24 gives 240 and WW of 142 gives 1420. X
// stays 0, as GonnetDiagonalTest shows.
TEST(Matrices, GonnetAtScaleTen) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    engine.ExpandMatrix(Gonnet250Matrix, engine.m_proteinXref, matrix, true, 10);
    EXPECT_EQ(matrix[Code('A')][Code('A')], 240);
    EXPECT_EQ(matrix[Code('W')][Code('W')], 1420);
    EXPECT_EQ(matrix[Code('X')][Code('X')], 0);
}

// Iub's lowest cell is -9, so false adds 9 before scaling by 100: AA (10) and AR (10) become 1900,
// and AG (-9) becomes 0. Letters the nucleotide table lacks get no shift and stay 0.
TEST(Matrices, ShiftedIubLeavesLackingCodesAtZero) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    engine.ExpandMatrix(IubNucleotideMatrix, engine.m_nucleotideXref, matrix, false, 100);
    EXPECT_EQ(matrix[Code('A')][Code('A')], 1900);
    EXPECT_EQ(matrix[Code('A')][Code('R')], 1900);
    EXPECT_EQ(matrix[Code('A')][Code('G')], 0);
    for (char lacking : std::string("EFILPQZ"))
        for (char other : std::string("ACGTNE"))
            EXPECT_EQ(matrix[Code(lacking)][Code(other)], 0) << lacking << other;
    // The group alignment's transition weight: half of the shifted match.
    engine.ApplyTransitionWeight(matrix);
    EXPECT_EQ(matrix[Code('A')][Code('G')], 950);
    // U is weighted like T, so U against C gets the same 950 as A against G.
    EXPECT_EQ(matrix[Code('U')][Code('C')], 950);
}

// In the unshifted form at scale 100, both tables give a match of 1000. The transition weight sets
// A-G and T-C to 500, half of that, whatever each table held before, and in both orders.
TEST(Matrices, PairwiseTransitionWeightWithEitherTable) {
    for (MatrixTable table : {MatrixTable(IubNucleotideMatrix), MatrixTable(SimpleNucleotideMatrix)}) {
        CAlignEngine engine;
        engine.InitMatrixTables();
        ScoreMatrix matrix{};
        engine.ExpandMatrix(table, engine.m_nucleotideXref, matrix, true, 100);
        engine.ApplyTransitionWeight(matrix);
        EXPECT_EQ(matrix[Code('A')][Code('G')], 500);
        EXPECT_EQ(matrix[Code('G')][Code('A')], 500);
        EXPECT_EQ(matrix[Code('T')][Code('C')], 500);
    }
}

// Codes 30 and 31 score 0 against codes 0 to 29 and 1 against each other. Pam20 is shifted by 19,
// because its lowest cell is -1900 at scale 100.
TEST(Matrices, GapCellsAndClearing) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    engine.ExpandMatrix(Pam20Matrix, engine.m_proteinXref, matrix, false, 100);
    for (int c = 0; c < 30; ++c)
        for (int gap : {30, 31}) {
            EXPECT_EQ(matrix[c][gap], 0);
            EXPECT_EQ(matrix[gap][c], 0);
        }
    EXPECT_EQ(matrix[30][30], 1);
    EXPECT_EQ(matrix[31][31], 1);
    EXPECT_EQ(matrix[30][31], 1);
    EXPECT_EQ(matrix[31][30], 1);
    // U is not in the protein tables: it stays 0 even after the shift.
    EXPECT_EQ(matrix[Code('U')][Code('A')], 0);
    EXPECT_EQ(matrix[Code('W')][Code('C')], (-18 + 19) * 100);

    // The matrix is expanded again in place. WC falls back to 0 instead of keeping Pam20's 100, so
    // each expansion overwrites earlier contents.
    engine.ExpandMatrix(IdentityMatrix, engine.m_proteinXref, matrix, false, 100);
    EXPECT_EQ(matrix[Code('W')][Code('C')], 0);
    EXPECT_EQ(matrix[Code('A')][Code('A')], 1000);
}

// A default-constructed table has no letters, and ExpandMatrix returns 0 for it.
TEST(Matrices, EmptyTableMakesNoMatrix) {
    CAlignEngine engine;
    engine.InitMatrixTables();
    ScoreMatrix matrix{};
    EXPECT_EQ(engine.ExpandMatrix(MatrixTable(), engine.m_proteinXref, matrix, true, 100), 0);
}

} // namespace
