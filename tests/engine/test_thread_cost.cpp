// The profiles, the nucleosome scores and the site scans cost about the same processor time on 8 threads as
// on 1 when a program calls them between stretches of its own work: threads that wait must sleep, not spin.
// (An OpenMP runtime spins an idle thread for milliseconds after every loop; the environment could change
// that, but nothing a library does after start-up can.)
#include "NucleosomePositioning.h"
#include "PropertyProfile.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "SiteHits.h"
#include "SiteScan.h"
#include "ThreadCost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <string>

namespace {

using testtools::RandomText;

struct CostCase {
    const char* name;
    std::function<void()> call;
};

void PrintTo(const CostCase& c, std::ostream* out) {
    *out << c.name;
}

class ThreadCost : public ::testing::TestWithParam<CostCase> {};

// Each call between serial stretches of a few milliseconds, as a command runs between a program's other
// work. Processor time only, so a busy machine changes little; the bound leaves room for waking helpers.
TEST_P(ThreadCost, EightThreadsCostLittleMoreProcessorTimeThanOne) {
    const CostCase& c = GetParam();
    const auto work = [&] {
        for (int round = 0; round < 40; ++round) {
            c.call();
            testtools::SerialWork(2000000);
        }
    };
    testtools::CpuSecondsOn(8, work, 1); // threads made, pages touched
    const double one = testtools::CpuSecondsOn(1, work);
    const double eight = testtools::CpuSecondsOn(8, work);
    std::cout << c.name << ": processor time on one thread " << one << " s, on eight " << eight << " s\n";
    EXPECT_LT(eight, 1.6 * one);
}

const std::string& Protein() {
    static const std::string text = RandomText(400000, 1, "GQSYAKTWVHDCLREMIFNP");
    return text;
}

const std::string& Dna() {
    static const std::string text = RandomText(400000, 2, "GATC");
    return text;
}

void Profile() {
    PropertyProfile profile;
    profile.sequence = Protein();
    profile.window = 11;
    FloatValues values;
    profile.InitHydrophobicity();
    profile.ComputeHydrophobicity(values);
}

void Nucleosome() {
    FloatValues scores;
    std::atomic<int> progress{0};
    NucleosomePositioning job(Dna(), &scores, &progress, 0);
    job.Compute();
}

void RestrictionMap() {
    static const SiteList list = [] {
        SiteList l;
        l.path = std::string(TARVELLE_DATA_DIR) + "/Enzymes/default.txt";
        l.Load();
        return l;
    }();
    SiteHitSet set;
    ScanRestrictionSites(Dna(), 'D', 'C', list, set, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
}

INSTANTIATE_TEST_SUITE_P(Calls, ThreadCost,
                         ::testing::Values(CostCase{"Profile", Profile}, CostCase{"Nucleosome", Nucleosome},
                                           CostCase{"RestrictionMap", RestrictionMap}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
