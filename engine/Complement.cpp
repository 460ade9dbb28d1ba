#include "Complement.h"

#include "HugePages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

using ComplementTable = std::array<char, 256>;

constexpr ComplementTable MakeTable(std::string_view pairs) {
    ComplementTable t{};
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        t[static_cast<unsigned char>(pairs[i])] = pairs[i + 1];
        t[static_cast<unsigned char>(pairs[i + 1])] = pairs[i];
    }
    return t;
}

constexpr ComplementTable DnaComplementMap = MakeTable("GCATRYMKSSWWBVDHNNgcatrymksswwbvdhnn");
constexpr ComplementTable RnaComplementMap = MakeTable("GCAUgcau");

// Unbiased draw from 0..range-1: raw values past the last whole multiple of the range are drawn again.
// Ranges beyond 32 bits (texts over 4 GiB) take two outputs per draw, so the loop always ends.
std::uint64_t UniformIndex(std::mt19937& rng, std::uint64_t range) {
    constexpr std::uint64_t kSpan32 = std::uint64_t{1} << 32;
    if (range <= kSpan32) {
        const std::uint64_t limit = kSpan32 - kSpan32 % range;
        std::uint64_t r;
        do {
            r = rng();
        } while (r >= limit);
        return r % range;
    }
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t r;
    do {
        r = (static_cast<std::uint64_t>(rng()) << 32) | rng();
    } while (r >= limit);
    return r % range;
}

} // namespace

char ComplementBase(char c, char type) {
    const auto i = static_cast<unsigned char>(c);
    switch (type) {
    case 'D':
    case 'G':
        return DnaComplementMap[i];
    case 'R':
        return RnaComplementMap[i];
    default:
        return '\0';
    }
}

namespace {

const ComplementTable* TableOf(char type) {
    return (type == 'D' || type == 'G') ? &DnaComplementMap : type == 'R' ? &RnaComplementMap : nullptr;
}

// Complements of n letters read backwards from `last` (inclusive, going down) written forwards to `out`.
void ComplementBackwards(const ComplementTable& table, const unsigned char* last, std::size_t n, char* out) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = table[*(last - i)];
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TARVELLE_COMPLEMENT_AVX2 1

// Both tables map letters only (0x40 to 0x7F) and everything else to zero, so a byte's complement is one
// 16-entry shuffle per high nibble 4 to 7; every other high nibble selects none of them and gives zero.
struct NibbleTables {
    alignas(32) unsigned char row[4][32];
};

constexpr NibbleTables MakeNibbleTables(const ComplementTable& table) {
    NibbleTables t{};
    for (int h = 0; h < 4; ++h)
        for (int lo = 0; lo < 32; ++lo)
            t.row[h][lo] = static_cast<unsigned char>(table[static_cast<std::size_t>((h + 4) * 16 + lo % 16)]);
    return t;
}

constexpr bool LettersOnly(const ComplementTable& table) {
    for (std::size_t c = 0; c < 256; ++c)
        if (table[c] != 0 && (c < 0x40 || c > 0x7F))
            return false;
    return true;
}
static_assert(LettersOnly(DnaComplementMap) && LettersOnly(RnaComplementMap));

constexpr NibbleTables DnaNibbles = MakeNibbleTables(DnaComplementMap);
constexpr NibbleTables RnaNibbles = MakeNibbleTables(RnaComplementMap);

__attribute__((target("avx2"))) inline __m256i ComplementReversed32(const NibbleTables& t, __m256i x) {
    const __m256i lowMask = _mm256_set1_epi8(0x0F);
    const __m256i lo = _mm256_and_si256(x, lowMask);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), lowMask);
    __m256i out = _mm256_setzero_si256();
    for (int h = 0; h < 4; ++h) {
        const __m256i row = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.row[h]));
        const __m256i here = _mm256_cmpeq_epi8(hi, _mm256_set1_epi8(static_cast<char>(h + 4)));
        out = _mm256_or_si256(out, _mm256_and_si256(here, _mm256_shuffle_epi8(row, lo)));
    }
    // Reverse the 32 bytes: within each 16-byte lane, then the two lanes.
    const __m256i reverse = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                             10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(out, reverse), 0x4E);
}

// The copy, 32 letters a step; returns how many leading output letters it wrote (a multiple of 32).
__attribute__((target("avx2"))) std::size_t ReverseComplementAvx2(const NibbleTables& t, const unsigned char* in,
                                                                  std::size_t n, char* out) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + n - i - 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), ComplementReversed32(t, x));
    }
    return i;
}

// In place, 32 letters from each end a step while the ends are at least 64 apart; returns the letters done at
// each end.
__attribute__((target("avx2"))) std::size_t ReverseComplementInPlaceAvx2(const NibbleTables& t, char* text,
                                                                         std::size_t n) {
    std::size_t done = 0;
    while (n - 2 * done >= 64) {
        char* a = text + done;
        char* b = text + n - done - 32;
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
        const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a), ComplementReversed32(t, right));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b), ComplementReversed32(t, left));
        done += 32;
    }
    return done;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

const NibbleTables& NibblesOf(const ComplementTable* table) {
    return table == &DnaComplementMap ? DnaNibbles : RnaNibbles;
}
#endif

} // namespace

std::string ReverseComplement(std::string_view text, char type) {
    const std::size_t n = text.size();
    std::string out;
    ResizeWithHugePages(out, n);
    const ComplementTable* table = TableOf(type);
    if (table == nullptr || n == 0)
        return out;
    // The table is chosen once, so the loop is a plain byte lookup over whole chromosomes.
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* dst = out.data();
    std::size_t done = 0;
#ifdef TARVELLE_COMPLEMENT_AVX2
    if (HasAvx2())
        done = ReverseComplementAvx2(NibblesOf(table), in, n, dst);
#endif
    ComplementBackwards(*table, in + n - 1 - done, n - done, dst + done);
    return out;
}

void ReverseComplementInPlace(std::string& text, char type) {
    const ComplementTable* table = TableOf(type);
    if (table == nullptr) {
        std::fill(text.begin(), text.end(), '\0');
        return;
    }
    std::size_t done = 0;
#ifdef TARVELLE_COMPLEMENT_AVX2
    if (HasAvx2())
        done = ReverseComplementInPlaceAvx2(NibblesOf(table), text.data(), text.size());
#endif
    // Swap the two ends' complements, meeting in the middle (an odd middle letter is complemented once).
    char* a = text.data() + done;
    char* b = text.data() + text.size() - done;
    while (b - a > 1) {
        --b;
        const char left = (*table)[static_cast<unsigned char>(*a)];
        *a++ = (*table)[static_cast<unsigned char>(*b)];
        *b = left;
    }
    if (a != b)
        *a = (*table)[static_cast<unsigned char>(*a)];
}

char IupacCodeOfBases(std::string_view text) {
    static constexpr char kCodes[16] = {'\0', 'C', 'T', 'Y', 'A', 'M', 'W', 'H',
                                        'G',  'S', 'K', 'B', 'R', 'V', 'D', 'N'};
    unsigned sum = 0;
    if (text.find('G') != std::string_view::npos)
        sum |= 8;
    if (text.find('A') != std::string_view::npos)
        sum |= 4;
    if (text.find('T') != std::string_view::npos)
        sum |= 2;
    if (text.find('C') != std::string_view::npos)
        sum |= 1;
    return kCodes[sum];
}

std::string ShuffleSequence(std::string_view text) {
    std::random_device device;
    return ShuffleSequence(text, static_cast<std::uint32_t>(device()));
}

std::string ShuffleSequence(std::string_view text, std::uint32_t seed) {
    std::string out(text);
    std::mt19937 rng(seed);
    for (std::size_t i = 1; i < out.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(UniformIndex(rng, static_cast<std::uint64_t>(i) + 1));
        if (j != i)
            std::swap(out[i], out[j]);
    }
    return out;
}
