// Profiles and nucleosome scores must not depend on OMP_NUM_THREADS. The test runs this binary again with
// OMP_NUM_THREADS=1 (the environment is read once, at start-up, so it cannot be set in-process) and compares
// the child's results, byte for byte, with its own under the default thread count.
#include "NucleosomePositioning.h"
#include "ParallelTeam.h"
#include "PropertyProfile.h"
#include "RandomText.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kOutputVariable = "TARVELLE_THREAD_RESULTS";

using testtools::RandomTextUniform;

// Nucleosome scores, then the three profiles, end to end.
std::vector<float> AllResults() {
    std::vector<float> all;
    FloatValues scores;
    std::atomic<int> progress{0};
    NucleosomePositioning job(RandomTextUniform(300001, 1, "GATCgatcN"), &scores, &progress, 0);
    EXPECT_TRUE(job.Compute());
    all.insert(all.end(), scores.begin(), scores.end());

    PropertyProfile profile;
    profile.sequence = RandomTextUniform(200003, 2, "GQSYAKTWVHDCLREMIFNPgqsyaktwvhdclremifnpXBZ");
    profile.window = 11;
    FloatValues values;
    profile.InitHydrophobicity();
    EXPECT_TRUE(profile.ComputeHydrophobicity(values));
    all.insert(all.end(), values.begin(), values.end());
    profile.InitHydrophilicity();
    EXPECT_TRUE(profile.ComputeHydrophilicity(values));
    all.insert(all.end(), values.begin(), values.end());
    profile.InitAntigenicity();
    EXPECT_TRUE(profile.ComputeAntigenicity(values));
    all.insert(all.end(), values.begin(), values.end());
    return all;
}

// Run only in the child: writes its thread count and its results.
TEST(DISABLED_ChildRun, WriteResults) {
    const char* path = std::getenv(kOutputVariable);
    if (!path)
        GTEST_SKIP() << "only run by ThreadCount.OmpNumThreadsOneGivesTheDefaultResults";
    const int threads = ParallelThreadCount();
    const std::vector<float> all = AllResults();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&threads), sizeof threads);
    out.write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size() * sizeof(float)));
    ASSERT_TRUE(out.good());
}

TEST(ThreadCount, OmpNumThreadsOneGivesTheDefaultResults) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("tarvelle_threads_" + std::to_string(getpid()) + ".bin");
    const std::string command = "OMP_NUM_THREADS=1 " + std::string(kOutputVariable) + "='" + output.string() + "' '" +
                                self.string() +
                                "' --gtest_also_run_disabled_tests --gtest_filter=DISABLED_ChildRun.WriteResults"
                                " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(output);
    ASSERT_GE(bytes.size(), sizeof(int));
    int childThreads = 0;
    std::memcpy(&childThreads, bytes.data(), sizeof childThreads);
    EXPECT_EQ(childThreads, 1);

    const std::vector<float> mine = AllResults();
    ASSERT_EQ(bytes.size() - sizeof(int), mine.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(bytes.data() + sizeof(int), mine.data(), mine.size() * sizeof(float)), 0)
        << "one thread and " << ParallelThreadCount() << " threads give different results";
}

} // namespace
