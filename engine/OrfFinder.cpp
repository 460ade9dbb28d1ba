#include "OrfFinder.h"

#include "BaseCodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kMaxSearchLength = std::size_t{1} << 30; // as the search: longer texts find nothing
constexpr std::array<std::uint8_t, 256> DnaBases = TwoBitBaseCodes('T');
constexpr std::array<std::uint8_t, 256> RnaBases = TwoBitBaseCodes('U');
constexpr int kStartCodon = 16 * 1 + 4 * 2 + 0; // ATG / AUG
constexpr int kNoCodon = 64;

} // namespace

void FindOpenReadingFrames(std::string_view code, std::string_view sequence, std::vector<OpenReadingFrame>& frames,
                           char type, char topology, int minimumLength) {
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
        if (codon == kStartCodon && nextStop[static_cast<std::size_t>(p % 3)] - p >= minimumLength)
            frames.push_back({p, nextStop[static_cast<std::size_t>(p % 3)]});
        if (codon != kNoCodon && (stops >> codon) & 1u)
            nextStop[static_cast<std::size_t>(p % 3)] = p;
    };
    if (circular) {
        visit(L - 1, codonAt(length - 1, 0, 1));
        visit(L - 2, codonAt(length - 2, length - 1, 0));
    }
    // Sixteen positions at a time, a mask of those whose codon may be a start or a stop: their letters equal
    // the codon's in either case (x | 0x20 is 'a' only for A and a, and so on). Only those are visited.
    std::size_t blocks = 0;
#if defined(__SSE2__)
    blocks = length >= 18 ? (length - 18) / 16 + 1 : 0;
#endif
    for (std::size_t p = length - 2; p-- > blocks * 16;)
        visit(static_cast<int>(p), codonAt(p, p + 1, p + 2));
#if defined(__SSE2__)
    if (blocks > 0) {
        const char third = type == 'D' ? 't' : 'u';
        const char lower[4] = {'g', 'a', third, 'c'};
        struct Wanted {
            __m128i first, second, third;
        };
        std::vector<Wanted> wanted;
        auto want = [&](unsigned index) {
            wanted.push_back({_mm_set1_epi8(lower[(index >> 4) & 3]), _mm_set1_epi8(lower[(index >> 2) & 3]),
                              _mm_set1_epi8(lower[index & 3])});
        };
        want(static_cast<unsigned>(kStartCodon));
        for (unsigned i = 0; i < 64; ++i)
            if ((stops >> i) & 1u)
                want(i);
        const __m128i caseBit = _mm_set1_epi8(0x20);
        for (std::size_t b = blocks; b-- > 0;) {
            const char* at = text + 16 * b;
            const __m128i v0 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
            const __m128i v1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
            const __m128i v2 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2)), caseBit);
            __m128i any = _mm_setzero_si128();
            for (const Wanted& w : wanted)
                any = _mm_or_si128(
                    any, _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, w.first), _mm_cmpeq_epi8(v1, w.second)),
                                       _mm_cmpeq_epi8(v2, w.third)));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(any));
            while (mask) {
                const int bit = 31 - std::countl_zero(mask);
                mask &= ~(1u << bit);
                const std::size_t p = 16 * b + static_cast<std::size_t>(bit);
                visit(static_cast<int>(p), codonAt(p, p + 1, p + 2));
            }
        }
    }
#endif
    std::reverse(frames.begin(), frames.end());
}
