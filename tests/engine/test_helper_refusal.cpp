// The engine's parallel work where the system refuses helper threads (a process limit, a full address
// space): every user of the team gives, byte for byte, what one thread gives, on 2 and 8 threads, with every
// helper refused and with a few made first.
#include "CodonTable.h"
#include "HelperRefusal.h"
#include "NucleosomePositioning.h"
#include "OrfFinder.h"
#include "ParallelTeam.h"
#include "PropertyProfile.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "SiteHits.h"
#include "SiteScan.h"
#include "ThreadCost.h"
#include "Translation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using testtools::HelperRefusal;
using testtools::RefusalCase;

// Runs every parallel loop of the engine on one thread and then with helper threads refused, and
// requires results identical to the byte. TheInputs builds the shared texts and site lists once.
// Compute runs each loop into a Results, and the test compares every field. Only the thread
// setting in force when Compute is called differs between the two runs. kEveryClass is the class
// mask given to the restriction scan.
constexpr int kEveryClass = 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048;

// The inputs, each long enough for its loop to go parallel.
struct Inputs {
    std::string dna, protein, longDna, longProtein;
    SiteList enzymes, peptides;
    std::string code;

    // One seeded generator draws all four texts in order, so each text depends on the draws before
    // it. Each length lies just past a round or power-of-two size.
    Inputs() {
        std::mt19937 random(43);
        dna = testtools::RandomText(random, 400003, "GATCgatcN");
        protein = testtools::RandomText(random, 300007, "ACDEFGHIKLMNPQRSTVWYacdefXBZ");
        longDna = testtools::RandomText(random, (std::size_t{1} << 22) + 11, "ATGCATGAatgcN");
        // A profile whose values fill huge pages, which are made present in parallel.
        longProtein = testtools::RandomText(random, (std::size_t{1} << 20) + 301, "ACDEFGHIKLMNPQRSTVWY");
        enzymes.path = std::string(TARVELLE_DATA_DIR) + "/Enzymes/default.txt";
        enzymes.Load();
        // The protein sites are given directly instead of being read from a file.
        peptides.sites = {{"P1", "GAT", "1", "1", "0", false}, {"P2", "KLM", "1", "1", "0", false}};
        code = CodonTable(std::string(TARVELLE_DATA_DIR) + "/Codon/default.txt").code;
    }
};

// A function-local static builds the inputs on first use, and every test and thread then reads the
// same const object.
const Inputs& TheInputs() {
    static const Inputs inputs;
    return inputs;
}

// The raw float bytes make the comparison exact, so 0 and -0, or two different NaN patterns, count
// as different.
std::string Bytes(const FloatValues& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)};
}

// Everything the parallel loops of the engine compute, by what computed it.
struct Results {
    SiteHitSet map, factors, peptides;
    std::string nucleosome, hydrophobicity, hydrophilicity, antigenicity, longProfile;
    std::vector<OpenReadingFrame> linearFrames, circularFrames;
    std::vector<std::string> sixFrames, threeFrames;
};

Results Compute() {
    const Inputs& in = TheInputs();
    Results r;
    ScanRestrictionSites(in.dna, 'D', 'C', in.enzymes, r.map, kEveryClass);
    // The map is indexed by position before the comparisons, which check sitePositions.
    r.map.IndexSitesByPosition();
    ScanFactorSites(in.dna, 'D', 'L', in.enzymes, r.factors);
    ScanFactorSites(in.protein, 'P', 'L', in.peptides, r.peptides);

    FloatValues scores;
    std::atomic<int> progress{0};
    NucleosomePositioning job(in.dna, &scores, &progress, 0);
    EXPECT_TRUE(job.Compute());
    r.nucleosome = Bytes(scores);

    // One profile object is reused. Each Init call comes before its Compute, and values is
    // refilled each time.
    PropertyProfile profile;
    profile.sequence = in.protein;
    profile.window = 11;
    FloatValues values;
    profile.InitHydrophobicity();
    EXPECT_TRUE(profile.ComputeHydrophobicity(values));
    r.hydrophobicity = Bytes(values);
    profile.InitHydrophilicity();
    EXPECT_TRUE(profile.ComputeHydrophilicity(values));
    r.hydrophilicity = Bytes(values);
    profile.InitAntigenicity();
    EXPECT_TRUE(profile.ComputeAntigenicity(values));
    r.antigenicity = Bytes(values);
    // Switching to the long protein and recomputing hydrophobicity gives the huge-page case.
    profile.sequence = in.longProtein;
    profile.InitHydrophobicity();
    EXPECT_TRUE(profile.ComputeHydrophobicity(values));
    r.longProfile = Bytes(values);

    FindOpenReadingFrames(in.code, in.longDna, r.linearFrames, 'D', 'L');
    FindOpenReadingFrames(in.code, in.longDna, r.circularFrames, 'D', 'C');
    r.sixFrames = TranslateReadingFrames(in.longDna, 6, in.code, 'D');
    r.threeFrames = TranslateReadingFrames(in.longDna, 3, in.code, 'D');
    return r;
}

void ExpectSameHits(const SiteHitSet& a, const SiteHitSet& b, const char* what) {
    EXPECT_EQ(a.hits, b.hits) << what;
    EXPECT_EQ(a.siteOrder, b.siteOrder) << what;
    EXPECT_EQ(a.sitePositions, b.sitePositions) << what;
    EXPECT_EQ(a.siteHits, b.siteHits) << what;
    EXPECT_EQ(a.singleCut, b.singleCut) << what;
}

class EngineHelperRefusedTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(EngineHelperRefusedTest, EveryParallelLoopGivesTheSerialResult) {
    const RefusalCase& c = GetParam();
    ASSERT_FALSE(TheInputs().enzymes.sites.empty());
    Results serial;
    {
        // The scope ends the one-thread setting before the refused run begins.
        const testtools::ThreadSetting one(1);
        serial = Compute();
    }
    // Empty results would compare equal, so the serial run must first be shown to find something.
    ASSERT_FALSE(serial.map.sitePositions.empty());
    ASSERT_FALSE(serial.linearFrames.empty());

    const testtools::ThreadSetting threads(c.threads);
    HelperRefusal refusal(c.refusal, c.allowed);
    Results refused;
    // Compute runs on a fresh thread. Exactly c.allowed helpers must have started and at least one
    // must have been refused, which shows that the fallback path ran.
    testtools::OnNewThread([&] { refused = Compute(); });
    EXPECT_EQ(refusal.Started(), c.allowed);
    EXPECT_GT(refusal.Refused(), 0);

    ExpectSameHits(refused.map, serial.map, "restriction map");
    ExpectSameHits(refused.factors, serial.factors, "factor sites");
    ExpectSameHits(refused.peptides, serial.peptides, "protein sites");
    // EXPECT_TRUE on == keeps large byte strings out of the failure message.
    EXPECT_TRUE(refused.nucleosome == serial.nucleosome) << "nucleosome scores";
    EXPECT_TRUE(refused.hydrophobicity == serial.hydrophobicity) << "hydrophobicity";
    EXPECT_TRUE(refused.hydrophilicity == serial.hydrophilicity) << "hydrophilicity";
    EXPECT_TRUE(refused.antigenicity == serial.antigenicity) << "antigenicity";
    EXPECT_TRUE(refused.longProfile == serial.longProfile) << "a profile in huge pages";
    EXPECT_TRUE(refused.linearFrames == serial.linearFrames) << "open reading frames, linear";
    EXPECT_TRUE(refused.circularFrames == serial.circularFrames) << "open reading frames, circular";
    EXPECT_TRUE(refused.sixFrames == serial.sixFrames) << "six-frame translation";
    EXPECT_TRUE(refused.threeFrames == serial.threeFrames) << "three-frame translation";
}

INSTANTIATE_TEST_SUITE_P(Refused, EngineHelperRefusedTest, testing::ValuesIn(testtools::kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
