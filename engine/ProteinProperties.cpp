/*
 * Counts the residues of an upper-cased protein text into `counts` and derives from them
 * percentages, molecular weight, an extinction coefficient and a titration curve, then formats
 * each as display text. Most measures count first when counts is empty.
 * ComputeProteinPropertiesTexts always recounts, then reads each measure in turn. The index table
 * maps each byte to its row of kResidueTable, and the static asserts keep that row order equal to
 * kProteinPropertiesAlphabet, so index i names the same letter in both.
 */
#include "ProteinProperties.h"

#include "SequenceAlphabets.h"

#include <charconv>
#include <cmath>

namespace {

// Bytes with no row give -1. Only letters exactly as stored in the table match, which is why the
// constructor upper-cases.
constexpr std::array<std::int8_t, 256> kResidueIndex = [] {
    std::array<std::int8_t, 256> t{};
    t.fill(-1);
    for (std::size_t i = 0; i < kResidueTable.size(); ++i)
        t[static_cast<unsigned char>(kResidueTable[i].letter)] = static_cast<std::int8_t>(i);
    return t;
}();

static_assert(kResidueTable.size() == kProteinPropertiesAlphabet.size());
static_assert([] {
    for (std::size_t i = 0; i < kResidueTable.size(); ++i)
        if (kResidueTable[i].letter != kProteinPropertiesAlphabet[i])
            return false;
    return true;
}());

// Locale-free printf-style formatting: the application may have set a locale with a decimal comma.
std::string Chars(double value, std::chars_format format, int precision) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    return std::string(buf, r.ptr);
}

// The charge of a group of the given sign whose pK is pK, at proton activity 10^-pH given as h = 10^pH.
float GroupCharge(int sign, float pK, float h) {
    if (sign == 0)
        return 0.0f;
    // lost is the share of the group that has given up its proton, 10^pH / (10^pK + 10^pH). When
    // pH equals pK it is 0.5, so a +1 group carries +0.5 and a -1 group -0.5.
    const float lost = h / (std::pow(10.0f, pK) + h);
    return sign > 0 ? static_cast<float>(sign) * (1.0f - lost) : static_cast<float>(sign) * lost;
}

// Point k is pH (k + 20) / 10, so point 54 is pH 7.4.
constexpr int kPh74Point = 54;

} // namespace

int ResidueIndexOf(char c) {
    return kResidueIndex[static_cast<unsigned char>(c)];
}

ProteinProperties::ProteinProperties(std::string_view text) : sequence(text) {
    AsciiUpperInPlace(sequence);
}

void ProteinProperties::CountResidues() {
    std::array<std::uint64_t, kResidueTypeCount> tally{};
    for (char c : sequence) {
        // Letters with no row are skipped here but still count in sequence.size() for the
        // percentages and the water term of the weight.
        const int i = ResidueIndexOf(c);
        if (i >= 0)
            ++tally[i];
    }
    counts = tally;
}

void ProteinProperties::ComputePercentages() {
    if (!counts)
        CountResidues();
    const std::uint64_t n = sequence.size();
    for (std::size_t i = 0; i < kResidueTypeCount; ++i)
        percentages[i] = n == 0 ? 0 : (*counts)[i] * 100 / n;
}

float ProteinProperties::MolecularWeight() {
    if (!counts)
        CountResidues();
    const std::uint64_t n = sequence.size();
    if (n == 0)
        return 0.0f;
    float sum = 0.0f;
    for (std::size_t i = 0; i < kResidueTypeCount; ++i) {
        // Fills masses as a side effect.
        masses[i] = kResidueTable[i].mass;
        sum += static_cast<float>((*counts)[i]) * masses[i];
    }
    // One water of 18 leaves per peptide bond, n - 1 of them, with n counting every letter; a
    // negative result is clamped to 0.
    const float weight = sum - static_cast<float>(18 * n - 18);
    return weight < 0.0f ? 0.0f : weight;
}

std::string ProteinProperties::MolecularWeightText() {
    return FormatMolecularWeight(MolecularWeight());
}

std::int64_t ProteinProperties::MolarExtinctionCoefficient() {
    if (!counts)
        CountResidues();
    const auto count = [this](char c) { return static_cast<std::int64_t>((*counts)[ResidueIndexOf(c)]); };
    // For example, 2 W and 1 Y give 2 * 5500 + 1490 = 12490. With no W, Y or C the result is 0,
    // which the text shows as Incalculable.
    return 5500 * count('W') + 1490 * count('Y') + 63 * count('C');
}

std::string ProteinProperties::ExtinctionCoefficientText() {
    const std::int64_t e = MolarExtinctionCoefficient();
    return e == 0 ? "Incalculable" : std::to_string(e) + " AU/M/cm.";
}

std::array<float, kTitrationPoints> ProteinProperties::TitrationCurve() {
    if (!counts)
        CountResidues();
    // The side chains of the two end residues are left out; their charge comes from the terminal terms.
    std::array<std::uint64_t, kResidueTypeCount> inner = *counts;
    const int first = sequence.empty() ? -1 : ResidueIndexOf(sequence.front());
    const int last = sequence.empty() ? -1 : ResidueIndexOf(sequence.back());
    // The nonzero checks keep a one-residue sequence, where first equals last, from wrapping that
    // unsigned count below 0.
    if (first >= 0 && inner[first] != 0)
        --inner[first];
    if (last >= 0 && inner[last] != 0)
        --inner[last];

    std::array<float, kTitrationPoints> curve{};
    for (int k = 0; k < kTitrationPoints; ++k) {
        const float pH = static_cast<float>(k + 20) / 10.0f;
        const float h = std::pow(10.0f, pH);
        float charge = 0.0f;
        for (std::size_t i = 0; i < kResidueTypeCount; ++i) {
            const ResidueData& r = kResidueTable[i];
            if (r.chargeSign != 0 && (*counts)[i] != 0)
                charge += static_cast<float>(inner[i]) * GroupCharge(r.chargeSign, r.sideChainPk, h);
        }
        // The end terms use the end residue's own row, its charge sign and terminal pK; an end
        // letter with no row adds no term.
        if (first >= 0)
            charge += GroupCharge(kResidueTable[first].chargeSign, kResidueTable[first].nTerminalPk, h);
        if (last >= 0)
            charge += GroupCharge(kResidueTable[last].chargeSign, kResidueTable[last].cTerminalPk, h);
        curve[k] = charge;
    }
    return curve;
}

float ProteinProperties::ChargeAtPh74() {
    return TitrationCurve()[kPh74Point];
}

float ProteinProperties::IsoelectricPoint() {
    const auto c = TitrationCurve();
    for (int k = 0; k + 1 < kTitrationPoints; ++k) {
        // Written as the float comparison it is, not simplified to c[k + 1] > 0.
        if (!(c[k] > c[k] - c[k + 1]))
            return static_cast<float>(k + 20) / 10.0f;
    }
    return 0.0f;
}

void DeleteOwnedProteinProperties(std::unique_ptr<ProteinProperties>& owner) {
    // Destroys the object and leaves the owner empty.
    owner.reset();
}

std::string FormatMolecularWeight(float weight) {
    const auto w = static_cast<std::int64_t>(weight);
    // Up to 10000 the weight is shown in daltons, and above that rounded to the nearest
    // kilodalton: 12345 gives 12 kD, 12500 gives 13 kD.
    if (w <= 10000)
        return std::to_string(w) + " D";
    return std::to_string((w + 500) / 1000) + " kD";
}

std::string IsoelectricPointText(float isoelectricPoint) {
    // 0 is what IsoelectricPoint returns when no point qualifies, and 2.0 when the curve is
    // already not positive at its second point.
    if (isoelectricPoint == 0.0f || isoelectricPoint == 2.0f)
        return "Incalculable";
    return Chars(isoelectricPoint, std::chars_format::fixed, 1);
}

std::string ChargeAtPh74Text(float charge) {
    if (charge == 0.0f)
        return "Incalculable";
    return Chars(charge, std::chars_format::fixed, 1);
}

std::string MassExtinctionText(std::int64_t molarCoefficient, float weight) {
    // For example, 12490 over 25000 is 0.4996, which prints with two significant digits as 0.5.
    const float e = weight > 0.0f ? static_cast<float>(molarCoefficient) / weight : 0.0f;
    if (e == 0.0f)
        return "Incalculable";
    return Chars(e, std::chars_format::general, 2) + " AU/mg/ml/cm";
}

std::string ProteinLengthText(std::size_t length) {
    // Only 1 takes the singular, so 0 reads "0 amino acids".
    return std::to_string(length) + (length == 1 ? " amino acid" : " amino acids");
}

ProteinPropertiesTexts ComputeProteinPropertiesTexts(ProteinProperties& calculator) {
    ProteinPropertiesTexts t;
    // Recounts even when counts is already set, so the texts follow the current sequence; the
    // counts read below rely on this call.
    calculator.CountResidues();
    calculator.ComputePercentages();
    for (std::size_t i = 0; i < kResidueTypeCount; ++i) {
        t.counts[i] = std::to_string((*calculator.counts)[i]);
        t.percentages[i] = std::to_string(calculator.percentages[i]) + "%";
    }
    // The weight is computed once and reused for the mass extinction.
    const float weight = calculator.MolecularWeight();
    t.molecularWeight = FormatMolecularWeight(weight);
    t.isoelectricPoint = IsoelectricPointText(calculator.IsoelectricPoint());
    t.charge = ChargeAtPh74Text(calculator.ChargeAtPh74());
    t.absorption = calculator.ExtinctionCoefficientText();
    t.massExtinction = MassExtinctionText(calculator.MolarExtinctionCoefficient(), weight);
    t.length = ProteinLengthText(calculator.sequence.size());
    return t;
}
