/*
 * Counts the letters of an upper-cased DNA or RNA text and sums nearest-neighbour enthalpy and
 * entropy over its base pairs for a melting temperature. It weighs the base counts into an
 * extinction coefficient and turns these figures into the properties dialog's texts. The pair
 * tables are reached through kBaseCode and kPairIndex, which follow the order of
 * DinucleotideIndex. Counting happens once, on the first CountOf, and later figures read the
 * stored map. Decimals are written with std::to_chars, so they never depend on the locale.
 */
#include "DnaProperties.h"

#include "SequenceAlphabets.h"

#include <charconv>
#include <cmath>

namespace {

// Base code A 0, C 1, G 2, T 3 by unsigned byte (upper case only), -1 for every other byte.
constexpr std::array<std::int8_t, 256> kBaseCode = [] {
    std::array<std::int8_t, 256> t{};
    t.fill(-1);
    t['A'] = 0;
    t['C'] = 1;
    t['G'] = 2;
    t['T'] = 3;
    return t;
}();

// DinucleotideIndex position by 4 * first base + second base.
constexpr std::array<std::int8_t, 16> kPairIndex = [] {
    std::array<std::int8_t, 16> t{};
    // Built from DinucleotideIndex, so it follows that array's order: CA has codes 1, 0 and fills
    // slot 4 with index 4, while GC fills slot 9 with index 13. Every slot is filled, because each
    // pair appears once.
    for (std::size_t i = 0; i < DinucleotideIndex.size(); ++i) {
        const auto pair = DinucleotideIndex[i];
        t[4 * kBaseCode[static_cast<unsigned char>(pair[0])] + kBaseCode[static_cast<unsigned char>(pair[1])]] =
            static_cast<std::int8_t>(i);
    }
    return t;
}();

int PairIndex(char first, char second) {
    // Upper case only, so callers upper-case first; any other byte gives -1 and the pair is
    // skipped.
    const int a = kBaseCode[static_cast<unsigned char>(first)];
    const int b = kBaseCode[static_cast<unsigned char>(second)];
    return (a < 0 || b < 0) ? -1 : kPairIndex[4 * a + b];
}

// Locale-free printf-style "%.Nf": the application may have set a locale with a decimal comma.
std::string Fixed(double value, int decimals) {
    char buf[400];
    // 400 bytes hold the 309 integer digits of the largest double plus the decimals asked for;
    // r.ptr marks the end of the written text.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string Plural(std::int64_t n, const char* singular, const char* plural) {
    // The singular is used only for exactly 1: 0 gives "0 nucleotides".
    return std::to_string(n) + (n == 1 ? singular : plural);
}

// "%d Da" up to 1000 daltons, "%.2f kDa" above.
std::string WeightText(std::int64_t daltons) {
    if (daltons <= 1000)
        return std::to_string(daltons) + " Da";
    // Example: 4 bases weigh 1300 Da and give "1.30 kDa", while 975 stays "975 Da".
    return Fixed(static_cast<float>(daltons) / 1000.0f, 2) + " kDa";
}

// "%.2f" below 10, else the truncated whole number.
std::string MassAbsorbanceNumber(float value) {
    if (value < 10.0f)
        return Fixed(value, 2);
    // Truncated, not rounded: 12.7 gives "12".
    return std::to_string(static_cast<std::int64_t>(value));
}

constexpr const char* kMassUnit = " AU.mg-1.ml-1.cm-1";

} // namespace

int DinucleotideIndexOf(std::string_view text) {
    if (text.size() < 2)
        return -1;
    return PairIndex(AsciiUpper(text[0]), AsciiUpper(text[1]));
}

DnaProperties::DnaProperties(std::string_view text, char type_)
    : sequence(text), length(static_cast<std::int64_t>(text.size())), type(type_) {
    AsciiUpperInPlace(sequence);
}

std::int64_t DnaProperties::CountOf(char letter) {
    // A non-empty text always leaves the map non-empty, so an empty map means "not counted yet".
    if (counts.empty()) {
        // One pass into a 256-slot tally; only the letters that occur go into the map.
        std::array<std::int64_t, 256> tally{};
        for (char c : sequence)
            ++tally[static_cast<unsigned char>(c)];
        for (std::size_t i = 0; i < tally.size(); ++i)
            if (tally[i] != 0)
                counts[static_cast<char>(i)] = tally[i];
    }
    // The sequence is upper case, so the asked letter is upper-cased to match.
    const auto it = counts.find(AsciiUpper(letter));
    return it == counts.end() ? 0 : it->second;
}

int DnaProperties::MeltingTemperature() const {
    if (type != 'D')
        return 0;
    constexpr float kGasConstant = 0.001987f;
    constexpr float kInitialEntropy = 0.0168f;
    constexpr float kInitialEnthalpy = 0.0f;
    constexpr float kStrandConcentration = 1e-6f;
    constexpr float kSodium = 0.05f;

    float entropy = kInitialEntropy;
    float enthalpy = kInitialEnthalpy;
    // Each neighbouring pair is taken once, so a text of length L gives L - 1 pairs.
    for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
        const int pair = PairIndex(sequence[i], sequence[i + 1]);
        if (pair < 0)
            continue;
        entropy += NearestNeighbourEntropy[pair];
        enthalpy += NearestNeighbourEnthalpy[pair];
    }
    // The sums are positive magnitudes. With no pair, enthalpy stays 0, so only the salt term of
    // about -21.1 remains, which gives -294.
    float kelvin = enthalpy / (entropy - kGasConstant * std::log(kStrandConcentration * 0.25f));
    // 7.209 ln x is 16.6 log10 x, the salt correction.
    kelvin += 7.209f * std::log(kSodium) + 0.5f;
    return static_cast<int>(kelvin - 273.15f);
}

float DnaProperties::ExtinctionCoefficient() {
    const float g = static_cast<float>(CountOf('G'));
    const float a = static_cast<float>(CountOf('A'));
    const float x = static_cast<float>(CountOf(type == 'D' ? 'T' : 'U'));
    const float c = static_cast<float>(CountOf('C'));
    float sum = 1.2f * g;
    sum += 1.5f * a;
    sum += 0.84f * x;
    sum += 0.71f * c;
    // The weighted counts are multiplied by 10000: GA gives (1.2 + 1.5) * 10000 = 27000.
    return sum * 1000000.0f / 100.0f;
}

std::string FormatTemperature(int degrees) {
    return std::to_string(degrees) + "\u00B0C";
}

std::string MolarAbsorbanceText(float value) {
    // Scaled by size: 27000 gives "27.00 AU.mM-1.cm-1".
    if (value < 1000.0f)
        return Fixed(value, 2) + " AU.M-1.cm-1";
    if (value < 1000000.0f)
        return Fixed(value / 1000.0f, 2) + " AU.mM-1.cm-1";
    return Fixed(value / 1000000.0f, 2) + " AU.\u03BCM-1.cm-1";
}

DnaPropertiesTexts ComputeDnaPropertiesTexts(DnaProperties& calculator) {
    const bool dna = calculator.type == 'D';
    const std::int64_t n = calculator.length;
    // This runs before any CountOf below, so the text is counted here and the later counts read
    // the map.
    const float epsilon = calculator.ExtinctionCoefficient();
    const int tm = calculator.MeltingTemperature();
    const char tu = dna ? 'T' : 'U';
    DnaPropertiesTexts t;

    t.labelTU = dna ? "T:" : "U:";
    t.labelATU = dna ? "A+T%:" : "A+U%:";
    t.singleStrandWeight = WeightText(325 * n);
    t.doubleStrandWeight = dna ? WeightText(650 * n) : "-";
    t.length = dna ? Plural(n, " basepair", " basepairs") : Plural(n, " nucleotide", " nucleotides");
    t.meltingTemperature = tm <= 0 ? "-" : FormatTemperature(tm);
    t.annealingTemperature = (dna && tm - 15 > 0) ? FormatTemperature(tm - 15) : "-";

    const std::int64_t g = calculator.CountOf('G');
    const std::int64_t c = calculator.CountOf('C');
    t.countG = Plural(g, " nucleotide", " nucleotides");
    t.countA = Plural(calculator.CountOf('A'), " nucleotide", " nucleotides");
    t.countTU = Plural(calculator.CountOf(tu), " nucleotide", " nucleotides");
    t.countC = Plural(c, " nucleotide", " nucleotides");

    if (n > 0) {
        // Every letter that is not G or C counts towards the second percentage.
        const std::int64_t p = (g + c) * 100 / n;
        t.gcPercent = std::to_string(p) + "%";
        t.atuPercent = std::to_string(100 - p) + "%";
    } else {
        t.gcPercent = t.atuPercent = "-";
    }

    const float strandMass = static_cast<float>(325 * n);
    if (dna) {
        // Past 100 letters, fixed figures are given instead of ones derived from the counts.
        if (n > 100) {
            t.doubleStrandMassAbsorbance = std::string("20") + kMassUnit;
            t.doubleStrandMolarAbsorbance = MolarAbsorbanceText(static_cast<float>(n * 13200));
        } else {
            t.doubleStrandMassAbsorbance =
                n > 0 ? MassAbsorbanceNumber(epsilon * 0.7407407f / strandMass) + kMassUnit : "-";
            t.doubleStrandMolarAbsorbance = MolarAbsorbanceText(epsilon * 20.0f / 27.0f);
        }
    } else {
        t.doubleStrandMassAbsorbance = t.doubleStrandMolarAbsorbance = "-";
    }
    if (n > 100) {
        t.singleStrandMassAbsorbance = std::string(dna ? "27" : "25") + kMassUnit;
        // The same length rule as the double strand; RNA gives 25 where DNA gives 27.
        t.singleStrandMolarAbsorbance = MolarAbsorbanceText(static_cast<float>(n * 10000));
    } else {
        t.singleStrandMassAbsorbance = n > 0 ? MassAbsorbanceNumber(epsilon / strandMass) + kMassUnit : "-";
        t.singleStrandMolarAbsorbance = MolarAbsorbanceText(epsilon);
    }
    return t;
}
