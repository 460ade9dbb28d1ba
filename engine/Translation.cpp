#include "Translation.h"

#include "HugePages.h"
#include "ParallelTeam.h"

#include "CodonTable.h"
#include "Complement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// Base number in a packed codon index: 0-3 for a base, and for any other byte a bit above the six index
// bits, so that a codon holding a non-base lands past 63 without a branch.
constexpr std::uint16_t kNoBase = 0x40;
constexpr std::uint16_t Packed(int baseIndex) {
    return baseIndex < 0 ? kNoBase : static_cast<std::uint16_t>(baseIndex);
}
constexpr std::size_t kPackedSize = (kNoBase << 4) + (kNoBase << 2) + kNoBase + 64;

using PackedBases = std::array<std::uint16_t, 256>;

constexpr PackedBases kPackedBase = [] {
    PackedBases t{};
    for (std::size_t i = 0; i < 256; ++i)
        t[i] = Packed(CodonBaseIndex[i]);
    return t;
}();

// The base number of each byte's complement for the type, so reverse frames are read off the given
// strand without building the reverse complement: the same letters as translating ReverseComplement.
PackedBases PackedComplements(char type) {
    PackedBases t{};
    for (std::size_t i = 0; i < 256; ++i)
        t[i] = Packed(CodonBaseIndex[static_cast<unsigned char>(ComplementBase(static_cast<char>(i), type))]);
    return t;
}

// The code's 64 letters, with 'X' at every packed index that holds a non-base.
struct PackedCode {
    std::array<char, kPackedSize> letters;
    explicit PackedCode(std::string_view code) {
        letters.fill('X');
        std::copy(code.begin(), code.begin() + kCodonCount, letters.begin());
    }
    char At(const PackedBases& t, unsigned char b1, unsigned char b2, unsigned char b3) const {
        return letters[(t[b1] << 4) | (t[b2] << 2) | t[b3]];
    }
};

// Translates into a fresh string, so the input may be a view into the caller's output.
std::string TranslateAll(std::string_view bases, const PackedCode& code, bool stopAtStop) {
    const std::size_t n = bases.size() / 3;
    std::string out;
    ResizeWithHugePages(out, n);
    const auto* b = reinterpret_cast<const unsigned char*>(bases.data());
    char* dst = out.data();
    if (!stopAtStop) {
        for (std::size_t k = 0; k < n; ++k, b += 3)
            dst[k] = code.At(kPackedBase, b[0], b[1], b[2]);
        return out;
    }
    std::size_t k = 0;
    for (; k < n; ++k, b += 3) {
        const char aa = code.At(kPackedBase, b[0], b[1], b[2]);
        if (aa == '*')
            break;
        dst[k] = aa;
    }
    out.resize(k);
    return out;
}

// Translation of the reverse complement from the given offset, read backwards off the given strand.
std::string TranslateReverse(std::string_view bases, std::size_t offset, const PackedCode& code,
                             const PackedBases& complements) {
    if (bases.size() < offset)
        return {};
    const std::size_t n = (bases.size() - offset) / 3;
    std::string out;
    ResizeWithHugePages(out, n);
    if (n == 0)
        return out;
    const auto* b = reinterpret_cast<const unsigned char*>(bases.data()) + bases.size() - 1 - offset;
    char* dst = out.data();
    for (std::size_t k = 0; k < n; ++k, b -= 3)
        dst[k] = code.At(complements, b[0], b[-1], b[-2]);
    return out;
}

// Replaces every byte through a table; bytes the table leaves at zero become zero bytes.
std::string MapBytes(std::string_view text, const std::array<char, 256>& table) {
    std::string out;
    ResizeWithHugePages(out, text.size());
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

// Six frames in one pass. Each byte has a 4-bit class: its base number (G 0, A 1, T/U 2, C 3), bit 2 when
// it is no base, bit 3 when its complement for the type is no base. Where the complement is a base it is
// base 3 - b, so one rolling 12-bit index of three classes gives the forward codon and, read backwards and
// complemented, the reverse one: two 4096-letter tables hold both translations, 'X' where a class bit is set.
struct SixFrameTables {
    std::array<std::uint8_t, 256> classes{};
    std::array<char, 4096> forward{};
    std::array<char, 4096> reverse{};
    bool usable = true; // false: some byte's complement is a base that is not 3 - its own

    SixFrameTables(std::string_view code, char type) {
        for (std::size_t i = 0; i < 256; ++i) {
            const int base = CodonBaseIndex[i];
            const int complement =
                CodonBaseIndex[static_cast<unsigned char>(ComplementBase(static_cast<char>(i), type))];
            if (complement >= 0 && (base < 0 || complement != 3 - base))
                usable = false;
            classes[i] = static_cast<std::uint8_t>((base < 0 ? 4 : base) | (complement < 0 ? 8 : 0));
        }
        for (unsigned g = 0; g < 4096; ++g) {
            const unsigned c0 = g >> 8, c1 = (g >> 4) & 15, c2 = g & 15;
            const unsigned any = c0 | c1 | c2;
            forward[g] = (any & 4) ? 'X' : code[16 * (c0 & 3) + 4 * (c1 & 3) + (c2 & 3)];
            reverse[g] = (any & 8) ? 'X' : code[16 * (3 - (c2 & 3)) + 4 * (3 - (c1 & 3)) + (3 - (c0 & 3))];
        }
    }
};

// Triplets [from, to) of the n bases, `from` a multiple of 3: triplet q is codon q / 3 of forward frame
// q mod 3 and, with back = n - 3 - q, codon back / 3 of reverse frame back mod 3. Three triplets a step fill
// one codon of each forward frame and step each reverse frame one codon down.
void TranslateSixFrames(const unsigned char* b, std::size_t n, std::size_t from, std::size_t to,
                        const SixFrameTables& tables, const std::array<char*, 6>& out) {
    const auto& classes = tables.classes;
    unsigned g = (static_cast<unsigned>(classes[b[from]]) << 4) | classes[b[from + 1]];
    char* forward[3];
    char* reverse[3];
    for (std::size_t s = 0; s < 3; ++s) {
        forward[s] = out[s] + from / 3;
        const std::size_t back = from + s + 3 <= n ? n - 3 - (from + s) : 0; // 0: no such triplet, never written
        reverse[s] = out[3 + back % 3] + back / 3;
    }
    std::size_t q = from;
    std::ptrdiff_t k = 0;
    for (; q + 3 <= to; q += 3, ++k) {
        g = (g << 4) | classes[b[q + 2]];
        forward[0][k] = tables.forward[g & 0xFFF];
        reverse[0][-k] = tables.reverse[g & 0xFFF];
        g = (g << 4) | classes[b[q + 3]];
        forward[1][k] = tables.forward[g & 0xFFF];
        reverse[1][-k] = tables.reverse[g & 0xFFF];
        g = (g << 4) | classes[b[q + 4]];
        forward[2][k] = tables.forward[g & 0xFFF];
        reverse[2][-k] = tables.reverse[g & 0xFFF];
    }
    for (std::size_t s = 0; q < to; ++q, ++s) {
        g = (g << 4) | classes[b[q + 2]];
        forward[s][k] = tables.forward[g & 0xFFF];
        reverse[s][-k] = tables.reverse[g & 0xFFF];
    }
}

} // namespace

bool TranslateCodons(std::string_view bases, std::string& protein, std::string_view code, bool stopAtStop) {
    if (bases.size() < 3 || code.size() != kCodonCount)
        return false;
    std::string out = TranslateAll(bases, PackedCode(code), stopAtStop);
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
    const PackedCode packed(code);
    const PackedBases complements = PackedComplements(type);
    const std::size_t n = bases.size();
    const bool large = n >= (std::size_t{1} << 20);
    std::optional<SixFrameTables> six;
    if (frameCount == 6 && n >= 3)
        six.emplace(code, type);
    if (six && six->usable) {
        std::array<char*, 6> out{};
        for (std::size_t j = 0; j < 6; ++j) {
            const std::size_t codons = (n - j % 3) / 3;
            ReserveWithHugePages(frames[j], codons);
            PrefaultInParallel(frames[j].data(), codons); // pages made present in a few requests, not a fault each
            frames[j].resize(codons);
            out[j] = frames[j].data();
        }
        // Chunks of triplets run side by side on chromosome-sized input, each writing its own codons.
        const std::size_t triplets = n - 2;
        const std::int64_t chunks = large ? 64 : 1;
        const auto* b = reinterpret_cast<const unsigned char*>(bases.data());
        ParallelFor(
            chunks,
            [&](std::int64_t c) {
                const std::size_t from =
                    triplets / 3 * static_cast<std::size_t>(c) / static_cast<std::size_t>(chunks) * 3;
                const std::size_t to = c + 1 == chunks ? triplets
                                                       : triplets / 3 * static_cast<std::size_t>(c + 1) /
                                                             static_cast<std::size_t>(chunks) * 3;
                if (from < to)
                    TranslateSixFrames(b, n, from, to, *six, out);
            },
            large);
        return frames;
    }
    // Fewer frames: each on its own; on chromosome-sized input they run side by side, each writing its slot.
    ParallelFor(
        frameCount,
        [&](std::int64_t frame) {
            const auto j = static_cast<std::size_t>(frame);
            const auto offset = j % 3;
            if (j < 3)
                frames[j] = bases.size() >= offset ? TranslateAll(bases.substr(offset), packed, false) : std::string();
            else
                frames[j] = TranslateReverse(bases, offset, packed, complements);
        },
        large);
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
