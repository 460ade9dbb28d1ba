// Every seed and every input a fuzz run once found a fault with, run through the same checks as the fuzz
// targets, in every build (the sanitizer build runs them under AddressSanitizer and UBSan).
#include "FuzzCheck.h"
#include "RecognitionSite.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

struct CheckFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Target {
    const char* name; // the folder below corpus/ and regressions/
    int (*run)(const std::uint8_t*, std::size_t);
};

std::string ReadFixture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != "README.md")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzFixtures : public testing::TestWithParam<Target> {};

TEST_P(FuzzFixtures, PassEveryCheck) {
    const Target& t = GetParam();
    std::size_t count = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        for (const fs::path& file : FilesIn(fs::path(TARVELLE_FUZZ_DIR) / kind / t.name)) {
            const std::string bytes = ReadFixture(file);
            try {
                t.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            } catch (const CheckFailure& failure) {
                ADD_FAILURE() << file << ": " << failure.what();
            }
            ++count;
        }
    }
    EXPECT_GT(count, 0u) << "no seeds for " << t.name;
}

const Target kTargets[] = {
    {"sequence_file", FuzzSequenceFile},
    {"codon_table", FuzzCodonTable},
    {"site_file", FuzzSiteFile},
    {"site_entry", FuzzSiteEntry},
#ifdef TARVELLE_FUZZ_SETTINGS
    {"settings_records", FuzzSettingsRecords},
#endif
};

INSTANTIATE_TEST_SUITE_P(Targets, FuzzFixtures, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// ---- Faults the fuzz runs found, each with its fixture under regressions/ -------------------------------

// regressions/site_entry/stale-empty-site-flag: a flag word claiming an empty site (bit 16) on an entry
// that has one made the writer drop site and cuts to a bare "CC", a line the reader skips, so the enzyme
// vanished from the file. Expected line worked out by hand: cut 5 lies outside the 2-letter site ("#",
// explicit cuts).
TEST(FuzzFindings, StaleEmptySiteFlagKeepsTheCuts) {
    RecognitionSite e;
    e.name = "5";
    e.site = "CC";
    e.upperCut = "1";
    e.lowerCut = "5";
    e.flags = "24";
    std::string line;
    ASSERT_EQ(FormatSiteLine(e, line), SiteLineResult::Written);
    EXPECT_EQ(line, "#5,\tCC,1,5,\r\n");
    std::vector<RecognitionSite> read;
    AppendSitesFromText(line, read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].site, "CC");
    EXPECT_EQ(read[0].upperCut, "1");
    EXPECT_EQ(read[0].lowerCut, "5");
    EXPECT_EQ(read[0].flags, "66"); // 2 (5' overhang) + 64 (cleaves outside)
}

} // namespace

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    throw CheckFailure(std::string(fs::path(file).filename()) + ":" + std::to_string(line) + ": " + condition);
}
