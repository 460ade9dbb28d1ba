// The aligner where the system refuses helper threads (a process limit, a full address space): the run ends
// with the rows one thread gives, byte for byte, on 2 and 8 threads, with every helper refused and with a few
// made first, in every parallel form (pairs side by side, the halves of one pair, forked profile steps).
#include "AlignTestSupport.h"
#include "engine/HelperRefusal.h"
#include "engine/ThreadCost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testtools::HelperRefusal;
using testtools::RefusalCase;

struct Alignment {
    std::vector<std::string> rows;
    std::vector<int> index;
};

Alignment Align(const std::vector<std::string>& sequences) {
    CAlignEngine engine;
    FillEngine(engine, sequences, "blosum");
    EXPECT_TRUE(engine.Run());
    return {engine.m_output, engine.m_outputIndex};
}

class AlignHelperRefusedTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(AlignHelperRefusedTest, TheRunGivesTheSerialRows) {
    const RefusalCase& c = GetParam();
    const std::vector<std::vector<std::string>> families = {Globins(2), Globins(20), JoinedGlobins(4)};
    std::vector<Alignment> serial;
    {
        const testtools::ThreadSetting one(1);
        for (const auto& family : families)
            serial.push_back(Align(family));
    }
    const testtools::ThreadSetting threads(c.threads);
    HelperRefusal refusal(c.refusal, c.allowed);
    std::vector<Alignment> refused;
    testtools::OnNewThread([&] {
        for (const auto& family : families)
            refused.push_back(Align(family));
    });
    EXPECT_EQ(refusal.Started(), c.allowed);
    EXPECT_GT(refusal.Refused(), 0);
    ASSERT_EQ(refused.size(), serial.size());
    for (std::size_t f = 0; f < families.size(); ++f) {
        ASSERT_EQ(serial[f].rows.size(), families[f].size() + 1);
        EXPECT_EQ(refused[f].rows, serial[f].rows) << families[f].size() << " sequences";
        EXPECT_EQ(refused[f].index, serial[f].index) << families[f].size() << " sequences";
    }
}

INSTANTIATE_TEST_SUITE_P(Refused, AlignHelperRefusedTest, testing::ValuesIn(testtools::kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
