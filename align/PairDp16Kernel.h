// The 16-bit row kernels, written once over a vector type V and built per instruction set by
// PairDp16Sse2.cpp, PairDp16Avx2.cpp and PairDp16Avx512.cpp. Everything here has internal linkage.
//
// A row in vectors of K columns: D and the diagonal term are independent from column to column; the gap
// from the left, f(c) = max(f(c-1) - hm, X(c-1) - g - h) with hm = min(h, g + h), is a max-plus prefix
// scan: log2 K shifted maxima inside the vector, then the carry of the vector before, decayed per lane.
#pragma once

#include "PairDp16.h"

namespace {

using pairdp16::Cell;

// Loading at kLeadOnes + 32 - n gives a vector whose first n lanes are all ones.
template <class S> struct LeadOnes {
    alignas(64) static constexpr S kTable[64] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// V::S is the lane type, V::kNeg and V::kPos the ends of its range (16 bits: saturating arithmetic).
template <class V> int Clamp(long value) {
    return value > V::kPos ? V::kPos : value < V::kNeg ? V::kNeg : static_cast<int>(value);
}

// x where a > b, else y, lane by lane: one step where the instruction set selects by a comparison's mask.
template <class V> typename V::T SelectGt(typename V::T a, typename V::T b, typename V::T x, typename V::T y) {
    if constexpr (requires { V::SelectGt(a, b, x, y); })
        return V::SelectGt(a, b, x, y);
    else
        return V::Blend(V::CmpGt(a, b), x, y);
}

template <class V> class RowKernel {
public:
    using T = typename V::T;
    using S = typename V::S;
    using Pass = pairdp16::PassOf<S>;
    static constexpr int K = V::K;

    explicit RowKernel(const Pass& pass) : m_pass(pass) {
        const int g = pass.gapOpen, h = pass.gapExtend, gh = g + h;
        const int hm = h < gh ? h : gh;
        m_h = V::Set1(h);
        m_gh = V::Set1(gh);
        m_neg = V::Set1(V::kNeg);
        for (int i = 0, s = 1; s < K; ++i, s *= 2)
            m_decay[i] = V::Set1(Clamp<V>(static_cast<long>(s) * hm));
        alignas(64) S lanes[64];
        for (int j = 0; j < K; ++j)
            lanes[j] = static_cast<S>(Clamp<V>(static_cast<long>(j + 1) * hm));
        m_carryDecay = V::Load(lanes);
        for (int j = 0; j < K; ++j)
            lanes[j] = static_cast<S>(Clamp<V>(static_cast<long>(j) * hm));
        m_laneHm = V::Load(lanes);
        m_hm = V::Set1(hm);
        m_khm = V::Set1(Clamp<V>(static_cast<long>(K) * hm));
        // f + c x hm is a plain prefix maximum; in 16 bits only where adding a vector's extensions to
        // f's terms (X - g - h) cannot pass the X they came from.
        m_plain = hm >= 0 && (V::kWide || static_cast<long>(K) * hm <= gh);
    }

    T Neg() const { return m_neg; }

    // Lanes of the vector starting at column c0 that lie past the last column get the value fill.
    T Valid(int c0, T v, T fill) const {
        const int valid = m_pass.columns - c0 + 1;
        return valid >= K ? v : V::Blend(V::Load(LeadOnes<S>::kTable + 32 - valid), v, fill);
    }

    // Row r from the previous row hold (hold[0] is the diagonal of column 1) into hnew[1..columns] and
    // the D row; x0 opens the first cell's gap from the left (x0 - g - h). Track sees every vector.
    template <bool Floor, class Track> void Row(int r, const S* hold, S* hnew, int x0, T zero, Track&& track) const {
        if (m_plain)
            RowOf<Floor, true>(r, hold, hnew, x0, zero, track);
        else
            RowOf<Floor, false>(r, hold, hnew, x0, zero, track);
    }

    // The first column of row h whose value is at least value; the caller knows one exists.
    int FirstAtLeast(const S* h, int value) const {
        const T v = V::Set1(value);
        for (int c0 = 1;; c0 += K) {
            const int lane = V::FirstGe(V::Load(h + c0), v);
            if (lane >= 0)
                return c0 + lane;
        }
    }

private:
    template <bool Floor, bool Plain, class Track>
    void RowOf(int r, const S* hold, S* hnew, int x0, T zero, Track& track) const {
        int code = m_pass.codes[r * m_pass.codeStep];
        if (code >= m_pass.profileRows)
            code = 24;
        const S* w = m_pass.profile + code * m_pass.stride + m_pass.columnOffset;
        S* d = m_pass.d;
        T xprev = V::Set1(x0);
        T carry = m_neg;
        for (int c0 = 1; c0 <= m_pass.columns; c0 += K) {
            const T hup = V::Load(hold + c0);
            const T hdiag = V::Load(hold + c0 - 1);
            T dv = V::Max(V::Subs(V::Load(d + c0), m_h), V::Subs(hup, m_gh));
            V::Store(d + c0, dv);
            T x = V::Max(V::Adds(hdiag, V::Load(w + c0)), dv);
            if constexpr (Floor)
                x = V::Max(x, zero);
            const T left = V::Concat1(x, xprev);
            const T t = V::Subs(left, m_gh);
            T f;
            if constexpr (Plain) {
                // The carry of the vector before decays by hm a lane, as the lanes' own terms do.
                // The scan stays off the chain through carry, which it does not need.
                T u = V::Adds(t, m_laneHm);
                // Up to 16 lanes the test costs more than the scan it saves, which most vectors of a
                // global row need; 32 lanes scan in more steps.
                if constexpr (K > 16 && requires { V::AnyGt(u, u); }) {
                    // Where no lane of u lies below the lane before it, u is its own prefix maximum and the
                    // scan is skipped: in most vectors no gap opened inside them beats a later lane. u's lanes
                    // are the x before them less g + h, climbing by hm a lane, so an x that falls by no more
                    // than hm from the one before it keeps u from falling; x is tested, one shift fewer.
                    if (V::AnyGt(left, V::Adds(x, m_hm)))
                        u = PlainScan(u);
                } else {
                    u = PlainScan(u);
                }
                f = V::Subs(V::Max(u, carry), m_laneHm);
                // The last lane of f less hm: the larger of u's last lane and the carry, less K x hm (the
                // subtraction saturates only at the bottom, so it passes through the maximum). The carry
                // then waits on two steps a vector, not on the broadcast.
                carry = V::Max(V::Subs(V::BroadcastLast(u), m_khm), V::Subs(carry, m_khm));
            } else {
                f = V::Max(Scan(t), carry);
                carry = V::Subs(V::BroadcastLast(f), m_carryDecay);
            }
            const T hv = V::Max(x, f);
            V::Store(hnew + c0, hv);
            xprev = x;
            track(c0, hv, dv);
        }
    }

    T PlainScan(T u) const {
        if constexpr (requires { V::PrefixMax(u); })
            return V::PrefixMax(u);
        u = V::Max(u, V::template ShiftUp<1>(u));
        u = V::Max(u, V::template ShiftUp<2>(u));
        if constexpr (K > 4)
            u = V::Max(u, V::template ShiftUp<4>(u));
        if constexpr (K > 8)
            u = V::Max(u, V::template ShiftUp<8>(u));
        if constexpr (K > 16)
            u = V::Max(u, V::template ShiftUp<16>(u));
        return u;
    }

    T Scan(T f) const {
        f = V::Max(f, V::Subs(V::template ShiftUp<1>(f), m_decay[0]));
        f = V::Max(f, V::Subs(V::template ShiftUp<2>(f), m_decay[1]));
        if constexpr (K > 4)
            f = V::Max(f, V::Subs(V::template ShiftUp<4>(f), m_decay[2]));
        if constexpr (K > 8)
            f = V::Max(f, V::Subs(V::template ShiftUp<8>(f), m_decay[3]));
        if constexpr (K > 16)
            f = V::Max(f, V::Subs(V::template ShiftUp<16>(f), m_decay[4]));
        return f;
    }

    const Pass& m_pass;
    T m_h, m_gh, m_neg, m_carryDecay, m_laneHm, m_hm, m_khm;
    T m_decay[5];
    bool m_plain = false;
};

template <class V> bool Forward(const pairdp16::PassOf<typename V::S>& p, Cell& best) {
    using T = typename V::T;
    using S = typename V::S;
    constexpr int K = V::K;
    const RowKernel<V> kernel(p);
    const int g = p.gapOpen, gh = p.gapOpen + p.gapExtend;
    // 16 bits: stored = true + bias, so -g - h is the lowest value held.
    const int bias = V::kWide ? 0 : V::kNeg + gh + 1;
    const int span = p.columns + K + 1;
    S* hold = p.h0;
    S* hnew = p.h1;
    for (int c = 0; c < span; ++c) {
        hold[c] = hnew[c] = static_cast<S>(bias);
        p.d[c] = static_cast<S>(bias - g);
    }
    const T zero = V::Set1(bias);
    int top = bias;
    best = Cell{};
    for (int r = 1; r <= p.rows; ++r) {
        T rowMax = kernel.Neg();
        kernel.template Row<true>(r, hold, hnew, bias, zero, [&](int c0, T hv, T) {
            rowMax = V::Max(rowMax, kernel.Valid(c0, hv, kernel.Neg()));
        });
        const int m = V::HMax(rowMax);
        if (m > top) {
            top = m;
            best.row = r;
            best.column = kernel.FirstAtLeast(hnew, m);
        }
        S* t = hold;
        hold = hnew;
        hnew = t;
        if (p.rowDone != nullptr)
            p.rowDone(p.context, r, 0);
    }
    best.score = top - bias;
    // A diagonal step adds at most the largest score to a value no higher than the top.
    return V::kWide || static_cast<long>(top) + (p.largestScore > 0 ? p.largestScore : 0) <= V::kPos;
}

template <class V> void Reverse(const pairdp16::PassOf<typename V::S>& p, int target, Cell& best) {
    using T = typename V::T;
    using S = typename V::S;
    constexpr int K = V::K;
    const RowKernel<V> kernel(p);
    const int h = p.gapExtend, gh = p.gapOpen + p.gapExtend;
    const int span = p.columns + K + 1;
    S* hold = p.h0;
    S* hnew = p.h1;
    for (int c = 0; c < span; ++c)
        hold[c] = hnew[c] = p.d[c] = -1;
    hold[0] = 0; // the diagonal of the corner cell
    // The first cell's gap from the left: max(-1 - h, -1 - g - h), written as x0 - g - h.
    const int first = (-1 - h) > (-1 - gh) ? (-1 - h) : (-1 - gh);
    const int x0 = Clamp<V>(static_cast<long>(first) + gh);
    int top = 0;
    best = Cell{};
    for (int r = 1; r <= p.rows; ++r) {
        T rowMax = kernel.Neg();
        kernel.template Row<false>(r, hold, hnew, x0, kernel.Neg(), [&](int c0, T hv, T) {
            rowMax = V::Max(rowMax, kernel.Valid(c0, hv, kernel.Neg()));
        });
        const int m = V::HMax(rowMax);
        if (m > top) {
            best.row = r;
            if (m >= target) {
                best.column = kernel.FirstAtLeast(hnew, target);
                best.score = m;
                if (p.rowDone != nullptr)
                    p.rowDone(p.context, r, best.column);
                return;
            }
            top = m;
            best.column = kernel.FirstAtLeast(hnew, m);
        }
        if (p.rowDone != nullptr)
            p.rowDone(p.context, r, 0);
        S* t = hold;
        hold = hnew;
        hnew = t;
        hnew[0] = -1;
    }
    best.score = top;
}

template <class V> bool Half(const pairdp16::PassOf<typename V::S>& p, int start, int bias, const typename V::S** out) {
    using T = typename V::T;
    using S = typename V::S;
    constexpr int K = V::K;
    const RowKernel<V> kernel(p);
    const long g = p.gapOpen, h = p.gapExtend;
    const long maxScore = p.largestScore > 0 ? p.largestScore : 0;
    const long low = V::kNeg + 1L, high = V::kPos - maxScore;
    const auto fits = [&](long v) { return v >= low && v <= high; };
    // Row 0 and column 0 fall by h a step from start; D lies one opening below.
    const long edge = (p.columns > p.rows ? p.columns : p.rows);
    if (!fits(bias) || !fits(start + bias) || !fits(start - edge * h + bias) || !fits(start - edge * h - g + bias) ||
        !fits(start - g + bias))
        return false;
    const int span = p.columns + K + 1;
    S* hold = p.h0;
    S* hnew = p.h1;
    hold[0] = static_cast<S>(bias);
    long edgeValue = start + bias;
    for (int c = 1; c < span; ++c) {
        if (c <= p.columns)
            edgeValue -= h;
        hold[c] = static_cast<S>(edgeValue);
        p.d[c] = static_cast<S>(edgeValue - g);
    }
    T lowest = V::Set1(V::kPos);
    T highest = kernel.Neg();
    int kept = 0;
    for (int r = 1; r <= p.rows; ++r) {
        const int x0 = static_cast<int>(start - r * h + bias);
        kernel.template Row<false>(r, hold, hnew, x0, kernel.Neg(), [&](int c0, T hv, T dv) {
            lowest = V::Min(lowest, kernel.Valid(c0, dv, V::Set1(V::kPos)));
            highest = V::Max(highest, kernel.Valid(c0, hv, kernel.Neg()));
        });
        hnew[0] = static_cast<S>(x0);
        if (kept < p.keepCount && p.keepRows[kept] == r) {
            // The builtin, not a loop: the compiler cannot tell these rows apart and would copy lane by lane.
            const unsigned long bytes = static_cast<unsigned long>(p.columns + 1) * sizeof(S);
            __builtin_memcpy(p.keepH[kept], hnew, bytes);
            __builtin_memcpy(p.keepD[kept], p.d, bytes);
            p.keepD[kept][0] = hnew[0];
            ++kept;
        }
        S* t = hold;
        hold = hnew;
        hnew = t;
    }
    p.d[0] = hold[0];
    *out = hold;
    // H is never below D, so the lowest D bounds every value kept.
    return V::HMin(lowest) >= low && V::HMax(highest) <= high;
}

// One chunk of rows of a forward batch. 16 bits hold each value less 32768: saturation at the bottom is
// the floor at 0 (H, and D and f, which only count where above it), and a lane whose best reaches 32767
// may have saturated at the top, which its caller checks. Strictly greater scores move a lane's end cell,
// so it is the first cell in row order reaching the lane's best.
//
// The gap from the left of the next cell is made as max(f - h, x - g - h) with x the cell less f: H's own
// f term adds only f - g - h, below f - h, so f's chain through a cell is two steps, not four, and only f
// is carried from cell to cell.
template <class V> void BatchForward(const pairdp16::BatchOf<typename V::S>& p) {
    using T = typename V::T;
    using S = typename V::S;
    constexpr int K = V::K;
    const T h = V::Set1(p.gapExtend);
    const T gh = V::Load(p.openExtend);
    const T zero = V::Set1(V::kWide ? 0 : V::kNeg);
    T best = V::Load(p.state);
    T endRow = V::Load(p.state + K);
    T endColumn = V::Load(p.state + 2 * K);
    const long rowStride = static_cast<long>(p.codes) * K;
    const unsigned char* const columns = p.columns;
    const int C = p.columnCount;
    S* const h0 = p.h + K;
    S* const d0 = p.d + K;
    // Two rows a sweep: the lower row takes the upper one's cells from registers, which halves the loads and
    // stores of H and D and lets the two gap chains overlap. The lower row's best is kept apart and
    // weighed after the whole upper row, so the first cell in row order still wins a tie.
    int r = p.firstRow;
    for (; r < p.lastRow; r += 2) {
        const S* w1 = p.profile + (r - p.firstRow) * rowStride;
        const S* w2 = w1 + rowStride;
        const T before = best;
        // Column 0: H is 0 and f one opening below it, so column 1's gap from the left is -g - h.
        T diag1 = zero, f1 = V::Subs(zero, gh);
        T diag2 = zero, f2 = f1;
        T top2 = V::Set1(V::kNeg), end2 = V::Set1(0);
        S* hp = h0;
        S* dp = d0;
        for (int c = 1; c <= C; ++c, hp += K, dp += K) {
            const long code = static_cast<long>(columns[c]) * K;
            const T up = V::Load(hp);
            const T dv1 = V::Max(V::Subs(V::Load(dp), h), V::Subs(up, gh));
            T x1 = V::Max(V::Adds(diag1, V::Load(w1 + code)), dv1);
            if constexpr (V::kWide)
                x1 = V::Max(x1, zero);
            const T v1 = V::Max(x1, f1);
            f1 = V::Max(V::Subs(f1, h), V::Subs(x1, gh));
            diag1 = up;
            const T column = V::Set1(c);
            endColumn = SelectGt<V>(v1, best, column, endColumn);
            best = V::Max(best, v1);

            const T dv2 = V::Max(V::Subs(dv1, h), V::Subs(v1, gh));
            T x2 = V::Max(V::Adds(diag2, V::Load(w2 + code)), dv2);
            if constexpr (V::kWide)
                x2 = V::Max(x2, zero);
            const T v2 = V::Max(x2, f2);
            f2 = V::Max(V::Subs(f2, h), V::Subs(x2, gh));
            V::Store(dp, dv2);
            V::Store(hp, v2);
            diag2 = v1;
            end2 = SelectGt<V>(v2, top2, column, end2);
            top2 = V::Max(top2, v2);
        }
        endRow = SelectGt<V>(best, before, V::Set1(r), endRow);
        const T lower = V::CmpGt(top2, best);
        best = V::Max(best, top2);
        endRow = V::Blend(lower, V::Set1(r + 1), endRow);
        endColumn = V::Blend(lower, end2, endColumn);
    }
    if (r == p.lastRow) {
        const S* w = p.profile + (r - p.firstRow) * rowStride;
        const T before = best;
        T diag = zero;
        T f = V::Subs(zero, gh);
        S* hp = h0;
        S* dp = d0;
        for (int c = 1; c <= C; ++c, hp += K, dp += K) {
            const T up = V::Load(hp);
            const T dv = V::Max(V::Subs(V::Load(dp), h), V::Subs(up, gh));
            V::Store(dp, dv);
            T x = V::Max(V::Adds(diag, V::Load(w + static_cast<long>(columns[c]) * K)), dv);
            if constexpr (V::kWide)
                x = V::Max(x, zero);
            const T v = V::Max(x, f);
            f = V::Max(V::Subs(f, h), V::Subs(x, gh));
            V::Store(hp, v);
            diag = up;
            endColumn = SelectGt<V>(v, best, V::Set1(c), endColumn);
            best = V::Max(best, v);
        }
        endRow = SelectGt<V>(best, before, V::Set1(r), endRow);
    }
    V::Store(p.state, best);
    V::Store(p.state + K, endRow);
    V::Store(p.state + 2 * K, endColumn);
}

// A compile-time choice for the row loops.
template <bool B> struct Flag { static constexpr bool value = B; };

// One chunk of rows of a reverse batch, rows lastRow down to firstRow and columns columnCount down to 1,
// in the batch's own coordinates: a lane's cells past its end cell are held at the boundary value -1, as
// if its pass began there, and the diagonal of its end cell is 0. Strictly greater values move the start.
// Each lane stores its values plus its base (null: 0); in 16 bits the caller makes the base 32767 less the
// lane's forward best, so the best is the top. No value passes that best (each is the score of an
// alignment ending at the end cell), so once a lane's best so far passes targetBelow nothing moves its
// start again. Along an alignment that reaches the best, every score from the end cell back is at least 0
// (a lower one could be cut off to score more), so the cells reaching the best come out exact wherever 0
// lies above the bottom; a value saturated there only stands for a lower one and, with less than 65535 to
// gain, never climbs back to the best. True once every lane has ended.
template <class V> bool BatchReverse(const pairdp16::BatchOf<typename V::S>& p) {
    using T = typename V::T;
    using S = typename V::S;
    constexpr int K = V::K;
    const T h = V::Set1(p.gapExtend);
    const T gh = V::Load(p.openExtend);
    const T one = V::Set1(1);
    const T base = p.base != nullptr ? V::Load(p.base) : V::Set1(0);
    const T boundary = V::Subs(base, one);
    // The gap from the left of a cell whose right neighbour is the boundary.
    const T fromBoundary = V::Subs(boundary, h);
    const T lastRowOf = V::Load(p.endRow);
    const T lastColumnOf = V::Load(p.endColumn);
    const T targetBelow = V::Load(p.targetBelow);
    T best = V::Load(p.state);
    T startRow = V::Load(p.state + K);
    T startColumn = V::Load(p.state + 2 * K);
    const long rowStride = static_cast<long>(p.codes) * K;
    const int C = p.columnCount;
    // The gap from the left of the next cell is made as in the forward batch, from this cell's f and x.
    const auto sweep = [&](const S* w, T rowOff, auto someRowOff) {
        T diag = V::Load(p.h + static_cast<long>(C + 1) * K);
        T f = fromBoundary;
        S* hp = p.h + static_cast<long>(C) * K;
        S* dp = p.d + static_cast<long>(C) * K;
        for (int c = C; c >= 1; --c, hp -= K, dp -= K) {
            const T score = V::Load(w + static_cast<long>(p.columns[c]) * K);
            const T up = V::Load(hp);
            T dv = V::Max(V::Subs(V::Load(dp), h), V::Subs(up, gh));
            const T x = V::Max(V::Adds(diag, score), dv);
            const T column = V::Set1(c);
            // Masks are all ones (-1) or 0: the lower of two is set where either is.
            T off = V::CmpGt(column, lastColumnOf);
            if constexpr (decltype(someRowOff)::value)
                off = V::Min(rowOff, off);
            const T v = V::Blend(off, boundary, V::Max(x, f));
            f = V::Blend(off, fromBoundary, V::Max(V::Subs(f, h), V::Subs(x, gh)));
            if constexpr (decltype(someRowOff)::value)
                dv = V::Blend(off, boundary, dv);
            V::Store(dp, dv);
            V::Store(hp, v);
            diag = up;
            startColumn = SelectGt<V>(v, best, column, startColumn);
            best = V::Max(best, v);
        }
    };
    // Rows r and r - 1 in one sweep once every lane's rows have begun, as in the forward batch: the lower
    // row's best is weighed after the whole upper row, and no lane's corner lies in either row.
    const auto pairSweep = [&](const S* w1, const S* w2, int r) {
        const T before = best;
        T diag1 = V::Load(p.h + static_cast<long>(C + 1) * K);
        T f1 = fromBoundary;
        T diag2 = boundary, f2 = fromBoundary;
        T top2 = V::Set1(V::kNeg), start2 = V::Set1(0);
        S* hp = p.h + static_cast<long>(C) * K;
        S* dp = p.d + static_cast<long>(C) * K;
        for (int c = C; c >= 1; --c, hp -= K, dp -= K) {
            const long code = static_cast<long>(p.columns[c]) * K;
            const T up = V::Load(hp);
            const T dv1 = V::Max(V::Subs(V::Load(dp), h), V::Subs(up, gh));
            const T x1 = V::Max(V::Adds(diag1, V::Load(w1 + code)), dv1);
            const T column = V::Set1(c);
            const T v1 = SelectGt<V>(column, lastColumnOf, boundary, V::Max(x1, f1));
            f1 = SelectGt<V>(column, lastColumnOf, fromBoundary, V::Max(V::Subs(f1, h), V::Subs(x1, gh)));
            diag1 = up;
            startColumn = SelectGt<V>(v1, best, column, startColumn);
            best = V::Max(best, v1);

            const T dv2 = V::Max(V::Subs(dv1, h), V::Subs(v1, gh));
            const T x2 = V::Max(V::Adds(diag2, V::Load(w2 + code)), dv2);
            const T v2 = SelectGt<V>(column, lastColumnOf, boundary, V::Max(x2, f2));
            f2 = SelectGt<V>(column, lastColumnOf, fromBoundary, V::Max(V::Subs(f2, h), V::Subs(x2, gh)));
            V::Store(dp, dv2);
            V::Store(hp, v2);
            diag2 = v1;
            start2 = SelectGt<V>(v2, top2, column, start2);
            top2 = V::Max(top2, v2);
        }
        startRow = SelectGt<V>(best, before, V::Set1(r), startRow);
        const T lower = V::CmpGt(top2, best);
        best = V::Max(best, top2);
        startRow = V::Blend(lower, V::Set1(r - 1), startRow);
        startColumn = V::Blend(lower, start2, startColumn);
    };
    bool allEnded = false;
    for (int r = p.lastRow; r >= p.firstRow && !allEnded;) {
        const S* w = p.profile + (r - p.firstRow) * rowStride;
        const T row = V::Set1(r);
        const T rowOff = V::CmpGt(row, lastRowOf);
        // A lane whose rows have begun holds its own D: only the rows above its end cell need theirs kept at
        // the boundary.
        const bool begun = V::HMin(rowOff) == 0;
        if (begun && r > p.firstRow) {
            pairSweep(w, w - rowStride, r);
            r -= 2;
        } else {
            const T before = best;
            if (begun)
                sweep(w, rowOff, Flag<false>{});
            else
                sweep(w, rowOff, Flag<true>{});
            startRow = SelectGt<V>(best, before, row, startRow);
            // The column past the last is the boundary; a lane whose pass begins in the next row finds its
            // corner's diagonal (its base) there.
            V::Store(p.h + static_cast<long>(C + 1) * K, boundary);
            for (int l = 0; l < K; ++l)
                if (static_cast<int>(p.endRow[l]) == r - 1 && p.endRow[l] > 0)
                    p.h[static_cast<long>(p.endColumn[l] + 1) * K + l] = p.base != nullptr ? p.base[l] : S{0};
            --r;
        }
        allEnded = V::HMax(V::CmpGt(best, targetBelow)) == -1;
    }
    V::Store(p.state, best);
    V::Store(p.state + K, startRow);
    V::Store(p.state + 2 * K, startColumn);
    return allEnded;
}

template <class V, class W> const pairdp16::Kernels* MakeKernels() {
    static const pairdp16::Kernels kernels = [] {
        pairdp16::Kernels k;
        k.lanes = V::K;
        k.wideLanes = W::K;
        k.forward = &Forward<V>;
        k.reverse = &Reverse<V>;
        k.half = &Half<V>;
        k.forward32 = &Forward<W>;
        k.reverse32 = &Reverse<W>;
        k.half32 = &Half<W>;
        k.batchForward = &BatchForward<V>;
        k.batchReverse = &BatchReverse<V>;
        k.batchForward32 = &BatchForward<W>;
        k.batchReverse32 = &BatchReverse<W>;
        return k;
    }();
    return &kernels;
}

} // namespace
