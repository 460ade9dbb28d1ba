#include "PairwiseAlign.h"

#include "ParallelTeam.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Halves smaller than this run in the calling thread: handing one to another thread costs more than it saves.
constexpr std::int64_t kParallelHalfCells = 16384;

// Values of the 32-bit passes stay below this magnitude; sums of two rows and a gap opening still fit.
constexpr double kLimit32 = 268435456.0; // 2^28

// Stretches of Diff smaller than this run in the 32-bit rows: a vector row costs more than it saves.
constexpr std::int64_t kSmall16Cells = 96;
constexpr int kNarrow16Columns = 6;

// Bounds under which the 16-bit rows hold a pair's costs and scores with room for a whole row of sums.
constexpr DpScore kMax16Score = 8192;
constexpr DpScore kMax16Opening = 8192;

const pairdp16::Kernels* KernelsFor(int lanes) {
#if defined(__x86_64__) || defined(__i386__)
    const pairdp16::Kernels* k = nullptr;
    if ((lanes < 0 || lanes == 32) && __builtin_cpu_supports("avx512bw") && (k = pairdp16::Avx512Kernels()))
        return k;
    if ((lanes < 0 || lanes == 16) && __builtin_cpu_supports("avx2") && (k = pairdp16::Avx2Kernels()))
        return k;
    if (lanes < 0 || lanes == 8)
        return pairdp16::Sse2Kernels();
#else
    (void)lanes;
#endif
    return nullptr;
}

inline DpScore Magnitude(DpScore value) {
    return value < 0 ? -value : value;
}

// Scores of every row code against positions 1..length of seq2, in rows of stride entries, and the same
// rows read from the end; entry 0 and the padding past the last column score 0.
template <class S>
void FillScoreProfiles(const PairScores& scores, const unsigned char* seq2, int length, std::size_t stride,
                       std::vector<S>& forward, std::vector<S>& reversed) {
    forward.resize(stride * kScoreMatrixSize);
    reversed.resize(stride * kScoreMatrixSize);
    for (int a = 0; a < kScoreMatrixSize; ++a) {
        const int* w = scores.cells[static_cast<std::size_t>(a)].data();
        S* out = forward.data() + static_cast<std::size_t>(a) * stride;
        S* back = reversed.data() + static_cast<std::size_t>(a) * stride;
        out[0] = back[0] = 0;
        for (int c = 1; c <= length; ++c) {
            out[c] = static_cast<S>(w[seq2[c]]);
            back[length + 1 - c] = out[c];
        }
        for (std::size_t c = static_cast<std::size_t>(length) + 1; c < stride; ++c)
            out[c] = back[c] = 0;
    }
}

} // namespace

PairScores::PairScores(const ScoreMatrix& matrix) {
    for (int a = 0; a < kScoreMatrixSize; ++a)
        for (int b = 0; b < kScoreMatrixSize; ++b) {
            cells[a][b] = matrix[a][b];
            largest = std::max(largest, Magnitude(matrix[a][b]));
        }
}

void PairAligner::Allocate(std::size_t rowLength) {
    rowH.assign(rowLength, 0);
    rowD.assign(rowLength, 0);
    rowR.assign(rowLength, 0);
    rowS.assign(rowLength, 0);
    rowH32.assign(rowLength, 0);
    rowD32.assign(rowLength, 0);
    rowR32.assign(rowLength, 0);
    rowS32.assign(rowLength, 0);
    for (auto* row : {&rowX, &rowY})
        row->assign(rowLength, 0);
    for (auto* row : {&rowX32, &rowY32})
        row->assign(rowLength, 0);
    for (auto& row : rows16)
        row.assign(rowLength + pairdp16::kPad, 0);
    for (auto& row : rows32)
        row.assign(rowLength + pairdp16::kPad, 0);
    displacements.reserve(2 * rowLength + 2);
    ClearDisplacements();
}

std::vector<int> PairAligner::AvailableSimdLanes() {
    std::vector<int> lanes;
    for (int width : {32, 16, 8})
        if (KernelsFor(width) != nullptr)
            lanes.push_back(width);
    return lanes;
}

const pairdp16::Kernels* PairAligner::Kernels16() {
    if (simdLanes == 0)
        return nullptr;
    if (kernels16 == nullptr || kernels16Lanes != simdLanes) {
        kernels16 = KernelsFor(simdLanes);
        kernels16Lanes = simdLanes;
    }
    return kernels16;
}

bool PairAligner::Fits16(int columns) {
    if (Kernels16() == nullptr || scores == nullptr || scores->largest > kMax16Score || columns < 0 ||
        rows16[0].size() < static_cast<std::size_t>(columns) + 1 + pairdp16::kPad || profile16Length < columns)
        return false;
    // The scans subtract up to a vector's width of extensions at once.
    return gapOpen >= 0 && gapExtend >= 0 && gapOpen + gapExtend <= kMax16Opening &&
           gapExtend * kernels16->lanes <= 32767;
}

bool PairAligner::FitsVector32(int columns) {
    return Kernels16() != nullptr && scores != nullptr && columns >= 0 && profile32Ready &&
           static_cast<int>(profileStride) >= columns + 1 &&
           rows32[0].size() >= static_cast<std::size_t>(columns) + 1 + pairdp16::kPad && gapOpen >= 0 &&
           gapExtend >= 0 && gapExtend <= (DpScore{1} << 20);
}

void PairAligner::BuildProfile(int length2) {
    profileStride = static_cast<std::size_t>(std::max(length2, 0)) + 1;
    profile32Ready = false;
    profile16Length = -1;
    if (Kernels16() == nullptr || scores->largest > kMax16Score) {
        EnsureProfile32();
        return;
    }
    // The 16-bit rows read a vector past the last column; those entries score 0 and are never kept.
    // The 32-bit profile is made only when a pass has to run wide.
    const int length = static_cast<int>(profileStride) - 1;
    const std::size_t stride16 = ProfileRowStride();
    FillScoreProfiles(*scores, seq2, length, stride16, profile16, profile16Reversed);
    profile16Length = length;
}

void PairAligner::EnsureProfile32() {
    if (profile32Ready)
        return;
    const std::size_t stride = ProfileRowStride();
    const int length = static_cast<int>(profileStride) - 1;
    FillScoreProfiles(*scores, seq2, length, stride, profile, profileReversed);
    profile32Ready = true;
}

template <class S>
pairdp16::PassOf<S> PairAligner::MakePass(bool reversedProfile, long columnOffset, const unsigned char* codes,
                                          long codeStep, int rows, int columns, int rowSet) {
    pairdp16::PassOf<S> pass;
    std::vector<S>* work = nullptr;
    if constexpr (sizeof(S) == 2) {
        pass.profile = reversedProfile ? profile16Reversed.data() : profile16.data();
        work = rows16;
    } else {
        pass.profile = reversedProfile ? profileReversed.data() : profile.data();
        work = rows32;
    }
    pass.stride = static_cast<long>(ProfileRowStride());
    pass.columnOffset = columnOffset;
    pass.codes = codes;
    pass.codeStep = codeStep;
    pass.profileRows = kScoreMatrixSize;
    pass.rows = rows;
    pass.columns = columns;
    pass.gapOpen = static_cast<int>(gapOpen);
    pass.gapExtend = static_cast<int>(gapExtend);
    pass.largestScore = static_cast<int>(scores->largest);
    pass.h0 = work[3 * rowSet].data();
    pass.h1 = work[3 * rowSet + 1].data();
    pass.d = work[3 * rowSet + 2].data();
    return pass;
}

void PairAligner::ForwardRowDone(void* context, int row, int) {
    const auto* self = static_cast<const PairAligner*>(context);
    self->Report(static_cast<std::int64_t>(row) * self->reportColumns,
                 static_cast<std::int64_t>(self->reportRows) * self->reportColumns, false);
}

// Rows and columns of the reverse pass count back from the end cell.
void PairAligner::ReverseRowDone(void* context, int row, int column) {
    const auto* self = static_cast<const PairAligner*>(context);
    const std::int64_t e1 = self->reportRows, e2 = self->reportColumns;
    const std::int64_t r = e1 + 1 - row;
    const std::int64_t c = column == 0 ? 1 : e2 + 1 - column;
    self->Report((r - 1) * e2 + c, e1 * e2, true);
}

bool PairAligner::Fits32(std::int64_t len1, std::int64_t len2, DpScore tb, DpScore te) const {
    // Every value is a sum along one path of at most len1 + len2 steps, each a cell score, an extension
    // or an opening, plus the two end openings: bounded by this, with room to spare.
    const double step = static_cast<double>(scores->largest) + static_cast<double>(Magnitude(gapOpen)) +
                        static_cast<double>(Magnitude(gapExtend));
    const double bound = (static_cast<double>(len1) + static_cast<double>(len2) + 4.0) * step +
                         static_cast<double>(Magnitude(tb)) + static_cast<double>(Magnitude(te)) +
                         static_cast<double>(Magnitude(gapOpen));
    return bound < kLimit32;
}

template <class T> T* PairAligner::Rows(int which) {
    if constexpr (sizeof(T) == 4) {
        std::vector<std::int32_t>* rows[] = {&rowH32, &rowD32, &rowR32, &rowS32, &rowX32, &rowY32};
        return rows[which]->data();
    } else {
        std::vector<DpScore>* rows[] = {&rowH, &rowD, &rowR, &rowS, &rowX, &rowY};
        return rows[which]->data();
    }
}

void PairAligner::Report(std::int64_t done, std::int64_t total, bool reverse) const {
    if (progress == nullptr || total <= 0)
        return;
    const float cells = static_cast<float>(done), all = static_cast<float>(total);
    const float percent = reverse ? 100.0f * (1.0f - cells / all) : 100.0f * cells / all;
    const int value = std::clamp(static_cast<int>(percent), 0, 100);
    progress->store(value, std::memory_order_relaxed);
}

void PairAligner::ForwardPass(int n, int m) {
    BuildProfile(m);
    ForwardPassOnProfile(n, m);
}

void PairAligner::ForwardPassOnProfile(int n, int m) {
    assert(rowH.size() > static_cast<std::size_t>(m));
    localBound = -1;
    if (Fits16(m)) {
        pairdp16::Pass pass = MakePass<std::int16_t>(false, 0, seq1, 1, n, m, 0);
        WatchRows(pass, n, m, &ForwardRowDone);
        pairdp16::Cell best;
        if (kernels16->forward(pass, best)) {
            bestScore = best.score;
            end1 = best.row;
            end2 = best.column;
            localBound = bestScore;
            localSeq1 = seq1;
            localSeq2 = seq2;
            localGaps = {gapOpen, gapExtend};
            return;
        }
        ++wideFallbacks;
    }
    EnsureProfile32();
    if (Fits32(n, m, 0, 0) && FitsVector32(m)) {
        pairdp16::Pass32 pass = MakePass<std::int32_t>(false, 0, seq1, 1, n, m, 0);
        WatchRows(pass, n, m, &ForwardRowDone);
        pairdp16::Cell best;
        kernels16->forward32(pass, best);
        bestScore = best.score;
        end1 = best.row;
        end2 = best.column;
    } else if (Fits32(n, m, 0, 0))
        ForwardPassT<std::int32_t>(n, m);
    else
        ForwardPassT<DpScore>(n, m);
    localBound = bestScore;
    localSeq1 = seq1;
    localSeq2 = seq2;
    localGaps = {gapOpen, gapExtend};
}

template <class T> void PairAligner::ForwardPassT(int n, int m) {
    const T g = static_cast<T>(gapOpen), h = static_cast<T>(gapExtend), gh = g + h;
    const T hm = std::min(h, gh);
    T* __restrict H = Rows<T>(0);
    T* __restrict D = Rows<T>(1);
    T* __restrict X = Rows<T>(4);
    T best = 0;
    bestScore = 0;
    end1 = end2 = 0;
    for (int c = 0; c <= m; ++c) {
        H[c] = 0;
        D[c] = -g;
    }
    for (int r = 1; r <= n; ++r) {
        const std::int32_t* __restrict w = ProfileRow(seq1[r]);
        // Two sweeps as in the halves below; H[0] stays 0, the diagonal of column 1.
#pragma omp simd
        for (int c = 1; c <= m; ++c) {
            const T d = std::max(D[c] - h, H[c] - gh);
            D[c] = d;
            X[c] = std::max(std::max(H[c - 1] + static_cast<T>(w[c]), d), T{0});
        }
        T f = -gh;
        for (int c = 1; c <= m; ++c) {
            if (c > 1)
                f = std::max(f - hm, X[c - 1] - gh);
            const T v = std::max(X[c], f);
            H[c] = v;
            if (v > best) {
                best = v;
                end1 = r;
                end2 = c;
            }
        }
        Report(static_cast<std::int64_t>(r) * m, static_cast<std::int64_t>(n) * m, false);
    }
    bestScore = best;
}

void PairAligner::ReversePass() {
    start1 = start2 = 0;
    if (end1 <= 0 || end2 <= 0)
        return;
    // Values below -32768 only stand for lower ones: no path gains more than the best local score, so
    // every positive value, the only kind that moves the start cell, is exact.
    const bool bounded = localBound >= bestScore && localSeq1 == seq1 && localSeq2 == seq2 &&
                         localGaps == std::pair<DpScore, DpScore>{gapOpen, gapExtend};
    // One vector pass from the end cell backwards; the first cell reaching the best score is the start.
    const auto runVector = [this](auto& pass, auto kernel) {
        WatchRows(pass, end1, end2, &ReverseRowDone);
        pairdp16::Cell first;
        kernel(pass, static_cast<int>(bestScore), first);
        if (first.row > 0) {
            start1 = end1 + 1 - first.row;
            start2 = end2 + 1 - first.column;
        }
    };
    if (bounded && bestScore > 0 && localBound + scores->largest + 16 <= 32767 && Fits16(end2)) {
        pairdp16::Pass pass = MakePass<std::int16_t>(true, profile16Length - end2, seq1 + end1 + 1, -1, end1, end2, 0);
        runVector(pass, kernels16->reverse);
        return;
    }
    if (Fits16(end2))
        ++wideFallbacks;
    EnsureProfile32();
    const bool fits32 = Fits32(end1, end2, 0, 0) && Magnitude(bestScore) < static_cast<DpScore>(kLimit32);
    if (fits32 && FitsVector32(end2)) {
        const int length = static_cast<int>(profileStride) - 1;
        pairdp16::Pass32 pass = MakePass<std::int32_t>(true, length - end2, seq1 + end1 + 1, -1, end1, end2, 0);
        runVector(pass, kernels16->reverse32);
    } else if (fits32)
        ReversePassT<std::int32_t>();
    else
        ReversePassT<DpScore>();
}

template <class T> void PairAligner::ReversePassT() {
    const int e1 = end1, e2 = end2;
    const T g = static_cast<T>(gapOpen), h = static_cast<T>(gapExtend), gh = g + h;
    const T hm = std::min(h, gh);
    const T target = static_cast<T>(bestScore);
    T* __restrict H = Rows<T>(0);
    T* __restrict D = Rows<T>(1);
    T* __restrict X = Rows<T>(4);
    const std::int64_t total = static_cast<std::int64_t>(e1) * e2;
    T best = 0;
    for (int c = e2; c >= 1; --c) {
        H[c] = -1;
        D[c] = -1;
    }
    for (int r = e1; r >= 1; --r) {
        const std::int32_t* __restrict w = ProfileRow(seq1[r]);
        // The diagonal of the last column lies outside the pass: 0 in the first row, -1 below it.
        {
            const T d = std::max(D[e2] - h, H[e2] - gh);
            D[e2] = d;
            X[e2] = std::max(static_cast<T>(r == e1 ? 0 : -1) + static_cast<T>(w[e2]), d);
        }
#pragma omp simd
        for (int c = 1; c < e2; ++c) {
            const T d = std::max(D[c] - h, H[c] - gh);
            D[c] = d;
            X[c] = std::max(H[c + 1] + static_cast<T>(w[c]), d);
        }
        T f = std::max(T{-1} - h, T{-1} - gh);
        for (int c = e2; c >= 1; --c) {
            if (c < e2)
                f = std::max(f - hm, X[c + 1] - gh);
            const T v = std::max(X[c], f);
            H[c] = v;
            if (v > best) {
                best = v;
                start1 = r;
                start2 = c;
                if (v >= target) {
                    Report(static_cast<std::int64_t>(r - 1) * e2 + c, total, true);
                    return;
                }
            }
        }
        Report(static_cast<std::int64_t>(r - 1) * e2 + 1, total, true);
        if (best >= target)
            return;
    }
}

void PairAligner::RecordMatch() {
    displacements.push_back(0);
    lastDisplacement = 0;
}

void PairAligner::RecordInsertion(int k) {
    if (lastDisplacement < 0) {
        // Keep the deletion last, so deletions that follow still merge with it.
        displacements.back() = k;
        displacements.push_back(lastDisplacement);
    } else {
        displacements.push_back(k);
        lastDisplacement = k;
    }
}

void PairAligner::RecordDeletion(int k) {
    if (lastDisplacement < 0) {
        displacements.back() -= k;
        lastDisplacement = displacements.back();
    } else {
        displacements.push_back(-k);
        lastDisplacement = -k;
    }
}

// Each row in two sweeps: first the terms from the row above and the diagonal, independent from cell to
// cell and so done as vectors; then the gap from the left, the one serial chain. It extends (f - h) or
// opens after the previous cell, max(X, f); opening after f itself gives f - g - h, so hm = min(h, g + h)
// covers both and the chain does not wait for the full cell value.
template <class T, bool Narrow> void PairAligner::ForwardHalf(int A, int B, int mid, int N, DpScore tb) {
    const T g = static_cast<T>(gapOpen), h = static_cast<T>(gapExtend), gh = g + h;
    const T hm = std::min(h, gh);
    T* __restrict H = Rows<T>(0);
    T* __restrict D = Rows<T>(1);
    T* __restrict X = Rows<T>(4);
    H[0] = 0;
    T t = static_cast<T>(-tb);
    for (int c = 1; c <= N; ++c) {
        t -= h;
        H[c] = t;
        D[c] = t - g;
    }
    t = static_cast<T>(-tb);
    for (int r = 1; r <= mid; ++r) {
        const auto* __restrict w = Scores<Narrow>(seq1[A + r]) + B;
#pragma omp simd
        for (int c = 1; c <= N; ++c) {
            const T e = std::max(D[c] - h, H[c] - gh);
            D[c] = e;
            X[c] = std::max(H[c - 1] + static_cast<T>(w[c]), e);
        }
        t -= h;
        H[0] = t;
        T f = t - gh;
        H[1] = std::max(X[1], f);
        for (int c = 2; c <= N; ++c) {
            f = std::max(f - hm, X[c - 1] - gh);
            H[c] = std::max(X[c], f);
        }
    }
    D[0] = H[0];
}

template <class T, bool Narrow> void PairAligner::ReverseHalf(int A, int B, int M, int mid, int N, DpScore te) {
    const T g = static_cast<T>(gapOpen), h = static_cast<T>(gapExtend), gh = g + h;
    const T hm = std::min(h, gh);
    T* __restrict R = Rows<T>(2);
    T* __restrict S = Rows<T>(3);
    T* __restrict X = Rows<T>(5);
    R[N] = 0;
    T t = static_cast<T>(-te);
    for (int c = N - 1; c >= 0; --c) {
        t -= h;
        R[c] = t;
        S[c] = t - g;
    }
    t = static_cast<T>(-te);
    for (int r = M - 1; r >= mid; --r) {
        const auto* __restrict w = Scores<Narrow>(seq1[A + r + 1]) + B + 1;
#pragma omp simd
        for (int c = 0; c < N; ++c) {
            const T e = std::max(S[c] - h, R[c] - gh);
            S[c] = e;
            X[c] = std::max(R[c + 1] + static_cast<T>(w[c]), e);
        }
        t -= h;
        R[N] = t;
        T f = t - gh;
        R[N - 1] = std::max(X[N - 1], f);
        for (int c = N - 2; c >= 0; --c) {
            f = std::max(f - hm, X[c + 1] - gh);
            R[c] = std::max(X[c], f);
        }
    }
    S[N] = R[N];
}

DpScore PairAligner::Diff(int A, int B, int M, int N, DpScore tb, DpScore te) {
    // Openings inside the recursion are g, 0 or the outer tb and te, so one check covers it all.
    if (M > 1 && N > 0 && profileStride < static_cast<std::size_t>(B + N) + 1)
        BuildProfile(B + N);
    if (!Fits32(std::max(M, 0), std::max(N, 0), tb, te)) {
        EnsureProfile32();
        return DiffT<DpScore>(A, B, M, N, tb, te);
    }
    if (M > 1 && N > 0 && Fits16(B + N)) {
        // Each half stores its values above the lowest it can reach (see DiffV); where a half's values
        // pass the 16-bit top it says so and the stretch runs again in 32 bits.
        const std::size_t savedCount = displacements.size();
        const int savedLast = lastDisplacement;
        overflow16 = false;
        const DpScore score = DiffV<std::int16_t>(A, B, M, N, tb, te);
        if (!overflow16)
            return score;
        displacements.resize(savedCount);
        lastDisplacement = savedLast;
        ++wideFallbacks;
    }
    EnsureProfile32();
    if (M > 1 && N > 0 && FitsVector32(B + N)) {
        // 32-bit lanes hold every value Fits32 allows; only an opening past their range turns them down.
        const std::size_t savedCount = displacements.size();
        const int savedLast = lastDisplacement;
        overflow16 = false;
        const DpScore score = DiffV<std::int32_t>(A, B, M, N, tb, te);
        if (!overflow16)
            return score;
        displacements.resize(savedCount);
        lastDisplacement = savedLast;
    }
    return DiffT<std::int32_t>(A, B, M, N, tb, te);
}

template <class S> PairAligner::KeptRows<S>& PairAligner::KeptOf() {
    if constexpr (sizeof(S) == 2)
        return kept16;
    else
        return kept32;
}

std::size_t PairAligner::KeptRowBytesHeld() const {
    std::size_t bytes = 0;
    for (const auto& row : kept16.rows)
        bytes += row.capacity() * sizeof(std::int16_t);
    for (const auto& row : kept32.rows)
        bytes += row.capacity() * sizeof(std::int32_t);
    return bytes;
}

template <class S> bool PairAligner::FindKept(const KeptSpan* span, int key, const S*& h, const S*& d) {
    if (span == nullptr)
        return false;
    KeptRows<S>& kept = KeptOf<S>();
    for (int i = 0; i < span->count; ++i) {
        const std::size_t k = span->first + static_cast<std::size_t>(i);
        if (kept.keys[k] == key) {
            h = kept.rows[2 * k].data();
            d = kept.rows[2 * k + 1].data();
            return true;
        }
    }
    return false;
}

// The rows a half of a stretch of M x N keeps for the parts down its chain: the first parts, whose
// forward halves end at their mid rows, or the last parts, whose reverse halves end at theirs. A part
// is mid or mid - 1 rows long (mid - 1 where the crossing lies in a run of gaps), so the lengths at each
// level form a short range. Lengths whose stretches run in the scalar rows keep nothing.
template <class S>
PairAligner::KeptSpan PairAligner::KeepChain(int M, int N, bool forward, pairdp16::PassOf<S>& pass, std::vector<S*>& h,
                                             std::vector<S*>& d) {
    KeptRows<S>& kept = KeptOf<S>();
    KeptSpan span{kept.used, 0};
    int keys[128];
    int count = 0;
    const int shortest = static_cast<int>(std::max<std::int64_t>(2, (kSmall16Cells + N - 1) / std::max(N, 1)));
    int lo = M, hi = M;
    while (N >= kNarrow16Columns) {
        lo = std::max((forward ? lo / 2 : lo - lo / 2) - 1, shortest);
        hi = forward ? hi / 2 : hi - hi / 2;
        if (hi < lo)
            break;
        for (int m = lo; m <= hi && count < 128; ++m)
            keys[count++] = forward ? m / 2 : m - m / 2;
    }
    std::sort(keys, keys + count);
    count = static_cast<int>(std::unique(keys, keys + count) - keys);
    const std::size_t width = rows16[0].size();
    // The rows stay within their budget, so that memory stays linear in the lengths: past it the parts
    // deepest down, the smallest, make both their halves again.
    const std::size_t room = keptRowBytes / std::max<std::size_t>(1, 2 * width * sizeof(S));
    const std::size_t allowed = room > kept.used ? room - kept.used : 0;
    if (static_cast<std::size_t>(count) > allowed) {
        std::copy(keys + count - allowed, keys + count, keys);
        count = static_cast<int>(allowed);
    }
    const std::size_t need = 2 * (kept.used + static_cast<std::size_t>(count));
    while (kept.rows.size() < need)
        kept.rows.emplace_back(width);
    if (kept.keys.size() < need / 2)
        kept.keys.resize(need / 2);
    h.resize(static_cast<std::size_t>(count));
    d.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t k = kept.used + static_cast<std::size_t>(i);
        if (kept.rows[2 * k].size() < width)
            kept.rows[2 * k].resize(width);
        if (kept.rows[2 * k + 1].size() < width)
            kept.rows[2 * k + 1].resize(width);
        kept.keys[k] = keys[i];
        h[static_cast<std::size_t>(i)] = kept.rows[2 * k].data();
        d[static_cast<std::size_t>(i)] = kept.rows[2 * k + 1].data();
    }
    kept.used += static_cast<std::size_t>(count);
    span.count = count;
    pass.keepCount = count;
    pass.keepH = h.data();
    pass.keepD = d.data();
    return span;
}

template <class S>
DpScore PairAligner::DiffV(int A, int B, int M, int N, DpScore tb, DpScore te, const KeptSpan* above,
                           const KeptSpan* below) {
    if (overflow16)
        return 0;
    constexpr bool narrow = sizeof(S) == 2;
    if (M <= 1 || N < kNarrow16Columns || static_cast<std::int64_t>(M) * N < kSmall16Cells)
        return DiffT<std::int32_t, narrow>(A, B, M, N, tb, te);
    const int mid = M / 2;
    const int length = static_cast<int>(profileStride) - 1;
    pairdp16::PassOf<S> forward = MakePass<S>(false, B, seq1 + A, 1, mid, N, 0);
    // The reverse half runs left to right over seq2 reversed: its column k is column N - k here.
    pairdp16::PassOf<S> reverse = MakePass<S>(true, length - B - N, seq1 + A + M + 1, -1, M - mid, N, 1);
    // 16 bits: a half's values are stored plus a bias that lifts the lowest it can reach, a gap along
    // its first row or column then one down the other, one opening each (D one more), to the bottom of
    // the range; the best paths, far above that, then have the most room. H never falls below D.
    const auto biasOf = [&](int rows, DpScore start) {
        if constexpr (!narrow)
            return 0;
        const std::int64_t lowest = static_cast<std::int64_t>(start) -
                                    (static_cast<std::int64_t>(rows) + N) * gapExtend -
                                    2 * static_cast<std::int64_t>(gapOpen);
        return static_cast<int>(std::clamp<std::int64_t>(-32766 - lowest, -32767, 32767));
    };
    int biasH = 0, biasR = 0;
    const auto half = [&](const pairdp16::PassOf<S>& pass, int start, int bias, const S** row) {
        if constexpr (narrow)
            return kernels16->half(pass, start, bias, row);
        else
            return kernels16->half32(pass, start, bias, row);
    };
    const S* H = nullptr;
    const S* D = nullptr;
    const S* R = nullptr;
    const S* Sr = nullptr;
    // A half this stretch shares with the one above it is already made: the same rows from the same corner.
    const bool haveH = FindKept<S>(above, mid, H, D);
    const bool haveR = FindKept<S>(below, M - mid, R, Sr);
    KeptRows<S>& kept = KeptOf<S>();
    const std::size_t mark = kept.used;
    KeptSpan ownAbove, ownBelow;
    if (haveH)
        biasH = above->bias;
    else
        biasH = biasOf(mid, -tb);
    if (haveR)
        biasR = below->bias;
    else
        biasR = biasOf(M - mid, -te);
    bool fitsH = true, fitsR = true;
    const DpScore limit = narrow ? 32767 : DpScore{1} << 30;
    const int startH = static_cast<int>(std::clamp<DpScore>(-tb, -limit, limit));
    const int startR = static_cast<int>(std::clamp<DpScore>(-te, -limit, limit));
    if (startH != -tb || startR != -te) {
        overflow16 = true;
        return 0;
    }
    if (!haveH) {
        ownAbove = KeepChain<S>(M, N, true, forward, kept.h[0], kept.d[0]);
        ownAbove.bias = biasH;
    }
    if (!haveR) {
        ownBelow = KeepChain<S>(M, N, false, reverse, kept.h[1], kept.d[1]);
        ownBelow.bias = biasR;
    }
    // Set once both are made: making the second may move the keys.
    forward.keepRows = kept.keys.data() + ownAbove.first;
    reverse.keepRows = kept.keys.data() + ownBelow.first;
    const bool parallel = !haveH && !haveR && parallelHalves && static_cast<std::int64_t>(M) * N >= kParallelHalfCells;
    diffCells += (haveH ? 0 : static_cast<std::int64_t>(mid) * N) + (haveR ? 0 : static_cast<std::int64_t>(M - mid) * N);
    if (parallel) {
        ParallelInvoke([&] { fitsH = half(forward, startH, biasH, &H); },
                       [&] { fitsR = half(reverse, startR, biasR, &R); });
    } else {
        if (!haveH)
            fitsH = half(forward, startH, biasH, &H);
        if (!haveR)
            fitsR = half(reverse, startR, biasR, &R);
    }
    if (!fitsH || !fitsR) {
        kept.used = mark;
        overflow16 = true;
        return 0;
    }
    if (!haveH)
        D = forward.d;
    if (!haveR)
        Sr = reverse.d;
    // Each sum carries the biases of both halves.
    const DpScore twice = static_cast<DpScore>(biasH) + biasR;
    // The crossing as the serial scan picks it, found from the maxima: the first column reaching the
    // best sum, or a later one reaching it that leaves the forward half outside a gap of sequence 1 and
    // the reverse half inside one; then the last column whose sum through such a gap beats that.
    int sum = static_cast<int>(H[0]) + R[N];
#pragma omp simd reduction(max : sum)
    for (int c = 0; c <= N; ++c)
        sum = std::max(sum, static_cast<int>(H[c]) + R[N - c]);
    int column = -1;
    for (int c = 0; c <= N; ++c)
        if (static_cast<int>(H[c]) + R[N - c] == sum && (column < 0 || (H[c] != D[c] && R[N - c] == Sr[N - c])))
            column = c;
    DpScore best = static_cast<DpScore>(sum) - twice;
    int kind = 1;
    int gapSum = static_cast<int>(D[0]) + Sr[N];
#pragma omp simd reduction(max : gapSum)
    for (int c = 0; c <= N; ++c)
        gapSum = std::max(gapSum, static_cast<int>(D[c]) + Sr[N - c]);
    if (static_cast<DpScore>(gapSum) - twice + gapOpen > best) {
        best = static_cast<DpScore>(gapSum) - twice + gapOpen;
        kind = 2;
        for (column = N; static_cast<int>(D[column]) + Sr[N - column] != gapSum; --column) {
        }
    }
    const KeptSpan* first = haveH ? above : &ownAbove;
    const KeptSpan* last = haveR ? below : &ownBelow;
    if (kind == 1) {
        DiffV<S>(A, B, mid, column, tb, gapOpen, first, nullptr);
        DiffV<S>(A + mid, B + column, M - mid, N - column, gapOpen, te, nullptr, last);
    } else {
        DiffV<S>(A, B, mid - 1, column, tb, 0, first, nullptr);
        RecordDeletion(2);
        DiffV<S>(A + mid + 1, B + column, M - mid - 1, N - column, 0, te, nullptr, last);
    }
    kept.used = mark;
    return best;
}

template <class T, bool Narrow> DpScore PairAligner::DiffT(int A, int B, int M, int N, DpScore tb, DpScore te) {
    const DpScore h = gapExtend;
    if (N <= 0) {
        if (M > 0)
            RecordDeletion(M);
        return -GapCost(M, tb);
    }
    if (M <= 0) {
        RecordInsertion(N);
        return -GapCost(N, tb);
    }
    if (M == 1) {
        diffCells += N;
        DpScore best = std::max(-(tb + h) - GapCost(N, te), -(te + h) - GapCost(N, tb));
        int column = 0;
        const int* w = scores->Row(seq1[A + 1]);
        for (int j = 1; j <= N; ++j) {
            const DpScore s = w[seq2[B + j]] - GapCost(N - j, te) - GapCost(j - 1, tb);
            if (s > best) {
                best = s;
                column = j;
            }
        }
        if (column == 0) {
            RecordDeletion(1);
            RecordInsertion(N);
        } else {
            if (column > 1)
                RecordInsertion(column - 1);
            RecordMatch();
            if (N - column > 0)
                RecordInsertion(N - column);
        }
        return best;
    }

    const int mid = M / 2;
    // The two halves read the same sequences and write separate rows, so either order gives one result.
    const bool parallel = parallelHalves && static_cast<std::int64_t>(M) * N >= kParallelHalfCells;
    diffCells += static_cast<std::int64_t>(M) * N;
    if (parallel) {
        ParallelInvoke([&] { ForwardHalf<T, Narrow>(A, B, mid, N, tb); },
                       [&] { ReverseHalf<T, Narrow>(A, B, M, mid, N, te); });
    } else {
        ForwardHalf<T, Narrow>(A, B, mid, N, tb);
        ReverseHalf<T, Narrow>(A, B, M, mid, N, te);
    }

    const T* H = Rows<T>(0);
    const T* D = Rows<T>(1);
    const T* R = Rows<T>(2);
    const T* S = Rows<T>(3);
    DpScore best = static_cast<DpScore>(H[0]) + R[0];
    int column = 0;
    int kind = 1;
    for (int c = 0; c <= N; ++c) {
        const DpScore v = static_cast<DpScore>(H[c]) + R[c];
        if (v > best || (v == best && H[c] != D[c] && R[c] == S[c])) {
            best = v;
            column = c;
        }
    }
    for (int c = N; c >= 0; --c) {
        const DpScore v = static_cast<DpScore>(D[c]) + S[c] + gapOpen;
        if (v > best) {
            best = v;
            column = c;
            kind = 2;
        }
    }
    if (kind == 1) {
        DiffT<T, Narrow>(A, B, mid, column, tb, gapOpen);
        DiffT<T, Narrow>(A + mid, B + column, M - mid, N - column, gapOpen, te);
    } else {
        // The crossing lies inside a run of sequence-1 residues set against gaps.
        DiffT<T, Narrow>(A, B, mid - 1, column, tb, 0);
        RecordDeletion(2);
        DiffT<T, Narrow>(A + mid + 1, B + column, M - mid - 1, N - column, 0, te);
    }
    return best;
}

// ---- Many pairs at once, one in each vector lane ----

namespace {

// Rows of a batch's profile made at once: enough for the rows to stream, few enough to stay in the cache.
constexpr int kBatchChunkRows = 32;
// Profile entries per row: the matrix's codes, then one scoring 0 for every code the matrix does not hold.
constexpr int kBatchCodes = kScoreMatrixSize + 1;
// Positions and gap costs of the 16-bit batches stay well inside 16 bits.
constexpr int kMaxBatch16Position = 32000;
constexpr DpScore kMaxBatch16Gap = 16000;
// A reverse lane in 16 bits spans its best down to -1 and a little below: its best stays under 65535.
constexpr DpScore kMaxBatch16ReverseBest = 65000;

} // namespace

template <class S> PairAligner::BatchRows<S>& PairAligner::BatchOf() {
    if constexpr (sizeof(S) == 2)
        return batch16;
    else
        return batch32;
}

template <class S> void PairAligner::FillCodeScores() {
    constexpr S pad = sizeof(S) == 2 ? S{-32768} : static_cast<S>(-(1 << 30));
    const std::size_t codes = batchCodes.size();
    std::vector<S>& table = BatchOf<S>().codeScores;
    table.resize((kScoreMatrixSize + 1) * codes);
    for (int a = 0; a < kScoreMatrixSize; ++a) {
        const int* w = scores->cells[static_cast<std::size_t>(a)].data();
        S* out = table.data() + static_cast<std::size_t>(a) * codes;
        // Code kScoreMatrixSize stands for those the matrix lacks, which score 0.
        for (std::size_t b = 0; b < codes; ++b)
            out[b] = static_cast<S>(batchCodes[b] < kScoreMatrixSize ? w[batchCodes[b]] : 0);
    }
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(kScoreMatrixSize * codes), table.end(), pad);
    if constexpr (sizeof(S) == 2) {
        constexpr std::size_t kRows = kScoreMatrixSize + 1;
        std::vector<S>& pairs = BatchOf<S>().codePairScores;
        pairs.resize(kRows * kRows * codes * 2);
        S* out = pairs.data();
        for (std::size_t a = 0; a < kRows; ++a)
            for (std::size_t a2 = 0; a2 < kRows; ++a2)
                for (std::size_t b = 0; b < codes; ++b) {
                    *out++ = table[a * codes + b];
                    *out++ = table[a2 * codes + b];
                }
    }
}

template <class S>
void PairAligner::FillBatchProfile(const std::vector<PairLane>& lanes, const int* slots, int count, int width,
                                   int firstRow, int lastRow) {
    BatchRows<S>& rows = BatchOf<S>();
    std::vector<S>& profile = rows.profile;
    const std::size_t codes = batchCodes.size();
    const std::size_t rowEntries = codes * static_cast<std::size_t>(width);
    profile.resize(static_cast<std::size_t>(lastRow - firstRow + 1) * rowEntries);
    const S* table = rows.codeScores.data();
    // Rows past a lane's length take the padding row.
    const auto rowOf = [&](const PairLane* lane, int r) {
        return lane != nullptr && r <= lane->length1 ? PairScores::RowIndex(lane->seq1[r]) : kScoreMatrixSize;
    };
    int l = 0;
    if constexpr (sizeof(S) == 2) {
        // Two lanes a copy of four bytes.
        constexpr std::size_t kRows = kScoreMatrixSize + 1;
        const S* pairs = rows.codePairScores.data();
        for (; l + 1 < width; l += 2) {
            const PairLane* lane = l < count ? &lanes[static_cast<std::size_t>(slots[l])] : nullptr;
            const PairLane* lane2 = l + 1 < count ? &lanes[static_cast<std::size_t>(slots[l + 1])] : nullptr;
            S* out = profile.data() + l;
            for (int r = firstRow; r <= lastRow; ++r, out += rowEntries) {
                const std::size_t a = static_cast<std::size_t>(rowOf(lane, r));
                const std::size_t a2 = static_cast<std::size_t>(rowOf(lane2, r));
                const S* from = pairs + (a * kRows + a2) * codes * 2;
                for (std::size_t b = 0; b < codes; ++b)
                    std::memcpy(out + b * static_cast<std::size_t>(width), from + 2 * b, 2 * sizeof(S));
            }
        }
    }
    for (; l < width; ++l) {
        const PairLane* lane = l < count ? &lanes[static_cast<std::size_t>(slots[l])] : nullptr;
        S* out = profile.data() + l;
        for (int r = firstRow; r <= lastRow; ++r, out += rowEntries) {
            const S* from = table + static_cast<std::size_t>(rowOf(lane, r)) * codes;
            for (std::size_t b = 0; b < codes; ++b)
                out[b * static_cast<std::size_t>(width)] = from[b];
        }
    }
}

template <class S> pairdp16::BatchOf<S> PairAligner::MakeBatch(int width, int columns) {
    BatchRows<S>& rows = BatchOf<S>();
    const std::size_t span = static_cast<std::size_t>(columns + 2) * static_cast<std::size_t>(width);
    rows.h.resize(span);
    rows.d.resize(span);
    for (auto* lanesOf : {&rows.state})
        lanesOf->resize(3 * static_cast<std::size_t>(width));
    for (auto* lanesOf : {&rows.openExtend, &rows.endRow, &rows.endColumn, &rows.targetBelow, &rows.base})
        lanesOf->resize(static_cast<std::size_t>(width));
    pairdp16::BatchOf<S> batch;
    batch.codes = static_cast<int>(batchCodes.size());
    batch.columns = batchColumns.data();
    batch.columnCount = columns;
    batch.gapExtend = static_cast<int>(gapExtend);
    batch.openExtend = rows.openExtend.data();
    batch.endRow = rows.endRow.data();
    batch.endColumn = rows.endColumn.data();
    batch.targetBelow = rows.targetBelow.data();
    batch.h = rows.h.data();
    batch.d = rows.d.data();
    batch.state = rows.state.data();
    return batch;
}

template <class S>
void PairAligner::ForwardBatches(std::vector<PairLane>& lanes, const std::vector<int>& order, int length2,
                                 std::vector<int>* overflow) {
    constexpr bool narrow = sizeof(S) == 2;
    const int width = narrow ? kernels16->lanes : kernels16->wideLanes;
    const auto kernel = [this](const pairdp16::BatchOf<S>& batch) {
        if constexpr (narrow)
            kernels16->batchForward(batch);
        else
            kernels16->batchForward32(batch);
    };
    constexpr S zero = narrow ? S{-32768} : S{0};
    BatchRows<S>& rows = BatchOf<S>();
    for (std::size_t first = 0; first < order.size(); first += static_cast<std::size_t>(width)) {
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(width), order.size() - first));
        const int* slots = order.data() + first;
        int rowCount = 0;
        for (int l = 0; l < count; ++l)
            rowCount = std::max(rowCount, lanes[static_cast<std::size_t>(slots[l])].length1);
        pairdp16::BatchOf<S> batch = MakeBatch<S>(width, length2);
        for (int l = 0; l < width; ++l) {
            const DpScore g = lanes[static_cast<std::size_t>(slots[std::min(l, count - 1)])].gapOpen;
            rows.openExtend[static_cast<std::size_t>(l)] = static_cast<S>(g + gapExtend);
            // D starts one opening below H's 0; in 16 bits that is the floor.
            const S d = narrow ? zero : static_cast<S>(-g);
            for (int c = 0; c <= length2 + 1; ++c) {
                rows.h[static_cast<std::size_t>(c) * width + l] = zero;
                rows.d[static_cast<std::size_t>(c) * width + l] = d;
            }
            rows.state[static_cast<std::size_t>(l)] = zero;
            rows.state[static_cast<std::size_t>(width + l)] = 0;
            rows.state[static_cast<std::size_t>(2 * width + l)] = 0;
        }
        for (int r0 = 1; r0 <= rowCount; r0 += kBatchChunkRows) {
            const int r1 = std::min(rowCount, r0 + kBatchChunkRows - 1);
            FillBatchProfile<S>(lanes, slots, count, width, r0, r1);
            batch.profile = rows.profile.data();
            batch.firstRow = r0;
            batch.lastRow = r1;
            kernel(batch);
            Report(static_cast<std::int64_t>(r1) * length2, static_cast<std::int64_t>(rowCount) * length2, false);
        }
        for (int l = 0; l < count; ++l) {
            PairLane& lane = lanes[static_cast<std::size_t>(slots[l])];
            const S top = rows.state[static_cast<std::size_t>(l)];
            if (narrow && top >= 32767) {
                overflow->push_back(slots[l]);
                continue;
            }
            lane.best = static_cast<DpScore>(top) - zero;
            lane.end1 = rows.state[static_cast<std::size_t>(width + l)];
            lane.end2 = rows.state[static_cast<std::size_t>(2 * width + l)];
        }
    }
}

template <class S> void PairAligner::ReverseBatches(std::vector<PairLane>& lanes, const std::vector<int>& order) {
    constexpr bool narrow = sizeof(S) == 2;
    const int width = narrow ? kernels16->lanes : kernels16->wideLanes;
    const auto kernel = [this](const pairdp16::BatchOf<S>& batch) {
        if constexpr (narrow)
            return kernels16->batchReverse(batch);
        else
            return kernels16->batchReverse32(batch);
    };
    constexpr S ended = narrow ? S{32767} : static_cast<S>(1 << 30);
    BatchRows<S>& rows = BatchOf<S>();
    for (std::size_t first = 0; first < order.size(); first += static_cast<std::size_t>(width)) {
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(width), order.size() - first));
        const int* slots = order.data() + first;
        int rowCount = 0, columns = 0;
        for (int l = 0; l < count; ++l) {
            const PairLane& lane = lanes[static_cast<std::size_t>(slots[l])];
            rowCount = std::max(rowCount, lane.end1);
            columns = std::max(columns, lane.end2);
        }
        pairdp16::BatchOf<S> batch = MakeBatch<S>(width, columns);
        batch.base = rows.base.data();
        for (int l = 0; l < width; ++l) {
            const bool used = l < count;
            const PairLane& lane = lanes[static_cast<std::size_t>(slots[std::min(l, count - 1)])];
            // 16 bits hold each lane's values less its best, plus 32767: its best is the top, and no value
            // it can reach lies above it (see the kernel).
            const S base = used && narrow ? static_cast<S>(32767 - lane.best) : S{0};
            rows.base[static_cast<std::size_t>(l)] = base;
            rows.openExtend[static_cast<std::size_t>(l)] = static_cast<S>(lane.gapOpen + gapExtend);
            // An unused lane has every row and no column: it never holds back the rows all lanes have begun.
            rows.endRow[static_cast<std::size_t>(l)] = static_cast<S>(used ? lane.end1 : rowCount);
            rows.endColumn[static_cast<std::size_t>(l)] = static_cast<S>(used ? lane.end2 : 0);
            rows.targetBelow[static_cast<std::size_t>(l)] = static_cast<S>(used ? base + lane.best - 1 : 0);
            rows.state[static_cast<std::size_t>(l)] = used ? base : ended;
            rows.state[static_cast<std::size_t>(width + l)] = 0;
            rows.state[static_cast<std::size_t>(2 * width + l)] = 0;
            for (int c = 0; c <= columns + 1; ++c) {
                rows.h[static_cast<std::size_t>(c) * width + l] = static_cast<S>(base - 1);
                rows.d[static_cast<std::size_t>(c) * width + l] = static_cast<S>(base - 1);
            }
            // The diagonal of the end cell of a lane whose pass begins in the first row.
            if (used && lane.end1 == rowCount)
                rows.h[static_cast<std::size_t>(lane.end2 + 1) * width + l] = base;
        }
        for (int r1 = rowCount; r1 >= 1; r1 -= kBatchChunkRows) {
            const int r0 = std::max(1, r1 - kBatchChunkRows + 1);
            FillBatchProfile<S>(lanes, slots, count, width, r0, r1);
            batch.profile = rows.profile.data();
            batch.firstRow = r0;
            batch.lastRow = r1;
            const bool done = kernel(batch);
            Report(static_cast<std::int64_t>(r0 - 1) * columns + 1, static_cast<std::int64_t>(rowCount) * columns, true);
            if (done)
                break;
        }
        for (int l = 0; l < count; ++l) {
            PairLane& lane = lanes[static_cast<std::size_t>(slots[l])];
            lane.start1 = rows.state[static_cast<std::size_t>(width + l)];
            lane.start2 = rows.state[static_cast<std::size_t>(2 * width + l)];
        }
    }
}

void PairAligner::ForwardLanes(std::vector<PairLane>& lanes, int length2) {
    for (const PairLane& lane : lanes)
        forwardCells += static_cast<std::int64_t>(std::max(lane.length1, 0)) * std::max(length2, 0);
    BuildProfile(length2);
    localBound = -1;
    const pairdp16::Kernels* k = Kernels16();
    // A batch costs the same however few of its lanes are used; below this, each pair's own rows win.
    const int fewest = batchMinimum >= 0 ? batchMinimum : (k != nullptr ? k->lanes / 2 : 0);
    const bool batches = k != nullptr && k->batchForward != nullptr && gapExtend >= 0 && length2 >= 0 &&
                         gapExtend <= kMaxBatch16Gap && static_cast<int>(lanes.size()) >= std::max(fewest, 1);
    const bool narrowScores = scores->largest <= kMax16Score && length2 <= kMaxBatch16Position;
    // The profile holds only the codes seq2 has; batchColumns gives each column its entry.
    int entryOf[kBatchCodes];
    std::fill(entryOf, entryOf + kBatchCodes, -1);
    batchCodes.clear();
    batchColumns.resize(static_cast<std::size_t>(std::max(length2, 0)) + 1);
    batchColumns[0] = 0;
    for (int c = 1; c <= length2; ++c) {
        const int code = seq2[c] < kScoreMatrixSize ? seq2[c] : kScoreMatrixSize;
        if (entryOf[code] < 0) {
            entryOf[code] = static_cast<int>(batchCodes.size());
            batchCodes.push_back(code);
        }
        batchColumns[static_cast<std::size_t>(c)] = static_cast<unsigned char>(entryOf[code]);
    }
    if (batchCodes.empty())
        batchCodes.push_back(0);
    FillCodeScores<std::int16_t>();
    FillCodeScores<std::int32_t>();

    // Forward: 16-bit batches, then 32-bit ones for the lanes past 16 bits, then the rest one by one.
    std::vector<int> narrow, wide, alone;
    const auto fitsWide = [&](const PairLane& lane) {
        return Fits32(lane.length1, length2, 0, 0) && lane.gapOpen + gapExtend < (DpScore{1} << 28);
    };
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const PairLane& lane = lanes[i];
        const int index = static_cast<int>(i);
        // Every gap cost non-negative: rows past a lane's length then never gain on its real rows.
        if (!batches || lane.gapOpen < 0 || lane.length1 < 0)
            alone.push_back(index);
        else if (narrowScores && lane.length1 <= kMaxBatch16Position && lane.gapOpen + gapExtend <= kMaxBatch16Gap)
            narrow.push_back(index);
        else if (fitsWide(lane))
            wide.push_back(index);
        else
            alone.push_back(index);
    }
    // Lanes of like length end their rows together.
    const auto byLength = [&](std::vector<int>& order) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return lanes[static_cast<std::size_t>(a)].length1 < lanes[static_cast<std::size_t>(b)].length1;
        });
    };
    byLength(narrow);
    std::vector<int> overflow;
    if (!narrow.empty())
        ForwardBatches<std::int16_t>(lanes, narrow, length2, &overflow);
    for (int index : overflow)
        (fitsWide(lanes[static_cast<std::size_t>(index)]) ? wide : alone).push_back(index);
    byLength(wide);
    if (!wide.empty())
        ForwardBatches<std::int32_t>(lanes, wide, length2, nullptr);

    // The rest, one pair at a time as before, both passes.
    laneAlone.assign(lanes.size(), 0);
    for (int index : alone) {
        PairLane& lane = lanes[static_cast<std::size_t>(index)];
        laneAlone[static_cast<std::size_t>(index)] = 1;
        seq1 = lane.seq1;
        gapOpen = lane.gapOpen;
        ForwardPassOnProfile(lane.length1, length2);
        lane.best = bestScore;
        lane.end1 = end1;
        lane.end2 = end2;
        ReversePass();
        lane.start1 = start1;
        lane.start2 = start2;
        if (batches)
            ++laneFallbacks;
    }
}

void PairAligner::ReverseLanes(std::vector<PairLane>& lanes) {
    // The lanes whose forward pass ran in a batch, in 16 bits where their best lies below 65535.
    const bool narrowScores = scores->largest <= kMax16Score;
    const std::vector<char>& single = laneAlone;
    std::vector<int> narrowBack, wideBack, aloneBack;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        PairLane& lane = lanes[i];
        if (i >= single.size() || single[i])
            continue;
        lane.start1 = lane.start2 = 0;
        if (lane.end1 <= 0 || lane.end2 <= 0)
            continue;
        const int index = static_cast<int>(i);
        if (narrowScores && lane.end1 <= kMaxBatch16Position && lane.end2 + 1 <= kMaxBatch16Position &&
            lane.gapOpen + gapExtend <= kMaxBatch16Gap && lane.best <= kMaxBatch16ReverseBest)
            narrowBack.push_back(index);
        else if (Fits32(lane.end1, lane.end2, 0, 0) && Magnitude(lane.best) < static_cast<DpScore>(kLimit32) &&
                 lane.gapOpen + gapExtend < (DpScore{1} << 28))
            wideBack.push_back(index);
        else
            aloneBack.push_back(index);
    }
    const auto byEnd = [&](std::vector<int>& order) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return lanes[static_cast<std::size_t>(a)].end1 < lanes[static_cast<std::size_t>(b)].end1;
        });
    };
    byEnd(narrowBack);
    byEnd(wideBack);
    if (!narrowBack.empty())
        ReverseBatches<std::int16_t>(lanes, narrowBack);
    if (!wideBack.empty())
        ReverseBatches<std::int32_t>(lanes, wideBack);

    localBound = -1;
    for (int index : aloneBack) {
        PairLane& lane = lanes[static_cast<std::size_t>(index)];
        seq1 = lane.seq1;
        gapOpen = lane.gapOpen;
        bestScore = lane.best;
        end1 = lane.end1;
        end2 = lane.end2;
        ReversePass();
        lane.start1 = start1;
        lane.start2 = start2;
        ++laneFallbacks;
    }
    for (const PairLane& lane : lanes)
        if (lane.end1 > 0 && lane.start1 > 0)
            reverseCells += static_cast<std::int64_t>(lane.end1 - lane.start1 + 1) * lane.end2;
}
