// The progressive steps side by side: steps of disjoint groups run at once on the thread team, and the rows
// are those of the steps run one after another in the guide tree's order, at every thread count.
#include "AlignTestSupport.h"
#include "engine/ThreadCost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Stages {
    std::vector<std::string> rows;
    std::vector<int> lengths;
    std::vector<std::string> output;
    std::vector<int> index;
};

// The engine up to its guide tree, as Align runs it.
void PrepareSteps(CAlignEngine& engine, const std::vector<std::string>& sequences) {
    FillEngine(engine, sequences, "blosum");
    ASSERT_EQ(RunPairwiseStage(engine), 1);
    engine.MakeGuideTree(engine.m_sequenceCount);
}

// Every step in the tree's order, one after another on the engine's own work: the rows before any schedule.
// Every sequence of the family is close enough to another to join at its first step, so no step leaves
// anyone out and none is added late.
Stages StepOrderRows(const std::vector<std::string>& sequences, int& pairSteps) {
    const testtools::ThreadSetting one(1);
    CAlignEngine engine;
    PrepareSteps(engine, sequences);
    const int n = engine.m_sequenceCount;
    EXPECT_TRUE(engine.ReadTree(n));
    engine.CalcSequenceWeights(n, engine.m_sequenceWeights);
    engine.CalcSimilarities(n);
    for (int s = 1; s <= n; ++s) {
        double best = 0.0;
        for (int t = 1; t <= n; ++t)
            if (t != s)
                best = std::max(best, engine.m_distances[s][t]);
        EXPECT_GT(static_cast<int>(best), engine.m_divergenceCutoff) << "sequence " << s;
    }
    const auto entries = static_cast<std::size_t>(n) + 1;
    engine.m_alignmentSets.assign(entries, std::vector<int>(entries, 0));
    engine.CreateAlignmentSets(n);
    const std::vector<int> joined(entries, 1);
    pairSteps = 0;
    for (int k = 1; k <= engine.m_alignmentSetCount; ++k) {
        const auto& set = engine.m_alignmentSets[k];
        pairSteps += std::count_if(set.begin() + 1, set.end(), [](int g) { return g != 0; }) == 2 ? 1 : 0;
        EXPECT_GE(engine.AlignProfiles(set, joined), 0) << "step " << k;
    }
    return {engine.m_rows, engine.m_lengths, {}, {}};
}

Stages ProgressiveRows(const std::vector<std::string>& sequences, int threads) {
    const testtools::ThreadSetting setting(threads);
    CAlignEngine engine;
    PrepareSteps(engine, sequences);
    const int n = engine.m_sequenceCount;
    EXPECT_EQ(engine.ProgressiveAlign(), n);
    Stages stages{engine.m_rows, engine.m_lengths, {}, {}};
    engine.CreateAlignmentOutput(n);
    stages.output = engine.m_output;
    stages.index = engine.m_outputIndex;
    return stages;
}

TEST(ProgressiveThreads, StepsSideBySideGiveTheRowsOfTheStepOrder) {
    const std::vector<std::string> sequences = EvolvedFamily(80, 120, 20261217u);
    int pairSteps = 0;
    const Stages stepOrder = StepOrderRows(sequences, pairSteps);
    // Steps of two single sequences have nothing before them: enough to fill a team of 8 side by side.
    ASSERT_GE(pairSteps, 16);
    Stages first;
    for (int threads : {1, 2, 3, 8}) {
        const Stages run = ProgressiveRows(sequences, threads);
        EXPECT_EQ(run.rows, stepOrder.rows) << threads << " threads";
        EXPECT_EQ(run.lengths, stepOrder.lengths) << threads << " threads";
        if (threads == 1) {
            first = run;
            ASSERT_EQ(first.output.size(), sequences.size() + 1);
        } else {
            EXPECT_EQ(run.output, first.output) << threads << " threads"; // with the conservation line
            EXPECT_EQ(run.index, first.index) << threads << " threads";
        }
    }
}

// A step whose matrix cannot be made ends the stage with -1, also when it runs beside others.
TEST(ProgressiveThreads, AFailedStepEndsTheStage) {
    const std::vector<std::string> sequences = EvolvedFamily(24, 60, 7u);
    for (int threads : {1, 8}) {
        const testtools::ThreadSetting setting(threads);
        CAlignEngine engine;
        PrepareSteps(engine, sequences);
        engine.m_proteinMatrix = "none";
        EXPECT_EQ(engine.ProgressiveAlign(), -1) << threads << " threads";
    }
}

} // namespace
