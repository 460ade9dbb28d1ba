// Protein composition, weight, extinction coefficient and titration, and the texts of the protein properties
// dialog. Expected values were worked out by hand from the residue table (charges from the
// Henderson-Hasselbalch fractions); the charges also agree with ProtParam's evaluator set up as our
// titration (see test_protein_properties_biopython.cpp).
#include "ProteinProperties.h"
#include "SequenceAlphabets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// All twenty one-letter codes once each, in the string's own order, so each count is 1 and each
// percentage is 100 / 20 = 5; the counts array follows p.alphabet (GAVLIPFYWSTDENQCMHKR), not this
// string.
const std::string kAllTwenty = "ACDEFGHIKLMNPQRSTVWY";

TEST(ProteinProperties, AllTwentyResiduesOnce) {
    ProteinProperties p(kAllTwenty);
    p.ComputePercentages();
    ASSERT_TRUE(p.counts.has_value());
    for (std::size_t i = 0; i < kResidueTypeCount; ++i) {
        EXPECT_EQ((*p.counts)[i], 1u) << p.alphabet[i];
        EXPECT_EQ(p.percentages[i], 5u) << p.alphabet[i];
    }
    // 2737.95 of residue masses less 19 bonds of 18.
    EXPECT_NEAR(p.MolecularWeight(), 2395.95f, 0.01f);
    // The text drops the fraction rather than rounding it: 2395.95 is shown as 2395.
    EXPECT_EQ(p.MolecularWeightText(), "2395 D");
    // One W, one Y and one C: 5500 + 1490 + 63 = 7053.
    EXPECT_EQ(p.MolarExtinctionCoefficient(), 7053);
    EXPECT_EQ(p.ExtinctionCoefficientText(), "7053 AU/M/cm.");
    EXPECT_FLOAT_EQ(p.IsoelectricPoint(), 5.3f);
    EXPECT_NEAR(p.ChargeAtPh74(), -0.98870f, 2e-5f);
    EXPECT_EQ(p.residueTypes, 20u);
    EXPECT_EQ(p.alphabet, "GAVLIPFYWSTDENQCMHKR");
    for (float m : p.masses)
        EXPECT_GT(m, 0.0f);
}

// Glycine carries no side-chain charge and its ends have sign 0, so the curve is flat; 4 * 75.07 -
// 3 * 18 = 246.28 gives "246 D".
TEST(ProteinProperties, NeutralTextHasNoChargeAnywhere) {
    ProteinProperties p("GGGG");
    for (float c : p.TitrationCurve())
        EXPECT_EQ(c, 0.0f);
    // A pI of 2.0 is the calculator's "none found" value, which the dialog shows as
    // "Incalculable".
    EXPECT_FLOAT_EQ(p.IsoelectricPoint(), 2.0f);
    EXPECT_EQ(p.MolecularWeightText(), "246 D");
    EXPECT_EQ(p.MolarExtinctionCoefficient(), 0);
    EXPECT_EQ(p.ExtinctionCoefficientText(), "Incalculable");
}

// One titration case: a suite name, the upper-case text, the expected pI on the 0.1 grid and the
// charge at pH 7.4.
struct TitrationCase {
    const char* name;
    std::string text;
    float isoelectricPoint;
    float chargeAtPh74;
};

class Titration : public ::testing::TestWithParam<TitrationCase> {};

// Each case runs on its text and on a lower-cased copy, so lower-case letters must titrate exactly
// as upper case does.
TEST_P(Titration, IsoelectricPointAndChargeInEitherCase) {
    const TitrationCase& c = GetParam();
    std::string lower = c.text;
    AsciiLowerInPlace(lower);
    for (const std::string& text : {c.text, lower}) {
        ProteinProperties p(text);
        EXPECT_FLOAT_EQ(p.IsoelectricPoint(), c.isoelectricPoint) << text;
        EXPECT_NEAR(p.ChargeAtPh74(), c.chargeAtPh74, 2e-5f) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, Titration,
    ::testing::Values(
        // Ends of sign 0 carry no charge: 3 K side chains less 2 D side chains.
        TitrationCase{"GkgkgkgdgdgPositive", "GKGKGKGDGDG", 9.6f, 0.99338f},
        // Two K side chains after the two end removals, plus the N-terminal K; still positive at pH 12.
        TitrationCase{"KkkkNeverNeutral", "KKKK", 0.0f, 2.55244f},
        // Negative already at pH 2.1: the walk stops at its first point.
        TitrationCase{"DdddAlwaysNegative", "DDDD", 2.0f, -3.44038f},
        // One letter loses its single occurrence once, and is then both ends.
        TitrationCase{"SingleK", "K", 0.0f, 0.55745f}, TitrationCase{"SingleD", "D", 2.0f, -1.44128f},
        // Letters that are none of the twenty give no terminal charge and remove nothing.
        TitrationCase{"UnknownEnds", "XKKX", 0.0f, 1.99499f}, TitrationCase{"Empty", "", 2.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// X is no residue, yet the three X letters enlarge the denominator to 100 and add to the 99 bonds;
// 50 * 89.09 + 47 * 75.07 - 1782 = 6200.79.
TEST(ProteinProperties, UnknownLettersCountInLengthOnly) {
    // 50 A, 47 G and 3 X: percentages over all 100 letters.
    ProteinProperties p(std::string(50, 'A') + std::string(47, 'G') + "XXX");
    p.ComputePercentages();
    EXPECT_EQ(p.percentages[ResidueIndexOf('A')], 50u);
    EXPECT_EQ(p.percentages[ResidueIndexOf('G')], 47u);
    // 50 * 89.09 + 47 * 75.07 less 99 bonds of 18.
    EXPECT_NEAR(p.MolecularWeight(), 4454.5f + 3528.29f - 1782.0f, 0.01f);

    ProteinProperties b("BZBZ");
    // CountResidues alone fills counts without computing percentages; B and Z are not among the
    // twenty, so every count stays 0.
    b.CountResidues();
    for (auto n : *b.counts)
        EXPECT_EQ(n, 0u);
    // Bond water would take 54 D from nothing; the weight stays at 0.
    EXPECT_EQ(b.MolecularWeight(), 0.0f);
    EXPECT_EQ(b.MolecularWeightText(), "0 D");
}

// The two bytes outside ASCII still count toward the length of 4, so one K is 25%; the weight is K
// plus D less three bonds, 146.19 + 133.1 - 54 = 225.29.
TEST(ProteinProperties, BytesOutsideTheTableAreNeverAnIndex) {
    // Run under the sanitizer build this also shows no read outside the tables.
    ProteinProperties p(std::string("\xff") + "KD" + "\x80");
    p.ComputePercentages();
    EXPECT_EQ(p.percentages[ResidueIndexOf('K')], 25u);
    EXPECT_NEAR(p.MolecularWeight(), 146.19f + 133.1f - 54.0f, 0.01f);
    EXPECT_EQ(ResidueIndexOf('\xff'), -1);
    // ResidueIndexOf takes upper case only and gives -1 for anything else, so counting must
    // upper-case the text before indexing; R is last, at 19, in the alphabet order.
    EXPECT_EQ(ResidueIndexOf('k'), -1);
    EXPECT_EQ(ResidueIndexOf('R'), 19);
}

// With no letters the percentages stay 0 rather than dividing by a zero length, and weight and
// coefficient are both 0.
TEST(ProteinProperties, EmptyTextGivesZeros) {
    ProteinProperties p("");
    p.ComputePercentages();
    for (auto v : p.percentages)
        EXPECT_EQ(v, 0u);
    EXPECT_EQ(p.MolecularWeight(), 0.0f);
    EXPECT_EQ(p.MolarExtinctionCoefficient(), 0);
}

// A lower-case w is counted as W: 204 D and 5500 from the single tryptophan.
TEST(ProteinProperties, SingleTryptophan) {
    ProteinProperties p("w");
    EXPECT_EQ(p.MolecularWeightText(), "204 D");
    EXPECT_EQ(p.MolarExtinctionCoefficient(), 5500);
    EXPECT_EQ(p.ExtinctionCoefficientText(), "5500 AU/M/cm.");
}

// Counts stay empty after construction and are filled by the first figure that needs them; here
// 5500 + 2 * 1490 + 3 * 63 = 8669.
TEST(ProteinProperties, CountsAreComputedOnFirstNeed) {
    ProteinProperties p("WYYCCC");
    EXPECT_FALSE(p.counts.has_value());
    EXPECT_EQ(p.MolarExtinctionCoefficient(), 5500 + 2 * 1490 + 3 * 63);
    EXPECT_TRUE(p.counts.has_value());
}

// Up to 10000, and anything whose whole part is 10000, the weight is shown in D; above it, in kD
// rounded half up, so 10500 gives 11 and 12500 gives 13.
TEST(FormatMolecularWeight, DaltonsUpToTenThousandThenRoundedKilodaltons) {
    EXPECT_EQ(FormatMolecularWeight(246.28f), "246 D");
    EXPECT_EQ(FormatMolecularWeight(10000.0f), "10000 D");
    EXPECT_EQ(FormatMolecularWeight(10000.9f), "10000 D");
    EXPECT_EQ(FormatMolecularWeight(10001.0f), "10 kD");
    EXPECT_EQ(FormatMolecularWeight(10499.9f), "10 kD");
    EXPECT_EQ(FormatMolecularWeight(10500.0f), "11 kD");
    EXPECT_EQ(FormatMolecularWeight(12500.0f), "13 kD");
}

// The helper leaves the owner null, and a second call on an already null owner also leaves it
// null.
TEST(DeleteOwnedProteinProperties, ReleasesTheCalculatorIfAny) {
    auto owner = std::make_unique<ProteinProperties>("ACD");
    DeleteOwnedProteinProperties(owner);
    EXPECT_EQ(owner, nullptr);
    DeleteOwnedProteinProperties(owner);
    EXPECT_EQ(owner, nullptr);
}

// Upper, lower and mixed case must give equal counts, percentages, weight, coefficient, curve and
// stored sequence; the weight bound keeps two all-zero results from passing.
TEST(ProteinProperties, LowerAndMixedCaseGiveTheUpperCaseFigures) {
    const std::string upper = "MKWVTFISLLFLFSSAYSRGVFRRDTHKSEIAHRFKDLGEEHFKGLVLIAFSQYLQQCPFDEHVK";
    for (std::string text : {std::string("mkwvtfisllflfssaysrgvfrrdthkseiahrfkdlgeehfkglvliafsqylqqcpfdehvk"),
                             std::string("MkWvTfIsLlFlFsSaYsRgVfRrDtHkSeIaHrFkDlGeEhFkGlVlIaFsQyLqQcPfDeHvK")}) {
        ProteinProperties a(upper), b(text);
        a.ComputePercentages();
        b.ComputePercentages();
        EXPECT_EQ(*a.counts, *b.counts);
        EXPECT_EQ(a.percentages, b.percentages);
        EXPECT_EQ(a.MolecularWeight(), b.MolecularWeight());
        EXPECT_GT(b.MolecularWeight(), 7000.0f);
        EXPECT_EQ(a.MolarExtinctionCoefficient(), b.MolarExtinctionCoefficient());
        EXPECT_EQ(a.TitrationCurve(), b.TitrationCurve());
        EXPECT_EQ(a.sequence, b.sequence);
    }
}

// One row of the dialog: the text and each string the dialog shows for it.
struct ProteinTextsCase {
    const char* name;
    std::string text;
    const char* length;
    const char* weight;
    const char* isoelectricPoint;
    const char* absorption;
    const char* charge;
    const char* massExtinction;
};

class ProteinTexts : public ::testing::TestWithParam<ProteinTextsCase> {};

// ComputeProteinPropertiesTexts builds every string of the dialog from one calculator.
TEST_P(ProteinTexts, WhatTheDialogShows) {
    const ProteinTextsCase& c = GetParam();
    ProteinProperties p(c.text);
    const ProteinPropertiesTexts t = ComputeProteinPropertiesTexts(p);
    EXPECT_EQ(t.length, c.length);
    EXPECT_EQ(t.molecularWeight, c.weight);
    EXPECT_EQ(t.isoelectricPoint, c.isoelectricPoint);
    EXPECT_EQ(t.absorption, c.absorption);
    EXPECT_EQ(t.charge, c.charge);
    EXPECT_EQ(t.massExtinction, c.massExtinction);
}

// AllTwenty's mass extinction is 7053 / 2395.95 = 2.94, shown with two digits as 2.9; KKKK's pI of
// 0.0 and GGGG's of 2.0 are both shown as Incalculable.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, ProteinTexts,
    ::testing::Values(ProteinTextsCase{"AllTwenty", kAllTwenty, "20 amino acids", "2395 D", "5.3", "7053 AU/M/cm.",
                                       "-1.0", "2.9 AU/mg/ml/cm"},
                      ProteinTextsCase{"Gkgkgkgdgdg", "GKGKGKGDGDG", "11 amino acids", "975 D", "9.6", "Incalculable",
                                       "1.0", "Incalculable"},
                      ProteinTextsCase{"Gggg", "GGGG", "4 amino acids", "246 D", "Incalculable", "Incalculable",
                                       "Incalculable", "Incalculable"},
                      // 5500 / 204.22 = 26.93, two significant digits; the calculator's pI of 2.0 means none found.
                      ProteinTextsCase{"SingleW", "W", "1 amino acid", "204 D", "Incalculable", "5500 AU/M/cm.",
                                       "Incalculable", "27 AU/mg/ml/cm"},
                      ProteinTextsCase{"Kkkk", "KKKK", "4 amino acids", "530 D", "Incalculable", "Incalculable", "2.6",
                                       "Incalculable"},
                      ProteinTextsCase{"Empty", "", "0 amino acids", "0 D", "Incalculable", "Incalculable",
                                       "Incalculable", "Incalculable"}),
    [](const auto& info) { return std::string(info.param.name); });

// Five letters: G is alphabet index 0 with 3, so 60%, and A is index 1 with 1, so 20%; residues
// absent from the text still get "0" and "0%".
TEST(ProteinTexts, ResidueCountsAndPercentagesInAlphabetOrder) {
    ProteinProperties p("GGGAK");
    const ProteinPropertiesTexts t = ComputeProteinPropertiesTexts(p);
    EXPECT_EQ(t.counts[0], "3");
    EXPECT_EQ(t.percentages[0], "60%");
    EXPECT_EQ(t.counts[1], "1");
    EXPECT_EQ(t.percentages[1], "20%");
    EXPECT_EQ(t.counts[ResidueIndexOf('K')], "1");
    EXPECT_EQ(t.counts[ResidueIndexOf('W')], "0");
    EXPECT_EQ(t.percentages[ResidueIndexOf('W')], "0%");
}

// MassExtinctionText divides the coefficient by the weight, 294 / 100 = 2.94 gives 2.9 and 567 /
// 1000 = 0.567 gives 0.57, and a zero on either side is Incalculable; a charge of exactly 0 is
// Incalculable while -0.04 keeps its sign as "-0.0"; a pI of 2.0 is Incalculable while 2.1 is
// shown.
TEST(ProteinTexts, FiguresWrittenAsTheDialogDoes) {
    // Two significant digits, general notation.
    EXPECT_EQ(MassExtinctionText(294, 100.0f), "2.9 AU/mg/ml/cm");
    EXPECT_EQ(MassExtinctionText(567, 1000.0f), "0.57 AU/mg/ml/cm");
    EXPECT_EQ(MassExtinctionText(2693, 100.0f), "27 AU/mg/ml/cm");
    EXPECT_EQ(MassExtinctionText(5500, 0.0f), "Incalculable");
    EXPECT_EQ(MassExtinctionText(0, 100.0f), "Incalculable");
    EXPECT_EQ(ChargeAtPh74Text(-0.98870f), "-1.0");
    EXPECT_EQ(ChargeAtPh74Text(-0.04f), "-0.0");
    EXPECT_EQ(ChargeAtPh74Text(0.0f), "Incalculable");
    EXPECT_EQ(IsoelectricPointText(12.0f), "12.0");
    EXPECT_EQ(IsoelectricPointText(2.1f), "2.1");
    EXPECT_EQ(IsoelectricPointText(2.0f), "Incalculable");
    EXPECT_EQ(ProteinLengthText(1), "1 amino acid");
}

} // namespace
