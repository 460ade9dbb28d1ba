// Dynamic-programming rows of the pairwise stage in 16-bit lanes: the forward and reverse local passes and
// one half of the divide-and-conquer step, each row as vectors with the gap from the left found by a
// max-plus prefix scan inside the vector. Saturating arithmetic; a pass reports when a value may have met
// the 16-bit limit, and the caller then runs the pair in its wide rows, so every result equals theirs.
//
// Kept free of the standard library: the wider instruction sets are built in their own files, and no
// inline function they would share may come out in an instruction set the machine lacks.
#pragma once

#include <cstdint>

namespace pairdp16 {

// Work rows and profile rows are read this far past their last column.
inline constexpr int kPad = 64;

// One pass over rows 1..rows and columns 1..columns, in lanes of S (16 bits, or 32 for the pairs whose
// scores pass 16 bits: those rows never meet their limit, the caller having bounded every value).
template <class S> struct PassOf {
    const S* profile = nullptr; // the scores of code a start at profile + a * stride
    long stride = 0;
    long columnOffset = 0;                // column c reads entry columnOffset + c of a code's scores
    const unsigned char* codes = nullptr; // row r takes the code codes[r * codeStep]
    long codeStep = 1;
    int profileRows = 0; // codes at or past this take the scores of code 24
    int rows = 0, columns = 0;
    int gapOpen = 0, gapExtend = 0;
    int largestScore = 0; // the largest cell score, for the range checks
    S* h0 = nullptr;      // two swapped H rows and the D row, columns + kPad entries each
    S* h1 = nullptr;
    S* d = nullptr;
    void (*rowDone)(void* context, int row, int column) = nullptr; // column 0 when the row ended
    void* context = nullptr;
    // Half only: after row keepRows[k] (ascending), its H and D, columns 0..columns, are copied to
    // keepH[k] and keepD[k] (D[0] = H[0]), for the stretches below that start from the same corner.
    const int* keepRows = nullptr;
    int keepCount = 0;
    S* const* keepH = nullptr;
    S* const* keepD = nullptr;
};

using Pass = PassOf<std::int16_t>;
using Pass32 = PassOf<std::int32_t>;

struct Cell {
    int score = 0;
    int row = 0, column = 0;
};

// Many pairs at once, one pair in each lane, all sharing the column sequence: each lane runs the plain
// recurrence of its own pair, so its cells, and which of them wins a tie, are those of that pair alone.
// The rows of a lane are its own first sequence; rows past a lane's length score kNeg and never reach a
// score its real rows had (every gap cost is non-negative). Work values are lane-interleaved: entry
// k x lanes + l is column (or row) k of lane l.
template <class S> struct BatchOf {
    const S* profile = nullptr;             // row r of the chunk, code b: entry ((r - firstRow) x codes + b) x lanes
    int codes = 0;                          // profile entries per row
    const unsigned char* columns = nullptr; // the shared column codes as profile entries, 1..columnCount
    int columnCount = 0;
    int firstRow = 0, lastRow = 0; // the chunk; the forward pass runs it down, the reverse pass up
    int gapExtend = 0;
    const S* openExtend = nullptr; // per lane g + h
    // Reverse pass, per lane: its end cell, and its forward best less 1 (a lane ends on a value above it).
    const S* endRow = nullptr;
    const S* endColumn = nullptr;
    const S* targetBelow = nullptr;
    const S* base = nullptr; // reverse pass, per lane: the stored value of 0 (null: 0 in every lane)
    S* h = nullptr; // H and D of the row before, columnCount + 2 entries a lane
    S* d = nullptr;
    // Forward: the best score (16 bits: stored less 32768) and its row and column; reverse: the best so
    // far (kPos once the lane has ended) and the start cell. Three vectors.
    S* state = nullptr;
};
using Batch = BatchOf<std::int16_t>;
using Batch32 = BatchOf<std::int32_t>;

struct Kernels {
    int lanes = 0;
    int wideLanes = 0; // lanes of the 32-bit batches
    // Local scores floored at 0; the first cell in row order reaching the best. False when a score may
    // have met the limit (the result is then unusable).
    bool (*forward)(const Pass& pass, Cell& best) = nullptr;
    // Scores without floor, the rows starting from -1 (the corner's diagonal 0); stops at the first cell
    // in row order reaching target, or else leaves the first cell reaching the best. The caller makes
    // sure target and every score it can reach lie well inside 16 bits.
    void (*reverse)(const Pass& pass, int target, Cell& best) = nullptr;
    // Global rows from a corner of 0: row 0 and column 0 are start - k x h, D one opening below H; values
    // are stored plus bias. Leaves the last row in *h (H) and pass.d (D, with D[0] = H[0]); false when a
    // value may have left the 16-bit range.
    bool (*half)(const Pass& pass, int start, int bias, const std::int16_t** h) = nullptr;
    // The same in 32-bit lanes, with no bias and no limit met.
    bool (*forward32)(const Pass32& pass, Cell& best) = nullptr;
    void (*reverse32)(const Pass32& pass, int target, Cell& best) = nullptr;
    bool (*half32)(const Pass32& pass, int start, int bias, const std::int32_t** h) = nullptr;
    // Batches: a forward chunk, and a reverse chunk that returns true once every lane has ended.
    void (*batchForward)(const Batch& batch) = nullptr;
    bool (*batchReverse)(const Batch& batch) = nullptr;
    void (*batchForward32)(const Batch32& batch) = nullptr;
    bool (*batchReverse32)(const Batch32& batch) = nullptr;
};

const Kernels* Sse2Kernels();
const Kernels* Avx2Kernels();   // null when not built for this machine
const Kernels* Avx512Kernels(); // null when not built for this machine

} // namespace pairdp16
