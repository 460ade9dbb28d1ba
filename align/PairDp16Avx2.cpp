// The 16-bit row kernels in AVX2: sixteen lanes. Built with -mavx2 and called only where the processor
// has it.
#include "PairDp16.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "PairDp16Kernel.h"

namespace {

// Entries 0..15 hold -32768 and entries 16..31 are zero, so sixteen lanes loaded at kLowFill + 16
// - S are S lanes of -32768 and then zeros. OR-ing them onto a vector whose first S lanes are zero
// sets exactly those lanes to kNeg.
alignas(32) const std::int16_t kLowFill[32] = {-32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768,
                                               -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768};

struct Avx2 {
    using T = __m256i;
    using S = std::int16_t;
    static constexpr int K = 16;
    static constexpr int kNeg = -32768, kPos = 32767;
    static constexpr bool kWide = false;
    static T Load(const std::int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::int16_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T Set1(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static T Adds(T a, T b) { return _mm256_adds_epi16(a, b); }
    static T Subs(T a, T b) { return _mm256_subs_epi16(a, b); }
    static T Max(T a, T b) { return _mm256_max_epi16(a, b); }
    static T Min(T a, T b) { return _mm256_min_epi16(a, b); }
    static T CmpGt(T a, T b) { return _mm256_cmpgt_epi16(a, b); }
    // blendv_epi8 takes a's byte where the mask byte's top bit is set. The masks come from CmpGt
    // or the lead-ones table, whose lanes are all ones or all zeros, so the byte blend acts lane
    // by lane.
    static T Blend(T mask, T a, T b) { return _mm256_blendv_epi8(b, a, mask); }
    template <int S> static T ShiftUp(T a) {
        // [0, low half of a], then the byte shift across the halves.
        const T low = _mm256_permute2x128_si256(a, a, 0x08);
        T shifted;
        // Example S = 2: the alignr by 12 bytes gives [0, 0, a0..a5] in the low half and [a6, a7,
        // a8..a13] in the high half, so lane j holds a[j - 2]. For S = 8 the shifted vector is low
        // itself.
        if constexpr (S == 8)
            shifted = low;
        else
            shifted = _mm256_alignr_epi8(a, low, 16 - 2 * S);
        return _mm256_or_si256(shifted, Load(kLowFill + 16 - S));
    }
    // The permute puts prev's high half below a's low half. Shifting each half right by 14 bytes
    // then gives [prev[15], a0..a14], so each lane sees the value of the column before it.
    static T Concat1(T a, T prev) { return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(prev, a, 0x21), 14); }
    // Prefix maximum over the lanes: within each 128-bit half by byte shifts that bring in the lowest value,
    // then the low half's last lane into the high half. Shorter than four shifts across the halves.
    static T PrefixMax(T u) {
        const T neg = Set1(kNeg);
        u = Max(u, _mm256_alignr_epi8(u, neg, 14));
        u = Max(u, _mm256_alignr_epi8(u, neg, 12));
        u = Max(u, _mm256_alignr_epi8(u, neg, 8));
        // After three steps each half holds its own prefix maximum. The permute sets u's low half
        // over kNeg, the word shuffle copies its lane 7 (the low half's maximum) across the top
        // words, and the unpack spreads that over the whole high half while the low half stays
        // kNeg.
        const T t = _mm256_shufflehi_epi16(_mm256_permute2x128_si256(neg, u, 0x20), 0xFF);
        return Max(u, _mm256_unpackhi_epi64(t, t));
    }
    static bool AnyGt(T a, T b) {
        const T gt = _mm256_cmpgt_epi16(a, b);
        return !_mm256_testz_si256(gt, gt);
    }
    // Lane 15 to every lane: its quarter to every quarter, then its two bytes within each half.
    static T BroadcastLast(T a) {
        return _mm256_shuffle_epi8(_mm256_permute4x64_epi64(a, 0xFF), _mm256_set1_epi16(0x0706));
    }
    static int HMax(T a) {
        __m128i v = _mm_max_epi16(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 8));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 4));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 2));
        // cvtsi128_si32 also brings lane 1 into the upper 16 bits, and the int16 cast keeps lane 0
        // with its sign.
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
    }
    static int HMin(T a) {
        __m128i v = _mm_min_epi16(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 8));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 4));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 2));
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
    }
    static int FirstGe(T a, T b) {
        // cmpgt(b, a) sets two mask bits for each lane below b, so the complement marks the lanes
        // at least b. Example: lanes 0 and 1 below and lane 2 not gives bits 0..3 clear, ctz 4,
        // lane 2.
        const unsigned mask = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi16(b, a)));
        return mask == 0 ? -1 : __builtin_ctz(mask) / 2;
    }
};

// The same fill for 32-bit lanes: eight kNeg entries then eight zeros, loaded at kLowFill32 + 8 -
// S.
alignas(32) const std::int32_t kLowFill32[16] = {-(1 << 30), -(1 << 30), -(1 << 30), -(1 << 30),
                                                 -(1 << 30), -(1 << 30), -(1 << 30), -(1 << 30)};

struct Avx2Wide {
    using T = __m256i;
    using S = std::int32_t;
    static constexpr int K = 8;
    // Adds and Subs here do not saturate. kNeg and kPos at plus or minus 2^30 leave room below and
    // above the int32 ends for sums of these with the bounded scores and gaps.
    static constexpr int kNeg = -(1 << 30), kPos = 1 << 30;
    static constexpr bool kWide = true;
    static T Load(const std::int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::int32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T Set1(int v) { return _mm256_set1_epi32(v); }
    static T Adds(T a, T b) { return _mm256_add_epi32(a, b); }
    static T Subs(T a, T b) { return _mm256_sub_epi32(a, b); }
    static T Max(T a, T b) { return _mm256_max_epi32(a, b); }
    static T Min(T a, T b) { return _mm256_min_epi32(a, b); }
    static T CmpGt(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
    static T Blend(T mask, T a, T b) { return _mm256_blendv_epi8(b, a, mask); }
    template <int S> static T ShiftUp(T a) {
        const T low = _mm256_permute2x128_si256(a, a, 0x08);
        T shifted;
        if constexpr (S == 4)
            shifted = low;
        else
            shifted = _mm256_alignr_epi8(a, low, 16 - 4 * S);
        return _mm256_or_si256(shifted, Load(kLowFill32 + 8 - S));
    }
    // A 12-byte shift moves one 32-bit lane, giving [prev[7], a0..a6].
    static T Concat1(T a, T prev) { return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(prev, a, 0x21), 12); }
    static T PrefixMax(T u) {
        const T neg = Set1(kNeg);
        u = Max(u, _mm256_alignr_epi8(u, neg, 12));
        u = Max(u, _mm256_alignr_epi8(u, neg, 8));
        // The shuffle copies lane 3 of the permuted low half, which is that half's maximum, across
        // the high half. The low half meets only kNeg.
        return Max(u, _mm256_shuffle_epi32(_mm256_permute2x128_si256(neg, u, 0x20), 0xFF));
    }
    static bool AnyGt(T a, T b) {
        const T gt = _mm256_cmpgt_epi32(a, b);
        return !_mm256_testz_si256(gt, gt);
    }
    static T BroadcastLast(T a) { return _mm256_permutevar8x32_epi32(a, _mm256_set1_epi32(7)); }
    static int HMax(T a) {
        __m128i v = _mm_max_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        v = _mm_max_epi32(v, _mm_srli_si128(v, 8));
        v = _mm_max_epi32(v, _mm_srli_si128(v, 4));
        return _mm_cvtsi128_si32(v);
    }
    static int HMin(T a) {
        __m128i v = _mm_min_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        v = _mm_min_epi32(v, _mm_srli_si128(v, 8));
        v = _mm_min_epi32(v, _mm_srli_si128(v, 4));
        return _mm_cvtsi128_si32(v);
    }
    static int FirstGe(T a, T b) {
        const unsigned mask = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi32(b, a)));
        // There are four mask bits per 32-bit lane, hence the division by 4.
        return mask == 0 ? -1 : __builtin_ctz(mask) / 4;
    }
};

} // namespace

// The table is built once, on the first call, holding the sixteen-lane kernels and the eight-lane
// 32-bit ones.
const pairdp16::Kernels* pairdp16::Avx2Kernels() {
    return MakeKernels<Avx2, Avx2Wide>();
}

#else

// Without AVX2 at build time there is no table to return.
const pairdp16::Kernels* pairdp16::Avx2Kernels() {
    return nullptr;
}

#endif
