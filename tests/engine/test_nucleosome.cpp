// Nucleosome positioning scores. Expected scores come from a double-precision Python evaluation of the step
// classes, sectors and frequencies (tests/data/nucleosome/nucleosome_reference.py; its results are kept below
// as constants), or from a literal serial loop written here with an ordered map of step texts, the sectors
// recomputed from the helix geometry and the published frequency table typed in again: the loop reads none of
// the scorer's tables.
#include "NucleosomePositioning.h"
#include "ParallelTeam.h"
#include "RandomText.h"
#include "ToolSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string kReferenceScript = std::string(TARVELLE_TEST_DATA) + "/nucleosome/nucleosome_reference.py";

// The sector of each step position, recomputed by Python (float32 arithmetic, which gives the same table as
// double here) from: k steps from the middle, angle = trunc(k * 35.294117 + 17.647058) mod 360, turned by 145
// degrees over steps 52..71, sector (angle - 15) / 30 truncated.
constexpr std::int16_t kSectors[kNucleosomeSteps] = {
    0,  10, 9, 8, 7, 5, 4, 3, 2, 1,  0, 10, 9, 8, 7, 6, 5, 3, 2, 1,  0, 11, 9, 8, 7, 6,  5, 4, 2, 1,  0,
    11, 10, 9, 7, 6, 5, 4, 3, 1, 0,  0, 10, 9, 8, 6, 5, 4, 3, 2, 1,  0, 3,  2, 1, 0, 10, 9, 8, 7, 6,  4,
    3,  2,  1, 0, 0, 1, 2, 3, 4, 5,  0, 1,  2, 3, 4, 5, 6, 8, 9, 10, 0, 0,  1, 3, 4, 5,  6, 7, 9, 10, 11,
    0,  1,  2, 4, 5, 6, 7, 8, 9, 11, 0, 1,  2, 3, 5, 6, 7, 8, 9, 10, 0, 1,  2, 3, 4, 5,  7, 8, 9, 10, 0};

int SectorFromGeometry(int i) {
    const int k = i < 62 ? 61 - i : i - 62;
    const float x = static_cast<float>(k) * 35.294117f + 17.647058f;
    int a = static_cast<int>(x) % 360;
    if (i >= 52 && i <= 61)
        a = (a + 145) % 360;
    else if (i >= 62 && i <= 71)
        a = std::abs(a - 145) % 360;
    return (a - 15) / 30;
}

const std::map<std::string, int>& StepClasses() {
    static const std::map<std::string, int> classes = {
        {"CG", 0}, {"TG", 1}, {"CA", 1},  {"TA", 2},  {"GG", 3},   {"CC", 3},   {"AG", 4},
        {"CT", 4}, {"GA", 5}, {"TC", 5},  {"AA", 6},  {"TT", 6},   {"AT", 7},   {"GT", 8},
        {"AC", 8}, {"GC", 9}, {"TGC", 9}, {"CGC", 9}, {"AGC", 10}, {"GGC", 11},
    };
    return classes;
}

// The published frequency of each step class (row) at each sector (column), as printed.
constexpr float kFrequencies[12][12] = {
    {1.48f, 1.21f, 0.96f, 1.03f, 1.05f, 0.68f, 0.65f, 0.68f, 1.05f, 1.03f, 0.96f, 1.21f},
    {1.23f, 1.06f, 0.95f, 1.07f, 1.02f, 0.84f, 0.88f, 0.84f, 1.02f, 1.07f, 0.95f, 1.06f},
    {0.84f, 0.89f, 0.83f, 0.96f, 1.14f, 1.23f, 1.05f, 1.23f, 1.14f, 0.96f, 0.83f, 0.89f},
    {1.32f, 1.16f, 0.98f, 1.05f, 0.91f, 0.83f, 0.84f, 0.83f, 0.91f, 1.05f, 0.98f, 1.16f},
    {1.04f, 1.07f, 1.15f, 0.94f, 0.92f, 0.96f, 0.88f, 0.96f, 0.92f, 0.94f, 1.15f, 1.07f},
    {1.04f, 1.02f, 1.01f, 0.98f, 0.99f, 1.02f, 0.91f, 1.02f, 0.99f, 0.98f, 1.01f, 1.02f},
    {0.66f, 0.69f, 0.86f, 1.03f, 1.15f, 1.29f, 1.30f, 1.29f, 1.15f, 1.03f, 0.86f, 0.69f},
    {0.95f, 0.93f, 0.92f, 0.96f, 0.97f, 1.09f, 1.34f, 1.09f, 0.97f, 0.96f, 0.92f, 0.93f},
    {0.91f, 1.10f, 1.14f, 0.96f, 0.96f, 0.90f, 0.98f, 0.90f, 0.96f, 0.96f, 1.14f, 1.10f},
    {1.07f, 1.07f, 1.22f, 0.75f, 0.96f, 1.08f, 0.76f, 1.08f, 0.96f, 0.75f, 1.22f, 1.07f},
    {0.96f, 1.33f, 1.16f, 1.02f, 0.81f, 0.82f, 0.77f, 0.82f, 0.81f, 1.02f, 1.16f, 1.33f},
    {1.28f, 1.48f, 1.28f, 1.07f, 0.66f, 0.50f, 0.73f, 0.50f, 0.66f, 1.07f, 1.28f, 1.48f},
};

// Window scores the Python reference gives ("cases"), to six decimals.
constexpr double kPolyA = -3.467100;           // any window of A only
constexpr double kTgcAtTen = -2.660882;        // A, with TGC at letters 10..12
constexpr double kAgcAtTen = -2.979180;        // A, with AGC at letters 10..12
constexpr double kGcOpeningWindow = -3.108155; // "GC" then 123 A

// The published loop, one window at a time, case folded, unclassed steps adding nothing.
std::vector<float> ReferenceScores(const std::string& s) {
    std::string upper = s;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::vector<float> out;
    for (std::size_t b = 0; b + kNucleosomeWindow <= upper.size(); ++b) {
        float sum = 0.0f;
        for (int i = 0; i < kNucleosomeSteps; ++i) {
            std::string step = upper.substr(b + i, 2);
            if (step == "GC" && i > 0)
                step = upper.substr(b + i - 1, 3);
            const auto found = StepClasses().find(step);
            if (found == StepClasses().end())
                continue;
            const float logFrequency = std::log(kFrequencies[found->second][SectorFromGeometry(i)]);
            const float term = 0.616f * logFrequency;
            sum = sum + term;
        }
        out.push_back(sum);
    }
    return out;
}

struct ScoreRun {
    std::vector<float> scores;
    bool ok = false;
    int progress = -1;
};

ScoreRun Score(const std::string& text, int start = 0) {
    ScoreRun run;
    std::atomic<int> progress{0};
    FloatValues scores;
    NucleosomePositioning job(text, &scores, &progress, start);
    run.ok = job.Compute();
    run.scores.assign(scores.begin(), scores.end());
    run.progress = progress.load();
    return run;
}

using testtools::RandomTextUniform;

TEST(NucleosomeTables, PhaseTableFollowsTheHelixGeometry) {
    std::atomic<int> progress{0};
    FloatValues scores;
    NucleosomePositioning job("A", &scores, &progress, 0); // the first constructor fills the table
    for (int i = 0; i < kNucleosomeSteps; ++i) {
        EXPECT_EQ(SectorFromGeometry(i), kSectors[i]) << "step " << i;
        EXPECT_EQ(NucleosomePhaseTable[static_cast<std::size_t>(i)], kSectors[i]) << "step " << i;
    }
    // The two steps beside the dyad letter are both at distance 0, turned by 145 degrees: 162 and 128 degrees.
    EXPECT_EQ(NucleosomePhaseTable[61], 4);
    EXPECT_EQ(NucleosomePhaseTable[62], 3);
}

TEST(NucleosomeTables, StepClassesAreOrderedAndExact) {
    EXPECT_TRUE(std::is_sorted(NucleosomeStepClass.begin(), NucleosomeStepClass.end(),
                               [](const auto& a, const auto& b) { return a.step < b.step; }));
    for (const auto& [step, c] : StepClasses())
        EXPECT_EQ(NucleosomeStepClassOf(step), c) << step;
    EXPECT_EQ(NucleosomeStepClassOf("gc"), -1);
    EXPECT_EQ(NucleosomeStepClassOf("GCA"), -1);
    EXPECT_EQ(NucleosomeStepClassOf("NA"), -1);
    EXPECT_EQ(NucleosomeStepClassOf(""), -1);
}

TEST(NucleosomeTables, FrequencyTableIsThePublishedOne) {
    for (int c = 0; c < 12; ++c)
        for (int s = 0; s < 12; ++s)
            EXPECT_EQ(NucleosomeStepFrequencies[c][s], kFrequencies[c][s]) << "class " << c << ", sector " << s;
}

TEST(NucleosomeTables, FrequencyRowsAreSymmetricAboutTheMinorGroove) {
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(NucleosomeStepFrequencies[c][12], NucleosomeStepFrequencies[c][0]) << c;
        for (int s = 1; s < 6; ++s)
            EXPECT_EQ(NucleosomeStepFrequencies[c][s], NucleosomeStepFrequencies[c][12 - s]) << c << ", " << s;
    }
}

struct CountCase {
    const char* name;
    std::size_t length;
    std::size_t scores;
};

class NucleosomeScoreCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(NucleosomeScoreCountTest, OneScorePerWindowAndProgressEndsAtHundred) {
    const CountCase& c = GetParam();
    const ScoreRun run = Score(RandomTextUniform(c.length, 5, "GATC"));
    EXPECT_EQ(run.ok, c.scores > 0);
    EXPECT_EQ(run.scores.size(), c.scores);
    EXPECT_EQ(NucleosomeScoreCount(c.length), c.scores);
    // The progress dialog waits for 100: it comes even when nothing could be scored.
    EXPECT_EQ(run.progress, 100);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NucleosomeScoreCountTest,
                         ::testing::Values(CountCase{"Exactly125", 125, 1}, CountCase{"Letters126", 126, 2},
                                           CountCase{"Letters200", 200, 76}, CountCase{"TooShort124", 124, 0},
                                           CountCase{"Empty", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NucleosomeScores, PlotPositionsAreTheDyads) {
    // 126 letters from the document start: dyads at 63 and 64; a selection of 125 from index 10: at 73.
    EXPECT_EQ(NucleosomeFirstDyad(0), 63);
    EXPECT_EQ(NucleosomeFirstDyad(10), 73);
    FloatValues scores;
    std::atomic<int> progress{0};
    const NucleosomePositioning job(RandomTextUniform(125, 1, "GATC"), &scores, &progress, 10);
    EXPECT_EQ(job.start, 10);
    EXPECT_EQ(job.length, 125u);
}

TEST(NucleosomeScores, PolyAWindowsAllScoreTheSame) {
    // Python, double precision: sum over the 124 steps of 0.616 * ln(class-6 frequency at the step's sector).
    const ScoreRun run = Score(std::string(300, 'A'));
    ASSERT_EQ(run.scores.size(), 176u);
    EXPECT_NEAR(run.scores[0], kPolyA, 1e-4);
    for (float s : run.scores)
        EXPECT_EQ(s, run.scores[0]);
}

TEST(NucleosomeScores, GcStepsAreKeyedWithTheLetterBefore) {
    // Python, double precision. TGC at letters 10..12: step 9 AT, step 10 TG (class 1), step 11 TGC (class 9),
    // step 12 CA; every other step AA.
    std::string tgc(125, 'A');
    tgc.replace(10, 3, "TGC");
    EXPECT_NEAR(Score(tgc).scores.at(0), kTgcAtTen, 1e-4);
    // AGC in the same place takes class 10 for step 11, so the letter before GC matters.
    std::string agc(125, 'A');
    agc.replace(10, 3, "AGC");
    EXPECT_NEAR(Score(agc).scores.at(0), kAgcAtTen, 1e-4);
    // A GC that opens a window is the two-letter step (class 9), whatever letter lies before the window;
    // the window before it sees AGC as its step 1.
    const ScoreRun run = Score("A" + std::string("GC") + std::string(123, 'A'));
    ASSERT_EQ(run.scores.size(), 2u);
    EXPECT_NEAR(run.scores[0], kAgcAtTen, 1e-4);
    EXPECT_NEAR(run.scores[1], kGcOpeningWindow, 1e-4);
}

TEST(NucleosomeScores, LowerCaseScoresAsUpperCaseAndOtherLettersAddNothing) {
    const std::string upper = RandomTextUniform(600, 11, "GATC");
    std::string lower = upper;
    for (char& c : lower)
        c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(Score(lower).scores, Score(upper).scores);
    // N, other bytes and a zero byte give unclassed steps, which the reference skips; so does "xGC".
    const std::string odd = RandomTextUniform(2000, 12, "GATCgatcN\x01\xff-");
    const ScoreRun run = Score(odd);
    EXPECT_EQ(run.scores, ReferenceScores(odd));
    // A window of nothing but unknown letters scores 0.
    EXPECT_EQ(Score(std::string(125, 'N')).scores, std::vector<float>{0.0f});
}

TEST(NucleosomeScores, EqualTheSerialLoopWhateverTheThreadCount) {
    // Several chunks per thread, and a length that is no multiple of the chunk or lane width.
    const std::string text = RandomTextUniform(250003, 2024, "GATCGATCgc");
    const std::vector<float> reference = ReferenceScores(text);
    const int defaultThreads = ParallelThreadCount();
    SetParallelThreads(1);
    const ScoreRun one = Score(text);
    SetParallelThreads(3);
    const ScoreRun three = Score(text);
    SetParallelThreads(defaultThreads);
    const ScoreRun all = Score(text);
    ASSERT_EQ(one.scores.size(), reference.size());
    // Byte-exact: any change in the order of the additions would show in the last bits.
    EXPECT_EQ(std::memcmp(one.scores.data(), reference.data(), reference.size() * sizeof(float)), 0);
    EXPECT_EQ(one.scores, three.scores);
    EXPECT_EQ(one.scores, all.scores);
}

TEST(NucleosomeScores, AWindowDoesNotDependOnItsNeighbours) {
    const std::string text = RandomTextUniform(1000, 99, "GATC");
    const std::vector<float> whole = Score(text).scores;
    for (std::size_t b : {0u, 1u, 437u, 875u}) {
        const ScoreRun alone = Score(text.substr(b, 125));
        ASSERT_EQ(alone.scores.size(), 1u);
        EXPECT_EQ(alone.scores[0], whole[b]) << b;
    }
}

TEST(NucleosomeScores, ProgressRisesAndReachesHundredAtTheEnd) {
    const std::string text = RandomTextUniform(400000, 8, "GATC");
    FloatValues scores;
    std::atomic<int> progress{0};
    NucleosomePositioning job(text, &scores, &progress, 0);
    std::atomic<bool> started{false};
    std::vector<int> seen;
    std::thread watcher([&] {
        while (!started.load())
            std::this_thread::yield();
        int last = -1;
        for (;;) {
            const int value = progress.load(std::memory_order_acquire);
            if (value != last)
                seen.push_back(last = value);
            if (value == 100)
                break;
            std::this_thread::yield();
        }
    });
    started = true;
    ASSERT_TRUE(job.Compute());
    watcher.join();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(progress.load(), 100);
    EXPECT_EQ(scores.size(), text.size() - 124);
}

TEST(NucleosomeScores, ProgressHoldsBeyondTwentyOneMegabases) {
    // Past 21,474,836 windows a window index times 100 no longer fits 32 bits.
    const std::string unit = RandomTextUniform(1000, 21, "GATC");
    std::string text;
    text.reserve(21600000);
    while (text.size() < 21600000)
        text += unit;
    FloatValues scores;
    std::atomic<int> progress{0};
    NucleosomePositioning job(text, &scores, &progress, 0);
    std::atomic<bool> outOfRange{false};
    std::thread watcher([&] {
        for (;;) {
            const int value = progress.load();
            if (value < 0 || value > 100)
                outOfRange = true;
            if (value == 100)
                break;
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE(job.Compute());
    watcher.join();
    EXPECT_FALSE(outOfRange.load());
    ASSERT_EQ(scores.size(), text.size() - 124);
    // The windows repeat with the unit, up to the last one.
    EXPECT_EQ(scores.back(), scores[scores.size() - 1 - 1000]);
    EXPECT_EQ(scores.back(), Score(text.substr(text.size() - 125)).scores.at(0));
}

TEST(NucleosomeScores, MissingOutputsAreSurvived) {
    std::atomic<int> progress{0};
    NucleosomePositioning noScores(RandomTextUniform(200, 3, "GATC"), nullptr, &progress, 0);
    EXPECT_FALSE(noScores.Compute());
    EXPECT_EQ(progress.load(), 100);
    FloatValues scores{1.0f};
    NucleosomePositioning noCounter(RandomTextUniform(200, 3, "GATC"), &scores, nullptr, 0);
    EXPECT_TRUE(noCounter.Compute());
    EXPECT_EQ(scores.size(), 76u);
    // A scorer whose length was shortened below a window gives nothing.
    noCounter.length = 100;
    EXPECT_FALSE(noCounter.Compute());
    EXPECT_TRUE(scores.empty());
}

// The script behind the constants above gives them still, and scores random windows as the scorer does.
TEST(NucleosomeReference, ThePythonReferenceGivesTheKeptConstantsAndTheScores) {
    TARVELLE_NEED_TOOL(::access("/usr/bin/python3", X_OK) == 0, "/usr/bin/python3 (Debian package python3)");
    const std::string python = "/usr/bin/python3 '" + kReferenceScript + "' ";
    std::istringstream sectors(testtools::RunTool(python + "sectors"));
    for (int i = 0; i < kNucleosomeSteps; ++i) {
        int sector = -1;
        sectors >> sector;
        EXPECT_EQ(sector, kSectors[i]) << "step " << i;
    }
    int extra = 0;
    EXPECT_FALSE(sectors >> extra) << "more than " << kNucleosomeSteps << " sectors";

    const std::map<std::string, double> kept = {{"poly_a", kPolyA},
                                                {"tgc_at_10", kTgcAtTen},
                                                {"agc_at_10", kAgcAtTen},
                                                {"agc_at_0", kAgcAtTen},
                                                {"gc_at_0", kGcOpeningWindow}};
    std::map<std::string, double> cases;
    std::istringstream lines(testtools::RunTool(python + "cases"));
    std::string name;
    for (double value; lines >> name >> value;)
        cases[name] = value;
    ASSERT_EQ(cases.size(), kept.size());
    for (const auto& [key, value] : kept)
        EXPECT_NEAR(cases[key], value, 5e-7) << key;

    // Random windows of both cases, with letters that have no class.
    const std::string text = RandomTextUniform(700, 31, "GATCgatcGCN");
    const std::vector<float> ours = Score(text).scores;
    std::istringstream scores(testtools::RunTool(python + "scores " + text));
    std::vector<double> reference;
    for (double value; scores >> value;)
        reference.push_back(value);
    ASSERT_EQ(reference.size(), ours.size());
    for (std::size_t b = 0; b < ours.size(); ++b)
        EXPECT_NEAR(ours[b], reference[b], 1e-4) << "window " << b;
}

} // namespace
