// One step of the progressive alignment: two groups become profiles (position-specific gap coefficients,
// a score profile and a count profile), aligned by divide and conquer; the path's gaps go into the rows.
#include "AlignEngine.h"

#include "ParallelTeam.h"

#include <algorithm>
#include <array>
#include <iostream>

namespace {

// Residue-specific gap values (Pascarella and Argos): 200 minus the value is the factor in hundredths.
constexpr std::array<int, 24> MakeResidueGapValues() {
    std::array<int, 24> values{};
    for (auto& v : values)
        v = -1;
    constexpr std::string_view letters = "ACDEFGHKILMNPQRSTVYW";
    constexpr int table[] = {87, 87, 104, 69, 80, 139, 100, 104, 68, 79, 71, 137, 126, 93, 128, 124, 111, 75, 100, 77};
    for (std::size_t k = 0; k < letters.size(); ++k)
        values[ResidueCodes.find(letters[k])] = table[k];
    return values;
}
constexpr std::array<int, 24> kResidueGapValues = MakeResidueGapValues();

// Pieces smaller than this run in the calling thread: handing a piece to another thread costs tens of
// microseconds when the helper sleeps and more when the machine is busy, so only steps of long sequences
// (a step of two 300-residue profiles is about 90,000 cells) gain from it.
constexpr std::int64_t kParallelProfileCells = 262144;

// Halves of fewer cells score their rows as they take them, not a block ahead in another thread.
constexpr std::int64_t kAheadCells = 16384;

// Profiles of fewer cells (columns x rows) are built in the calling thread.
constexpr std::int64_t kParallelBuildCells = 32768;

// Profile entries that take part in a column score: the residue codes and the two gap codes.
constexpr int kPackedWidth = 32;

inline DpScore Max3(DpScore a, DpScore b, DpScore c) {
    return std::max(std::max(a, b), c);
}

} // namespace

// Marks every column that lies in a run of more than three hydrophilic residues in a row, counting
// 100 for each such row. It then averages over all n rows, so 2 of 4 rows in such runs gives 200 /
// 4 = 50. CalcGapCoefficients treats any result of 1 or more as hydrophilic.
void CAlignEngine::CalcHydrophilicPenalties(const ProfileWork& work, int firstRow, int lastRow,
                                            std::vector<int>& hydrophilic, int length) const {
    const int n = lastRow - firstRow + 1;
    std::array<bool, 256> isHydrophilic{};
    // Codes above m_maxResidueCode stay false, so a gap code or any other non-residue byte ends a
    // run.
    for (int code = 0; code <= m_maxResidueCode; ++code)
        isHydrophilic[code] = m_hydrophilicResidues.find(ResidueCodes[code]) != std::string::npos;
    std::vector<int> totals(static_cast<std::size_t>(length), 0);
    for (int r = firstRow; r <= lastRow; ++r) {
        const std::string& row = work.m_workRows[r];
        const int rowLength = work.m_workLengths[r];
        int runStart = 0;
        // c runs one past the last column, so a run that reaches the end is closed on that extra
        // pass, where inRun is false.
        for (int c = 0; c <= length; ++c) {
            const bool inRun = c < length && c < rowLength &&
                               isHydrophilic[static_cast<unsigned char>(row[static_cast<std::size_t>(c)])];
            if (inRun)
                continue;
            // A run of more than 3 hydrophilic residues makes a gap there likelier.
            if (c - runStart > 3)
                for (int k = runStart; k < c; ++k)
                    totals[k] += 100;
            // The column at c broke the run, so the next run can start no earlier than c + 1.
            runStart = c + 1;
        }
    }
    hydrophilic.assign(static_cast<std::size_t>(length), 0);
    for (int c = 0; c < length; ++c)
        hydrophilic[c] = static_cast<int>(static_cast<float>(totals[c]) / static_cast<float>(n));
}

// Gap counts per column come first. Residue-specific averages and hydrophilic runs follow, then
// distance marks near gap columns. Together they set an opening and an extension coefficient in
// profile rows 1..length. Rows 0 and length end with zero coefficients, matching
// GapPenaltyAgainst, which charges nothing at either end of a profile.
void CAlignEngine::CalcGapCoefficients(const ProfileWork& work, int firstRow, int lastRow, std::vector<int>& gaps,
                                       Profile& profile, int length, DpScore open, DpScore extend) const {
    const int n = lastRow - firstRow + 1;
    const int t = m_gapSeparation;
    const bool residueSpecific = !m_noResidueSpecificPenalties;
    const bool hydrophilicOn = !m_noHydrophilicPenalties;
    const auto isResidue = [&](int code) { return code >= 0 && code <= m_maxResidueCode; };
    // Past a row's stored length the row reads as kWorkRowEndCode, so rows of different lengths
    // can be scanned over the full width.
    const auto codeAt = [&](int r, int c) {
        return c < work.m_workLengths[r] ? static_cast<int>(static_cast<unsigned char>(work.m_workRows[r][c]))
                                         : static_cast<int>(kWorkRowEndCode);
    };

    gaps.assign(static_cast<std::size_t>(length), 0);
    for (int r = firstRow; r <= lastRow; ++r) {
        int first = 0, last = length - 1;
        // With end gap separation off, each row's leading and trailing non-residue columns are not
        // counted. For "--AC-" no column is counted; for "A-C" column 1 is.
        if (!m_endGapSeparation) {
            // End gaps of a row are not counted.
            while (first < length && !isResidue(codeAt(r, first)))
                ++first;
            while (last >= first && !isResidue(codeAt(r, last)))
                --last;
        }
        for (int c = first; c <= last; ++c)
            if (!isResidue(codeAt(r, c)))
                ++gaps[c];
    }

    std::vector<int> residueValues(static_cast<std::size_t>(length), 0);
    // Each residue contributes 200 minus its table value, and the sum is divided by all n rows,
    // gapped ones included. Two rows with values 87 and 100 give (113 + 100) / 2 = 106, which
    // later scales the opening by 1.06.
    if (!m_isNucleotide && residueSpecific) {
        ParallelForRanges(
            length,
            [&](std::int64_t from, std::int64_t to) {
                for (auto c = static_cast<int>(from); c < to; ++c) {
                    int sum = 0;
                    for (int r = firstRow; r <= lastRow; ++r) {
                        const int code = codeAt(r, c);
                        if (isResidue(code) && kResidueGapValues[code] >= 0)
                            sum += 200 - kResidueGapValues[code];
                    }
                    residueValues[c] = sum / n;
                }
            },
            static_cast<std::int64_t>(length) * n >= kParallelBuildCells);
    }
    std::vector<int> hydrophilic(static_cast<std::size_t>(length), 0);
    if (!m_isNucleotide && hydrophilicOn)
        CalcHydrophilicPenalties(work, firstRow, lastRow, hydrophilic, length);

    // Marks: the gap count in a gap column; -j for a gap-free column j places before a run of gap columns,
    // -(k+1) for one k places after it. Later marks overwrite earlier ones; only the profile's columns count.
    std::vector<int> marks(gaps);
    // For nucleotides, or a separation t below 1, marks stay equal to gaps: gap columns are
    // positive and every other column is 0.
    if (!m_isNucleotide && t >= 1) {
        std::fill(marks.begin(), marks.end(), 0);
        int c = 0;
        while (c < length) {
            if (gaps[c] == 0) {
                ++c;
                continue;
            }
            // From the profile's first column at the most: the distance may be any number the page takes.
            for (int j = std::max(1 - t, -c); j <= -1; ++j) {
                const int column = c + j;
                // Only gap-free columns take a distance mark; a gap column keeps its count.
                if (gaps[column] == 0)
                    marks[column] = j;
            }
            while (c < length && gaps[c] > 0) {
                marks[c] = gaps[c];
                ++c;
            }
            // Up to t gap-free columns after the run get -1..-t, and c advances past them. A later
            // gap run's before-marks can then overwrite these.
            for (int k = 0; k < t && c < length && gaps[c] == 0; ++k, ++c)
                marks[c] = -(k + 1);
        }
    }

    for (int c = 0; c < length; ++c) {
        double opening = 0.0;
        float extension = 0.0f;
        // In a gap column, opening is open x the share of non-gap rows x m_gapColumnFactor, and
        // extension is halved. For open 10, n 4, one gap and factor 0.3: 10 x 0.75 x 0.3 = 2.25,
        // before TruncateScore.
        if (marks[c] > 0) {
            opening = static_cast<float>(open) *
                      (static_cast<float>(n - gaps[c]) / static_cast<float>(n) * m_gapColumnFactor);
            extension = static_cast<float>(extend) * 0.5f;
        } else {
            float x = 1.0f;
            if (!m_isNucleotide) {
                // Where the hydrophilic factor applies it replaces the residue-specific scaling;
                // otherwise the residue average scales x by residueValues / 100.
                const bool hydrophilicApplied = hydrophilicOn && hydrophilic[c] >= 1;
                if (hydrophilicApplied)
                    x = m_gapColumnFactor;
                if (residueSpecific && !hydrophilicApplied)
                    x = x * static_cast<float>(residueValues[c]) / 100.0f;
            }
            opening = x * static_cast<float>(open);
            extension = static_cast<float>(extend);
            // The multiplier (mark + t) x 2 / t + 2 rises toward the gap. With t = 4, mark -1
            // gives 3 x 2 / 4 + 2 = 3.5, and mark -4 gives 2.
            if (marks[c] < 0)
                opening = opening * (static_cast<double>(marks[c] + t) * 2.0 / static_cast<double>(t) + 2.0);
        }
        // The floor of 1 keeps every interior coefficient positive, however small the factors.
        profile[static_cast<std::size_t>(c) + 1][kGapOpenEntry] =
            static_cast<int>(std::max<DpScore>(TruncateScore(opening), 1));
        profile[static_cast<std::size_t>(c) + 1][kGapExtendEntry] =
            static_cast<int>(std::max<DpScore>(TruncateScore(extension), 1));
    }
    for (std::size_t row : {std::size_t{0}, static_cast<std::size_t>(length)}) {
        profile[row][kGapOpenEntry] = 0;
        profile[row][kGapExtendEntry] = 0;
    }
}

// For each column, sums the rows' weighted counts of residue and gap codes, times the matrix
// scores against each target code. Divides by the total weight and scales by q, the share of rows
// counted as non-gap in gaps. Two rows of weight 50, both residue A with W[A][A] = 10, and q = 1
// give 1000 / 100 = 10 for target A.
void CAlignEngine::BuildScoreProfile(const ProfileWork& work, Profile& profile, const std::vector<int>& gaps,
                                     const std::vector<int>& weights, int length, int firstRow, int lastRow) const {
    const int n = lastRow - firstRow + 1;
    const int g1 = m_gapCode1, g2 = m_gapCode2;
    std::int64_t total = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        total += weights[r];
    // A total weight of 0 is replaced by 1, so the divisions below never divide by zero.
    const float weightSum = static_cast<float>(total > 0 ? total : 1);
    const auto& W = work.m_scoreMatrix;
    // Columns are independent: each reads the rows and writes its own profile row.
    const auto column = [&](int c) {
        std::array<std::int64_t, kScoreMatrixSize> counts{};
        for (int r = firstRow; r <= lastRow; ++r) {
            if (c >= work.m_workLengths[r])
                continue;
            const int code = static_cast<unsigned char>(work.m_workRows[r][static_cast<std::size_t>(c)]);
            // Only residue codes and the two gap codes are counted; any other byte in a row adds
            // nothing.
            if (code <= m_maxResidueCode || code == g1 || code == g2)
                counts[code] += weights[r];
        }
        auto& row = profile[static_cast<std::size_t>(c) + 1];
        const float q = static_cast<float>(n - gaps[c]) / static_cast<float>(n);
        // q is exactly zero only when every row gaps this column. The row then copies the matrix
        // scores against gap code 1 instead of averaging counts.
        if (q == 0.0f) {
            for (int r = 0; r <= m_maxResidueCode; ++r)
                row[r] = W[r][g1];
            row[g1] = W[g1][g1];
            row[g2] = W[g2][g1];
            return;
        }
        const auto scoreFor = [&](int target) {
            std::int64_t sum = 0;
            for (int k = 0; k <= m_maxResidueCode; ++k)
                sum += counts[k] * W[k][target];
            sum += counts[g2] * W[g2][target] + counts[g1] * W[g1][target];
            return static_cast<int>(static_cast<float>(sum) / weightSum * q);
        };
        for (int r = 0; r <= m_maxResidueCode; ++r)
            row[r] = scoreFor(r);
        row[g1] = scoreFor(g1);
        row[g2] = scoreFor(g2);
    };
    ParallelForRanges(
        length,
        [&](std::int64_t from, std::int64_t to) {
            for (auto c = static_cast<int>(from); c < to; ++c)
                column(c);
        },
        static_cast<std::int64_t>(length) * n >= kParallelBuildCells);
}

// Writes weighted frequencies x 10: weights 100, 100 and 200, with residue A in the first and
// third rows, give 300 x 10 / 400 = 7.5 -> 7. ProfileColumnScore and ScoreRow divide their
// products by 10, which takes that factor out again. Gap coefficient entries are not touched here.
void CAlignEngine::BuildCountProfile(const ProfileWork& work, Profile& profile, const std::vector<int>& weights,
                                     int length, int firstRow, int lastRow) const {
    std::int64_t total = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        total += weights[r];
    const float weightSum = static_cast<float>(total > 0 ? total : 1);
    const std::int64_t cells = static_cast<std::int64_t>(length) * (lastRow - firstRow + 1);
    ParallelForRanges(
        length,
        [&](std::int64_t from, std::int64_t to) {
            for (auto c = static_cast<int>(from); c < to; ++c) {
                std::array<std::int64_t, kScoreMatrixSize> counts{};
                for (int r = firstRow; r <= lastRow; ++r) {
                    if (c >= work.m_workLengths[r])
                        continue;
                    const int code = static_cast<unsigned char>(work.m_workRows[r][static_cast<std::size_t>(c)]);
                    if (code <= m_maxResidueCode || code == m_gapCode1 || code == m_gapCode2)
                        counts[code] += weights[r];
                }
                auto& row = profile[static_cast<std::size_t>(c) + 1];
                for (int code = 0; code <= m_maxResidueCode; ++code)
                    row[code] = static_cast<int>(static_cast<float>(counts[code] * 10) / weightSum);
                row[m_gapCode1] = static_cast<int>(static_cast<float>(counts[m_gapCode1] * 10) / weightSum);
                row[m_gapCode2] = static_cast<int>(static_cast<float>(counts[m_gapCode2] * 10) / weightSum);
            }
        },
        cells >= kParallelBuildCells);
}

// Column scores of one row of profile 1 against count rows of profile 2 from first, out[t] for row first + t:
// profile 2's entries come in entry-major order (byEntry[k x columns + j]) so the loop runs along it.
// Sums of integers, so the order of the terms changes nothing.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
static void
ScoreRow(const std::int32_t* __restrict a, const std::int32_t* __restrict byEntry, std::int64_t columns, int first,
         int count, std::int32_t* __restrict out) {
#pragma omp simd
    // out is cleared first because the loop below adds each of the 32 entries into it.
    for (int t = 0; t < count; ++t)
        out[t] = 0;
    for (int k = 0; k < kPackedWidth; ++k) {
        const std::int32_t weight = a[k];
        // Entry k of column j sits at byEntry[k x columns + j], so b[t] walks columns first, first
        // + 1, ... contiguously.
        const std::int32_t* __restrict b = byEntry + k * columns + first;
#pragma omp simd
        for (int t = 0; t < count; ++t)
            out[t] += weight * b[t];
    }
#pragma omp simd
    // The division takes out the x10 of the count profile. Integer division truncates toward zero,
    // so -25 becomes -2.
    for (int t = 0; t < count; ++t)
        out[t] /= 10;
}

// The column scores of a half's rows in the order the half takes them (profile 1 rows first, first + step,
// ...). Alone, each row is scored when it is taken; with tasks, blocks of rows are scored a block ahead
// by another thread while this one runs the dynamic programming, in two blocks of storage.
class HalfScores {
public:
    // In ahead mode, two blocks of kBlockRows x N scores are allocated. One is read while the
    // other is filled by another thread. Otherwise each row is scored into single on demand.
    HalfScores(const std::int32_t* packed1, const std::int32_t* byEntry, std::int64_t columns, int B, int N, int first,
               int step, int count, std::int32_t* single, bool ahead)
        : m_packed1(packed1), m_byEntry(byEntry), m_columns(columns), m_B(B), m_N(N), m_first(first), m_step(step),
          m_count(count), m_single(single), m_ahead(ahead) {
        if (m_ahead)
            m_blocks.resize(2 * static_cast<std::size_t>(kBlockRows) * static_cast<std::size_t>(N));
    }
    // Copying is deleted because m_scoreNext stores this; a copy would score into the original's
    // storage.
    HalfScores(const HalfScores&) = delete;
    HalfScores& operator=(const HalfScores&) = delete;

    // Scores of the t-th row taken, t = 0, 1, ... in order.
    const std::int32_t* Row(int t) {
        // Each call rescores into m_single, so the pointer from the previous call is overwritten.
        if (!m_ahead) {
            Score(t, 1, m_single);
            return m_single;
        }
        const int block = t / kBlockRows;
        // Row must be called with t = 0, 1, 2, ... in order. Only the first row of each block
        // joins the pending work and starts the next block. With m_count 40: t = 0 scores rows
        // 0..15 into storage 0 and starts 16..31 in storage 1. Then t = 16 joins that work and
        // starts 32..39 in storage 0.
        if (t % kBlockRows == 0) {
            // The block ahead is written while this one is read, so its storage is free again here.
            m_next.Join();
            if (block == 0)
                Score(0, std::min(kBlockRows, m_count), Block(0));
            const int next = (block + 1) * kBlockRows;
            if (next < m_count) {
                m_nextRow = next;
                m_nextRows = std::min(kBlockRows, m_count - next);
                m_nextOut = Block(block + 1);
                m_next.Start(m_scoreNext);
            }
        }
        return Block(block) + static_cast<std::size_t>(t % kBlockRows) * static_cast<std::size_t>(m_N);
    }

private:
    static constexpr int kBlockRows = 16;
    std::int32_t* Block(int block) {
        return m_blocks.data() + static_cast<std::size_t>(block % 2) * kBlockRows * static_cast<std::size_t>(m_N);
    }
    // Row t + k of the half is profile 1 row m_first + m_step x (t + k). Step -1 makes the reverse
    // half walk upward. The scores cover profile 2 columns m_B + 1 to m_B + N.
    void Score(int t, int rows, std::int32_t* out) const {
        for (int k = 0; k < rows; ++k) {
            const std::int64_t row = m_first + static_cast<std::int64_t>(m_step) * (t + k);
            ScoreRow(m_packed1 + static_cast<std::size_t>(row) * kPackedWidth, m_byEntry, m_columns, m_B + 1, m_N,
                     out + static_cast<std::size_t>(k) * static_cast<std::size_t>(m_N));
        }
    }
    const std::int32_t* m_packed1;
    const std::int32_t* m_byEntry;
    std::int64_t m_columns;
    int m_B, m_N, m_first, m_step, m_count;
    std::int32_t* m_single;
    bool m_ahead;
    std::vector<std::int32_t> m_blocks;
    // The block being scored ahead; the work outlives every Start, as ForkedWork needs.
    int m_nextRow = 0, m_nextRows = 0;
    std::int32_t* m_nextOut = nullptr;
    struct ScoreNext {
        HalfScores* self;
        void operator()() const { self->Score(self->m_nextRow, self->m_nextRows, self->m_nextOut); }
    } m_scoreNext{this};
    ForkedWork m_next;
};

// Splits each profile into rows of 32 packed score entries plus separate open and extend arrays.
// Profile 2 is also transposed entry-major. Packed entries left unwritten stay zero from assign,
// so they add nothing to the 32-term sums. Both profiles put gap codes at 24 and 25, so their
// products line up.
void CAlignEngine::PackProfiles(ProfileWork& work) const {
    const auto pack = [&](const Profile& profile, std::vector<std::int32_t>& packed, std::vector<DpScore>& open,
                          std::vector<DpScore>& extend) {
        packed.assign(profile.size() * kPackedWidth, 0);
        open.assign(profile.size(), 0);
        extend.assign(profile.size(), 0);
        for (std::size_t i = 0; i < profile.size(); ++i) {
            std::int32_t* out = packed.data() + i * kPackedWidth;
            for (int code = 0; code <= m_maxResidueCode; ++code)
                out[code] = profile[i][code];
            out[24] = profile[i][m_gapCode1];
            out[25] = profile[i][m_gapCode2];
            open[i] = profile[i][kGapOpenEntry];
            extend[i] = profile[i][kGapExtendEntry];
        }
    };
    pack(work.m_profile1, work.m_packed1, work.m_open1, work.m_extend1);
    pack(work.m_profile2, work.m_packed2, work.m_open2, work.m_extend2);

    // Profile 2 entry-major, for the score rows of the two halves.
    const std::size_t columns = work.m_profile2.size();
    // Entry 3 of column 2 with 5 columns goes to index 3 x 5 + 2 = 17.
    work.m_packed2ByEntry.resize(columns * kPackedWidth);
    for (std::size_t j = 0; j < columns; ++j)
        for (int k = 0; k < kPackedWidth; ++k)
            work.m_packed2ByEntry[static_cast<std::size_t>(k) * columns + j] = work.m_packed2[j * kPackedWidth + k];
}

// Arrays only grow, so the same ProfileRows can serve pieces of any width up to the largest length
// reserved.
void ProfileWork::ProfileRows::Reserve(std::size_t length) {
    for (auto* row : {&h, &d, &r, &s, &g})
        if (row->size() < length)
            row->resize(length);
    for (auto* row : {&score1, &score2})
        if (row->size() < length)
            row->resize(length);
}

// Computes the same sum as ProfileCosts::Score, but from the unpacked profiles; the M == 1 case
// uses it.
int CAlignEngine::ProfileColumnScore(const ProfileWork& work, int i, int j) const {
    const auto& a = work.m_profile1[static_cast<std::size_t>(i)];
    const auto& b = work.m_profile2[static_cast<std::size_t>(j)];
    int sum = 0;
    for (int code = 0; code <= m_maxResidueCode; ++code)
        sum += a[code] * b[code];
    sum += a[m_gapCode1] * b[m_gapCode1] + a[m_gapCode2] * b[m_gapCode2];
    return sum / 10;
}

// The cost of a gap of k columns in one profile at column i, set against column j of the other: zero at
// the profile's ends; the two penalties are this one with the profiles' roles swapped.
DpScore CAlignEngine::GapPenaltyAgainst(const Profile& gapped, int gappedLength, const Profile& other, int otherLength,
                                        int i, int j, int k) {
    // A gap of no columns, or one at either end of the gapped profile, costs nothing.
    if (k <= 0 || i == 0 || i == gappedLength)
        return 0;
    DpScore h = 0;
    // The extension is that of a single column of the other profile, min(j + k - 1, otherLength -
    // 1). With j 5, k 3 and otherLength 6 that is column 5, charged k times.
    if (j < otherLength) {
        const int last = std::min(j + k - 1, otherLength - 1);
        h = other[static_cast<std::size_t>(last)][kGapExtendEntry];
    }
    return static_cast<DpScore>(gapped[static_cast<std::size_t>(i)][kGapOpenEntry]) +
           other[static_cast<std::size_t>(j)][kGapOpenEntry] + k * h;
}

DpScore CAlignEngine::ProfileGapPenalty1(const ProfileWork& work, int i, int j, int k) {
    return GapPenaltyAgainst(work.m_profile1, work.m_profileLength1, work.m_profile2, work.m_profileLength2, i, j, k);
}

DpScore CAlignEngine::ProfileGapPenalty2(const ProfileWork& work, int i, int j, int k) {
    // i and j are swapped as well, so the gapped profile's column is always the third-to-last
    // argument.
    return GapPenaltyAgainst(work.m_profile2, work.m_profileLength2, work.m_profile1, work.m_profileLength1, j, i, k);
}

void CAlignEngine::RecordProfileMatch(ProfileWork& work) {
    // 0 stands for one column of each profile aligned together.
    work.m_displacements.push_back(0);
    work.m_lastDisplacement = 0;
}

void CAlignEngine::RecordProfileInsertion(ProfileWork& work, int k) {
    // An insertion after a deletion moves in front of it: the deletion entry is overwritten and
    // pushed again after. m_lastDisplacement stays negative, so further insertions also go ahead
    // of it.
    if (work.m_lastDisplacement < 0) {
        work.m_displacements.back() = k;
        work.m_displacements.push_back(work.m_lastDisplacement);
    } else {
        work.m_displacements.push_back(k);
        work.m_lastDisplacement = k;
    }
}

void CAlignEngine::RecordProfileDeletion(ProfileWork& work, int k) {
    if (work.m_lastDisplacement < 0) {
        // Consecutive deletions merge into one entry. A deletion of 2, an insertion of 3 and a
        // deletion of 1 leave [..., 3, -3].
        work.m_displacements.back() -= k;
        work.m_lastDisplacement = work.m_displacements.back();
    } else {
        work.m_displacements.push_back(-k);
        work.m_lastDisplacement = -k;
    }
}

// Cost functions of the dynamic programming over the packed coefficients (see ProfileGapPenalty1/2).
struct ProfileCosts {
    const DpScore* open1;
    const DpScore* extend1;
    const DpScore* open2;
    const DpScore* extend2;
    const std::int32_t* packed1;
    const std::int32_t* packed2;
    int length1, length2;

    // O1 and E1 price gaps along profile 2's columns, O2 and E2 along profile 1's rows. Each is
    // zero at the first and last column of the profile it runs through, as in GapPenaltyAgainst.
    DpScore O1(int i, int j) const { return (i == 0 || i == length1) ? 0 : open2[j] + open1[i]; }
    DpScore E1(int i, int j) const { return (i == 0 || i == length1) ? 0 : extend2[j]; }
    DpScore O2(int i, int j) const { return (j == 0 || j == length2) ? 0 : open1[i] + open2[j]; }
    DpScore E2(int i, int j) const { return (j == 0 || j == length2) ? 0 : extend1[i]; }
    DpScore Score(int i, int j) const {
        const std::int32_t* a = packed1 + static_cast<std::size_t>(i) * kPackedWidth;
        const std::int32_t* b = packed2 + static_cast<std::size_t>(j) * kPackedWidth;
        std::int32_t sum = 0;
        for (int k = 0; k < kPackedWidth; ++k)
            sum += a[k] * b[k];
        return sum / 10;
    }
};

static ProfileCosts CostsOf(const ProfileWork& work) {
    return {work.m_open1.data(),   work.m_extend1.data(), work.m_open2.data(),   work.m_extend2.data(),
            work.m_packed1.data(), work.m_packed2.data(), work.m_profileLength1, work.m_profileLength2};
}

// Forward pass over rows A+1..A+mid and columns B+1..B+N in linear space. It leaves H[j], the best
// score ending at column j, and D[j], the best of those ending in a gap down profile 1's rows. go1
// = 0 lets a gap down column 0 start without an opening.
void CAlignEngine::ProfileForwardHalf(const ProfileWork& work, int A, int B, int mid, int N, int go1, ProfileRows& rows,
                                      bool tasks) {
    const ProfileCosts k = CostsOf(work);
    DpScore* H = rows.h.data();
    DpScore* D = rows.d.data();
    H[0] = 0;
    // Row 0 is a gap along profile 2 from column B + 1: H[1] = -(O1 + E1), and each further column
    // adds one more -E1.
    DpScore t = -k.O1(A, B + 1);
    DpScore x = -k.E1(A, B + 1);
    for (int j = 1; j <= N; ++j) {
        t += x;
        H[j] = t;
        D[j] = t - k.O2(A + 1, B + j);
    }
    t = go1 != 0 ? -k.O2(A + 1, B) : 0;
    x = -k.E2(A + 1, B);
    HalfScores scores(work.m_packed1.data(), work.m_packed2ByEntry.data(),
                      static_cast<std::int64_t>(work.m_profile2.size()), B, N, A + 1, 1, mid, rows.score1.data(),
                      tasks && static_cast<std::int64_t>(mid) * N >= kAheadCells);
    for (int i = 1; i <= mid; ++i) {
        // s keeps the previous row's H[j - 1], the diagonal predecessor, before H is overwritten
        // in place.
        DpScore s = H[0];
        t += x;
        H[0] = t;
        DpScore left = t;
        DpScore f = t - k.O1(A + i, B + 1);
        const std::int32_t* score = scores.Row(i - 1);
        for (int j = 1; j <= N; ++j) {
            const DpScore e1 = k.E1(A + i, B + j);
            // f extends the gap along this row or opens one after the cell to the left.
            f = std::max(f - e1, left - k.O1(A + i, B + j) - e1);
            const DpScore e2 = k.E2(A + i, B + j);
            // e extends the gap from the row above or opens one there. D[j] keeps it for the next
            // row and for the join in ProfileDiffSteps.
            const DpScore e = std::max(D[j] - e2, H[j] - k.O2(A + i, B + j) - e2);
            const DpScore v = Max3(s + score[j - 1], f, e);
            s = H[j];
            H[j] = v;
            D[j] = e;
            left = v;
        }
    }
    // Column 0 is reached only down a gap, so its H also counts as a gap-ending score.
    D[0] = H[0];
}

// Mirror of the forward pass from corner (A+M, B+N) up to row A+mid. R holds best scores to the
// end, and Q those starting in a gap down the rows. G keeps the opening charged just below the
// middle, which the join adds back for a gap that crosses it.
void CAlignEngine::ProfileReverseHalf(const ProfileWork& work, int A, int B, int M, int mid, int N, int go2,
                                      ProfileRows& rows, bool tasks) {
    const ProfileCosts k = CostsOf(work);
    DpScore* R = rows.r.data();
    DpScore* Q = rows.s.data();
    DpScore* G = rows.g.data();
    R[N] = 0;
    DpScore y = 0;
    for (int j = N - 1; j >= 0; --j) {
        y -= k.E1(A + M, B + j + 1);
        R[j] = y - k.O1(A + M, B + j + 1);
        Q[j] = R[j] - k.O2(A + M, B + j);
        G[j] = k.O2(A + M, B + j);
    }
    y = 0;
    HalfScores scores(work.m_packed1.data(), work.m_packed2ByEntry.data(),
                      static_cast<std::int64_t>(work.m_profile2.size()), B, N, A + M, -1, M - mid, rows.score2.data(),
                      tasks && static_cast<std::int64_t>(M - mid) * N >= kAheadCells);
    for (int i = M - 1; i >= mid; --i) {
        DpScore s = R[N];
        y -= k.E2(A + i + 1, B + N);
        // go2 = 0 lets the gap up the last column end at the corner without an opening.
        R[N] = (go2 != 0 ? -k.O2(A + i + 1, B + N) : 0) + y;
        DpScore right = R[N];
        DpScore o = k.O1(A + i, B + N);
        DpScore f = R[N] - o;
        const std::int32_t* score = scores.Row(M - 1 - i);
        for (int j = N - 1; j >= 0; --j) {
            const DpScore g = k.O1(A + i, B + j + 1);
            const DpScore e1 = k.E1(A + i, B + j + 1);
            f = std::max(right - g - e1, f + o - g - e1);
            o = g;
            const DpScore g2 = k.O2(A + i + 1, B + j);
            const DpScore h2 = k.E2(A + i + 1, B + j);
            DpScore e;
            if (i == M - 1) {
                e = Q[j] - h2;
            } else {
                // Q[j] already paid the opening at row i+2; extending the gap up to row i+1 swaps
                // it for the opening there.
                e = Q[j] - h2 - g2 + k.O2(A + i + 2, B + j);
                G[j] = g2;
            }
            e = std::max(e, R[j] - g2 - h2);
            const DpScore v = Max3(s + score[j], f, e);
            s = R[j];
            R[j] = v;
            Q[j] = e;
            right = v;
        }
    }
    Q[N] = R[N];
    G[N] = go2 != 0 ? k.O2(A + mid + 1, B + N) : 0;
}

DpScore CAlignEngine::ProfileDiff(ProfileWork& work, int A, int B, int M, int N, int go1, int go2) const {
    // Rows hold N + 1 entries and steps at most M + N + 1. The steps then become displacements
    // through the Record functions.
    work.m_profileRows.Reserve(static_cast<std::size_t>(std::max(N, 0)) + 1);
    PathSteps steps;
    steps.reserve(static_cast<std::size_t>(std::max(M, 0)) + static_cast<std::size_t>(std::max(N, 0)) + 1);
    DpScore score = 0;
    // Pieces are pure functions of their corners, each writing its own rows and steps, so the steps come
    // out the same however the pieces are spread over threads.
    const bool tasks = static_cast<std::int64_t>(M) * N >= kParallelProfileCells && ParallelThreads() > 1;
    score = ProfileDiffSteps(work, A, B, M, N, go1, go2, work.m_profileRows, steps, tasks);
    for (int step : steps) {
        if (step == 0)
            RecordProfileMatch(work);
        else if (step > 0)
            RecordProfileInsertion(work, step);
        else
            RecordProfileDeletion(work, -step);
    }
    return score;
}

// Scores of a column of profile 1 at row i against row j of profile 2 and the gap penalties are read from
// the packed profiles only, so pieces may run at once.
DpScore CAlignEngine::ProfileDiffSteps(const ProfileWork& work, int A, int B, int M, int N, int go1, int go2,
                                       ProfileRows& rows, PathSteps& steps, bool tasks) const {
    // An empty profile 2 leaves only a deletion of all M rows. When both are empty no step is
    // pushed and the score is 0, since GapPenaltyAgainst charges nothing for k <= 0.
    if (N <= 0) {
        if (M > 0)
            steps.push_back(-M);
        return -ProfileGapPenalty1(work, A, B, M);
    }
    if (M <= 0) {
        steps.push_back(N);
        return -ProfileGapPenalty2(work, A, B, N);
    }
    // One row of profile 1 is either gapped before or after all N columns, or matched with a
    // column j, with the others gapped. With N 3 and a best at column 2 the steps are 1, 0, 1. A
    // tie keeps the earlier choice.
    if (M == 1) {
        DpScore best =
            -(ProfileGapPenalty1(work, A + 1, B + 1, N) + (go1 != 0 ? ProfileGapPenalty2(work, A + 1, B, 1) : 0));
        const DpScore other =
            -(ProfileGapPenalty1(work, A, B + 1, N) + (go2 != 0 ? ProfileGapPenalty2(work, A + 1, B + N, 1) : 0));
        best = std::max(best, other);
        int column = 0;
        for (int j = 1; j <= N; ++j) {
            const DpScore s = ProfileColumnScore(work, A + 1, B + j) - ProfileGapPenalty1(work, A, B + 1, j - 1) -
                              ProfileGapPenalty1(work, A + 1, B + j + 1, N - j);
            if (s > best) {
                best = s;
                column = j;
            }
        }
        if (column == 0) {
            steps.push_back(-1);
            steps.push_back(N);
        } else {
            if (column > 1)
                steps.push_back(column - 1);
            steps.push_back(0);
            if (N - column > 0)
                steps.push_back(N - column);
        }
        return best;
    }

    const int mid = M / 2;
    // Separate rows for the two halves: the same result in either order or at once.
    if (tasks && static_cast<std::int64_t>(M) * N >= kParallelProfileCells) {
        ParallelInvoke([&] { ProfileReverseHalf(work, A, B, M, mid, N, go2, rows, true); },
                       [&] { ProfileForwardHalf(work, A, B, mid, N, go1, rows, true); });
    } else {
        ProfileForwardHalf(work, A, B, mid, N, go1, rows, false);
        ProfileReverseHalf(work, A, B, M, mid, N, go2, rows, false);
    }

    const DpScore* H = rows.h.data();
    const DpScore* D = rows.d.data();
    const DpScore* R = rows.r.data();
    const DpScore* Q = rows.s.data();
    const DpScore* G = rows.g.data();
    // Kind 1 passes through (A+mid, B+column). Of equal sums, the later column is taken when H is
    // not a gap-ending score there and R starts a gap.
    DpScore best = H[0] + R[0];
    int column = 0;
    int kind = 1;
    for (int j = 0; j <= N; ++j) {
        const DpScore v = H[j] + R[j];
        if (v > best || (v == best && H[j] != D[j] && R[j] == Q[j])) {
            best = v;
            column = j;
        }
    }
    // Kind 2 joins two gap halves down column B+column, crossing rows A+mid and A+mid+1. It
    // replaces kind 1 only on a strictly larger score.
    for (int j = N; j >= 0; --j) {
        const DpScore v = D[j] + Q[j] + G[j];
        if (v > best) {
            best = v;
            column = j;
            kind = 2;
        }
    }
    // The second piece's corner, size and openings; the first ends at (A + mid1, B + column).
    const int mid1 = kind == 1 ? mid : mid - 1;
    // With M 7 and mid 3, kind 1 gives pieces of rows 1..3 and 4..7. Kind 2 gives rows 1..2 and
    // 5..7, with the -2 step covering rows 3 and 4.
    const int A2 = kind == 1 ? A + mid : A + mid + 1;
    const int M2 = kind == 1 ? M - mid : M - mid - 1;
    const int N2 = N - column;
    const int goEnd1 = kind == 1 ? 1 : 0;
    const int goStart2 = kind == 1 ? 1 : 0;
    // A split needs both pieces at or above kParallelProfileCells, so small pieces never start
    // tasks.
    const bool split = tasks && static_cast<std::int64_t>(M2) * N2 >= kParallelProfileCells &&
                       static_cast<std::int64_t>(mid1) * column >= kParallelProfileCells;
    if (split) {
        // The second piece has rows of its own, and its steps follow the first's.
        PathSteps second;
        ParallelInvoke([&] { ProfileDiffSteps(work, A, B, mid1, column, 1, goEnd1, rows, steps, true); },
                       [&] {
                           ProfileRows own;
                           own.Reserve(static_cast<std::size_t>(N2) + 1);
                           ProfileDiffSteps(work, A2, B + column, M2, N2, goStart2, 1, own, second, true);
                       });
        if (kind == 2)
            steps.push_back(-2);
        steps.insert(steps.end(), second.begin(), second.end());
    } else {
        ProfileDiffSteps(work, A, B, mid1, column, 1, goEnd1, rows, steps, tasks);
        if (kind == 2)
            steps.push_back(-2);
        ProfileDiffSteps(work, A2, B + column, M2, N2, goStart2, 1, rows, steps, tasks);
    }
    // best is the score of the whole piece from the two halves; the sub-pieces' own returns are
    // not used.
    return best;
}

// Entry 0 of m_displacements is not read. '\2' marks a column where the row takes its next residue
// and '\1' a gap. A negative entry gives profile 1 residues against gaps in profile 2. The return
// value is the aligned length.
int CAlignEngine::BuildAlignmentPath(ProfileWork& work) {
    work.m_path1.clear();
    work.m_path2.clear();
    for (std::size_t k = 1; k < work.m_displacements.size(); ++k) {
        const int entry = work.m_displacements[k];
        if (entry == 0) {
            work.m_path1 += '\2';
            work.m_path2 += '\2';
        } else if (entry < 0) {
            work.m_path1.append(static_cast<std::size_t>(-entry), '\2');
            work.m_path2.append(static_cast<std::size_t>(-entry), '\1');
        } else {
            work.m_path1.append(static_cast<std::size_t>(entry), '\1');
            work.m_path2.append(static_cast<std::size_t>(entry), '\2');
        }
    }
    work.m_displacementCount = static_cast<int>(work.m_displacements.size());
    return static_cast<int>(work.m_path1.size());
}

void CAlignEngine::AddGapsFromPath(ProfileWork& work) const {
    const int aligned = static_cast<int>(work.m_path1.size());
    for (int r = 0; r < static_cast<int>(work.m_workRows.size()); ++r) {
        // Rows below m_groupSize1 follow path 1, the rest path 2.
        const std::string& path = r < work.m_groupSize1 ? work.m_path1 : work.m_path2;
        const std::string& old = work.m_workRows[r];
        const int oldLength = work.m_workLengths[r];
        // Rows get one extra byte, which stays kWorkRowEndCode after the aligned columns.
        std::string rebuilt(static_cast<std::size_t>(aligned) + 1, static_cast<char>(kWorkRowEndCode));
        int next = 0;
        for (int c = 0; c < aligned; ++c) {
            if (path[static_cast<std::size_t>(c)] == '\2') {
                rebuilt[static_cast<std::size_t>(c)] =
                    next < oldLength ? old[static_cast<std::size_t>(next)] : static_cast<char>(kWorkRowEndCode);
                ++next;
            } else if (path[static_cast<std::size_t>(c)] == '\1') {
                rebuilt[static_cast<std::size_t>(c)] = static_cast<char>(m_gapCode1);
            } else {
                std::cerr << "Error in aln_path\n";
            }
        }
        work.m_workRows[r] = std::move(rebuilt);
        work.m_workLengths[r] = aligned;
    }
}
