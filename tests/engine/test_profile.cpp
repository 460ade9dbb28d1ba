// Sliding-window property profiles. Expected values are worked out by hand from the scale table, taken from
// Biopython's Kyte-Doolittle profile, or come from a literal serial loop written here over the scale table in
// its published order.
#include "ParallelTeam.h"
#include "PropertyProfile.h"
#include "RandomText.h"
#include "ToolSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Scale { Hydrophobicity, Hydrophilicity, Antigenicity };

std::vector<float> Profile(Scale scale, const std::string& sequence, std::uint64_t window, bool* ok = nullptr) {
    PropertyProfile profile;
    profile.sequence = sequence;
    profile.window = window;
    FloatValues values{1.0f, 2.0f}; // stale content must go
    bool done = false;
    switch (scale) {
    case Scale::Hydrophobicity:
        profile.InitHydrophobicity();
        done = profile.ComputeHydrophobicity(values);
        break;
    case Scale::Hydrophilicity:
        profile.InitHydrophilicity();
        done = profile.ComputeHydrophilicity(values);
        break;
    case Scale::Antigenicity:
        profile.InitAntigenicity();
        done = profile.ComputeAntigenicity(values);
        break;
    }
    if (ok)
        *ok = done;
    return {values.begin(), values.end()};
}

// The scales in their published letter order, looked up by searching the letter as the published design does.
constexpr char kLetters[] = "GQSYAKTWVHDCLREMIFNP";
constexpr float kTable[3][20] = {
    {-0.4f, -3.5f, -0.8f, -1.3f, 1.8f,  -3.9f, -0.7f, -0.9f, 4.2f,  -3.2f,
     -3.5f, 2.5f,  3.8f,  -4.5f, -3.5f, 1.9f,  4.5f,  2.8f,  -3.5f, -1.6f},
    {0.0f, 0.2f,  0.3f,  -2.3f, -0.5f, 3.0f,  -0.4f, -3.4f, -1.5f, -0.5f,
     2.5f, -1.0f, -1.8f, 3.0f,  2.5f,  -1.3f, -1.8f, -2.5f, 0.2f,  -1.2f},
    {-0.18f, -0.03f, -0.01f, 0.01f,  0.12f, -0.05f, 0.21f,  -0.11f, -0.01f, 0.65f,
     0.31f,  -0.12f, 0.75f,  -0.07f, 0.06f, -0.38f, -2.92f, -0.77f, -0.14f, -0.05f},
};

float ReferenceValue(Scale scale, char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    const char* at = c == '\0' ? nullptr : std::strchr(kLetters, c);
    return at ? kTable[static_cast<int>(scale)][at - kLetters] : 0.0f;
}

std::vector<float> ReferenceProfile(Scale scale, const std::string& s, std::size_t window) {
    std::vector<float> out;
    for (std::size_t i = 0; i + window <= s.size(); ++i) {
        float sum = 0.0f;
        for (std::size_t j = i; j < i + window; ++j)
            sum += ReferenceValue(scale, s[j]);
        out.push_back(sum);
    }
    return out;
}

std::string RandomProtein(std::size_t length, unsigned seed) {
    // Mostly residues of either case, with some letters and bytes that are in no scale.
    static const char kPool[] = "GQSYAKTWVHDCLREMIFNPgqsyaktwvhdclremifnpXBZ*-\x80\xff";
    return testtools::RandomTextUniform(length, seed, kPool);
}

TEST(PropertyProfile, WorkedExamples) {
    // By hand: A is 1.8 on the hydropathy scale, so five of them sum to 9.0 and three to 5.4.
    EXPECT_FLOAT_EQ(Profile(Scale::Hydrophobicity, "AAAAA", 5).at(0), 9.0f);
    EXPECT_EQ(Profile(Scale::Hydrophobicity, "AAAAA", 5).size(), 1u);
    const std::vector<float> threes = Profile(Scale::Hydrophobicity, "AAAAA", 3);
    ASSERT_EQ(threes.size(), 3u);
    for (float v : threes)
        EXPECT_NEAR(v, 5.4f, 1e-5f);
    // G -0.18, Q -0.03, S -0.01, Y 0.01, A 0.12, in pairs.
    const std::vector<float> antigenic = Profile(Scale::Antigenicity, "GQSYA", 2);
    ASSERT_EQ(antigenic.size(), 4u);
    const float expected[] = {-0.21f, -0.04f, 0.0f, 0.13f};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(antigenic[i], expected[i], 1e-6f) << "window " << i;
    // A whole-sequence window sums every residue: K 3 + D 2.5 + W -3.4 + I -1.8 = 0.3.
    EXPECT_NEAR(Profile(Scale::Hydrophilicity, "KDWI", 4).at(0), 0.3f, 1e-6f);
}

TEST(PropertyProfile, LettersOutsideTheScaleCountZeroAndCaseIsFolded) {
    // X, B, Z and bytes above 127 add nothing: A X A over three is 1.8 + 0 + 1.8.
    EXPECT_NEAR(Profile(Scale::Hydrophobicity, "AXA", 3).at(0), 3.6f, 1e-6f);
    EXPECT_FLOAT_EQ(Profile(Scale::Hydrophobicity, "BZ\xff\x80*", 5).at(0), 0.0f);
    EXPECT_FLOAT_EQ(HydrophobicityOf('\0'), 0.0f);
    // Native files keep lower case; it scores as its upper-case residue.
    for (Scale s : {Scale::Hydrophobicity, Scale::Hydrophilicity, Scale::Antigenicity})
        EXPECT_EQ(Profile(s, "mktayiakqr", 4), Profile(s, "MKTAYIAKQR", 4));
}

TEST(PropertyProfile, EveryLetterHasItsPublishedValue) {
    for (int k = 0; k < 20; ++k) {
        const char c = kLetters[k];
        EXPECT_EQ(HydrophobicityOf(c), kTable[0][k]) << c;
        EXPECT_EQ(HydrophilicityOf(c), kTable[1][k]) << c;
        EXPECT_EQ(AntigenicityOf(c), kTable[2][k]) << c;
    }
}

struct NoWindowCase {
    const char* name;
    std::string sequence;
    std::uint64_t window;
};

class PropertyProfileNoWindow : public ::testing::TestWithParam<NoWindowCase> {};

TEST_P(PropertyProfileNoWindow, GivesAnEmptyProfile) {
    const NoWindowCase& c = GetParam();
    PropertyProfile profile;
    profile.sequence = c.sequence;
    profile.window = c.window;
    EXPECT_LT(profile.InitHydrophilicity(), 0);
    FloatValues values(3, 1.0f);
    EXPECT_FALSE(profile.ComputeHydrophilicity(values));
    EXPECT_TRUE(values.empty());
    for (Scale s : {Scale::Hydrophobicity, Scale::Antigenicity}) {
        bool ok = true;
        EXPECT_TRUE(Profile(s, c.sequence, c.window, &ok).empty());
        EXPECT_FALSE(ok);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertyProfileNoWindow,
                         ::testing::Values(NoWindowCase{"WindowZero", "MKTAYIAKQR", 0},
                                           NoWindowCase{"OneShort", "MKTA", 5}, NoWindowCase{"EmptySequence", "", 5},
                                           NoWindowCase{"EmptyAndZero", "", 0},
                                           NoWindowCase{"HugeWindow", "MKTA", ~std::uint64_t{0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyProfile, InitReturnsTheLastWindowStart) {
    PropertyProfile profile;
    profile.sequence = "MKTAYIAKQR";
    profile.window = 7;
    EXPECT_EQ(profile.InitAntigenicity(), 3);
    EXPECT_EQ(profile.first, 0);
    EXPECT_EQ(profile.last, 3);
    profile.window = 12;
    EXPECT_EQ(profile.InitAntigenicity(), -2);
}

TEST(PropertyProfile, BoundsPastTheSequenceAreRefused) {
    // A caller that sets the bounds by hand, or keeps them from a longer text, gets nothing rather than a read
    // past the end.
    PropertyProfile profile;
    profile.sequence = "MKTAYIAKQR";
    profile.window = 3;
    profile.InitHydrophobicity();
    profile.sequence = "MKT";
    FloatValues values;
    EXPECT_FALSE(profile.ComputeHydrophobicity(values));
    EXPECT_TRUE(values.empty());
    profile.first = -1;
    profile.last = 0;
    EXPECT_FALSE(profile.ComputeHydrophobicity(values));
}

TEST(PropertyProfile, FirstXIsTheMiddleOfTheFirstWindow) {
    EXPECT_EQ(ProfileFirstX(0, 7), 4);   // whole protein, window 7
    EXPECT_EQ(ProfileFirstX(9, 7), 13);  // selection whose lowest index is 9
    EXPECT_EQ(ProfileFirstX(0, 5), 3);   // default window
    EXPECT_EQ(ProfileFirstX(10, 4), 12); // even window: (4 - 1) / 2 = 1
    EXPECT_EQ(ProfileFirstX(0, 1), 1);
}

TEST(PropertyProfile, SelectionProfileMatchesTheSameWindowsOfTheWholeText) {
    const std::string text = RandomProtein(500, 7);
    const std::size_t lo = 123;
    const std::string selection = text.substr(lo, 60);
    const std::vector<float> whole = Profile(Scale::Antigenicity, text, 9);
    const std::vector<float> part = Profile(Scale::Antigenicity, selection, 9);
    ASSERT_EQ(part.size(), 52u);
    for (std::size_t i = 0; i < part.size(); ++i)
        EXPECT_EQ(part[i], whole[lo + i]);
}

TEST(PropertyProfile, EqualsTheSerialLoopWhateverTheThreadCount) {
    // Long enough that every thread gets several chunks, and not a multiple of the chunk or lane width.
    const std::string text = RandomProtein(300007, 42);
    const int defaultThreads = ParallelThreadCount();
    for (Scale s : {Scale::Hydrophobicity, Scale::Hydrophilicity, Scale::Antigenicity}) {
        for (std::uint64_t window : {1u, 5u, 17u}) {
            const std::vector<float> reference = ReferenceProfile(s, text, window);
            SetParallelThreads(1);
            const std::vector<float> one = Profile(s, text, window);
            SetParallelThreads(3);
            const std::vector<float> three = Profile(s, text, window);
            SetParallelThreads(defaultThreads);
            const std::vector<float> all = Profile(s, text, window);
            ASSERT_EQ(one.size(), reference.size());
            // Exact comparison of the bytes: a different summation order would change the last bits.
            EXPECT_EQ(std::memcmp(one.data(), reference.data(), one.size() * sizeof(float)), 0) << window;
            EXPECT_EQ(one, three) << window;
            EXPECT_EQ(one, all) << window;
        }
    }
}

TEST(PropertyProfile, ProgressStaysBelowHundred) {
    PropertyProfile profile;
    profile.sequence = RandomProtein(100000, 3);
    profile.window = 5;
    profile.progress = 100; // left from an earlier run
    profile.InitHydrophobicity();
    FloatValues values;
    ASSERT_TRUE(profile.ComputeHydrophobicity(values));
    EXPECT_GE(profile.progress.load(), 0);
    EXPECT_LT(profile.progress.load(), 100);
}

// Kyte-Doolittle profile of a stretch of a bacterial protein, window 9, from Biopython's
// ProteinAnalysis.protein_scale(kd, 9, 1.0), which gives the window mean; ours is the sum, 9 times it.
const std::string kProtein =
    "MKTAYIAKQRQISFVKSHFSRQLEERLGLIEVQAPILSRVGDGTQDNLSGAEKAVQVKVKALPDAQFEVVHSLAKWKRQTLGQHDFSAGEGLYTHMKALRPDEDRL"
    "SPLHSVYVDQWDWERVMGDGERQFSTLKSTVEAIWAGIKATEAAVSEEFGLAPFLPDQIHFVHSQELLSRYPDLDAKGRERAIAKDLGAVFLVGIGGKLSDGHRHD"
    "VRAPDYDDWAEN";

TEST(PropertyProfile, HydrophobicityAgreesWithBiopython) {
    const std::vector<float> ours = Profile(Scale::Hydrophobicity, kProtein, 9);
    ASSERT_EQ(ours.size(), kProtein.size() - 8);
    const float kept[] = {-3.3f, -9.7f, -9.3f, -4.1f, -6.7f, -2.6f, -2.9f, -8.6f};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(ours[i], kept[i], 1e-4f) << i;

    TARVELLE_NEED_PYTHON_MODULE("Bio.SeqUtils.ProtParam");
    const std::string command = "/usr/bin/python3 -c \"from Bio.SeqUtils.ProtParam import ProteinAnalysis\n"
                                "from Bio.SeqUtils.ProtParamData import kd\n"
                                "for v in ProteinAnalysis('" +
                                kProtein + "').protein_scale(kd, 9, 1.0): print(repr(v))\"";
    std::istringstream lines(testtools::RunTool(command));
    std::vector<double> means;
    for (double v; lines >> v;)
        means.push_back(v);
    ASSERT_EQ(means.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], 9.0 * means[i], 1e-4) << "window " << i;
}

} // namespace
