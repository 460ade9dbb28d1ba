// Linear-space local alignment of two encoded rows: the forward pass finds the best end cell, the reverse
// pass its start cell, and the divide-and-conquer step records the alignment between them as displacements.
#pragma once

#include "PairDp16.h"
#include "SubstitutionMatrices.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

// Scores indexed [code of sequence 1][code of sequence 2] for every byte value of sequence 2: codes the
// working matrix does not hold (the unknown-letter code 255) score 0. A row code outside the matrix is
// read through PairScoreRow.
struct PairScores {
    std::array<std::array<int, 256>, kScoreMatrixSize> cells{};
    DpScore largest = 0; // the largest magnitude of any cell, for the 32-bit range check

    explicit PairScores(const ScoreMatrix& matrix);
    static int RowIndex(unsigned char code1) { return code1 < kScoreMatrixSize ? code1 : 24; }
    const int* Row(unsigned char code1) const { return cells[RowIndex(code1)].data(); }
};

// One pair of a batch whose pairs share their second sequence: its first sequence and gap opening, and
// the results of its forward and reverse passes.
struct PairLane {
    const unsigned char* seq1 = nullptr;
    int length1 = 0;
    DpScore gapOpen = 0;
    DpScore best = 0;
    int end1 = 0, end2 = 0;
    int start1 = 0, start2 = 0;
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
    std::vector<std::int32_t> rowH32, rowD32, rowR32, rowS32; // the same rows where 32 bits cannot overflow
    // Per row, each cell's best score from above and the diagonal: X for H, Y for R (the halves run at once).
    std::vector<DpScore> rowX, rowY;
    std::vector<std::int32_t> rowX32, rowY32;
    std::vector<int> displacements; // entry 0 unused: 0 match, +k k residues of 2, -k k residues of 1
    int lastDisplacement = 0;
    std::atomic<int>* progress = nullptr; // written once per dynamic-programming row; null: silent
    bool parallelHalves = false;          // run the two halves of Diff side by side
    // Width of the 16-bit rows: -1 the widest this processor has, 0 none (the wide rows only, as before
    // they came), or 8, 16 or 32 lanes where built and supported. Results are the same for every width.
    int simdLanes = -1;
    // The widths this build can use on this processor, widest first.
    static std::vector<int> AvailableSimdLanes();
    int wideFallbacks = 0; // passes the 16-bit rows could not hold, run in the wide rows instead
    // Cells of the passes made so far, for the benchmarks' count of the work: the forward passes' n x m, the
    // reverse passes' rows from the end cell up to the start cell's times the end column, and every cell of
    // a half of the divide and conquer (a half made again included).
    std::int64_t forwardCells = 0, reverseCells = 0, diffCells = 0;
    // Bytes the divide and conquer may hold in rows kept for the stretches below (of each width, 16 and
    // 32 bits); the results are the same for any budget, only the halves made again differ.
    std::size_t keptRowBytes = std::size_t{8} << 20;
    std::size_t KeptRowBytesHeld() const; // what the kept rows hold now

    // Rows of rowLength entries (at least the longer sequence + 1), a displacement list for 2 x that.
    void Allocate(std::size_t rowLength);
    void ClearDisplacements() {
        displacements.assign(1, 0);
        lastDisplacement = 0;
    }

    // Scores of every row code against positions 0..length2 of seq2; ForwardPass builds it, and callers
    // that start at ReversePass or Diff with other rows build it themselves.
    void BuildProfile(int length2);

    // Best local score and its end cell (the first in row order reaching it). O(n m) time, O(m) space.
    void ForwardPass(int n, int m);
    // The same on the profile BuildProfile(m) made for this seq2, which pairs sharing seq2 keep.
    void ForwardPassOnProfile(int n, int m);
    // Start cell of the local alignment that ends at (end1, end2).
    void ReversePass();
    // The forward passes of every lane against seq2 (of length2, with gapExtend), one pair in each vector
    // lane, then ReverseLanes the reverse passes; a lane the batches cannot hold runs both passes here
    // through ForwardPassOnProfile and ReversePass. Builds the profile of seq2, as ForwardPass does.
    void ForwardLanes(std::vector<PairLane>& lanes, int length2);
    void ReverseLanes(std::vector<PairLane>& lanes);
    int laneFallbacks = 0; // lanes whose forward or reverse pass ran alone, outside a batch
    // Fewest lanes worth a batch: fewer run one pair at a time, on rows that are vectors of their own.
    // -1: half the vector width.
    int batchMinimum = -1;
    // Global alignment of residues A+1..A+M of seq1 with B+1..B+N of seq2; tb/te replace the gap
    // opening at the stretch's beginning and end. Appends displacements; returns the score.
    DpScore Diff(int A, int B, int M, int N, DpScore tb, DpScore te);

    void RecordMatch();
    void RecordInsertion(int k); // k residues of sequence 2 against gaps
    void RecordDeletion(int k);  // k residues of sequence 1 against gaps

private:
    // Scores of each row code against seq2, kScoreMatrixSize rows of profileStride entries: the inner
    // loops read one array instead of a matrix cell through the code of seq2.
    std::vector<std::int32_t> profile;
    std::size_t profileStride = 0;
    // The same scores in 16 bits, forward and with seq2 reversed (entry k is position profile16Length + 1 - k).
    std::vector<std::int16_t> profile16, profile16Reversed;
    int profile16Length = -1;
    std::vector<std::int32_t> profileReversed; // the 32-bit scores with seq2 reversed, likewise
    std::vector<std::int16_t> rows16[6];       // H, H, D of the forward and of the reverse half
    std::vector<std::int32_t> rows32[6];       // the same for the 32-bit vector rows
    template <class S> struct BatchRows {
        std::vector<S> profile, h, d, state, openExtend, endRow, endColumn, targetBelow, base;
        // Each row code's scores against the entries of batchCodes, and a last row of padding for the rows
        // past a lane's length: a profile row is then a copy per lane.
        std::vector<S> codeScores;
        // 16 bits: the scores of two row codes side by side, entry (a x (kScoreMatrixSize + 1) + a2) x codes
        // + b holding a's and a2's score for entry b, so two lanes take one copy.
        std::vector<S> codePairScores;
    };
    BatchRows<std::int16_t> batch16;
    BatchRows<std::int32_t> batch32;
    std::vector<unsigned char> batchColumns; // seq2's codes as batch profile entries
    std::vector<int> batchCodes;             // the code of each entry (kScoreMatrixSize: any the matrix lacks)
    std::vector<char> laneAlone;             // lanes ForwardLanes ran alone, both passes
    template <class S> BatchRows<S>& BatchOf();
    template <class S> void FillCodeScores();
    template <class S> void FillBatchProfile(const std::vector<PairLane>& lanes, const int* slots, int count, int width,
                                             int firstRow, int lastRow);
    template <class S> pairdp16::BatchOf<S> MakeBatch(int lanesPerBatch, int columns);
    // Forward batches of the lanes named by order; lanes whose 16-bit best may have saturated go to overflow.
    template <class S> void ForwardBatches(std::vector<PairLane>& lanes, const std::vector<int>& order, int length2,
                                           std::vector<int>* overflow);
    template <class S> void ReverseBatches(std::vector<PairLane>& lanes, const std::vector<int>& order);
    const pairdp16::Kernels* kernels16 = nullptr;
    int kernels16Lanes = 0;
    // The forward pass's best and rows, which bound every score the reverse pass can reach.
    DpScore localBound = -1;
    const unsigned char *localSeq1 = nullptr, *localSeq2 = nullptr;
    std::pair<DpScore, DpScore> localGaps{-1, -1};
    bool overflow16 = false;
    int reportRows = 0, reportColumns = 0;
    // A pass over rows x columns reports each finished row through rowDone when progress is watched.
    template <class P> void WatchRows(P& pass, int rows, int columns, void (*rowDone)(void*, int, int)) {
        if (progress == nullptr)
            return;
        reportRows = rows;
        reportColumns = columns;
        pass.rowDone = rowDone;
        pass.context = this;
    }

    const pairdp16::Kernels* Kernels16();
    // True when the 16-bit rows and profiles reach column `columns` and can hold the pair's costs at all.
    bool Fits16(int columns);
    // True when the 32-bit vector rows reach column `columns` (the caller checks the 32-bit range).
    bool FitsVector32(int columns);
    template <class S>
    pairdp16::PassOf<S> MakePass(bool reversedProfile, long columnOffset, const unsigned char* codes, long codeStep,
                                 int rows, int columns, int rowSet);
    // Rows a half keeps for the stretches below it that share its corner: the first part of a stretch
    // starts where the stretch starts, so its forward half is rows of the stretch's own, and the second
    // part's reverse half likewise. A stack, one frame per stretch on the way down.
    template <class S> struct KeptRows {
        std::vector<std::vector<S>> rows; // H and D of each kept row in turn
        std::vector<int> keys;            // the half's row each came from, counted from its corner
        std::size_t used = 0;
        std::vector<S*> h[2], d[2]; // the kernel's targets, for a forward and a reverse half
    };
    struct KeptSpan {
        std::size_t first = 0;
        int count = 0;
        int bias = 0; // of the half that kept them
    };
    KeptRows<std::int16_t> kept16;
    KeptRows<std::int32_t> kept32;
    template <class S> KeptRows<S>& KeptOf();
    template <class S> bool FindKept(const KeptSpan* span, int key, const S*& h, const S*& d);
    template <class S>
    KeptSpan KeepChain(int M, int N, bool forward, pairdp16::PassOf<S>& pass, std::vector<S*>& h, std::vector<S*>& d);
    // above: rows of a forward half this stretch shares its start with; below: of a reverse half it
    // shares its end with. Either may be null.
    template <class S>
    DpScore DiffV(int A, int B, int M, int N, DpScore tb, DpScore te, const KeptSpan* above = nullptr,
                  const KeptSpan* below = nullptr);
    static void ForwardRowDone(void* context, int row, int column);
    static void ReverseRowDone(void* context, int row, int column);
    // Profile rows are padded for the vector rows, which read past the last column.
    std::size_t ProfileRowStride() const { return profileStride + static_cast<std::size_t>(pairdp16::kPad); }
    const std::int32_t* ProfileRow(unsigned char code1) const {
        return profile.data() + static_cast<std::size_t>(PairScores::RowIndex(code1)) * ProfileRowStride();
    }
    template <bool Narrow> const auto* Scores(unsigned char code1) const {
        if constexpr (Narrow)
            return profile16.data() + static_cast<std::size_t>(PairScores::RowIndex(code1)) * ProfileRowStride();
        else
            return ProfileRow(code1);
    }
    bool profile32Ready = false;
    void EnsureProfile32();
    // True when no value of a pass over len1 x len2 cells with these gap openings can leave 32 bits.
    bool Fits32(std::int64_t len1, std::int64_t len2, DpScore tb, DpScore te) const;
    template <class T> T* Rows(int which);

    DpScore GapCost(int k, DpScore open) const { return k <= 0 ? 0 : open + k * gapExtend; }
    template <class T> void ForwardPassT(int n, int m);
    template <class T> void ReversePassT();
    // Narrow: the scores come from the 16-bit profile (the stretches the 16-bit rows leave to these).
    template <class T, bool Narrow = false> DpScore DiffT(int A, int B, int M, int N, DpScore tb, DpScore te);
    template <class T, bool Narrow> void ForwardHalf(int A, int B, int mid, int N, DpScore tb);
    template <class T, bool Narrow> void ReverseHalf(int A, int B, int M, int mid, int N, DpScore te);
    void Report(std::int64_t done, std::int64_t total, bool reverse) const;
};
