#include "SequenceFileScan.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 1: a byte that cleaning keeps; 2: one kept that is no plain base once upper-cased.
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool dropped = c == 0 || c == ' ' || (c >= '\t' && c <= '\r');
        const int upper = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        const bool base = upper == 'G' || upper == 'A' || upper == 'T' || upper == 'C';
        t[static_cast<std::size_t>(c)] = dropped ? 0 : (base ? 1 : 3);
    }
    return t;
}();

constexpr char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Every byte is stored and the end advances only past kept ones, so line breaks cost no mispredicted
// branch. Returns the class bits seen.
std::uint8_t CleanBytes(const char* src, std::size_t size, char* dst, std::size_t& n) {
    std::uint8_t seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = src[i];
        const std::uint8_t kind = kByteClass[static_cast<unsigned char>(c)];
        dst[n] = Upper(c);
        n += kind & 1u;
        seen |= kind;
    }
    return seen;
}

} // namespace

CleanedLetters CleanLettersBytewise(const char* src, std::size_t size, char* dst) {
    std::size_t n = 0;
    const std::uint8_t seen = CleanBytes(src, size, dst, n);
    return {n, (seen & 2u) == 0};
}

CleanedLetters CleanLetters(const char* src, std::size_t size, char* dst) {
    std::size_t n = 0;
    std::size_t i = 0;
    std::uint8_t seen = 0;
#if defined(__SSE2__)
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    // Bytes from `low` to low + count - 1: an unsigned range test through a signed compare.
    auto inRange = [&](__m128i v, char low, int count) {
        return _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(v, _mm_set1_epi8(low)), flip),
                              _mm_set1_epi8(static_cast<char>(-128 + count)));
    };
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i zero = _mm_setzero_si128();
    const __m128i g = _mm_set1_epi8('G'), a = _mm_set1_epi8('A'), t = _mm_set1_epi8('T'), c = _mm_set1_epi8('C');
    __m128i bases = _mm_set1_epi8(-1); // stays all ones while every stored letter is a plain base
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i dropped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, blank)),
                                             inRange(v, '\t', 5)); // TAB, LF, VT, FF, CR
        const __m128i lower = inRange(v, 'a', 26);
        const __m128i upper = _mm_sub_epi8(v, _mm_and_si128(lower, caseBit));
        const __m128i plain = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(upper, g), _mm_cmpeq_epi8(upper, a)),
                                           _mm_or_si128(_mm_cmpeq_epi8(upper, t), _mm_cmpeq_epi8(upper, c)));
        bases = _mm_and_si128(bases, _mm_or_si128(plain, dropped));
        // The whole block is stored; it reaches no further than the block itself, for dst lags src.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n), upper);
        auto drop = static_cast<unsigned>(_mm_movemask_epi8(dropped));
        if (drop == 0) {
            n += 16;
            continue;
        }
        // A line end or blank: the letters before the first one are in place; the rest move down, taken
        // from the register's copy (the store above may have overwritten their source).
        alignas(16) char letters[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(letters), upper);
        const auto first = static_cast<unsigned>(__builtin_ctz(drop));
        n += first;
        for (unsigned j = first + 1; j < 16; ++j) {
            dst[n] = letters[j];
            n += ((drop >> j) & 1u) ^ 1u;
        }
    }
    if (_mm_movemask_epi8(bases) != 0xFFFF)
        seen |= 2u;
#endif
    seen |= CleanBytes(src + i, size - i, dst, n);
    return {n, (seen & 2u) == 0};
}

std::size_t FindFirstOfBytes(std::string_view text, std::size_t from, std::string_view bytes) {
    if (bytes.empty() || from >= text.size())
        return std::string_view::npos;
    if (bytes.size() == 1) {
        const void* at = std::memchr(text.data() + from, bytes[0], text.size() - from);
        return at == nullptr ? std::string_view::npos
                             : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    }
    std::size_t i = from;
#if defined(__SSE2__)
    if (bytes.size() <= 4) {
        __m128i wanted[4];
        for (std::size_t k = 0; k < 4; ++k)
            wanted[k] = _mm_set1_epi8(bytes[k < bytes.size() ? k : 0]);
        for (; i + 16 <= text.size(); i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, wanted[0]), _mm_cmpeq_epi8(v, wanted[1])),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, wanted[2]), _mm_cmpeq_epi8(v, wanted[3])));
            if (const int mask = _mm_movemask_epi8(hit); mask != 0)
                return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    for (; i < text.size(); ++i)
        if (bytes.find(text[i]) != std::string_view::npos)
            return i;
    return std::string_view::npos;
}
