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
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using testtools::RandomText;

struct CostCase {
    const char* name;
    std::function<void()> call;
};

void PrintTo(const CostCase& c, std::ostream* out) {
    *out << c.name;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class ThreadCost : public ::testing::TestWithParam<CostCase> {};

// Each call between serial stretches of a few milliseconds, as a command runs between a program's other
// work. Processor time only, so a busy machine changes little; the bound leaves room for waking helpers.
TEST_P(ThreadCost, EightThreadsCostLittleMoreProcessorTimeThanOne) {
    // The sanitizer's allocator and shadow memory cost more on more threads, whatever the team does.
    if (kSanitized)
        GTEST_SKIP() << "processor time measures the sanitizer, not the team";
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

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A long profile fills fresh output on huge pages. The first touch of a huge page zeroes all 2 MB of it, and
// threads that touch one page at once each fault and zero one for it, all but one in vain: on more threads
// the fill must fault no more pages than on one. Its values are the serial loop's at every thread count.
TEST(ProfileOutput, FaultedOncePerPageAndEqualOnEveryThreadCount) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory adds faults of its own";
    PropertyProfile profile;
    profile.sequence = RandomText(16000000, 3, "GQSYAKTWVHDCLREMIFNP");
    profile.window = 5;
    ASSERT_EQ(profile.InitHydrophobicity(), 16000000 - 5);
    std::vector<float> serial(profile.sequence.size() - 4);
    for (std::size_t b = 0; b < serial.size(); ++b) {
        float sum = 0.0f;
        for (std::size_t j = 0; j < 5; ++j)
            sum += HydrophobicityOf(profile.sequence[b + j]);
        serial[b] = sum;
    }
    {
        const testtools::ThreadSetting setting(8); // the helpers made, their stacks touched
        FloatValues values;
        profile.ComputeHydrophobicity(values);
    }
    // The fewest of five fills on each thread count: a huge page the kernel cannot find at once falls back
    // to small pages, 512 faults for one, and that must not decide the test; pages zeroed in vain add faults
    // to every fill.
    std::vector<long> faults;
    for (const int threads : {1, 8, 3}) {
        const testtools::ThreadSetting setting(threads);
        std::vector<long> runs;
        for (int run = 0; run < 5; ++run) {
            FloatValues values;
            const long before = PageFaults();
            ASSERT_TRUE(profile.ComputeHydrophobicity(values));
            runs.push_back(PageFaults() - before);
            ASSERT_EQ(values.size(), serial.size());
            EXPECT_TRUE(std::equal(values.begin(), values.end(), serial.begin())) << threads << " threads";
        }
        faults.push_back(*std::min_element(runs.begin(), runs.end()));
    }
    std::cout << "page faults of the fill on 1, 8 and 3 threads (fewest of five): " << faults[0] << ", " << faults[1]
              << ", " << faults[2] << "\n";
    // One more for whatever else the process may touch meanwhile.
    EXPECT_LE(faults[1], faults[0] + 1);
    EXPECT_LE(faults[2], faults[0] + 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, ThreadCost,
                         ::testing::Values(CostCase{"Profile", Profile}, CostCase{"Nucleosome", Nucleosome},
                                           CostCase{"RestrictionMap", RestrictionMap}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
