// DNA and RNA physical properties and the texts of their dialog. Temperatures and coefficients were worked out
// by hand from the Breslauer (1986) pair table and the 260 nm base coefficients; the temperatures agree with
// Biopython's Tm_NN set up the same way (see test_dna_properties_biopython.cpp).
#include "DnaProperties.h"
#include "SequenceAlphabets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests DnaProperties, which holds the upper-cased text, its length and per-letter counts for a
// sequence type, and from these gives a melting temperature and a 260 nm extinction coefficient.
// The pair lookup DinucleotideIndexOf and the enthalpy and entropy tables it indexes are also
// checked. ComputeDnaPropertiesTexts turns one DnaProperties into the dialog's labelled strings,
// choosing units, singular or plural forms and dashes. Most checks run each text in both cases,
// because counting folds case.
std::string Lower(std::string s) {
    AsciiLowerInPlace(s);
    return s;
}

// Concatenates unit the given number of times. Zero or a negative count gives the empty string.
std::string Repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// One melting-temperature case: name becomes the test's name suffix, and expected is whole degrees
// after truncation toward zero.
struct TmCase {
    const char* name;
    std::string text;
    int expected;
};

class MeltingTemperature : public ::testing::TestWithParam<TmCase> {};

TEST_P(MeltingTemperature, WholeDegreesInEitherCase) {
    const TmCase& c = GetParam();
    // The lower-cased text must give the same degree, because the text is upper-cased before
    // counting.
    EXPECT_EQ(DnaProperties(c.text, 'D').MeltingTemperature(), c.expected);
    EXPECT_EQ(DnaProperties(Lower(c.text), 'D').MeltingTemperature(), c.expected);
}

// Texts with fewer than two letters have no pair, so A and the empty text share -294, the value
// with no pair terms added.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, MeltingTemperature,
    ::testing::Values(TmCase{"Acgt5", "ACGTACGTACGTACGTACGT", 53}, TmCase{"Mixed20", "TTAGGCATCGATCCGATAGC", 60},
                      TmCase{"PolyA20", std::string(20, 'A'), 49}, TmCase{"Atgc10", "ATGCATGCAT", 24},
                      // Short texts fall below zero and are truncated toward zero, not floored.
                      TmCase{"Acg", "ACG", -94}, TmCase{"OneLetterHasNoPair", "A", -294}, TmCase{"Empty", "", -294},
                      // Pairs GN and NA are skipped: only AC, CG, AC, CG count (-26.04 by hand).
                      TmCase{"UnknownLettersSkipped", "ACGNACG", -26}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeltingTemperature, ZeroForEveryTypeButDna) {
    // Only type 'D' has a melting temperature. RNA letters, or DNA letters under type 'R' or 'G',
    // give 0.
    EXPECT_EQ(DnaProperties("ACGUACGUACGUACGUACGU", 'R').MeltingTemperature(), 0);
    EXPECT_EQ(DnaProperties("ACGTACGTACGTACGTACGT", 'R').MeltingTemperature(), 0);
    EXPECT_EQ(DnaProperties("ACGTACGTACGTACGTACGT", 'G').MeltingTemperature(), 0);
}

TEST(MeltingTemperature, BytesOutsideTheTableAreNeverAnIndex) {
    // Run under the sanitizer build this also shows no read outside the tables.
    const std::string text = std::string("\xff\x80") + "ACGTACGTACGTACGTACGT" + "\x01\xfe";
    // The four stray bytes form no valid pair, so the result is the plain 20-mer's 53.
    EXPECT_EQ(DnaProperties(text, 'D').MeltingTemperature(), 53);
}

TEST(DinucleotideIndexOf, EveryPairRoundTripsInEitherCase) {
    // Each listed pair must map back to its own position in either case. Only the first two
    // letters are read, so a trailing GGG changes nothing.
    for (std::size_t i = 0; i < DinucleotideIndex.size(); ++i) {
        const std::string pair(DinucleotideIndex[i]);
        EXPECT_EQ(DinucleotideIndexOf(pair), static_cast<int>(i)) << pair;
        EXPECT_EQ(DinucleotideIndexOf(Lower(pair) + "GGG"), static_cast<int>(i)) << pair;
    }
    EXPECT_EQ(DinucleotideIndexOf("CG"), 12);
    EXPECT_EQ(DinucleotideIndexOf("gc"), 13);
    // Fewer than two letters, a pair containing U and a pair with a non-base byte all give -1.
    EXPECT_EQ(DinucleotideIndexOf("A"), -1);
    EXPECT_EQ(DinucleotideIndexOf(""), -1);
    EXPECT_EQ(DinucleotideIndexOf("AU"), -1);
    EXPECT_EQ(DinucleotideIndexOf("N\xff"), -1);
}

TEST(DinucleotideIndexOf, ComplementaryPairsShareTheirValues) {
    // AA/TT, CA/TG, GT/AC, CT/AG, GA/TC and GG/CC are the same duplex step read from either strand.
    for (auto [a, b] : {std::pair{"AA", "TT"}, {"CA", "TG"}, {"GT", "AC"}, {"CT", "AG"}, {"GA", "TC"}, {"GG", "CC"}}) {
        // For each complementary pair, both the enthalpy entry and the entropy entry must be
        // equal.
        EXPECT_EQ(NearestNeighbourEnthalpy[DinucleotideIndexOf(a)], NearestNeighbourEnthalpy[DinucleotideIndexOf(b)]);
        EXPECT_EQ(NearestNeighbourEntropy[DinucleotideIndexOf(a)], NearestNeighbourEntropy[DinucleotideIndexOf(b)]);
    }
}

TEST(CountOf, CountsUpperCaseFormsAndAnswersEitherCase) {
    // The text is stored upper-cased: the lower-case input is kept as ACGTNNAC.
    DnaProperties lower("acgtnnAC", 'D');
    DnaProperties upper("ACGTNNAC", 'D');
    // CountOf gives the same answer for upper-case and lower-case query letters.
    for (char letter : std::string("ACGTNU")) {
        EXPECT_EQ(lower.CountOf(letter), upper.CountOf(letter)) << letter;
        EXPECT_EQ(lower.CountOf(AsciiLower(letter)), upper.CountOf(letter)) << letter;
    }
    EXPECT_EQ(upper.CountOf('A'), 2);
    EXPECT_EQ(upper.CountOf('N'), 2);
    EXPECT_EQ(upper.CountOf('U'), 0);
    // counts has five entries, matching the five distinct letters A, C, G, T and N. U does not
    // occur in the text and counts 0.
    EXPECT_EQ(upper.counts.size(), 5u);
    EXPECT_EQ(lower.sequence, "ACGTNNAC");
}

TEST(CountOf, EmptyTextCountsNothing) {
    DnaProperties p("", 'D');
    EXPECT_EQ(p.CountOf('A'), 0);
    // An empty text has length 0 and every count 0.
    EXPECT_EQ(p.length, 0);
}

TEST(ExtinctionCoefficient, SingleStrandAt260) {
    // (1.2 G + 1.5 A + 0.84 T/U + 0.71 C) * 10^4, by hand.
    EXPECT_FLOAT_EQ(DnaProperties("ACGTACGTACGTACGTACGT", 'D').ExtinctionCoefficient(), 212500.0f);
    EXPECT_FLOAT_EQ(DnaProperties("acgtacgtacgtacgtacgt", 'D').ExtinctionCoefficient(), 212500.0f);
    EXPECT_FLOAT_EQ(DnaProperties("ACGUACGUACGUACGUACGU", 'R').ExtinctionCoefficient(), 212500.0f);
    // A + C + G = 1.5 + 0.71 + 1.2 = 3.41, times 10^4 = 34100.
    EXPECT_FLOAT_EQ(DnaProperties("ACG", 'D').ExtinctionCoefficient(), 34100.0f);
    // T is not a base of RNA, nor U of DNA.
    EXPECT_FLOAT_EQ(DnaProperties("TTTT", 'R').ExtinctionCoefficient(), 0.0f);
    EXPECT_FLOAT_EQ(DnaProperties("UUUU", 'D').ExtinctionCoefficient(), 0.0f);
    EXPECT_FLOAT_EQ(DnaProperties("", 'D').ExtinctionCoefficient(), 0.0f);
}

// Each field has its own assertion, so a failure names the field that differs.
void ExpectTexts(const DnaPropertiesTexts& t, const DnaPropertiesTexts& e) {
    EXPECT_EQ(t.countG, e.countG);
    EXPECT_EQ(t.countA, e.countA);
    EXPECT_EQ(t.labelTU, e.labelTU);
    EXPECT_EQ(t.countTU, e.countTU);
    EXPECT_EQ(t.countC, e.countC);
    EXPECT_EQ(t.gcPercent, e.gcPercent);
    EXPECT_EQ(t.labelATU, e.labelATU);
    EXPECT_EQ(t.atuPercent, e.atuPercent);
    EXPECT_EQ(t.length, e.length);
    EXPECT_EQ(t.meltingTemperature, e.meltingTemperature);
    EXPECT_EQ(t.annealingTemperature, e.annealingTemperature);
    EXPECT_EQ(t.singleStrandWeight, e.singleStrandWeight);
    EXPECT_EQ(t.doubleStrandWeight, e.doubleStrandWeight);
    EXPECT_EQ(t.doubleStrandMolarAbsorbance, e.doubleStrandMolarAbsorbance);
    EXPECT_EQ(t.doubleStrandMassAbsorbance, e.doubleStrandMassAbsorbance);
    EXPECT_EQ(t.singleStrandMolarAbsorbance, e.singleStrandMolarAbsorbance);
    EXPECT_EQ(t.singleStrandMassAbsorbance, e.singleStrandMassAbsorbance);
}

// The DnaProperties is a local that lives only for this call.
DnaPropertiesTexts TextsOf(const std::string& text, char type) {
    DnaProperties p(text, type);
    return ComputeDnaPropertiesTexts(p);
}

// The degree sign followed by C, appended to whole-degree temperatures.
const char* const kDegC = "\u00B0C";

TEST(DnaPropertiesTexts, TwentyMerAsDna) {
    DnaPropertiesTexts e;
    e.countG = e.countA = e.countTU = e.countC = "5 nucleotides";
    e.labelTU = "T:";
    e.labelATU = "A+T%:";
    e.gcPercent = e.atuPercent = "50%";
    e.length = "20 basepairs";
    e.meltingTemperature = std::string("53") + kDegC;
    e.annealingTemperature = std::string("38") + kDegC;
    // 20 letters at 325 Da each give 6500 Da, and two strands give 13000 Da. From 1000 Da upward
    // the weight is shown in kDa with two decimals.
    e.singleStrandWeight = "6.50 kDa";
    e.doubleStrandWeight = "13.00 kDa";
    // Double strand is 212500 * 20/27 = 157407 M-1, shown per mM. The mass figures are 212500 /
    // 6500 = 32.7 and 157407 / 6500 = 24.2, both truncated.
    e.doubleStrandMolarAbsorbance = "157.41 AU.mM-1.cm-1";
    e.doubleStrandMassAbsorbance = "24 AU.mg-1.ml-1.cm-1";
    e.singleStrandMolarAbsorbance = "212.50 AU.mM-1.cm-1";
    e.singleStrandMassAbsorbance = "32 AU.mg-1.ml-1.cm-1";
    ExpectTexts(TextsOf("ACGTACGTACGTACGTACGT", 'D'), e);
    ExpectTexts(TextsOf("acgtacgtACGTACGTacgt", 'D'), e);
}

TEST(DnaPropertiesTexts, TwentyMerAsRna) {
    DnaPropertiesTexts e;
    e.countG = e.countA = e.countTU = e.countC = "5 nucleotides";
    e.labelTU = "U:";
    e.labelATU = "A+U%:";
    e.gcPercent = e.atuPercent = "50%";
    e.length = "20 nucleotides";
    // Under type 'R' the temperature and double-strand fields show a dash, and the labels read U
    // and A+U.
    e.meltingTemperature = e.annealingTemperature = "-";
    e.singleStrandWeight = "6.50 kDa";
    e.doubleStrandWeight = "-";
    e.doubleStrandMolarAbsorbance = e.doubleStrandMassAbsorbance = "-";
    e.singleStrandMolarAbsorbance = "212.50 AU.mM-1.cm-1";
    e.singleStrandMassAbsorbance = "32 AU.mg-1.ml-1.cm-1";
    ExpectTexts(TextsOf("ACGUACGUACGUACGUACGU", 'R'), e);
    ExpectTexts(TextsOf("acguacguacguacguacgu", 'R'), e);
}

TEST(DnaPropertiesTexts, ThreeLettersSingularCountsAndNoTemperature) {
    const DnaPropertiesTexts t = TextsOf("ACG", 'D');
    EXPECT_EQ(t.countA, "1 nucleotide");
    EXPECT_EQ(t.countC, "1 nucleotide");
    EXPECT_EQ(t.countG, "1 nucleotide");
    EXPECT_EQ(t.countTU, "0 nucleotides");
    // 3 * 325 = 975 Da stays in Da, while 1950 Da passes 1000 and shows as 1.95 kDa.
    EXPECT_EQ(t.singleStrandWeight, "975 Da");
    EXPECT_EQ(t.doubleStrandWeight, "1.95 kDa");
    // ACG's melting temperature of -94 is shown in the dialog as a dash.
    EXPECT_EQ(t.meltingTemperature, "-");
    EXPECT_EQ(t.annealingTemperature, "-");
    // Two of three letters are G or C, so 66.67% shows as 66%. A+T shows as 34%, and the two sum
    // to 100.
    EXPECT_EQ(t.gcPercent, "66%");
    EXPECT_EQ(t.atuPercent, "34%");
    EXPECT_EQ(t.length, "3 basepairs");
    // 34100 / 975 = 34.97 and 34100 * 20/27 / 975 = 25.9, both truncated; 25259.26 M-1 shown per mM.
    EXPECT_EQ(t.singleStrandMassAbsorbance, "34 AU.mg-1.ml-1.cm-1");
    EXPECT_EQ(t.doubleStrandMassAbsorbance, "25 AU.mg-1.ml-1.cm-1");
    EXPECT_EQ(t.doubleStrandMolarAbsorbance, "25.26 AU.mM-1.cm-1");
}

TEST(DnaPropertiesTexts, LongTextsUseFixedAbsorbances) {
    // At 101 letters the absorbances are fixed values, not the letter sum: 1077500 M-1 would show
    // as 1.08 per uM. The weight still follows the letters: 101 * 325 = 32825 Da.
    const std::string dna = Repeat("ACGT", 25) + "A";
    const DnaPropertiesTexts d = TextsOf(dna, 'D');
    EXPECT_EQ(d.doubleStrandMolarAbsorbance, "1.33 AU.\u03BCM-1.cm-1");
    EXPECT_EQ(d.doubleStrandMassAbsorbance, "20 AU.mg-1.ml-1.cm-1");
    EXPECT_EQ(d.singleStrandMolarAbsorbance, "1.01 AU.\u03BCM-1.cm-1");
    EXPECT_EQ(d.singleStrandMassAbsorbance, "27 AU.mg-1.ml-1.cm-1");
    EXPECT_EQ(d.length, "101 basepairs");
    EXPECT_EQ(d.singleStrandWeight, "32.83 kDa");

    // The RNA copy swaps T for U, so its letters keep the same coefficients.
    std::string rna = dna;
    for (char& c : rna)
        if (c == 'T')
            c = 'U';
    const DnaPropertiesTexts r = TextsOf(rna, 'R');
    EXPECT_EQ(r.singleStrandMolarAbsorbance, "1.01 AU.\u03BCM-1.cm-1");
    EXPECT_EQ(r.singleStrandMassAbsorbance, "25 AU.mg-1.ml-1.cm-1");
    EXPECT_EQ(r.doubleStrandMassAbsorbance, "-");
    EXPECT_EQ(r.length, "101 nucleotides");
}

TEST(DnaPropertiesTexts, MassAbsorbanceBelowTenKeepsTwoDecimals) {
    // C and two letters without a coefficient: 7100 / 975 = 7.28; with 20/27, 5259.26 / 975 = 5.39.
    const DnaPropertiesTexts t = TextsOf("CNN", 'D');
    EXPECT_EQ(t.singleStrandMassAbsorbance, "7.28 AU.mg-1.ml-1.cm-1");
    EXPECT_EQ(t.doubleStrandMassAbsorbance, "5.39 AU.mg-1.ml-1.cm-1");
    // 7100 M-1 is at least 1000, so it is shown per mM. N adds no coefficient.
    EXPECT_EQ(t.singleStrandMolarAbsorbance, "7.10 AU.mM-1.cm-1");
    EXPECT_EQ(t.doubleStrandMolarAbsorbance, "5.26 AU.mM-1.cm-1");
    // Only C counts as G+C, so 33.3% is truncated to 33%. The two N letters count towards A+T,
    // which gives 67%.
    EXPECT_EQ(t.gcPercent, "33%");
    EXPECT_EQ(t.atuPercent, "67%");

    // Poly-C of 100: 710000 / 32500 = 21.8 and 16.2, truncated.
    const DnaPropertiesTexts c = TextsOf(std::string(100, 'C'), 'D');
    EXPECT_EQ(c.singleStrandMassAbsorbance, "21 AU.mg-1.ml-1.cm-1");
    EXPECT_EQ(c.doubleStrandMassAbsorbance, "16 AU.mg-1.ml-1.cm-1");
    // 710000 M-1 is below 10^6, so it stays per mM.
    EXPECT_EQ(c.singleStrandMolarAbsorbance, "710.00 AU.mM-1.cm-1");
    EXPECT_EQ(c.gcPercent, "100%");
    EXPECT_EQ(c.atuPercent, "0%");
}

TEST(DnaPropertiesTexts, OneBasepairAndLettersThatAreNoBase) {
    const DnaPropertiesTexts t = TextsOf("N", 'D');
    EXPECT_EQ(t.length, "1 basepair");
    EXPECT_EQ(t.singleStrandWeight, "325 Da");
    EXPECT_EQ(t.doubleStrandWeight, "650 Da");
    // A letter that is neither G nor C counts towards A+T.
    EXPECT_EQ(t.gcPercent, "0%");
    EXPECT_EQ(t.atuPercent, "100%");
    // With no coefficient the absorbance is 0, which is below 1000 and stays in M-1.
    EXPECT_EQ(t.singleStrandMolarAbsorbance, "0.00 AU.M-1.cm-1");
    EXPECT_EQ(TextsOf("A", 'R').length, "1 nucleotide");
}

TEST(DnaPropertiesTexts, EmptyTextDividesByNothing) {
    // With no letters the percentages and mass absorbances would divide by zero, so each shows a
    // dash.
    const DnaPropertiesTexts t = TextsOf("", 'D');
    EXPECT_EQ(t.gcPercent, "-");
    EXPECT_EQ(t.atuPercent, "-");
    EXPECT_EQ(t.singleStrandMassAbsorbance, "-");
    EXPECT_EQ(t.doubleStrandMassAbsorbance, "-");
    EXPECT_EQ(t.length, "0 basepairs");
    EXPECT_EQ(t.singleStrandWeight, "0 Da");
}

TEST(MolarAbsorbanceText, UnitFollowsTheSize) {
    // The unit steps up at 1000 and at 10^6, and the value is divided by the same factor. 999.994
    // rounds to 999.99, and 999999 shows as 1000.00 per mM because it is below 10^6.
    EXPECT_EQ(MolarAbsorbanceText(999.994f), "999.99 AU.M-1.cm-1");
    EXPECT_EQ(MolarAbsorbanceText(1000.0f), "1.00 AU.mM-1.cm-1");
    EXPECT_EQ(MolarAbsorbanceText(999999.0f), "1000.00 AU.mM-1.cm-1");
    EXPECT_EQ(MolarAbsorbanceText(1000000.0f), "1.00 AU.\u03BCM-1.cm-1");
    // FormatTemperature keeps a negative sign, where the dialog field shows a dash.
    EXPECT_EQ(FormatTemperature(-3), std::string("-3") + kDegC);
}

TEST(DnaPropertiesTexts, WeightsOfLongTextsDoNotOverflow) {
    // 325 * 7,000,000 is past 32 bits.
    const DnaPropertiesTexts t = TextsOf(std::string(7000000, 'G'), 'D');
    // 325 * 7,000,000 = 2,275,000,000 Da, shown in kDa with two decimals. The double strand is
    // twice that.
    EXPECT_EQ(t.singleStrandWeight, "2275000.00 kDa");
    EXPECT_EQ(t.doubleStrandWeight, "4550000.00 kDa");
    EXPECT_EQ(t.gcPercent, "100%");
    EXPECT_EQ(t.singleStrandMolarAbsorbance, "70000.00 AU.\u03BCM-1.cm-1");
}

} // namespace
