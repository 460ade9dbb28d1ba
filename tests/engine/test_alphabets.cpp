// Type detection and letter validation; expected tallies worked out by hand.
#include "SequenceAlphabets.h"

#include <gtest/gtest.h>

namespace {

// One row of the detection table: name becomes the test's name through the generator below, and an
// expected value of 0 means no type is detected.
struct DetectCase {
    const char* name;
    std::string text;
    char expected;
};

class DetectTypeTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectTypeTest, LargestTallyWinsTiesGoToEarlierType) {
    const SequenceAlphabets alphabets;
    // The text is passed as a C string, so detection sees it only up to its first zero byte.
    EXPECT_EQ(alphabets.DetectType(GetParam().text.c_str()), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DetectTypeTest,
    testing::Values(DetectCase{"Dna", "ACGT", 'D'}, DetectCase{"LowerDna", "acgt", 'D'},
                    DetectCase{"Rna", "ACGU", 'R'},              // nR 4, nD 3, nP 3
                    DetectCase{"Protein", "MKLV", 'P'},
                    DetectCase{"DnaWithN", "ACGTN", 'G'},        // nP 5 = nG 5: the tie is degenerate DNA
                    DetectCase{"Degenerate", "GATCBNNN", 'G'},   // nD 4, nP 7, nG 8
                    DetectCase{"Empty", "", 0}, DetectCase{"DigitsAndBlanks", "12 34 5", 0},
                    DetectCase{"Asterisks", "***", 0}),
    [](const testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

TEST(DetectType, StopsAtFirstZeroByte) {
    const SequenceAlphabets alphabets;
    // The array holds a zero byte after ACGT.
    const char text[] = "ACGT\0MKLVEFIL";
    EXPECT_EQ(alphabets.DetectType(text), 'D');
    // The std::string also holds the nine bytes after the zero byte, yet 'D' is expected again, so
    // the protein letters after it are not counted.
    EXPECT_EQ(alphabets.DetectType(std::string(text, sizeof text - 1)), 'D');
}

// A single letter is judged against the plain set and a text against the pattern set: N fails as a
// 'D' letter yet ACGTN passes as a 'D' text. Type 0 rejects even an empty text.
TEST(Validity, LetterUsesPlainSetTextUsesPatternSet) {
    const SequenceAlphabets a;
    EXPECT_FALSE(a.IsValidLetter('D', 'N'));
    EXPECT_TRUE(a.IsValidText('D', "ACGTN"));
    EXPECT_FALSE(a.IsValidLetter('P', 'X'));
    EXPECT_TRUE(a.IsValidText('P', "AXB"));
    EXPECT_FALSE(a.IsValidLetter('R', 'T'));
    EXPECT_TRUE(a.IsValidLetter('G', 'n'));
    EXPECT_TRUE(a.IsValidText('D', ""));
    EXPECT_FALSE(a.IsValidText(0, ""));
    EXPECT_FALSE(a.IsValidLetter('X', 'A'));
    EXPECT_FALSE(a.IsValidLetter('D', '\0'));
    EXPECT_FALSE(a.IsValidText('P', "*"));
}

TEST(RemoveInvalid, KeepsOrderOfValidLetters) {
    const SequenceAlphabets a;
    // Of "AC-gT 1N", the dash, blank, digit and N go, leaving the four letters ACgT.
    std::string text = "AC-gT 1N";
    EXPECT_EQ(a.RemoveInvalid(text, 'D'), 4u);
    EXPECT_EQ(text, "ACgT");
    std::string other = "ACGT";
    // Type 0 keeps no letter, so the text is emptied and 0 is returned.
    EXPECT_EQ(a.RemoveInvalid(other, 0), 0u);
    EXPECT_TRUE(other.empty());
}

TEST(FilterToAlphabet, DropsLettersOutsideTheSet) {
    const SequenceAlphabets a;
    std::string text = "a1c2";
    EXPECT_EQ(FilterToAlphabet(text, a.dnaLetters), 2u);
    EXPECT_EQ(text, "ac");
    std::string empty;
    EXPECT_EQ(FilterToAlphabet(empty, a.dnaLetters), 0u);
    // The two bytes of É are dropped while A and G stay, so 2 is returned.
    std::string high = "A\xC3\x89G";  // bytes above 127 are never letters
    EXPECT_EQ(FilterToAlphabet(high, a.dnaLetters), 2u);
}

} // namespace
