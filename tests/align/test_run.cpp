// The run driver: failures end cleanly with a reason, work storage is released, the options hold.
#include "AlignTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One failing run: the sequences handed to the engine, the protein and DNA matrix family names,
// and the exact status text the run must leave; name becomes the test's suffix.
struct FailureCase {
    const char* name;
    std::vector<std::string> sequences;
    std::string proteinMatrix;
    std::string dnaMatrix;
    std::u16string status;
};

class RunFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunFailureTest, FailsCleanlyWithAReason) {
    const FailureCase& c = GetParam();
    auto progress = std::make_shared<AlignProgress>();
    CAlignEngine engine;
    engine.AttachProgress(progress);
    FillEngine(engine, c.sequences, c.proteinMatrix, c.dnaMatrix);
    // Copied before the run, so the check below shows that Run leaves its input untouched while it
    // empties rows, names and distances.
    const auto input = engine.m_input;
    EXPECT_FALSE(engine.Run());
    EXPECT_TRUE(engine.m_output.empty());
    EXPECT_TRUE(engine.m_outputIndex.empty());
    EXPECT_EQ(progress->statusText.Get(), c.status);
    EXPECT_TRUE(engine.m_rows.empty());
    EXPECT_TRUE(engine.m_names.empty());
    EXPECT_TRUE(engine.m_distances.empty());
    EXPECT_EQ(engine.m_input, input);
    // The counter may stop partway on failure, but never past 100.
    EXPECT_LE(progress->counter.load(), 100);
}

// The last lambda names each instantiated test after its case. "UnknownDnaFamily" shows the DNA
// name is matched with its case, since "iub" passes in the other cases. "NoProteinFamily" shows an
// empty name is reported like any unknown one.
INSTANTIATE_TEST_SUITE_P(
    Run, RunFailureTest,
    ::testing::Values(
        FailureCase{"NoInput", {}, "gonnet", "iub", u"No sequences in file!  Bad format?"},
        FailureCase{"AllEmpty", {"", "", ""}, "gonnet", "iub", u"No residues to align: every sequence is empty"},
        FailureCase{"OneEmpty", {""}, "gonnet", "iub", u"No residues to align: every sequence is empty"},
        FailureCase{"EmptyProtein",
                    {"MKVLAAG", "", "MKVLSAG"},
                    "gonnet",
                    "iub",
                    u"Cannot align an empty protein sequence (sequence 2)"},
        // An empty first text makes the run a protein run.
        FailureCase{"EmptyFirstMakesProtein",
                    {"", "ACGTACGT"},
                    "gonnet",
                    "iub",
                    u"Cannot align an empty protein sequence (sequence 1)"},
        FailureCase{"UnknownProteinFamily",
                    {"MKVLAAG", "MKVLSAG"},
                    "blosum62x",
                    "iub",
                    u"Unknown protein matrix \"blosum62x\""},
        FailureCase{"NoProteinFamily", {"MKVLAAG", "MKVLSAG"}, "", "iub", u"Unknown protein matrix \"\""},
        FailureCase{"UnknownDnaFamily", {"ACGTACGT", "ACGTACGA"}, "gonnet", "IUB", u"Unknown DNA matrix \"IUB\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A DNA pair and then a protein pair. Both kinds' gap fields get the same values, so whichever
// kind the run picks, the engine's chosen gap open and extend must be 10 and 0.1.
TEST(Run, UserGapValuesHoldForEitherKind) {
    for (const std::vector<std::string>& sequences :
         {std::vector<std::string>{"ACGTACGTAA", "ACGTACGTTA"}, std::vector<std::string>{"MKVLAAG", "MKVLSAG"}}) {
        CAlignEngine engine;
        FillEngine(engine, sequences);
        engine.m_dnaGapOpen = engine.m_proteinGapOpen = 10.0f;
        engine.m_dnaGapExtend = engine.m_proteinGapExtend = 0.1f;
        // Whether Run succeeds is not checked here; only the gap values it settles on are.
        engine.Run();
        EXPECT_EQ(engine.m_gapOpen, 10.0f);
        EXPECT_EQ(engine.m_gapExtend, 0.1f);
    }
}

// The engine shares ownership of the progress object, so it survives the caller's reset and
// expires only when the engine is destroyed at the block's end.
TEST(Run, ProgressObjectOutlivesTheEngine) {
    auto progress = std::make_shared<AlignProgress>();
    std::weak_ptr<AlignProgress> watch = progress;
    {
        auto engine = std::make_unique<CAlignEngine>();
        engine->AttachProgress(progress);
        progress.reset(); // the command lets go first; the engine's references keep the object
        EXPECT_FALSE(watch.expired());
        FillEngine(*engine, {"MKVLAAG", "MKVLSAG"});
        engine->Run();
        // lock() is not null here because the engine still holds the object, as checked above.
        EXPECT_FALSE(watch.lock()->statusText.Get().empty());
    }
    EXPECT_TRUE(watch.expired());
}

// Set keeps the first 255 characters, so 300 'x' become 255.
TEST(Run, StatusTextKeepsAtMost255Characters) {
    AlignStatusText text;
    text.Set(std::string(300, 'x'));
    EXPECT_EQ(text.Get(), std::u16string(255, u'x'));
    text.Set("\xe9t\xe9"); // 8-bit letters widen one to one
    EXPECT_EQ(text.Get(), u"\u00e9t\u00e9");
}

} // namespace
