#include "Translation.h"

#include "CodonTable.h"
#include "Complement.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Translates into a fresh string, so the input may be a view into the caller's output.
std::string TranslateAll(std::string_view bases, std::string_view code, bool stopAtStop) {
    const std::size_t n = bases.size() / 3;
    std::string out(n, '\0');
    const auto* b = reinterpret_cast<const unsigned char*>(bases.data());
    std::size_t k = 0;
    for (; k < n; ++k, b += 3) {
        const int i0 = CodonBaseIndex[b[0]], i1 = CodonBaseIndex[b[1]], i2 = CodonBaseIndex[b[2]];
        const char aa = (i0 | i1 | i2) < 0 ? 'X' : code[static_cast<std::size_t>(i0 * 16 + i1 * 4 + i2)];
        if (aa == '*' && stopAtStop)
            break;
        out[k] = aa;
    }
    out.resize(k);
    return out;
}

// Replaces every byte through a table; bytes the table leaves at zero become zero bytes.
std::string MapBytes(std::string_view text, const std::array<char, 256>& table) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = table[static_cast<unsigned char>(text[i])];
    return out;
}

constexpr std::array<char, 256> MakeBaseMap(char from, char to) {
    std::array<char, 256> t{};
    for (char c : {'A', 'C', 'G', 'a', 'c', 'g'})
        t[static_cast<unsigned char>(c)] = c;
    t[static_cast<unsigned char>(from)] = to;
    t[static_cast<unsigned char>(from - 'A' + 'a')] = static_cast<char>(to - 'A' + 'a');
    return t;
}

constexpr std::array<char, 256> kDnaToRna = MakeBaseMap('T', 'U');
constexpr std::array<char, 256> kRnaToDna = MakeBaseMap('U', 'T');

} // namespace

bool TranslateCodons(std::string_view bases, std::string& protein, std::string_view code, bool stopAtStop) {
    if (bases.size() < 3 || code.size() != kCodonCount)
        return false;
    std::string out = TranslateAll(bases, code, stopAtStop);
    const bool cut = stopAtStop && out.size() < bases.size() / 3;
    protein = std::move(out);
    return cut;
}

std::vector<std::string> TranslateReadingFrames(std::string_view bases, int frameCount, std::string_view code,
                                                char type) {
    frameCount = std::clamp(frameCount, 0, 6);
    std::vector<std::string> frames(static_cast<std::size_t>(frameCount));
    if (code.size() != kCodonCount)
        return frames;
    for (int j = 0; j < std::min(frameCount, 3); ++j)
        if (bases.size() >= static_cast<std::size_t>(j))
            frames[j] = TranslateAll(bases.substr(j), code, false);
    if (frameCount > 3) {
        const std::string reverse = ReverseComplement(bases, type);
        for (int j = 3; j < frameCount; ++j)
            if (reverse.size() >= static_cast<std::size_t>(j - 3))
                frames[j] = TranslateAll(std::string_view(reverse).substr(j - 3), code, false);
    }
    return frames;
}

std::string ReverseTranslate(std::string_view protein, std::string_view code) {
    if (protein.empty() || code.size() != kCodonCount)
        return {};
    // The three letters of each residue, worked out once per call for every letter the code holds.
    std::array<std::array<char, 3>, 256> degenerate{};
    std::array<bool, 256> known{};
    for (char letter : code) {
        const auto u = static_cast<unsigned char>(letter);
        if (known[u])
            continue;
        known[u] = true;
        std::vector<std::string> codons;
        ListCodonsOf(code, codons, letter);
        for (std::size_t pos = 0; pos < 3; ++pos) {
            std::string column;
            for (const auto& codon : codons)
                column += codon[pos];
            degenerate[u][pos] = IupacCodeOfBases(column);
        }
    }
    std::string out;
    out.reserve(protein.size() * 3);
    for (char residue : protein) {
        const auto u = static_cast<unsigned char>(residue);
        if (known[u])
            out.append(degenerate[u].data(), 3);
    }
    return out;
}

bool ConvertSequenceText(std::string_view text, std::string& out, char fromType, char toType, std::string_view code,
                         bool stopAtStop) {
    if (toType == 'R' && fromType == 'D') {
        out = MapBytes(text, kDnaToRna);
        return false;
    }
    if (toType == 'D' && fromType == 'R') {
        out = MapBytes(text, kRnaToDna);
        return false;
    }
    if (toType == 'P' && (fromType == 'D' || fromType == 'R')) {
        std::string protein;
        const bool cut = TranslateCodons(text, protein, code, stopAtStop);
        out = std::move(protein);
        return cut;
    }
    out.clear();
    return false;
}
