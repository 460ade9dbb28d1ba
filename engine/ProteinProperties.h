// Physicochemical properties of a protein text: residue composition, molecular weight, extinction coefficient
// at 280 nm, and the charge at pH 7.4 and isoelectric point read from one titration curve over pH 2.0 to 12.0;
// with the texts of the protein properties dialog built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kResidueTypeCount = 20;
inline constexpr std::string_view kProteinPropertiesAlphabet = "GAVLIPFYWSTDENQCMHKR";
// pH 2.0 to 12.0 in steps of 0.1.
inline constexpr int kTitrationPoints = 101;

// One residue of the titration: mass of the free amino acid in daltons, side-chain pK and charge sign
// (sign 0: the side chain takes no part), and the pK of the residue at either end of the chain.
struct ResidueData {
    char letter;
    float mass;
    float sideChainPk;
    int chargeSign;
    float nTerminalPk;
    float cTerminalPk;
};

// In alphabet order.
inline constexpr std::array<ResidueData, kResidueTypeCount> kResidueTable = {{
    {'G', 75.07f, 0.0f, 0, 7.5f, 3.55f},    {'A', 89.09f, 0.0f, 0, 7.59f, 3.55f},
    {'V', 117.15f, 0.0f, 0, 7.44f, 3.55f},  {'L', 131.17f, 0.0f, 0, 7.5f, 3.55f},
    {'I', 131.17f, 0.0f, 0, 7.5f, 3.55f},   {'P', 115.13f, 0.0f, 0, 8.36f, 3.55f},
    {'F', 165.19f, 0.0f, 0, 7.5f, 3.55f},   {'Y', 181.19f, 10.0f, -1, 7.5f, 3.55f},
    {'W', 204.22f, 0.0f, 0, 7.5f, 3.55f},   {'S', 105.09f, 0.0f, 0, 6.93f, 3.55f},
    {'T', 119.12f, 0.0f, 0, 6.82f, 3.55f},  {'D', 133.1f, 4.05f, -1, 7.5f, 4.55f},
    {'E', 147.13f, 4.45f, -1, 7.7f, 4.75f}, {'N', 132.1f, 0.0f, 0, 7.5f, 3.55f},
    {'Q', 146.15f, 0.0f, 0, 7.5f, 3.55f},   {'C', 121.12f, 9.0f, -1, 7.5f, 3.55f},
    {'M', 149.21f, 0.0f, 0, 7.0f, 3.55f},   {'H', 155.16f, 5.98f, 1, 7.5f, 3.55f},
    {'K', 146.19f, 10.0f, 1, 7.5f, 3.55f},  {'R', 174.2f, 12.0f, 1, 7.5f, 3.55f},
}};

// Position of the letter in the alphabet, upper case only; -1 for every other byte.
int ResidueIndexOf(char c);

struct ProteinProperties {
    std::uint64_t residueTypes = kResidueTypeCount;
    std::string alphabet{kProteinPropertiesAlphabet};
    // Upper-cased copy of the text; L is its length, every letter included.
    std::string sequence;
    std::array<std::uint64_t, kResidueTypeCount> percentages{};
    // Absent until first needed; every operation that uses it counts first.
    std::optional<std::array<std::uint64_t, kResidueTypeCount>> counts;
    std::array<float, kResidueTypeCount> masses{};

    explicit ProteinProperties(std::string_view text);

    // Letters that are none of the twenty (B, X, Z, ...) are counted nowhere but still count in L. O(L).
    void CountResidues();
    // count * 100 / L in integer division; all 0 for an empty text.
    void ComputePercentages();
    // Sum of count * mass less 18 for each of the L - 1 peptide bonds; 0 for an empty text, and never below 0
    // (a text made mostly of unknown letters would otherwise lose more bond water than it has mass).
    float MolecularWeight();
    std::string MolecularWeightText();
    // 5500 W + 1490 Y + 63 C, 1/(M cm) at 280 nm.
    std::int64_t MolarExtinctionCoefficient();
    // "%d AU/M/cm.", or "Incalculable" for 0.
    std::string ExtinctionCoefficientText();

    // Net charge at pH (k + 20) / 10 for k = 0..100. The two ends take the charge sign of the residue there,
    // so an end of sign 0, or a letter that is none of the twenty, gives no terminal charge.
    std::array<float, kTitrationPoints> TitrationCurve();
    float ChargeAtPh74();
    // The last grid pH before the charge stops being positive; 2.0 when it is not positive at pH 2.1 already;
    // 0 when it stays positive up to pH 12.0.
    float IsoelectricPoint();
};

// Deletes the calculator the owner holds, if any.
void DeleteOwnedProteinProperties(std::unique_ptr<ProteinProperties>& owner);

// The truncated weight w: "w D" up to 10000, else "(w + 500) / 1000 kD" in integer division.
std::string FormatMolecularWeight(float weight);
// "Incalculable" for 0 and 2.0 (the calculator's "not found" answers), else one decimal.
std::string IsoelectricPointText(float isoelectricPoint);
// "Incalculable" for exactly 0, else one decimal with its sign.
std::string ChargeAtPh74Text(float charge);
// E 0.1%: molar coefficient / weight in two significant digits (as a stream of precision 2 writes it) and
// " AU/mg/ml/cm"; "Incalculable" when it is 0 or the weight is not positive.
std::string MassExtinctionText(std::int64_t molarCoefficient, float weight);
// "%d amino acid" or "%d amino acids".
std::string ProteinLengthText(std::size_t length);

// Every text of the protein properties dialog; the residue texts follow the alphabet order.
struct ProteinPropertiesTexts {
    std::array<std::string, kResidueTypeCount> counts;      // decimal
    std::array<std::string, kResidueTypeCount> percentages; // decimal and "%"
    std::string length;                                     // 2147
    std::string molecularWeight;                            // 2133
    std::string isoelectricPoint;                           // 2143
    std::string absorption;                                 // 2002
    std::string charge;                                     // 2035
    std::string massExtinction;                             // 2054
};

// Numbers are written in the C locale whatever locale the application has set.
ProteinPropertiesTexts ComputeProteinPropertiesTexts(ProteinProperties& calculator);
