#include "PairwiseAlign.h"

#include <algorithm>
#include <cassert>

namespace {

// Halves smaller than this run in the calling thread: a parallel region costs more than it saves.
constexpr std::int64_t kParallelHalfCells = 16384;

inline DpScore Max3(DpScore a, DpScore b, DpScore c) {
    return std::max(std::max(a, b), c);
}

} // namespace

PairScores::PairScores(const ScoreMatrix& matrix) {
    for (int a = 0; a < kScoreMatrixSize; ++a)
        for (int b = 0; b < kScoreMatrixSize; ++b)
            cells[a][b] = matrix[a][b];
}

void PairAligner::Allocate(std::size_t rowLength) {
    rowH.assign(rowLength, 0);
    rowD.assign(rowLength, 0);
    rowR.assign(rowLength, 0);
    rowS.assign(rowLength, 0);
    displacements.reserve(2 * rowLength + 2);
    ClearDisplacements();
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
    assert(rowH.size() > static_cast<std::size_t>(m));
    const DpScore g = gapOpen, h = gapExtend;
    DpScore* H = rowH.data();
    DpScore* D = rowD.data();
    bestScore = 0;
    end1 = end2 = 0;
    for (int c = 0; c <= m; ++c) {
        H[c] = 0;
        D[c] = -g;
    }
    for (int r = 1; r <= n; ++r) {
        const int* w = scores->Row(seq1[r]);
        DpScore f = -g, left = 0, diag = 0;
        for (int c = 1; c <= m; ++c) {
            f = std::max(f - h, left - g - h);
            const DpScore d = std::max(D[c] - h, H[c] - g - h);
            D[c] = d;
            const DpScore v = std::max(Max3(diag + w[seq2[c]], f, d), DpScore{0});
            diag = H[c];
            H[c] = v;
            left = v;
            if (v > bestScore) {
                bestScore = v;
                end1 = r;
                end2 = c;
            }
        }
        Report(static_cast<std::int64_t>(r) * m, static_cast<std::int64_t>(n) * m, false);
    }
}

void PairAligner::ReversePass() {
    start1 = start2 = 0;
    const int e1 = end1, e2 = end2;
    if (e1 <= 0 || e2 <= 0)
        return;
    const DpScore g = gapOpen, h = gapExtend;
    DpScore* H = rowH.data();
    DpScore* D = rowD.data();
    const std::int64_t total = static_cast<std::int64_t>(e1) * e2;
    DpScore best = 0;
    for (int c = e2; c >= 1; --c) {
        H[c] = -1;
        D[c] = -1;
    }
    for (int r = e1; r >= 1; --r) {
        const int* w = scores->Row(seq1[r]);
        DpScore f = -1, right = -1, diag = (r == e1) ? 0 : -1;
        for (int c = e2; c >= 1; --c) {
            f = std::max(f - h, right - g - h);
            D[c] = std::max(D[c] - h, H[c] - g - h);
            const DpScore v = Max3(diag + w[seq2[c]], f, D[c]);
            diag = H[c];
            H[c] = v;
            right = v;
            if (v > best) {
                best = v;
                start1 = r;
                start2 = c;
                if (v >= bestScore) {
                    Report(static_cast<std::int64_t>(r - 1) * e2 + c, total, true);
                    return;
                }
            }
        }
        Report(static_cast<std::int64_t>(r - 1) * e2 + 1, total, true);
        if (best >= bestScore)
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

void PairAligner::ForwardHalf(int A, int B, int mid, int N, DpScore tb) {
    const DpScore g = gapOpen, h = gapExtend;
    DpScore* H = rowH.data();
    DpScore* D = rowD.data();
    const unsigned char* s2 = seq2 + B;
    H[0] = 0;
    DpScore t = -tb;
    for (int c = 1; c <= N; ++c) {
        t -= h;
        H[c] = t;
        D[c] = t - g;
    }
    t = -tb;
    for (int r = 1; r <= mid; ++r) {
        const int* w = scores->Row(seq1[A + r]);
        DpScore s = H[0];
        t -= h;
        H[0] = t;
        DpScore left = t;
        DpScore f = t - g;
        for (int c = 1; c <= N; ++c) {
            f = std::max(f - h, left - g - h);
            const DpScore e = std::max(D[c] - h, H[c] - g - h);
            const DpScore v = Max3(s + w[s2[c]], f, e);
            s = H[c];
            H[c] = v;
            D[c] = e;
            left = v;
        }
    }
    D[0] = H[0];
}

void PairAligner::ReverseHalf(int A, int B, int M, int mid, int N, DpScore te) {
    const DpScore g = gapOpen, h = gapExtend;
    DpScore* R = rowR.data();
    DpScore* S = rowS.data();
    const unsigned char* s2 = seq2 + B + 1;
    R[N] = 0;
    DpScore t = -te;
    for (int c = N - 1; c >= 0; --c) {
        t -= h;
        R[c] = t;
        S[c] = t - g;
    }
    t = -te;
    for (int r = M - 1; r >= mid; --r) {
        const int* w = scores->Row(seq1[A + r + 1]);
        DpScore s = R[N];
        t -= h;
        R[N] = t;
        DpScore right = t;
        DpScore f = t - g;
        for (int c = N - 1; c >= 0; --c) {
            f = std::max(f - h, right - g - h);
            const DpScore e = std::max(S[c] - h, R[c] - g - h);
            const DpScore v = Max3(s + w[s2[c]], f, e);
            s = R[c];
            R[c] = v;
            S[c] = e;
            right = v;
        }
    }
    S[N] = R[N];
}

DpScore PairAligner::Diff(int A, int B, int M, int N, DpScore tb, DpScore te) {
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
    if (parallel) {
#pragma omp parallel sections num_threads(2)
        {
#pragma omp section
            ForwardHalf(A, B, mid, N, tb);
#pragma omp section
            ReverseHalf(A, B, M, mid, N, te);
        }
    } else {
        ForwardHalf(A, B, mid, N, tb);
        ReverseHalf(A, B, M, mid, N, te);
    }

    const DpScore* H = rowH.data();
    const DpScore* D = rowD.data();
    const DpScore* R = rowR.data();
    const DpScore* S = rowS.data();
    DpScore best = H[0] + R[0];
    int column = 0;
    int kind = 1;
    for (int c = 0; c <= N; ++c) {
        const DpScore v = H[c] + R[c];
        if (v > best || (v == best && H[c] != D[c] && R[c] == S[c])) {
            best = v;
            column = c;
        }
    }
    for (int c = N; c >= 0; --c) {
        const DpScore v = D[c] + S[c] + gapOpen;
        if (v > best) {
            best = v;
            column = c;
            kind = 2;
        }
    }
    if (kind == 1) {
        Diff(A, B, mid, column, tb, gapOpen);
        Diff(A + mid, B + column, M - mid, N - column, gapOpen, te);
    } else {
        // The crossing lies inside a run of sequence-1 residues set against gaps.
        Diff(A, B, mid - 1, column, tb, 0);
        RecordDeletion(2);
        Diff(A + mid + 1, B + column, M - mid - 1, N - column, 0, te);
    }
    return best;
}
