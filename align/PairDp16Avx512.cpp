// The 16-bit row kernels in AVX-512BW: thirty-two lanes. Built with -mavx512bw and called only where the
// processor has it.
#include "PairDp16.h"

#if defined(__AVX512BW__)
// GCC 12 takes the undefined pass-through of its own AVX-512 intrinsics for an uninitialised value.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "PairDp16Kernel.h"

namespace {

// The upper 256 bits, which HMax and HMin fold onto the lower ones.
inline __m256i High(__m512i a) {
    return _mm512_extracti64x4_epi64(a, 1);
}

// The lane indices 0..31, the base of the permute indices built in ShiftUp and Concat1.
alignas(64) const std::int16_t kIota[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// With no PrefixMax here, the kernel's plain scan runs on ShiftUp: five shifted maxima for 32
// lanes. SelectGt lets the kernels choose on a comparison mask directly.
struct Avx512 {
    using T = __m512i;
    using S = std::int16_t;
    static constexpr int K = 32;
    static constexpr int kNeg = -32768, kPos = 32767;
    static constexpr bool kWide = false;
    static T Load(const std::int16_t* p) { return _mm512_loadu_si512(p); }
    static void Store(std::int16_t* p, T v) { _mm512_storeu_si512(p, v); }
    static T Set1(int v) { return _mm512_set1_epi16(static_cast<short>(v)); }
    static T Adds(T a, T b) { return _mm512_adds_epi16(a, b); }
    static T Subs(T a, T b) { return _mm512_subs_epi16(a, b); }
    static T Max(T a, T b) { return _mm512_max_epi16(a, b); }
    static T Min(T a, T b) { return _mm512_min_epi16(a, b); }
    // The kernels also treat comparison results as values (Min of two masks, HMin and HMax on
    // them, Blend), so the mask is widened to lanes of all ones or zeros.
    static T CmpGt(T a, T b) { return _mm512_movm_epi16(_mm512_cmpgt_epi16_mask(a, b)); }
    // movepi16_mask reads each lane's sign bit, turning such a vector back into a mask, and a is
    // taken where it is set.
    static T Blend(T mask, T a, T b) { return _mm512_mask_blend_epi16(_mm512_movepi16_mask(mask), b, a); }
    // x where a > b, else y, on the comparison's mask without a vector of it.
    static T SelectGt(T a, T b, T x, T y) { return _mm512_mask_blend_epi16(_mm512_cmpgt_epi16_mask(a, b), y, x); }
    template <int S> static T ShiftUp(T a) {
        // Example S = 2: lane j reads a[j - 2]. The mask 0xFFFFFFFF << 2 clears lanes 0 and 1,
        // which keep the source value -32768 (kNeg), so a later Max leaves them unchanged.
        const T index = _mm512_sub_epi16(_mm512_loadu_si512(kIota), _mm512_set1_epi16(S));
        return _mm512_mask_permutexvar_epi16(Set1(-32768), static_cast<__mmask32>(0xFFFFFFFFu << S), index, a);
    }
    static T Concat1(T a, T prev) {
        // Index 31 picks the last lane of prev, 32 + j - 1 lane j - 1 of a.
        const T index = _mm512_add_epi16(_mm512_loadu_si512(kIota), _mm512_set1_epi16(31));
        return _mm512_permutex2var_epi16(prev, index, a);
    }
    static T BroadcastLast(T a) { return _mm512_permutexvar_epi16(_mm512_set1_epi16(31), a); }
    static int HMax(T a) {
        const __m256i h = _mm256_max_epi16(_mm512_castsi512_si256(a), High(a));
        __m128i v = _mm_max_epi16(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 8));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 4));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 2));
        // cvtsi128_si32 also brings lane 1 into the upper bits, and the int16 cast keeps lane 0
        // with its sign.
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
    }
    static int HMin(T a) {
        const __m256i h = _mm256_min_epi16(_mm512_castsi512_si256(a), High(a));
        __m128i v = _mm_min_epi16(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 8));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 4));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 2));
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
    }
    static int FirstGe(T a, T b) {
        const unsigned mask = _mm512_cmpge_epi16_mask(a, b);
        // The compare yields one bit per lane, so ctz is the lane itself; the result is -1 when no
        // lane reaches b.
        return mask == 0 ? -1 : __builtin_ctz(mask);
    }
};

// The lane indices 0..15 for the 32-bit permutes.
alignas(64) const std::int32_t kIota32[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct Avx512Wide {
    using T = __m512i;
    using S = std::int32_t;
    static constexpr int K = 16;
    // The 32-bit adds do not saturate. Bounds of plus or minus 2^30 leave headroom below the int32
    // ends for sums of these with bounded scores and gaps.
    static constexpr int kNeg = -(1 << 30), kPos = 1 << 30;
    static constexpr bool kWide = true;
    static T Load(const std::int32_t* p) { return _mm512_loadu_si512(p); }
    static void Store(std::int32_t* p, T v) { _mm512_storeu_si512(p, v); }
    static T Set1(int v) { return _mm512_set1_epi32(v); }
    static T Adds(T a, T b) { return _mm512_add_epi32(a, b); }
    static T Subs(T a, T b) { return _mm512_sub_epi32(a, b); }
    static T Max(T a, T b) { return _mm512_max_epi32(a, b); }
    static T Min(T a, T b) { return _mm512_min_epi32(a, b); }
    static T CmpGt(T a, T b) {
        // The mask is widened to all-ones 32-bit lanes, for the same uses as the 16-bit CmpGt.
        return _mm512_maskz_mov_epi32(_mm512_cmpgt_epi32_mask(a, b), _mm512_set1_epi32(-1));
    }
    static T Blend(T mask, T a, T b) {
        // An all-ones lane is negative as a 32-bit value, so comparing below zero recovers the
        // mask, and a is taken there.
        return _mm512_mask_blend_epi32(_mm512_cmplt_epi32_mask(mask, _mm512_setzero_si512()), b, a);
    }
    static T SelectGt(T a, T b, T x, T y) { return _mm512_mask_blend_epi32(_mm512_cmpgt_epi32_mask(a, b), y, x); }
    template <int S> static T ShiftUp(T a) {
        const T index = _mm512_sub_epi32(_mm512_loadu_si512(kIota32), _mm512_set1_epi32(S));
        // As in the 16-bit ShiftUp, with a 16-lane mask: lanes below S keep kNeg.
        return _mm512_mask_permutexvar_epi32(Set1(kNeg), static_cast<__mmask16>(0xFFFFu << S), index, a);
    }
    static T Concat1(T a, T prev) {
        // Index 15 picks prev's last lane, and 16 + j - 1 picks lane j - 1 of a.
        const T index = _mm512_add_epi32(_mm512_loadu_si512(kIota32), _mm512_set1_epi32(15));
        return _mm512_permutex2var_epi32(prev, index, a);
    }
    static T BroadcastLast(T a) { return _mm512_permutexvar_epi32(_mm512_set1_epi32(15), a); }
    static int HMax(T a) {
        const __m256i h = _mm256_max_epi32(_mm512_castsi512_si256(a), High(a));
        __m128i v = _mm_max_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        v = _mm_max_epi32(v, _mm_srli_si128(v, 8));
        v = _mm_max_epi32(v, _mm_srli_si128(v, 4));
        return _mm_cvtsi128_si32(v);
    }
    static int HMin(T a) {
        const __m256i h = _mm256_min_epi32(_mm512_castsi512_si256(a), High(a));
        __m128i v = _mm_min_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        v = _mm_min_epi32(v, _mm_srli_si128(v, 8));
        v = _mm_min_epi32(v, _mm_srli_si128(v, 4));
        return _mm_cvtsi128_si32(v);
    }
    static int FirstGe(T a, T b) {
        const unsigned mask = _mm512_cmpge_epi32_mask(a, b);
        return mask == 0 ? -1 : __builtin_ctz(mask);
    }
};

} // namespace

// The table is built once, on the first call, holding the 32-lane kernels and the sixteen-lane
// 32-bit ones.
const pairdp16::Kernels* pairdp16::Avx512Kernels() {
    return MakeKernels<Avx512, Avx512Wide>();
}

#else

// Without AVX-512BW at build time there is no table to return.
const pairdp16::Kernels* pairdp16::Avx512Kernels() {
    return nullptr;
}

#endif
