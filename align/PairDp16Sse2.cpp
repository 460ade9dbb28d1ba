// The 16-bit row kernels in SSE2, the x86-64 baseline: eight lanes. Elsewhere the table is absent and the
// pairwise stage keeps its wide rows.
#include "PairDp16.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "PairDp16Kernel.h"

namespace {

// kLowFill holds eight -32768 entries and then eight zeros, since the rest of the array is
// zero-filled. ShiftUp<S> loads from kLowFill + 8 - S, which gives S lanes of -32768 followed by
// zeros. For S = 2 it reads entries 6..13: two -32768 and six 0. ORing that into the byte shift
// fills the two vacated low lanes and leaves the moved lanes as they are. S must lie in 0..8.
alignas(16) const std::int16_t kLowFill[16] = {-32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768};

struct Sse2 {
    using T = __m128i;
    using S = std::int16_t;
    static constexpr int K = 8;
    // Adds and Subs saturate at these bounds, so a sum clamps at kNeg or kPos instead of wrapping.
    static constexpr int kNeg = -32768, kPos = 32767;
    static constexpr bool kWide = false;
    static T Load(const std::int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::int16_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T Set1(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static T Adds(T a, T b) { return _mm_adds_epi16(a, b); }
    static T Subs(T a, T b) { return _mm_subs_epi16(a, b); }
    static T Max(T a, T b) { return _mm_max_epi16(a, b); }
    static T Min(T a, T b) { return _mm_min_epi16(a, b); }
    static T CmpGt(T a, T b) { return _mm_cmpgt_epi16(a, b); }
    // Each mask lane must be all ones or all zeros, as CmpGt gives: ones select a and zeros select
    // b.
    static T Blend(T mask, T a, T b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    // Lanes move up by S; the S lowest become -32768.
    template <int S> static T ShiftUp(T a) { return _mm_or_si128(_mm_slli_si128(a, 2 * S), Load(kLowFill + 8 - S)); }
    // Lanes move up by one; lane 0 takes the last lane of prev.
    static T Concat1(T a, T prev) { return _mm_or_si128(_mm_slli_si128(a, 2), _mm_srli_si128(prev, 14)); }
    // shufflehi with 0xFF copies lane 7 into lanes 4..7, then unpackhi_epi64 copies the high half
    // into both halves, so all eight lanes hold lane 7.
    static T BroadcastLast(T a) {
        const T t = _mm_shufflehi_epi16(a, 0xFF);
        return _mm_unpackhi_epi64(t, t);
    }
    // Three folds (eight lanes to four, then two, then one) leave the maximum in lane 0. The cast
    // keeps the low 16 bits of the 32-bit extract and sign-extends them.
    static int HMax(T a) {
        a = Max(a, _mm_srli_si128(a, 8));
        a = Max(a, _mm_srli_si128(a, 4));
        a = Max(a, _mm_srli_si128(a, 2));
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(a));
    }
    static int HMin(T a) {
        a = Min(a, _mm_srli_si128(a, 8));
        a = Min(a, _mm_srli_si128(a, 4));
        a = Min(a, _mm_srli_si128(a, 2));
        return static_cast<std::int16_t>(_mm_cvtsi128_si32(a));
    }
    // The first lane where a >= b, or -1.
    static int FirstGe(T a, T b) {
        // cmpgt(b, a) marks the lanes where a < b, and movemask gives two bits per lane. After
        // inverting and keeping 16 bits, ctz / 2 turns a byte index into a lane. If only lane 2
        // has a >= b, the mask is 0x0030, ctz is 4, and the result is lane 2.
        const unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi16(b, a))) & 0xFFFFu;
        return mask == 0 ? -1 : __builtin_ctz(mask) / 2;
    }
};

// Four -(2^30) entries then four zeros, used the same way by the wide ShiftUp with S in 0..4.
alignas(16) const std::int32_t kLowFill32[8] = {-(1 << 30), -(1 << 30), -(1 << 30), -(1 << 30)};

// Four 32-bit lanes; SSE2 has no 32-bit maximum, so it is a compare and a blend.
struct Sse2Wide {
    using T = __m128i;
    using S = std::int32_t;
    static constexpr int K = 4;
    static constexpr int kNeg = -(1 << 30), kPos = 1 << 30;
    static constexpr bool kWide = true;
    static T Load(const std::int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::int32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T Set1(int v) { return _mm_set1_epi32(v); }
    // Unlike the 16-bit type, these adds and subtracts wrap rather than saturate.
    static T Adds(T a, T b) { return _mm_add_epi32(a, b); }
    static T Subs(T a, T b) { return _mm_sub_epi32(a, b); }
    static T Blend(T mask, T a, T b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static T Max(T a, T b) { return Blend(_mm_cmpgt_epi32(a, b), a, b); }
    // Min is Max with the blend operands swapped.
    static T Min(T a, T b) { return Blend(_mm_cmpgt_epi32(a, b), b, a); }
    static T CmpGt(T a, T b) { return _mm_cmpgt_epi32(a, b); }
    template <int S> static T ShiftUp(T a) { return _mm_or_si128(_mm_slli_si128(a, 4 * S), Load(kLowFill32 + 4 - S)); }
    static T Concat1(T a, T prev) { return _mm_or_si128(_mm_slli_si128(a, 4), _mm_srli_si128(prev, 12)); }
    static T BroadcastLast(T a) { return _mm_shuffle_epi32(a, 0xFF); }
    static int HMax(T a) {
        a = Max(a, _mm_srli_si128(a, 8));
        a = Max(a, _mm_srli_si128(a, 4));
        return _mm_cvtsi128_si32(a);
    }
    static int HMin(T a) {
        a = Min(a, _mm_srli_si128(a, 8));
        a = Min(a, _mm_srli_si128(a, 4));
        return _mm_cvtsi128_si32(a);
    }
    static int FirstGe(T a, T b) {
        const unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi32(b, a))) & 0xFFFFu;
        // movemask gives four bits per 32-bit lane, hence the division by 4.
        return mask == 0 ? -1 : __builtin_ctz(mask) / 4;
    }
};

} // namespace

// MakeKernels is instantiated with the eight-lane 16-bit type and the four-lane 32-bit type.
const pairdp16::Kernels* pairdp16::Sse2Kernels() {
    return MakeKernels<Sse2, Sse2Wide>();
}

#else

// Without SSE2 this returns null, so KernelsFor(8) yields null and AvailableSimdLanes leaves out
// 8.
const pairdp16::Kernels* pairdp16::Sse2Kernels() {
    return nullptr;
}

#endif
