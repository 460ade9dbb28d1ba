#include "OrfFinder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::size_t kMaxSearchLength = std::size_t{1} << 30; // as the search: longer texts find nothing
constexpr std::uint8_t kNoBase = 4;

// Base numbers in either case, G 0, A 1, T (DNA) or U (RNA) 2, C 3: the codon index is 16 b1 + 4 b2 + b3.
constexpr std::array<std::uint8_t, 256> MakeBases(char third) {
    std::array<std::uint8_t, 256> t{};
    t.fill(kNoBase);
    const char bases[4] = {'G', 'A', third, 'C'};
    for (std::uint8_t b = 0; b < 4; ++b) {
        t[static_cast<unsigned char>(bases[b])] = b;
        t[static_cast<unsigned char>(bases[b] - 'A' + 'a')] = b;
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> DnaBases = MakeBases('T');
constexpr std::array<std::uint8_t, 256> RnaBases = MakeBases('U');
constexpr int kStartCodon = 16 * 1 + 4 * 2 + 0; // ATG / AUG
constexpr int kNoCodon = 64;

} // namespace

void FindOpenReadingFrames(std::string_view code, std::string_view sequence, std::vector<OpenReadingFrame>& frames,
                           char type, char topology) {
    frames.clear();
    if (type != 'D' && type != 'R')
        return;
    const std::array<std::uint8_t, 256>& bases = type == 'D' ? DnaBases : RnaBases;
    // The stop codons of the code as one bit per codon index; a code of another length has none.
    std::uint64_t stops = 0;
    if (code.size() == 64) {
        for (std::size_t i = 0; i < 64; ++i)
            if (code[i] == '*')
                stops |= std::uint64_t{1} << i;
    }
    const std::size_t length = sequence.size() >= kMaxSearchLength ? 0 : sequence.size();
    if (length < 3)
        return; // no codon fits, not even across the origin
    const bool circular = topology == 'C';
    const auto L = static_cast<int>(length);
    const char* text = sequence.data();
    auto codonAt = [&](std::size_t p, std::size_t q, std::size_t r) -> int {
        const unsigned b1 = bases[static_cast<unsigned char>(text[p])];
        const unsigned b2 = bases[static_cast<unsigned char>(text[q])];
        const unsigned b3 = bases[static_cast<unsigned char>(text[r])];
        return (b1 | b2 | b3) & kNoBase ? kNoCodon : static_cast<int>(16 * b1 + 4 * b2 + b3);
    };

    // One pass from the end, reading the text in place: the nearest stop seen so far in each frame
    // (position mod 3) is the stop of a start met now, for it lies after the start and in its frame.
    std::array<int, 3> nextStop{L, L, L};
    auto visit = [&](int p, int codon) {
        if (codon == kStartCodon)
            frames.push_back({p, nextStop[static_cast<std::size_t>(p % 3)]});
        if (codon != kNoCodon && (stops >> codon) & 1u)
            nextStop[static_cast<std::size_t>(p % 3)] = p;
    };
    if (circular) {
        visit(L - 1, codonAt(length - 1, 0, 1));
        visit(L - 2, codonAt(length - 2, length - 1, 0));
    }
    for (std::size_t p = length - 2; p-- > 0;)
        visit(static_cast<int>(p), codonAt(p, p + 1, p + 2));
    std::reverse(frames.begin(), frames.end());
}
