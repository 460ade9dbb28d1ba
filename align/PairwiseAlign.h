// Linear-space local alignment of two encoded rows: the forward pass finds the best end cell, the reverse
// pass its start cell, and the divide-and-conquer step records the alignment between them as displacements.
#pragma once

#include "SubstitutionMatrices.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Scores indexed [code of sequence 1][code of sequence 2] for every byte value of sequence 2: codes the
// working matrix does not hold (the unknown-letter code 255) score 0. A row code outside the matrix is
// read through PairScoreRow.
struct PairScores {
    std::array<std::array<int, 256>, kScoreMatrixSize> cells{};

    explicit PairScores(const ScoreMatrix& matrix);
    const int* Row(unsigned char code1) const { return cells[code1 < kScoreMatrixSize ? code1 : 24].data(); }
};

// The work values of one pair. One per thread when pairs run in parallel.
struct PairAligner {
    const PairScores* scores = nullptr;
    const unsigned char* seq1 = nullptr; // encoded rows: position 0 is no residue, 1..length residues
    const unsigned char* seq2 = nullptr;
    DpScore gapOpen = 0;   // g, in matrix units
    DpScore gapExtend = 0; // h, per residue
    DpScore bestScore = 0;
    int end1 = 0, end2 = 0;
    int start1 = 0, start2 = 0;
    std::vector<DpScore> rowH, rowD, rowR, rowS;
    std::vector<int> displacements; // entry 0 unused: 0 match, +k k residues of 2, -k k residues of 1
    int lastDisplacement = 0;
    std::atomic<int>* progress = nullptr; // written once per dynamic-programming row; null: silent
    bool parallelHalves = false;          // run the two halves of Diff as OpenMP sections

    // Rows of rowLength entries (at least the longer sequence + 1), a displacement list for 2 x that.
    void Allocate(std::size_t rowLength);
    void ClearDisplacements() {
        displacements.assign(1, 0);
        lastDisplacement = 0;
    }

    // Best local score and its end cell (the first in row order reaching it). O(n m) time, O(m) space.
    void ForwardPass(int n, int m);
    // Start cell of the local alignment that ends at (end1, end2).
    void ReversePass();
    // Global alignment of residues A+1..A+M of seq1 with B+1..B+N of seq2; tb/te replace the gap
    // opening at the stretch's beginning and end. Appends displacements; returns the score.
    DpScore Diff(int A, int B, int M, int N, DpScore tb, DpScore te);

    void RecordMatch();
    void RecordInsertion(int k); // k residues of sequence 2 against gaps
    void RecordDeletion(int k);  // k residues of sequence 1 against gaps

private:
    DpScore GapCost(int k, DpScore open) const { return k <= 0 ? 0 : open + k * gapExtend; }
    void ForwardHalf(int A, int B, int mid, int N, DpScore tb);
    void ReverseHalf(int A, int B, int M, int mid, int N, DpScore te);
    void Report(std::int64_t done, std::int64_t total, bool reverse) const;
};
