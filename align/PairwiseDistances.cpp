// Pairwise stage: a local alignment of every pair, its percent identity, and the distance matrix.
#include "AlignEngine.h"

#include "ParallelTeam.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Hands the row's bytes to the aligner as residue codes; byte 0 stays in place, matching the
// aligner's rule that position 0 holds no residue and residues run from 1 to the length.
const unsigned char* Codes(const std::string& row) {
    return reinterpret_cast<const unsigned char*>(row.data());
}

// Counts positions 1..length whose code is neither gap code, so the row must hold at least length
// + 1 bytes; byte 0 is never read.
int CountResidues(const std::string& row, int length, int gap1, int gap2) {
    int count = 0;
    for (int p = 1; p <= length; ++p) {
        const int code = static_cast<unsigned char>(row[static_cast<std::size_t>(p)]);
        if (code != gap1 && code != gap2)
            ++count;
    }
    return count;
}

} // namespace

// Picks the table from the nucleotide flag and the configured name and returns false on an unknown
// name, leaving table untouched. The scale is reset to 100 on every call, and only Gonnet lowers
// it to 10. Only the simple nucleotide table changes the two gap factors from 1.
bool CAlignEngine::SelectPairwiseTable(MatrixTable& table, float& openFactor, float& extendFactor) {
    m_pairMatrixScale = 100;
    openFactor = extendFactor = 1.0f;
    if (m_isNucleotide) {
        if (m_dnaMatrix == "iub") {
            table = IubNucleotideMatrix;
        } else if (m_dnaMatrix == "simple") {
            table = SimpleNucleotideMatrix;
            openFactor = 0.6667f;
            extendFactor = 0.751f;
        } else {
            return false;
        }
        return true;
    }
    if (m_proteinMatrix == "blosum") {
        table = Blosum30Matrix;
    } else if (m_proteinMatrix == "pam") {
        table = Pam350Matrix;
    } else if (m_proteinMatrix == "gonnet") {
        table = Gonnet250Matrix;
        m_pairMatrixScale = 10;
    } else if (m_proteinMatrix == "id") {
        table = IdentityMatrix;
    } else {
        return false;
    }
    return true;
}

int CAlignEngine::PairwiseAlign() {
    MatrixTable table;
    float openFactor = 1.0f, extendFactor = 1.0f;
    if (!SelectPairwiseTable(table, openFactor, extendFactor))
        return -1;
    const MatrixXref& xref = m_isNucleotide ? m_nucleotideXref : m_proteinXref;
    // A zero result from ExpandMatrix ends the stage with -1, as does an unknown table name.
    if (ExpandMatrix(table, xref, m_scoreMatrix, true, m_pairMatrixScale) == 0)
        return -1;
    if (m_isNucleotide)
        ApplyTransitionWeight(m_scoreMatrix);
    // PairScores is built after the transition weighting, so nucleotide scores include it;
    // building it earlier would miss that change.
    m_pairScores = std::make_unique<PairScores>(m_scoreMatrix);
    m_pairOpenFactor = openFactor;
    m_pairExtendFactor = extendFactor;

    const int n = m_sequenceCount;
    // Each sequence's residues, counted once for all its pairs' identities.
    m_pairResidues.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int s = 1; s <= n; ++s)
        m_pairResidues[static_cast<std::size_t>(s)] = CountResidues(m_rows[s], m_lengths[s], m_gapCode1, m_gapCode2);
    int longest = 0;
    for (int s = 1; s <= n; ++s)
        longest = std::max(longest, m_lengths[s]);
    // Rows need the longest length + 1 entries because position 0 comes first; a larger
    // m_maxAlignLength wins, and a negative one counts as 0.
    const std::size_t rowLength = std::max<std::size_t>(static_cast<std::size_t>(std::max(m_maxAlignLength, 0)),
                                                        static_cast<std::size_t>(longest) + 1);

    // n(n-1)/2 in 64 bits: n = 4 gives 6 pairs, while n = 0 or 1 gives 0, and max keeps n - 1 from
    // going negative.
    const std::int64_t pairCount = static_cast<std::int64_t>(n) * std::max(n - 1, 0) / 2;

    // Pairs are independent and each writes only its own two cells; the first thread alone reports, so a
    // serial run shows every text and percentage in order. One pair splits its halves over two threads.
    const bool parallelPairs = pairCount > 1 && ParallelThreads() > 1;
    // A thread takes every pair of one second sequence at once: their passes run side by side, one pair
    // in each vector lane, on that sequence's score profile. On several threads the groups with the most
    // work go first, so none is left for last.
    std::vector<int> groups;
    // Group j holds the j - 1 pairs (i, j) with i < j, so sequence 1 never forms a group of its
    // own and every pair lands in exactly one group.
    for (int j = 2; j <= n; ++j)
        groups.push_back(j);
    if (parallelPairs) {
        // Estimates a group's cells as the sum of (len_i + 1)(len_j + 1). With lengths 10, 20 and
        // 30, group 3 has 11·31 + 21·31 = 992.
        const auto work = [&](int j) {
            std::int64_t cells = 0;
            for (int i = 1; i < j; ++i)
                cells += static_cast<std::int64_t>(m_lengths[i] + 1) * (m_lengths[j] + 1);
            return cells;
        };
        std::vector<std::int64_t> cells(static_cast<std::size_t>(n) + 1, 0);
        for (int j : groups)
            cells[static_cast<std::size_t>(j)] = work(j);
        // Sorted by descending work; being stable, equal groups keep ascending j order.
        std::stable_sort(groups.begin(), groups.end(), [&](int a, int b) {
            return cells[static_cast<std::size_t>(a)] > cells[static_cast<std::size_t>(b)];
        });
    }
    const std::int64_t groupCount = static_cast<std::int64_t>(groups.size());
    std::atomic<std::int64_t> nextGroup{0};
    // No more threads than groups, and a single thread when pairs run serially.
    const int threads = parallelPairs ? static_cast<int>(std::min<std::int64_t>(groupCount, INT_MAX)) : 1;
    std::vector<PairCells> cells(static_cast<std::size_t>(threads));
    // Each member owns its aligner, rows and profile, and claims whole groups through the atomic
    // counter. It writes its cell counts only into its own slot, so members share no aligner
    // state.
    ParallelTeam(threads, [&](int member, int) {
        PairAligner aligner;
        aligner.scores = m_pairScores.get();
        aligner.simdLanes = m_pairSimdLanes;
        aligner.batchMinimum = m_pairBatchMinimum;
        aligner.Allocate(rowLength);
        // Diff's halves run side by side only when pairs are not already spread over threads.
        aligner.parallelHalves = !parallelPairs && ParallelThreads() > 1;
        const bool report = member == 0;
        aligner.progress = report ? m_progress.get() : nullptr;
        std::vector<PairLane> lanes;
        for (std::int64_t g = nextGroup++; g < groupCount; g = nextGroup++)
            MeasureGroup(aligner, lanes, groups[static_cast<std::size_t>(g)], report);
        cells[static_cast<std::size_t>(member)] = {aligner.forwardCells, aligner.reverseCells, aligner.diffCells};
    });
    // Totals are summed after the team returns, so no slot is still being written.
    m_pairCells = {};
    for (const PairCells& c : cells) {
        m_pairCells.forward += c.forward;
        m_pairCells.reverse += c.reverse;
        m_pairCells.diff += c.diff;
    }
    return 1;
}

// Nucleotide gaps use fixed scalings. For proteins the opening is ln(shorter) + m_pairGapOpen; for
// example shorter = 100 and an open of 10 give x ≈ 14.6, about 2921 before TruncateScore when
// m_negMeanMismatch is not positive. The extension depends only on settings, never on i or j.
void CAlignEngine::PairGapScores(int i, int j, DpScore& open, DpScore& extend) const {
    if (m_isNucleotide) {
        open = TruncateScore(m_pairGapOpen * 200.0f * m_pairOpenFactor);
        extend = TruncateScore(static_cast<float>(m_pairMatrixScale) * m_pairGapExtend * m_pairExtendFactor);
        return;
    }
    // Longer sequences open gaps more dearly, by the log of the shorter length.
    const int shorter = std::min(m_lengths[i], m_lengths[j]);
    const float x = static_cast<float>(std::log(static_cast<double>(shorter)) + static_cast<double>(m_pairGapOpen));
    open = m_negMeanMismatch > 0 ? TruncateScore(x * 2.0f * static_cast<float>(m_negMeanMismatch))
                                 : TruncateScore(x * 200.0f);
    extend = TruncateScore(static_cast<float>(m_pairMatrixScale) * m_pairGapExtend);
}

void CAlignEngine::MeasureGroup(PairAligner& aligner, std::vector<PairLane>& lanes, int j, bool report) {
    lanes.assign(static_cast<std::size_t>(j - 1), PairLane{});
    for (int i = 1; i < j; ++i) {
        PairLane& lane = lanes[static_cast<std::size_t>(i - 1)];
        lane.seq1 = Codes(m_rows[i]);
        lane.length1 = m_lengths[i];
        // Every lane writes the same extension into the aligner, which fits ForwardLanes taking
        // one gapExtend for the whole batch.
        PairGapScores(i, j, lane.gapOpen, aligner.gapExtend);
    }
    aligner.seq2 = Codes(m_rows[j]);
    if (report) {
        SetStatus("Pairwise alignment: sequence 1 to sequence " + std::to_string(j));
        SetStatus("Forward pass");
        SetProgress(0);
    }
    // ForwardLanes fills each lane's best and end cell and builds seq2's profile; ReverseLanes
    // then needs those ends to find the start cells, so the order is fixed.
    aligner.ForwardLanes(lanes, m_lengths[j]);
    if (report) {
        SetStatus("Reverse pass");
        SetProgress(0);
    }
    aligner.ReverseLanes(lanes);

    for (int i = 1; i < j; ++i) {
        const PairLane& lane = lanes[static_cast<std::size_t>(i - 1)];
        if (report)
            SetStatus("Pairwise alignment: sequence " + std::to_string(i) + " to sequence " + std::to_string(j));
        // Copies one lane's results into the aligner. seq2 and its profile are unchanged across
        // the group, so Diff can reuse the profile ForwardLanes built.
        aligner.seq1 = lane.seq1;
        aligner.gapOpen = lane.gapOpen;
        aligner.bestScore = lane.best;
        aligner.end1 = lane.end1;
        aligner.end2 = lane.end2;
        aligner.start1 = lane.start1;
        aligner.start2 = lane.start2;
        // Each pair starts a fresh list holding only the unused entry 0, because Diff appends.
        aligner.ClearDisplacements();
        if (report) {
            SetStatus("Myers and Miller alignment");
            SetProgress(98);
        }
        // Aligns start..end as one global stretch. With start1 = 3 and end1 = 7, A = 2 and M = 5
        // cover residues 3..7. tb = te = 0 charge no opening at either end, and the result
        // replaces the forward best.
        aligner.bestScore = aligner.Diff(aligner.start1 - 1, aligner.start2 - 1, aligner.end1 - aligner.start1 + 1,
                                         aligner.end2 - aligner.start2 + 1, 0, 0);

        const float identity = RecordIdentity(aligner, i, j);
        // The distance is (100 - identity) / 100, computed in float; identity 75 gives 0.25,
        // stored in both symmetric cells.
        const double distance = static_cast<double>((100.0f - identity) / 100.0f);
        m_distances[i][j] = distance;
        m_distances[j][i] = distance;
        // Only pair (n-1, n) is kept in the engine fields for later calls such as PairDiff. Group
        // n goes to a single thread, so one writer sets them.
        if (i == m_sequenceCount - 1 && j == m_sequenceCount) {
            m_pairSeq1 = i;
            m_pairSeq2 = j;
            m_pairGapOpenScore = aligner.gapOpen;
            m_pairGapExtendScore = aligner.gapExtend;
            m_pairBestScore = aligner.bestScore;
            m_pairEnd1 = aligner.end1;
            m_pairEnd2 = aligner.end2;
            m_pairStart1 = aligner.start1;
            m_pairStart2 = aligner.start2;
            m_displacements = aligner.displacements;
            m_displacementCount = static_cast<int>(aligner.displacements.size());
            m_lastDisplacement = aligner.lastDisplacement;
            m_pairIdentity = identity;
        }
    }
}

// Walks the displacements from the start cells. Each match of equal non-gap codes adds one and
// each gap entry subtracts one whatever its length. For example, 8 identical matches and one
// 3-residue gap give 7, and shorter residue counts of 20 and 14 give 7·100/14 = 50.
float CAlignEngine::RecordIdentity(const PairAligner& aligner, int i, int j) {
    const std::string& row1 = m_rows[i];
    const std::string& row2 = m_rows[j];
    const int c1 = m_pairResidues[static_cast<std::size_t>(i)];
    const int c2 = m_pairResidues[static_cast<std::size_t>(j)];

    // Each gap costs one identity, however long it is.
    int count = 0;
    // Starts below 0 are clamped, and the size checks below skip matches that run past a row's
    // end.
    std::size_t p1 = static_cast<std::size_t>(std::max(aligner.start1, 0));
    std::size_t p2 = static_cast<std::size_t>(std::max(aligner.start2, 0));
    for (std::size_t k = 1; k < aligner.displacements.size(); ++k) {
        const int entry = aligner.displacements[k];
        if (entry == 0) {
            if (p1 < row1.size() && p2 < row2.size()) {
                const int a = static_cast<unsigned char>(row1[p1]);
                const int b = static_cast<unsigned char>(row2[p2]);
                if (a == b && a != m_gapCode1 && a != m_gapCode2)
                    ++count;
            }
            ++p1;
            ++p2;
        } else if (entry > 0) {
            --count;
            p2 += static_cast<std::size_t>(entry);
        } else {
            --count;
            p1 += static_cast<std::size_t>(-entry);
        }
    }
    // The count never falls below 1, so identity is positive unless a sequence has no residues,
    // which returns 0 before any division.
    count = std::max(count, 1);
    if (c1 == 0 || c2 == 0)
        return 0.0f;
    return static_cast<float>(count) * 100.0f / static_cast<float>(std::min(c1, c2));
}

// The engine's own pair, for callers that drive the passes one by one.
int CAlignEngine::ForwardPass(const std::string& row1, const std::string& row2, int n, int m) {
    // The scores are built here from the current matrix when the pairwise stage has not run. The
    // rows are sized from the string lengths, which already include byte 0, and the saved pair gap
    // scores are used.
    if (!m_pairScores)
        m_pairScores = std::make_unique<PairScores>(m_scoreMatrix);
    m_pairAligner.scores = m_pairScores.get();
    m_pairAligner.simdLanes = m_pairSimdLanes;
    m_pairAligner.Allocate(std::max(row1.size(), row2.size()) + 1);
    m_pairAligner.seq1 = Codes(row1);
    m_pairAligner.seq2 = Codes(row2);
    m_pairAligner.gapOpen = m_pairGapOpenScore;
    m_pairAligner.gapExtend = m_pairGapExtendScore;
    m_pairAligner.progress = m_progress.get();
    m_pairAligner.ForwardPass(n, m);
    m_pairBestScore = m_pairAligner.bestScore;
    m_pairEnd1 = m_pairAligner.end1;
    m_pairEnd2 = m_pairAligner.end2;
    return 1;
}

// Relies on ForwardPass having set the scores and allocated the rows. The profile is rebuilt for
// row2, whose residue count is its size minus the byte at position 0.
int CAlignEngine::ReversePass(const std::string& row1, const std::string& row2) {
    m_pairAligner.seq1 = Codes(row1);
    m_pairAligner.seq2 = Codes(row2);
    m_pairAligner.bestScore = m_pairBestScore;
    m_pairAligner.end1 = m_pairEnd1;
    m_pairAligner.end2 = m_pairEnd2;
    m_pairAligner.BuildProfile(static_cast<int>(row2.size()) - 1);
    m_pairAligner.ReversePass();
    m_pairStart1 = m_pairAligner.start1;
    m_pairStart2 = m_pairAligner.start2;
    return 1;
}

// The saved list is copied into the aligner and back out, so successive calls append to one list,
// which always keeps its entry 0.
DpScore CAlignEngine::PairDiff(int A, int B, int M, int N, DpScore tb, DpScore te) {
    if (m_displacements.empty())
        m_displacements.assign(1, 0);
    const auto valid = [&](int s) { return s >= 1 && static_cast<std::size_t>(s) < m_rows.size(); };
    // Rows are reset only when both saved sequence numbers index real rows; otherwise seq1 and
    // seq2 keep whatever ForwardPass or ReversePass left.
    if (valid(m_pairSeq1) && valid(m_pairSeq2)) {
        m_pairAligner.seq1 = Codes(m_rows[m_pairSeq1]);
        m_pairAligner.seq2 = Codes(m_rows[m_pairSeq2]);
        const std::size_t needed = std::max(m_rows[m_pairSeq1].size(), m_rows[m_pairSeq2].size()) + 1;
        if (m_pairAligner.rowH.size() < needed)
            m_pairAligner.Allocate(needed);
    }
    if (!m_pairScores)
        m_pairScores = std::make_unique<PairScores>(m_scoreMatrix);
    m_pairAligner.scores = m_pairScores.get();
    m_pairAligner.simdLanes = m_pairSimdLanes;
    m_pairAligner.gapOpen = m_pairGapOpenScore;
    m_pairAligner.gapExtend = m_pairGapExtendScore;
    m_pairAligner.displacements = m_displacements;
    m_pairAligner.lastDisplacement = m_lastDisplacement;
    // Without a known pair the profile is not rebuilt, and Diff reads the one the aligner already
    // holds.
    if (valid(m_pairSeq1) && valid(m_pairSeq2))
        m_pairAligner.BuildProfile(static_cast<int>(m_rows[m_pairSeq2].size()) - 1);
    const DpScore score = m_pairAligner.Diff(A, B, M, N, tb, te);
    m_displacements = m_pairAligner.displacements;
    m_displacementCount = static_cast<int>(m_displacements.size());
    m_lastDisplacement = m_pairAligner.lastDisplacement;
    return score;
}
