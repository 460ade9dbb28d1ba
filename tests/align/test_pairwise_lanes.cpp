// The pairwise stage's passes with many pairs side by side, one pair in each vector lane: every lane must
// give the end cell, best score and start cell its pair gives alone in the wide rows, ties included (the
// first cell in row order reaching the best ends the forward pass; the first going back reaching it starts
// the alignment), at every vector width and, through the whole stage, at every thread count.
#include "AlignTestSupport.h"
#include "ParallelTeam.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Cells {
    DpScore best = 0;
    int end1 = 0, end2 = 0, start1 = 0, start2 = 0;
    bool operator==(const Cells&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cells& c) {
    return out << "best " << c.best << ", end (" << c.end1 << ", " << c.end2 << "), start (" << c.start1 << ", "
               << c.start2 << ")";
}

// Encoded rows and the pairwise matrix of a family, the last sequence the one every pair shares.
struct Family {
    CAlignEngine engine;
    std::unique_ptr<PairScores> scores;
    std::size_t longest = 0;

    Family(const std::vector<std::string>& sequences, const std::string& matrix) {
        FillEngine(engine, sequences, matrix, "iub");
        EXPECT_EQ(RunPairwiseStage(engine), 1);
        scores = std::make_unique<PairScores>(engine.m_scoreMatrix);
        for (const std::string& row : engine.m_rows)
            longest = std::max(longest, row.size());
    }
    const unsigned char* Row(int s) const { return reinterpret_cast<const unsigned char*>(engine.m_rows[s].data()); }
    int Length(int s) const { return engine.m_lengths[s]; }
    int Count() const { return engine.m_sequenceCount; }
};

// Sequence s against the last one alone, in the wide rows.
Cells Alone(const Family& f, int s, DpScore open, DpScore extend) {
    PairAligner wide;
    wide.scores = f.scores.get();
    wide.simdLanes = 0;
    wide.Allocate(f.longest + 1);
    wide.gapOpen = open;
    wide.gapExtend = extend;
    wide.seq1 = f.Row(s);
    wide.seq2 = f.Row(f.Count());
    wide.ForwardPass(f.Length(s), f.Length(f.Count()));
    wide.ReversePass();
    return {wide.bestScore, wide.end1, wide.end2, wide.start1, wide.start2};
}

// Every other sequence against the last one side by side at `lanes` lanes; lane k opens gaps at open + k.
std::vector<Cells> SideBySide(const Family& f, int lanes, DpScore open, DpScore extend, int* fallbacks = nullptr) {
    PairAligner batch;
    batch.scores = f.scores.get();
    batch.simdLanes = lanes;
    batch.batchMinimum = 1;
    batch.Allocate(f.longest + 1);
    batch.gapExtend = extend;
    batch.seq2 = f.Row(f.Count());
    std::vector<PairLane> pairs;
    for (int s = 1; s < f.Count(); ++s) {
        PairLane lane;
        lane.seq1 = f.Row(s);
        lane.length1 = f.Length(s);
        lane.gapOpen = open + s - 1;
        pairs.push_back(lane);
    }
    batch.ForwardLanes(pairs, f.Length(f.Count()));
    batch.ReverseLanes(pairs);
    if (fallbacks != nullptr)
        *fallbacks = batch.laneFallbacks;
    std::vector<Cells> out;
    for (const PairLane& lane : pairs)
        out.push_back({lane.best, lane.end1, lane.end2, lane.start1, lane.start2});
    return out;
}

void ExpectLanesMatchAlone(const Family& f, DpScore open, DpScore extend, const std::string& name) {
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        const std::vector<Cells> batched = SideBySide(f, lanes, open, extend);
        for (int s = 1; s < f.Count(); ++s)
            EXPECT_EQ(batched[static_cast<std::size_t>(s - 1)], Alone(f, s, open + s - 1, extend))
                << name << ": sequence " << s << " with " << lanes << " lanes";
    }
}

std::string RandomProtein(std::uint64_t& state, int length) {
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    std::string s;
    for (int i = 0; i < length; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        s += letters[(state >> 33) % letters.size()];
    }
    return s;
}

// A copy with a share of its residues changed and a few short insertions and deletions.
std::string Mutated(std::uint64_t& state, const std::string& from, int percent) {
    std::string s;
    for (char c : from) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const unsigned roll = static_cast<unsigned>(state >> 33) % 100;
        if (roll < 2)
            continue;
        if (roll < 4)
            s += RandomProtein(state, 1 + static_cast<int>(roll));
        s += static_cast<int>(roll) < percent ? RandomProtein(state, 1)[0] : c;
    }
    return s.empty() ? from.substr(0, 1) : s;
}

// Ties worked out by hand on the expanded BLOSUM30 (W-W 2000, P-P 1100, D-D 900, Y-Y 900, A-G 0, D-Y -100,
// W-P -300, W-A -500): each case lists the first sequences and the shared last one, with the end and start
// cell the first of them must give.
struct TieCase {
    const char* name;
    std::vector<std::string> sequences;
    int end1, end2, start1, start2;
};

class PairwiseLaneTies : public ::testing::TestWithParam<TieCase> {};

TEST_P(PairwiseLaneTies, FirstCellWinsInEveryLane) {
    const TieCase& t = GetParam();
    const Family f(t.sequences, "blosum");
    for (DpScore extend : {DpScore{10}, DpScore{666}}) {
        for (int lanes : PairAligner::AvailableSimdLanes()) {
            const Cells first = SideBySide(f, lanes, 3300, extend)[0];
            EXPECT_EQ(first.end1, t.end1) << lanes << " lanes, extension " << extend;
            EXPECT_EQ(first.end2, t.end2) << lanes << " lanes, extension " << extend;
            EXPECT_EQ(first.start1, t.start1) << lanes << " lanes, extension " << extend;
            EXPECT_EQ(first.start2, t.start2) << lanes << " lanes, extension " << extend;
        }
        ExpectLanesMatchAlone(f, 3300, extend, t.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairwise, PairwiseLaneTies,
    ::testing::Values(
        // Two equal best cells in one row (WW against either WW): the first column wins the end.
        TieCase{"EqualEndCellsInOneRow", {"WW", "WPPPW", "WWPPPWW"}, 2, 2, 1, 1},
        // D-D and Y-Y both score 900 and D-Y -100: the best cells (1, 2) and (2, 1) lie in rows that one sweep of
        // two rows computes side by side, the lower one at the earlier column; the upper row wins.
        TieCase{"EqualEndCellsInAdjacentRows", {"DY", "YD"}, 1, 2, 1, 2},
        // Two equal best cells in one column: the first row wins.
        TieCase{"EqualEndCellsInOneColumn", {"WPPPW", "PW", "W"}, 1, 1, 1, 1},
        // Equal starts: A-G scores 0, so the alignments W/W and AW/GW both score the best; the reverse
        // pass stops at the first cell going back that reaches it, the end cell itself.
        TieCase{"EqualStartCells", {"AW", "W", "GW"}, 2, 2, 2, 2},
        // The same with one lane, whose two rows the reverse pass sweeps together: the upper row's start wins.
        TieCase{"EqualStartCellsInAdjacentRows", {"AW", "GW"}, 2, 2, 2, 2},
        // Sequences of one residue, matching and not.
        TieCase{"LengthOne", {"W", "A", "P", "W"}, 1, 1, 1, 1},
        TieCase{"LengthOneAgainstLonger", {"W", "PW", "PWPW"}, 1, 2, 1, 2},
        // Identical sequences: the whole diagonal.
        TieCase{"Identical", {"MKVLAAGW", "MKVLAAGW", "MKVLSAGW", "MKVLAAGW"}, 8, 8, 1, 1},
        // The same tie with a best of 64000, between 32767 and 65535: the forward pass holds in 16 bits, and
        // so does the reverse pass, which keeps each lane's values below its best.
        TieCase{"EqualStartCellsNearThe16BitTop",
                {"A" + std::string(32, 'W'), std::string(32, 'W'), "G" + std::string(32, 'W')},
                33,
                33,
                2,
                2},
        // Nothing scores above 0: end and start stay (0, 0).
        TieCase{"NoPositiveCell", {"PPPP", "AAAA", "WWWW"}, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairwiseLanes, RandomPairsMatchEachPairAlone) {
    std::uint64_t state = 2024;
    for (int length : {1, 7, 40, 150, 320}) {
        for (int percent : {0, 20, 60, 95}) {
            const std::string root = RandomProtein(state, length);
            // 21 first sequences: a full batch of 16 lanes, and one of 5.
            std::vector<std::string> family;
            for (int s = 0; s < 21; ++s)
                family.push_back(s % 7 == 6 ? RandomProtein(state, 1 + s) : Mutated(state, root, percent));
            family.push_back(Mutated(state, root, percent));
            const std::string name = "length " + std::to_string(length) + ", " + std::to_string(percent) + "%";
            for (const char* matrix : {"blosum", "gonnet", "id"}) {
                const Family f(family, matrix);
                ExpectLanesMatchAlone(f, 3300, 10, name + " " + matrix);
                ExpectLanesMatchAlone(f, 300, 666, name + " " + matrix);
            }
        }
    }
}

TEST(PairwiseLanes, ScoresPast16BitsGoOnIn32) {
    // 600 identical residues score far past 65535: both their passes run in 32-bit lanes; 150 score
    // between 32767 and 65535: both passes hold in 16 bits, the reverse one with the lane's values kept
    // below its best.
    std::uint64_t state = 77;
    const std::string root = RandomProtein(state, 600);
    const Family f({root, root.substr(0, 150), Mutated(state, root, 30), RandomProtein(state, 90), root}, "blosum");
    ExpectLanesMatchAlone(f, 3300, 10, "long");
    int fallbacks = -1;
    SideBySide(f, -1, 3300, 10, &fallbacks);
    EXPECT_EQ(fallbacks, 0) << "every lane fits a 16-bit or a 32-bit batch";
}

// The whole stage with the batches in use from one pair on, against the wide rows one pair at a time.
struct StageResult {
    std::vector<std::vector<double>> distances;
    std::vector<int> lastDisplacements;
    std::vector<std::string> output;
};

StageResult RunStage(const std::vector<std::string>& sequences, const std::string& matrix, int lanes, int threads) {
    const int saved = ParallelThreadCount();
    SetParallelThreads(threads);
    StageResult r;
    CAlignEngine engine;
    FillEngine(engine, sequences, matrix, "iub");
    engine.m_pairSimdLanes = lanes;
    engine.m_pairBatchMinimum = 1;
    EXPECT_EQ(RunPairwiseStage(engine), 1);
    r.distances = engine.m_distances;
    r.lastDisplacements = engine.m_displacements;
    CAlignEngine whole;
    FillEngine(whole, sequences, matrix, "iub");
    whole.m_pairSimdLanes = lanes;
    whole.m_pairBatchMinimum = 1;
    EXPECT_TRUE(whole.Run());
    r.output = whole.m_output;
    SetParallelThreads(saved);
    return r;
}

TEST(PairwiseLanes, EveryWidthAndThreadCountGivesTheWideSerialResult) {
    std::uint64_t state = 99;
    const std::string root = RandomProtein(state, 120);
    std::vector<std::string> family;
    for (int s = 0; s < 19; ++s)
        family.push_back(Mutated(state, root, 10 + 4 * s));
    // Two identical members and one of length 1 bring ties to the distances and the tree; runs of one
    // residue give the divide-and-conquer steps equal crossing points.
    family.push_back(family[3]);
    family.push_back("W");
    family.push_back(std::string(40, 'P'));
    family.push_back(std::string(17, 'P') + root.substr(0, 30) + std::string(9, 'P'));
    for (const char* matrix : {"blosum", "gonnet"}) {
        const StageResult reference = RunStage(family, matrix, 0, 1);
        for (int lanes : PairAligner::AvailableSimdLanes())
            for (int threads : {1, 2, 8}) {
                const StageResult r = RunStage(family, matrix, lanes, threads);
                EXPECT_EQ(r.distances, reference.distances) << matrix << ", " << lanes << " lanes, " << threads;
                EXPECT_EQ(r.lastDisplacements, reference.lastDisplacements) << matrix << ", " << lanes << " lanes";
                EXPECT_EQ(r.output, reference.output) << matrix << ", " << lanes << " lanes, " << threads << " threads";
            }
    }
}

TEST(PairwiseLanes, DnaWithAnEmptySequenceGivesTheWideSerialResult) {
    // An empty lane has no rows: its pairs keep end and start (0, 0) beside full lanes.
    std::vector<std::string> family;
    std::uint64_t state = 5;
    const std::string bases = "ACGT";
    std::string root;
    for (int i = 0; i < 90; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        root += bases[(state >> 33) % 4];
    }
    // The first sequence decides the kind, so it has bases.
    for (int s = 0; s < 10; ++s) {
        family.push_back(root.substr(static_cast<std::size_t>(s), 60 + 3 * static_cast<std::size_t>(s)));
        if (s == 4)
            family.push_back("");
    }
    family.push_back("");
    const StageResult reference = RunStage(family, "iub", 0, 1);
    for (int lanes : PairAligner::AvailableSimdLanes())
        for (int threads : {1, 8}) {
            const StageResult r = RunStage(family, "iub", lanes, threads);
            EXPECT_EQ(r.distances, reference.distances) << lanes << " lanes, " << threads << " threads";
            EXPECT_EQ(r.output, reference.output) << lanes << " lanes, " << threads << " threads";
        }
}

} // namespace
