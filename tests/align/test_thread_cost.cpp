// The aligner on many threads: the same rows at every thread count, and about the processor time of one
// thread, because threads that wait sleep instead of spinning (the progressive stage hands out many short
// pieces, and an OpenMP runtime spins every idle thread for milliseconds after each).
#include "AlignTestSupport.h"
#include "engine/ThreadCost.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

struct Alignment {
    std::vector<std::string> rows;
    std::vector<int> index;
};

Alignment Align(const std::vector<std::string>& sequences, const std::string& matrix) {
    CAlignEngine engine;
    FillEngine(engine, sequences, matrix);
    engine.m_dnaGapOpen = engine.m_proteinGapOpen = 10.0f;
    engine.m_dnaGapExtend = engine.m_proteinGapExtend = 0.1f;
    EXPECT_TRUE(engine.Run());
    return {engine.m_output, engine.m_outputIndex};
}

// Both stages in every form: many pairs side by side, and one pair (two sequences) whose halves go side by
// side; long profile steps whose pieces and score blocks are forked.
TEST(AlignThreads, RowsAreTheSameAtEveryThreadCount) {
    for (std::size_t count : {2u, 45u, 0u}) {
        const std::vector<std::string> sequences = count > 0 ? Globins(count) : JoinedGlobins(6);
        Alignment serial;
        {
            const testtools::ThreadSetting one(1);
            serial = Align(sequences, "blosum");
        }
        ASSERT_EQ(serial.rows.size(), sequences.size() + 1);
        for (int threads : {2, 3, 8}) {
            const testtools::ThreadSetting setting(threads);
            const Alignment parallel = Align(sequences, "blosum");
            EXPECT_EQ(parallel.rows, serial.rows) << sequences.size() << " sequences on " << threads << " threads";
            EXPECT_EQ(parallel.index, serial.index) << sequences.size() << " sequences on " << threads << " threads";
        }
    }
}

TEST(AlignThreads, EightThreadsCostLittleMoreProcessorTimeThanOne) {
    const std::vector<std::string> sequences = Globins(45);
    const auto work = [&] { Align(sequences, "gonnet"); };
    testtools::CpuSecondsOn(8, work, 1); // the threads made
    const double one = testtools::CpuSecondsOn(1, work, 3);
    const double eight = testtools::CpuSecondsOn(8, work, 3);
    std::cout << "45 globins: processor time on one thread " << one << " s, on eight " << eight << " s\n";
    // Small steps wake helpers more often for their work than a large family's; spinning costs several times.
    EXPECT_LT(eight, 2.0 * one);
}

} // namespace
