// The 16-bit vector rows of the pairwise stage against its wide rows: every width this machine has gives
// the same end and start cells, displacements, scores, distances and final alignments, on the fixture
// families and on seeded random ones; pairs whose scores pass 16 bits run again wide with the same result.
// Runs on several threads give the one-thread result.
#include "AlignTestSupport.h"
#include "ParallelTeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

// A family from one random root: substitutions at rate `change`, insertions and deletions of 1-4 residues.
std::vector<std::string> RandomFamily(unsigned seed, int count, int length, double change, bool dna) {
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    const auto next = [&]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    const auto unit = [&]() { return static_cast<double>(next() % 1000000u) / 1e6; };
    const std::string letters = dna ? "ACGT" : "ACDEFGHIKLMNPQRSTVWY";
    const auto letter = [&]() { return letters[next() % letters.size()]; };
    std::string root;
    for (int i = 0; i < length; ++i)
        root += letter();
    std::vector<std::string> family;
    for (int s = 0; s < count; ++s) {
        std::string member;
        for (std::size_t i = 0; i < root.size(); ++i) {
            const double u = unit();
            if (u < change * 0.05) {
                continue; // deletion
            } else if (u < change * 0.1) {
                for (unsigned k = 0; k <= next() % 4; ++k)
                    member += letter();
            }
            member += unit() < change ? letter() : root[i];
        }
        family.push_back(member.empty() ? std::string(1, letter()) : member);
    }
    return family;
}

struct FamilyCase {
    std::string name;
    std::vector<std::string> sequences;
    std::string proteinMatrix = "gonnet";
    std::string dnaMatrix = "iub";
};

struct RunResult {
    std::vector<std::vector<double>> distances;
    std::vector<std::string> output;
    std::vector<int> outputIndex;
    std::vector<int> lastDisplacements;
    DpScore lastScore = 0;
};

RunResult RunWith(const FamilyCase& c, int lanes) {
    CAlignEngine engine;
    FillEngine(engine, c.sequences, c.proteinMatrix, c.dnaMatrix);
    engine.m_pairSimdLanes = lanes;
    engine.m_pairBatchMinimum = 1; // pairs side by side from one pair on
    RunResult result;
    EXPECT_EQ(RunPairwiseStage(engine), 1);
    result.distances = engine.m_distances;
    result.lastDisplacements = engine.m_displacements;
    result.lastScore = engine.m_pairBestScore;
    CAlignEngine whole;
    FillEngine(whole, c.sequences, c.proteinMatrix, c.dnaMatrix);
    whole.m_pairSimdLanes = lanes;
    whole.m_pairBatchMinimum = 1;
    EXPECT_TRUE(whole.Run());
    result.output = whole.m_output;
    result.outputIndex = whole.m_outputIndex;
    return result;
}

// Every result of one pair, through the passes the pairwise stage calls.
struct PairResult {
    DpScore forwardBest = 0, diffScore = 0;
    int end1 = 0, end2 = 0, start1 = 0, start2 = 0;
    std::vector<int> displacements;
    bool operator==(const PairResult&) const = default;
};

PairResult MeasurePair(PairAligner& aligner, const std::string& row1, const std::string& row2, int n, int m) {
    aligner.seq1 = reinterpret_cast<const unsigned char*>(row1.data());
    aligner.seq2 = reinterpret_cast<const unsigned char*>(row2.data());
    aligner.ForwardPass(n, m);
    PairResult r;
    r.forwardBest = aligner.bestScore;
    r.end1 = aligner.end1;
    r.end2 = aligner.end2;
    aligner.ReversePass();
    r.start1 = aligner.start1;
    r.start2 = aligner.start2;
    aligner.ClearDisplacements();
    r.diffScore = aligner.Diff(aligner.start1 - 1, aligner.start2 - 1, aligner.end1 - aligner.start1 + 1,
                               aligner.end2 - aligner.start2 + 1, 0, 0);
    r.displacements = aligner.displacements;
    return r;
}

// Each pair of the family under the wide rows and under every vector width; returns the wide fallbacks.
int ComparePairs(const FamilyCase& c, DpScore open, DpScore extend) {
    CAlignEngine engine;
    FillEngine(engine, c.sequences, c.proteinMatrix, c.dnaMatrix);
    EXPECT_EQ(RunPairwiseStage(engine), 1);
    const PairScores scores(engine.m_scoreMatrix);
    std::size_t longest = 0;
    for (const std::string& row : engine.m_rows)
        longest = std::max(longest, row.size());
    int retries = 0;
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        PairAligner wide, narrow;
        for (PairAligner* a : {&wide, &narrow}) {
            a->scores = &scores;
            a->gapOpen = open;
            a->gapExtend = extend;
            a->Allocate(longest + 1);
        }
        wide.simdLanes = 0;
        narrow.simdLanes = lanes;
        for (int i = 1; i <= engine.m_sequenceCount; ++i)
            for (int j = i + 1; j <= engine.m_sequenceCount; ++j) {
                const auto& r1 = engine.m_rows[i];
                const auto& r2 = engine.m_rows[j];
                const int n = engine.m_lengths[i], m = engine.m_lengths[j];
                EXPECT_EQ(MeasurePair(narrow, r1, r2, n, m), MeasurePair(wide, r1, r2, n, m))
                    << c.name << ": pair " << i << ", " << j << " with " << lanes << " lanes";
            }
        retries += narrow.wideFallbacks;
    }
    return retries;
}

std::vector<std::string> FirstSequences(const std::string& file, std::size_t count) {
    std::vector<std::string> out;
    for (const FastaRecord& r : ReadFasta(TestDataPath(file)))
        if (out.size() < count)
            out.push_back(r.sequence);
    return out;
}

std::vector<FamilyCase> Families() {
    std::vector<FamilyCase> cases{
        {"Globins4Gonnet", FirstSequences("globins4.fasta", 4)},
        {"Globins4Blosum", FirstSequences("globins4.fasta", 4), "blosum"},
        {"Fn3Pam", FirstSequences("fn3.fasta", 12), "pam"},
        {"Globins45Id", FirstSequences("globins45.fa", 16), "id"},
        {"ShortProteins", {"MKVLAAGIVGLLLAQPAMAHHHW", "MKVLSAGIVGLLYYYYLLSQPAMAHHW", "WWWW", "CCCCCC"}, "blosum"},
        {"DnaIub",
         {"ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGT", "ACGTTGCAGGGCTTAACCGATCGTTCGGATCCAGT", "ACGTNRYACGTAAGCTTGCA",
          "ACGTACGT", "ACGT--ACGT"}},
        {"DnaSimple",
         {"ACGTTGCAAGGCTTAACCGGATCGATCGGATCCAGT", "TTACGTTGCAGGGCTTAACCGATCGTTCGGATCCAGTAA"},
         "gonnet",
         "simple"},
    };
    // 50 seeded random families: protein and DNA, a few sizes, lengths and divergences.
    const int lengths[] = {12, 40, 97, 180, 300, 420};
    const char* matrices[] = {"blosum", "gonnet", "pam", "id"};
    for (unsigned seed = 1; seed <= 50; ++seed) {
        const bool dna = seed % 5 == 0;
        const int length = lengths[seed % 6];
        const double change = 0.1 + 0.15 * static_cast<double>(seed % 4);
        FamilyCase c{"Random" + std::to_string(seed),
                     RandomFamily(seed, 3 + static_cast<int>(seed % 4), length, change, dna), matrices[seed % 4],
                     seed % 10 == 0 ? "simple" : "iub"};
        cases.push_back(c);
    }
    return cases;
}

class PairwiseSimdTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(PairwiseSimdTest, EveryWidthGivesTheWideResult) {
    const FamilyCase& c = GetParam();
    const RunResult wide = RunWith(c, 0);
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        const RunResult narrow = RunWith(c, lanes);
        EXPECT_EQ(narrow.distances, wide.distances) << lanes << " lanes";
        EXPECT_EQ(narrow.lastDisplacements, wide.lastDisplacements) << lanes << " lanes";
        EXPECT_EQ(narrow.lastScore, wide.lastScore) << lanes << " lanes";
        EXPECT_EQ(narrow.output, wide.output) << lanes << " lanes";
        EXPECT_EQ(narrow.outputIndex, wide.outputIndex) << lanes << " lanes";
    }
}

// Pairs handed out over threads and the group steps' pieces run as tasks give the serial result.
TEST_P(PairwiseSimdTest, EveryThreadCountGivesTheSerialResult) {
    const FamilyCase& c = GetParam();
    const int saved = ParallelThreadCount();
    SetParallelThreads(1);
    const RunResult serial = RunWith(c, -1);
    for (int threads : {3, 8}) {
        SetParallelThreads(threads);
        const RunResult parallel = RunWith(c, -1);
        EXPECT_EQ(parallel.distances, serial.distances) << threads << " threads";
        EXPECT_EQ(parallel.lastDisplacements, serial.lastDisplacements) << threads << " threads";
        EXPECT_EQ(parallel.lastScore, serial.lastScore) << threads << " threads";
        EXPECT_EQ(parallel.output, serial.output) << threads << " threads";
        EXPECT_EQ(parallel.outputIndex, serial.outputIndex) << threads << " threads";
    }
    SetParallelThreads(saved);
}

TEST_P(PairwiseSimdTest, EveryPairMatchesUnderTheProteinAndDnaCosts) {
    const FamilyCase& c = GetParam();
    ComparePairs(c, 3300, 10);
    ComparePairs(c, 3000, 666);
}

INSTANTIATE_TEST_SUITE_P(Pairwise, PairwiseSimdTest, ::testing::ValuesIn(Families()),
                         [](const auto& info) { return info.param.name; });

TEST(PairwiseSimd, ThisMachineHasTheBaselineWidth) {
#if defined(__x86_64__)
    const auto lanes = PairAligner::AvailableSimdLanes();
    EXPECT_NE(std::find(lanes.begin(), lanes.end(), 8), lanes.end());
#endif
}

// Scores past 16 bits: the passes run again in the wide rows and give their result.
struct OverflowCase {
    const char* name;
    std::vector<std::string> sequences;
    std::string matrix;
};

class PairwiseOverflowTest : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(PairwiseOverflowTest, FallsBackToTheWideRows) {
    const OverflowCase& o = GetParam();
    const FamilyCase c{o.name, o.sequences, o.matrix};
    if (PairAligner::AvailableSimdLanes().empty())
        GTEST_SKIP() << "no 16-bit rows on this machine";
    EXPECT_GT(ComparePairs(c, 3300, 10), 0);
    const RunResult wide = RunWith(c, 0);
    const RunResult narrow = RunWith(c, -1);
    EXPECT_EQ(narrow.distances, wide.distances);
    EXPECT_EQ(narrow.lastDisplacements, wide.lastDisplacements);
    EXPECT_EQ(narrow.lastScore, wide.lastScore);
    EXPECT_EQ(narrow.output, wide.output);
}

std::string Tryptophans(int count) {
    return std::string(static_cast<std::size_t>(count), 'W');
}

INSTANTIATE_TEST_SUITE_P(
    Pairwise, PairwiseOverflowTest,
    ::testing::Values(
        // 600 identical residues score far past 65535: all three passes run wide.
        OverflowCase{
            "LongIdentical", {RandomFamily(7, 1, 600, 0, false)[0], RandomFamily(7, 1, 600, 0, false)[0]}, "blosum"},
        // Between 32767 and 65535: the forward pass fits, the reverse pass and the halves do not.
        OverflowCase{"TryptophanRuns", {Tryptophans(24) + "ACDEF" + Tryptophans(3), Tryptophans(25)}, "blosum"},
        OverflowCase{"MixedFamily",
                     {RandomFamily(9, 1, 500, 0.02, false)[0], RandomFamily(9, 1, 500, 0.02, false)[0],
                      RandomFamily(11, 1, 80, 0.3, false)[0]},
                     "gonnet"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair scoring between 32767 and 65535 (30 tryptophans against 30, 2000 each: 60000) has halves whose
// values span far less: stored above the lowest value each can reach, they run in 16 bits, not again in
// 32. Stored below the pair's best, the gaps of the first row would fall past the bottom.
TEST(PairwiseSimd, HalvesOfAPairPast16BitsStayIn16) {
    if (PairAligner::AvailableSimdLanes().empty())
        GTEST_SKIP() << "no 16-bit rows on this machine";
    const FamilyCase c{"Tryptophans", {Tryptophans(30), Tryptophans(30)}, "blosum"};
    CAlignEngine engine;
    FillEngine(engine, c.sequences, c.proteinMatrix, c.dnaMatrix);
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    const PairScores scores(engine.m_scoreMatrix);
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        PairAligner narrow, wide;
        for (PairAligner* a : {&narrow, &wide}) {
            a->scores = &scores;
            a->gapOpen = 3300;
            a->gapExtend = 10;
            a->Allocate(64);
            a->seq1 = reinterpret_cast<const unsigned char*>(engine.m_rows[1].data());
            a->seq2 = reinterpret_cast<const unsigned char*>(engine.m_rows[2].data());
            a->ForwardPass(engine.m_lengths[1], engine.m_lengths[2]);
            a->ReversePass();
            a->ClearDisplacements();
        }
        narrow.simdLanes = lanes;
        wide.simdLanes = 0;
        ASSERT_GT(narrow.bestScore, 32767);
        const int before = narrow.wideFallbacks;
        const auto diff = [](PairAligner& a) {
            return a.Diff(a.start1 - 1, a.start2 - 1, a.end1 - a.start1 + 1, a.end2 - a.start2 + 1, 0, 0);
        };
        EXPECT_EQ(diff(narrow), diff(wide)) << lanes << " lanes";
        EXPECT_EQ(narrow.displacements, wide.displacements) << lanes << " lanes";
        EXPECT_EQ(narrow.wideFallbacks, before) << lanes << " lanes: the halves ran again in 32 bits";
    }
}

// The rows the divide and conquer keeps for the stretches below stay within their budget on a long pair
// (about 2 MB of them would be kept for 2,000 residues unbounded), and any budget, none included, gives
// the same alignment: a part whose rows were not kept makes its halves again.
TEST(PairwiseSimd, KeptRowsStayWithinTheirBudgetAndChangeNoAlignment) {
    if (PairAligner::AvailableSimdLanes().empty())
        GTEST_SKIP() << "no 16-bit rows on this machine";
    const FamilyCase c{"Long", RandomFamily(17, 2, 2000, 0.3, false), "blosum"};
    CAlignEngine engine;
    FillEngine(engine, c.sequences, c.proteinMatrix, c.dnaMatrix);
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    const PairScores scores(engine.m_scoreMatrix);
    const std::size_t small = 64 * 1024;
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        std::vector<std::vector<int>> alignments;
        std::vector<DpScore> results;
        for (const std::size_t budget : {std::size_t{0}, small, std::size_t{8} << 20}) {
            PairAligner a;
            a.scores = &scores;
            a.gapOpen = 3300;
            a.gapExtend = 10;
            a.simdLanes = lanes;
            a.keptRowBytes = budget;
            a.Allocate(2100);
            a.seq1 = reinterpret_cast<const unsigned char*>(engine.m_rows[1].data());
            a.seq2 = reinterpret_cast<const unsigned char*>(engine.m_rows[2].data());
            a.ForwardPass(engine.m_lengths[1], engine.m_lengths[2]);
            a.ReversePass();
            a.ClearDisplacements();
            ASSERT_GT(a.end1 - a.start1, 1000) << "the pair should align along most of its length";
            results.push_back(a.Diff(a.start1 - 1, a.start2 - 1, a.end1 - a.start1 + 1, a.end2 - a.start2 + 1, 0, 0));
            alignments.push_back(a.displacements);
            // The budget holds for the 16-bit rows and the 32-bit ones apart; this pair's best passes 16 bits.
            EXPECT_LE(a.KeptRowBytesHeld(), 2 * budget) << lanes << " lanes, a budget of " << budget << " bytes";
            if (budget == small) {
                EXPECT_GT(a.KeptRowBytesHeld(), 0u) << lanes << " lanes: rows are kept where they fit";
            }
        }
        EXPECT_EQ(results[1], results[0]) << lanes << " lanes";
        EXPECT_EQ(results[2], results[0]) << lanes << " lanes";
        EXPECT_EQ(alignments[1], alignments[0]) << lanes << " lanes";
        EXPECT_EQ(alignments[2], alignments[0]) << lanes << " lanes";
    }
}

// ---- Ties in the divide and conquer ----

// Pairs whose alignments tie everywhere: a repeat unit removed (the gap fits in every unit), runs of one
// residue, one residue against many, a sequence against itself, and a run of residues set against gaps
// across the middle row (the second kind of crossing). Each under a dear, a cheap and a free opening.
struct DiffTieCase {
    const char* name;
    std::vector<std::string> sequences;
    const char* matrix;
};

std::string Repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

class PairwiseDiffTieTest : public ::testing::TestWithParam<DiffTieCase> {};

// Every vector width, with the rows its parts share with the stretch above them, gives the scalar rows'
// crossings, displacements and scores.
TEST_P(PairwiseDiffTieTest, EveryWidthGivesTheScalarAlignment) {
    const DiffTieCase& tc = GetParam();
    const FamilyCase c{tc.name, tc.sequences, tc.matrix};
    const std::pair<DpScore, DpScore> gaps[] = {{3300, 10}, {40, 2}, {0, 30}};
    for (const auto& [open, extend] : gaps)
        ComparePairs(c, open, extend);
}

// Distinct flanks hold the local alignment to the whole pair, so the gaps fall between them.
const std::string kLeft = "MKTAYIAKQRQISFVKSHFSRQLEER", kRight = "LGLIEVQAPILSRVGDGTQDNLSGAEK";

INSTANTIATE_TEST_SUITE_P(
    Ties, PairwiseDiffTieTest,
    ::testing::Values(DiffTieCase{"RepeatUnitRemoved",
                                  {kLeft + Repeat("ACDEFGH", 6) + kRight, kLeft + Repeat("ACDEFGH", 5) + kRight},
                                  "blosum"},
                      DiffTieCase{"OneResidueRuns",
                                  {kLeft + Repeat("W", 24) + kRight, kLeft + Repeat("W", 17) + kRight, Repeat("W", 60)},
                                  "id"},
                      DiffTieCase{"OneResidueAgainstMany", {"W", Repeat("AW", 40), "C"}, "blosum"},
                      DiffTieCase{"Identical", {Repeat("MKVLAT", 15), Repeat("MKVLAT", 15)}, "id"},
                      DiffTieCase{"GapsAcrossTheMiddle",
                                  {kLeft + kLeft + Repeat("G", 9) + kRight + kRight, kLeft + kLeft + kRight + kRight},
                                  "gonnet"},
                      // The one G of the second may face any G of the first: the run of gaps crosses the middle row
                      // before or after it.
                      DiffTieCase{"GapRunBesideAMatch",
                                  {kLeft + kLeft + Repeat("G", 9) + kRight + kRight,
                                   kLeft + kLeft + "G" + kRight + kRight, kLeft + Repeat("G", 12) + kRight,
                                   kLeft + "GG" + kRight},
                                  "id"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- One half pass of the divide and conquer, kernel against the recurrence itself ----

// The last H and D rows of the global half pass, cell by cell as the recurrence defines them: row 0 and
// column 0 fall by h a step from start beside a corner of 0, D lies one opening below H on row 0.
struct HalfRows {
    std::vector<long> h, d;
    bool operator==(const HalfRows&) const = default;
};

void PrintTo(const HalfRows& rows, std::ostream* out) {
    *out << "H";
    for (long v : rows.h)
        *out << ' ' << v;
    *out << " / D";
    for (long v : rows.d)
        *out << ' ' << v;
}

HalfRows ReferenceHalf(const std::vector<std::vector<int>>& score, const std::vector<int>& rowCodes,
                       const std::vector<int>& columnCodes, long start, long g, long h) {
    const std::size_t n = columnCodes.size();
    HalfRows rows;
    rows.h.assign(n + 1, 0);
    rows.d.assign(n + 1, 0);
    for (std::size_t c = 1; c <= n; ++c) {
        rows.h[c] = start - static_cast<long>(c) * h;
        rows.d[c] = rows.h[c] - g;
    }
    long t = start;
    for (int code : rowCodes) {
        long diag = rows.h[0];
        t -= h;
        rows.h[0] = t;
        long left = t, f = t - g;
        for (std::size_t c = 1; c <= n; ++c) {
            f = std::max(f - h, left - g - h);
            const long e = std::max(rows.d[c] - h, rows.h[c] - g - h);
            const long v = std::max({diag + score[static_cast<std::size_t>(code)][static_cast<std::size_t>(columnCodes[c - 1])], f, e});
            diag = rows.h[c];
            rows.h[c] = v;
            rows.d[c] = e;
            left = v;
        }
    }
    rows.d[0] = rows.h[0];
    return rows;
}

const pairdp16::Kernels* KernelsOfWidth(int lanes) {
    return lanes == 32 ? pairdp16::Avx512Kernels() : lanes == 16 ? pairdp16::Avx2Kernels() : pairdp16::Sse2Kernels();
}

// The kernel's half pass over the stretch rowFrom..rowFrom+rows-1 of rowCodes (read backwards when
// reversed, as the reverse half reads them) against the columns columnFrom.. of columnCodes.
template <class S>
std::optional<HalfRows> KernelHalf(const pairdp16::Kernels& k, const std::vector<std::vector<int>>& score,
                                   const std::vector<int>& rowCodes, int rowFrom, int rows, bool reversed,
                                   const std::vector<int>& columnCodes, int columnFrom, int columns, int start, int g,
                                   int h, int bias, const std::vector<int>& keep = {},
                                   std::vector<HalfRows>* kept = nullptr) {
    constexpr int kCodes = 25;
    const long stride = static_cast<long>(columnCodes.size()) + 1 + pairdp16::kPad;
    std::vector<S> profile(static_cast<std::size_t>(kCodes * stride), 0);
    int largest = 0;
    for (int a = 0; a < kCodes; ++a)
        for (std::size_t c = 0; c < columnCodes.size(); ++c) {
            const int w = score[static_cast<std::size_t>(a)][static_cast<std::size_t>(columnCodes[c])];
            profile[static_cast<std::size_t>(a * stride + static_cast<long>(c) + 1)] = static_cast<S>(w);
            largest = std::max(largest, std::abs(w));
        }
    // Position 0 is no residue, as in the encoded rows.
    std::vector<unsigned char> codes(1, 0);
    codes.insert(codes.end(), rowCodes.begin(), rowCodes.end());
    std::vector<S> work[3];
    for (auto& w : work)
        w.assign(static_cast<std::size_t>(columns) + 1 + pairdp16::kPad, S{0});
    pairdp16::PassOf<S> pass;
    pass.profile = profile.data();
    pass.stride = stride;
    pass.columnOffset = columnFrom;
    // Row r of the pass reads codes[r x codeStep]: position rowFrom first, or the stretch's last first.
    pass.codes = reversed ? codes.data() + rowFrom + rows : codes.data() + rowFrom - 1;
    pass.codeStep = reversed ? -1 : 1;
    pass.profileRows = kCodes;
    pass.rows = rows;
    pass.columns = columns;
    pass.gapOpen = g;
    pass.gapExtend = h;
    pass.largestScore = largest;
    pass.h0 = work[0].data();
    pass.h1 = work[1].data();
    pass.d = work[2].data();
    // Rows the kernel keeps on the way, each in its own buffer.
    std::vector<std::vector<S>> keptRows(2 * keep.size(), std::vector<S>(work[0].size(), S{0}));
    std::vector<S*> keptH, keptD;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        keptH.push_back(keptRows[2 * i].data());
        keptD.push_back(keptRows[2 * i + 1].data());
    }
    pass.keepRows = keep.data();
    pass.keepCount = static_cast<int>(keep.size());
    pass.keepH = keptH.data();
    pass.keepD = keptD.data();
    const S* out = nullptr;
    bool fits = false;
    if constexpr (sizeof(S) == 2)
        fits = k.half(pass, start, bias, &out);
    else
        fits = k.half32(pass, start, bias, &out);
    if (!fits)
        return std::nullopt;
    HalfRows rowsOut;
    for (int c = 0; c <= columns; ++c) {
        rowsOut.h.push_back(static_cast<long>(out[c]) - bias);
        rowsOut.d.push_back(static_cast<long>(pass.d[c]) - bias);
    }
    for (std::size_t i = 0; kept != nullptr && i < keep.size(); ++i) {
        HalfRows row;
        for (int c = 0; c <= columns; ++c) {
            row.h.push_back(static_cast<long>(keptH[i][c]) - bias);
            row.d.push_back(static_cast<long>(keptD[i][c]) - bias);
        }
        kept->push_back(row);
    }
    return rowsOut;
}

struct HalfCase {
    const char* name;
    int g, h; // the plain scan holds where a vector's extensions stay within g + h; the others scan with decay
    bool fewScores;   // a matrix of 10 for a match and 0 else: equal values everywhere
    int alphabet;     // residues drawn from this many codes (1: one residue throughout)
    bool identical;   // the column sequence a copy of the row sequence
};

class PairwiseHalfTest : public ::testing::TestWithParam<HalfCase> {};

// Random stretches of random and tie-rich sequences, both reading directions, 16-bit lanes with a bias
// and the 32-bit lanes: every H and D value of the kernel's last row is the recurrence's.
TEST_P(PairwiseHalfTest, KernelRowsEqualTheRecurrence) {
    const HalfCase& hc = GetParam();
    std::mt19937 random(4711u + static_cast<unsigned>(hc.g * 31 + hc.h + hc.alphabet));
    std::vector<std::vector<int>> score(25, std::vector<int>(25, 0));
    for (int a = 0; a < 25; ++a)
        for (int b = 0; b < 25; ++b)
            score[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                hc.fewScores ? (a == b ? 10 : 0) : (a == b ? 40 + static_cast<int>(random() % 60) : static_cast<int>(random() % 70) - 45);
    const auto sequence = [&](int length) {
        std::vector<int> codes(static_cast<std::size_t>(length));
        for (int& c : codes)
            c = static_cast<int>(random() % static_cast<unsigned>(hc.alphabet));
        return codes;
    };
    int compared = 0;
    for (int lanes : PairAligner::AvailableSimdLanes()) {
        const pairdp16::Kernels* k = KernelsOfWidth(lanes);
        ASSERT_NE(k, nullptr) << lanes;
        for (int trial = 0; trial < 60; ++trial) {
            const std::vector<int> rowCodes = sequence(1 + static_cast<int>(random() % 90));
            std::vector<int> columnCodes = hc.identical ? rowCodes : sequence(1 + static_cast<int>(random() % 140));
            if (hc.identical && random() % 2)
                columnCodes.insert(columnCodes.begin() + static_cast<long>(random() % columnCodes.size()), 3, 0);
            const int n = static_cast<int>(rowCodes.size()), m = static_cast<int>(columnCodes.size());
            const int rowFrom = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
            const int rows = 1 + static_cast<int>(random() % static_cast<unsigned>(n - rowFrom + 1));
            const int columnFrom = static_cast<int>(random() % static_cast<unsigned>(m));
            const int columns = 1 + static_cast<int>(random() % static_cast<unsigned>(m - columnFrom));
            const bool reversed = random() % 2;
            const int start = -static_cast<int>(random() % 3 == 0 ? 0 : random() % 3 == 0 ? hc.g : random() % 200);
            std::vector<int> stretchRows;
            for (int r = 1; r <= rows; ++r)
                stretchRows.push_back(rowCodes[static_cast<std::size_t>(reversed ? rowFrom + rows - r - 1 : rowFrom + r - 2)]);
            const std::vector<int> stretchColumns(columnCodes.begin() + columnFrom, columnCodes.begin() + columnFrom + columns);
            const HalfRows expected = ReferenceHalf(score, stretchRows, stretchColumns, start, hc.g, hc.h);
            const std::string where = std::string(hc.name) + ", " + std::to_string(lanes) + " lanes, trial " +
                                      std::to_string(trial) + ": rows " + std::to_string(rowFrom) + "+" +
                                      std::to_string(rows) + (reversed ? " backwards" : "") + ", columns " +
                                      std::to_string(columnFrom) + "+" + std::to_string(columns);
            // A few rows kept on the way (the first, the last, any between), each the recurrence's own
            // last row over that many rows: the divide and conquer reads them as the halves of its parts.
            std::vector<int> keep;
            for (int r = 1; r <= rows; ++r)
                if (r == 1 || r == rows || random() % 4 == 0)
                    keep.push_back(r);
            std::vector<HalfRows> keptExpected;
            for (int r : keep)
                keptExpected.push_back(ReferenceHalf(score,
                                                     std::vector<int>(stretchRows.begin(), stretchRows.begin() + r),
                                                     stretchColumns, start, hc.g, hc.h));
            std::vector<HalfRows> keptNarrow, keptWide;
            const auto narrow =
                KernelHalf<std::int16_t>(*k, score, rowCodes, rowFrom, rows, reversed, columnCodes, columnFrom, columns,
                                         start, hc.g, hc.h, 9000, keep, &keptNarrow);
            ASSERT_TRUE(narrow.has_value()) << where;
            EXPECT_EQ(*narrow, expected) << where << " in 16 bits";
            EXPECT_EQ(keptNarrow, keptExpected) << where << ", rows kept in 16 bits";
            const auto wide = KernelHalf<std::int32_t>(*k, score, rowCodes, rowFrom, rows, reversed, columnCodes,
                                                       columnFrom, columns, start, hc.g, hc.h, 0, keep, &keptWide);
            ASSERT_TRUE(wide.has_value()) << where;
            EXPECT_EQ(*wide, expected) << where << " in 32 bits";
            EXPECT_EQ(keptWide, keptExpected) << where << ", rows kept in 32 bits";
            compared += 2;
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Stretches, PairwiseHalfTest,
                         ::testing::Values(HalfCase{"gonnet_like", 2395, 1, false, 20, false},
                                           HalfCase{"blosum_like", 3300, 10, false, 20, false},
                                           HalfCase{"cheap_open", 3, 1, false, 20, false},
                                           HalfCase{"extension_only", 0, 30, false, 20, false},
                                           HalfCase{"identical", 40, 2, true, 20, true},
                                           HalfCase{"one_residue", 25, 1, true, 1, true},
                                           HalfCase{"two_residues", 12, 3, true, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
