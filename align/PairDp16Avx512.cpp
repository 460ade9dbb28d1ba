// The 16-bit row kernels in AVX-512BW: thirty-two lanes. Built with -mavx512bw and called only where the
// processor has it.
#include "PairDp16.h"

#if defined(__AVX512BW__)
#include <immintrin.h>

#include "PairDp16Kernel.h"

namespace {

alignas(64) const std::int16_t kIota[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

struct Avx512 {
    using T = __m512i;
    static constexpr int K = 32;
    static T Load(const std::int16_t* p) { return _mm512_loadu_si512(p); }
    static void Store(std::int16_t* p, T v) { _mm512_storeu_si512(p, v); }
    static T Set1(int v) { return _mm512_set1_epi16(static_cast<short>(v)); }
    static T Adds(T a, T b) { return _mm512_adds_epi16(a, b); }
    static T Subs(T a, T b) { return _mm512_subs_epi16(a, b); }
    static T Max(T a, T b) { return _mm512_max_epi16(a, b); }
    static T Min(T a, T b) { return _mm512_min_epi16(a, b); }
    static T Blend(T mask, T a, T b) { return _mm512_mask_blend_epi16(_mm512_movepi16_mask(mask), b, a); }
    template <int S> static T ShiftUp(T a) {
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
        const __m256i h = _mm256_max_epi16(_mm512_castsi512_si256(a), _mm512_extracti64x4_epi64(a, 1));
        __m128i v = _mm_max_epi16(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 8));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 4));
        v = _mm_max_epi16(v, _mm_srli_si128(v, 2));
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
    }
    static int HMin(T a) {
        const __m256i h = _mm256_min_epi16(_mm512_castsi512_si256(a), _mm512_extracti64x4_epi64(a, 1));
        __m128i v = _mm_min_epi16(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 8));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 4));
        v = _mm_min_epi16(v, _mm_srli_si128(v, 2));
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
    }
    static int FirstGe(T a, T b) {
        const unsigned mask = _mm512_cmpge_epi16_mask(a, b);
        return mask == 0 ? -1 : __builtin_ctz(mask);
    }
};

} // namespace

const pairdp16::Kernels* pairdp16::Avx512Kernels() {
    return MakeKernels<Avx512>();
}

#else

const pairdp16::Kernels* pairdp16::Avx512Kernels() {
    return nullptr;
}

#endif
