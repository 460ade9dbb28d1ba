// Physical properties of a DNA or RNA text: base counts, the nearest-neighbour melting temperature, the
// extinction coefficient at 260 nm, and the texts of the DNA and RNA properties dialog built from them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The sixteen neighbouring base pairs; a pair's position here is its index into the two tables below.
inline constexpr std::array<std::string_view, 16> DinucleotideIndex = {"AA", "TT", "AT", "TA", "CA", "TG", "GT", "AC",
                                                                       "CT", "AG", "GA", "TC", "CG", "GC", "GG", "CC"};

// Breslauer et al. (1986), DNA duplexes, as positive magnitudes: enthalpy in kcal/mol, entropy in kcal/(mol K).
inline constexpr std::array<float, 16> NearestNeighbourEnthalpy = {9.1f, 9.1f, 8.6f, 6.0f, 5.8f,  5.8f,  6.5f,  6.5f,
                                                                   7.8f, 7.8f, 5.6f, 5.6f, 11.9f, 11.1f, 11.0f, 11.0f};
inline constexpr std::array<float, 16> NearestNeighbourEntropy = {0.024f,  0.024f,  0.0239f, 0.0169f, 0.0129f, 0.0129f,
                                                                  0.0173f, 0.0173f, 0.0208f, 0.0208f, 0.0135f, 0.0135f,
                                                                  0.0278f, 0.0267f, 0.0266f, 0.0266f};

// The index in DinucleotideIndex of the text's first two letters, upper-cased; -1 when the text is shorter
// than two letters or the pair is not made of A, C, G and T.
int DinucleotideIndexOf(std::string_view text);

struct DnaProperties {
    // Upper-cased copy of the text, so lower-case input gives the figures of its upper-case form.
    std::string sequence;
    std::int64_t length = 0;
    // 'D' or 'R'; any other letter is treated as RNA by the extinction coefficient and the dialog texts.
    char type = 0;
    // Occurrences of each letter; empty until the first count is asked for.
    std::map<char, std::int64_t> counts;

    DnaProperties(std::string_view text, char type);

    // Occurrences of the base, asked in either case; 0 for a letter that does not occur.
    // The first call counts the whole text, O(L); later calls read the map.
    std::int64_t CountOf(char letter);

    // Whole degrees Celsius, truncated toward zero; 0 unless the type is 'D'. Pairs holding a letter other
    // than A, C, G or T are skipped. A text of one letter has no pair and gives -294.
    int MeltingTemperature() const;

    // Molar extinction coefficient of the single strand at 260 nm, 1/(M cm); T counts for 'D', U otherwise.
    float ExtinctionCoefficient();
};

// The seventeen texts of the DNA and RNA properties dialog, by its controls.
struct DnaPropertiesTexts {
    std::string countG;                      // 2090
    std::string countA;                      // 2001
    std::string labelTU;                     // 2197: "T:" or "U:"
    std::string countTU;                     // 2196
    std::string countC;                      // 2033
    std::string gcPercent;                   // 2099
    std::string labelATU;                    // 2020: "A+T%:" or "A+U%:"
    std::string atuPercent;                  // 2025
    std::string length;                      // 2108
    std::string meltingTemperature;          // 2109
    std::string annealingTemperature;        // 2018
    std::string singleStrandWeight;          // 2132
    std::string doubleStrandWeight;          // 2131
    std::string doubleStrandMolarAbsorbance; // 2023
    std::string doubleStrandMassAbsorbance;  // 2021
    std::string singleStrandMolarAbsorbance; // 2024
    std::string singleStrandMassAbsorbance;  // 2022
};

// "%d°C" (UTF-8 degree sign).
std::string FormatTemperature(int degrees);
// A molar absorbance in AU.M-1.cm-1, AU.mM-1.cm-1 or AU.μM-1.cm-1 (UTF-8 mu) by its size, two decimals.
std::string MolarAbsorbanceText(float value);
// Every text of the dialog, in single precision, with "-" where a figure does not apply. Numbers are written
// in the C locale whatever locale the application has set. An empty text, which the dialog is never opened
// for, gives "-" for the percentages and the mass absorbances instead of dividing by zero.
DnaPropertiesTexts ComputeDnaPropertiesTexts(DnaProperties& calculator);
