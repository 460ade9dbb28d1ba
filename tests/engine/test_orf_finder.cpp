// ORF finding: the worked examples, a brute-force reference over random sequences (linear and circular,
// DNA and RNA), and a code read from the program's codon file. The standard code below is spelled out from
// the NCBI table 1 string (bases in T, C, A, G order), independent of the program's codon table.
#include "CodonTable.h"
#include "OrfFinder.h"
#include "ParallelTeam.h"
#include "RandomText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

// Found by gtest through the record's own (global) namespace.
void PrintTo(const OpenReadingFrame& f, std::ostream* os) {
    *os << "(" << f.start << ", " << f.stop << ")";
}

namespace {

// The standard code at the program's codon indexes (16 b1 + 4 b2 + b3, bases G 0, A 1, T 2, C 3).
std::string StandardCode() {
    const std::string ncbi = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
    const int tcagOf[4] = {3, 2, 0, 1}; // G, A, T, C in T, C, A, G order
    std::string code(64, '0');
    for (int b1 = 0; b1 < 4; ++b1)
        for (int b2 = 0; b2 < 4; ++b2)
            for (int b3 = 0; b3 < 4; ++b3)
                code[16 * b1 + 4 * b2 + b3] = ncbi[16 * tcagOf[b1] + 4 * tcagOf[b2] + tcagOf[b3]];
    return code;
}

std::vector<OpenReadingFrame> Frames(const std::string& seq, char type, char topology = 'L',
                                     const std::string& code = StandardCode()) {
    std::vector<OpenReadingFrame> frames{{99, 99}};
    FindOpenReadingFrames(code, seq, frames, type, topology);
    return frames;
}

struct OrfCase {
    const char* name;
    const char* sequence;
    char type;
    char topology;
    std::vector<OpenReadingFrame> expected;
};

class OrfFinderExamples : public ::testing::TestWithParam<OrfCase> {};

TEST_P(OrfFinderExamples, GivesTheHandWorkedFrames) {
    const OrfCase& c = GetParam();
    EXPECT_EQ(Frames(c.sequence, c.type, c.topology), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrfFinderExamples,
    ::testing::Values(OrfCase{"StopInFrame", "ATGAAATAGCCC", 'D', 'L', {{0, 6}}},
                      OrfCase{"NestedStartSharesTheStop", "ATGATGTAA", 'D', 'L', {{0, 6}, {3, 6}}},
                      OrfCase{"NoStopRunsToTheEnd", "CCATGAAA", 'D', 'L', {{2, 8}}},
                      OrfCase{"StopOutOfFrame", "ATGCTAAGG", 'D', 'L', {{0, 9}}},
                      OrfCase{"RnaStopsWithU", "AUGUAG", 'R', 'L', {{0, 3}}},
                      OrfCase{"LowerCase", "atgaaatga", 'D', 'L', {{0, 6}, {5, 9}}},
                      // TG|A runs across the origin (positions 8, 9, 0), in frame with the start at 2.
                      OrfCase{"StopAcrossTheOrigin", "AAATGCCCTG", 'D', 'C', {{2, 8}}},
                      OrfCase{"StartAcrossTheOrigin", "GCCTAACCAT", 'D', 'C', {{8, 10}}},
                      OrfCase{"NotFollowedPastTheOrigin", "TAAATGCC", 'D', 'C', {{3, 8}}},
                      OrfCase{"ProteinHasNoFrames", "MATGK", 'P', 'L', {}},
                      OrfCase{"DegenerateHasNoFrames", "ATGNNNTAA", 'G', 'L', {}}, OrfCase{"Empty", "", 'D', 'C', {}},
                      OrfCase{"ShorterThanACodon", "AT", 'D', 'C', {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every start codon, and for each the first in-frame stop codon after it, codon by codon.
std::vector<OpenReadingFrame> ReferenceFrames(const std::string& seq, char type, bool circular,
                                              const std::string& code) {
    const int L = static_cast<int>(seq.size());
    auto codonAt = [&](int p) -> std::string {
        std::string c;
        for (int i = 0; i < 3; ++i) {
            if (!circular && p + i >= L)
                return "";
            c.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(seq[(p + i) % L]))));
        }
        return c;
    };
    auto isStop = [&](const std::string& c) {
        if (c.size() != 3)
            return false;
        const auto b = CodonToBaseIndices(c);
        for (int x : b)
            if (x < 0)
                return false;
        if (type == 'D' && c.find('U') != std::string::npos)
            return false;
        if (type == 'R' && c.find('T') != std::string::npos)
            return false;
        return code[16 * b[0] + 4 * b[1] + b[2]] == '*';
    };
    std::vector<OpenReadingFrame> out;
    if (L < 3)
        return out;
    for (int s = 0; s < L; ++s) {
        if (codonAt(s) != (type == 'D' ? "ATG" : "AUG"))
            continue;
        int stop = L;
        for (int p = s + 3; p < L; p += 3) {
            if (isStop(codonAt(p))) {
                stop = p;
                break;
            }
        }
        out.push_back({s, stop});
    }
    return out;
}

struct OrfRandomConfig {
    const char* name;
    char type;
    char topology;
    int maxLength;
    const char* letters = nullptr; // the mix of letters drawn; by default bases of the type in both cases
};

class OrfFinderRandom : public ::testing::TestWithParam<OrfRandomConfig> {};

TEST_P(OrfFinderRandom, AgreesWithTheReference) {
    const OrfRandomConfig& c = GetParam();
    std::mt19937 rng(99 + c.type + c.topology);
    const std::string letters = c.letters ? c.letters : c.type == 'D' ? "ATGCATGAatgc" : "AUGCAUGAaugc";
    // A code with extra stop codons too, so stops lie close and often out of frame.
    std::string altCode = StandardCode();
    altCode[0] = altCode[5] = altCode[63] = '*';
    for (int round = 0; round < 400; ++round) {
        const std::string seq = testtools::RandomText(rng, rng() % (c.maxLength + 1), letters);
        const std::string& code = round % 2 ? altCode : StandardCode();
        ASSERT_EQ(Frames(seq, c.type, c.topology, code), ReferenceFrames(seq, c.type, c.topology == 'C', code)) << seq;
    }
}

// A minimum length leaves out exactly the frames shorter than it (stop - start), whatever their place.
TEST_P(OrfFinderRandom, MinimumLengthLeavesOutTheShorterFrames) {
    const OrfRandomConfig& c = GetParam();
    std::mt19937 rng(7 + c.type + c.topology);
    const std::string letters = c.letters ? c.letters : c.type == 'D' ? "ATGCATGAatgc" : "AUGCAUGAaugc";
    for (int round = 0; round < 400; ++round) {
        const std::string seq = testtools::RandomText(rng, rng() % (c.maxLength + 1), letters);
        const int minimum = static_cast<int>(rng() % 31) - 1; // -1 and 0 leave out nothing
        std::vector<OpenReadingFrame> expected;
        for (const OpenReadingFrame& f : ReferenceFrames(seq, c.type, c.topology == 'C', StandardCode()))
            if (f.stop - f.start >= minimum)
                expected.push_back(f);
        std::vector<OpenReadingFrame> frames;
        FindOpenReadingFrames(StandardCode(), seq, frames, c.type, c.topology, minimum);
        ASSERT_EQ(frames, expected) << seq << " minimum " << minimum;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, OrfFinderRandom,
                         ::testing::Values(OrfRandomConfig{"DnaLinear", 'D', 'L', 60},
                                           OrfRandomConfig{"DnaCircular", 'D', 'C', 60},
                                           OrfRandomConfig{"DnaLinearLong", 'D', 'L', 3000},
                                           OrfRandomConfig{"RnaLinear", 'R', 'L', 60},
                                           OrfRandomConfig{"RnaCircular", 'R', 'C', 60},
                                           // Letters that are no base of the type break codons.
                                           OrfRandomConfig{"DnaWithOtherLetters", 'D', 'C', 80, "ATGCATGAatgcNU"},
                                           OrfRandomConfig{"RnaWithOtherLetters", 'R', 'L', 80, "AUGCAUGAaugcNT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames of a long sequence from a different walk: each start's stop found among the stops of its frame
// by binary search.
std::vector<OpenReadingFrame> FramesBySearch(const std::string& seq, bool circular, int minimum) {
    const auto L = static_cast<int>(seq.size());
    const auto upper = [&](int p) { return static_cast<char>(std::toupper(static_cast<unsigned char>(seq[p % L]))); };
    const auto codon = [&](int p) { return std::string{upper(p), upper(p + 1), upper(p + 2)}; };
    const int last = circular ? L - 1 : L - 3;
    std::vector<int> stops[3];
    for (int p = 0; p <= last; ++p)
        if (codon(p) == "TAA" || codon(p) == "TAG" || codon(p) == "TGA")
            stops[p % 3].push_back(p);
    std::vector<OpenReadingFrame> out;
    for (int p = 0; p <= last; ++p) {
        if (codon(p) != "ATG")
            continue;
        const std::vector<int>& frame = stops[p % 3];
        const auto next = std::upper_bound(frame.begin(), frame.end(), p);
        const int stop = next == frame.end() ? L : *next;
        if (stop - p >= minimum)
            out.push_back({p, stop});
    }
    return out;
}

// Chromosome-sized texts are cut into stretches that threads scan at once: a start's stop may lie several
// stretches up, past a long run with no stop in any frame. Every thread count gives the frames of one walk.
TEST(OrfFinder, LongSequenceGivesTheSameFramesOnEveryThreadCount) {
    std::mt19937 rng(2024);
    std::string seq = testtools::RandomText(rng, 1500000, "ATGCATGAatgc");
    while (seq.size() < 3700000)
        seq += "ATGCCC"; // starts in one frame, no stop in any
    seq += testtools::RandomText(rng, 6000001 - seq.size(), "ATGCATGAatgc");
    const int saved = ParallelThreadCount();
    for (char topology : {'L', 'C'}) {
        for (int minimum : {0, 300, 2500000}) {
            const std::vector<OpenReadingFrame> expected = FramesBySearch(seq, topology == 'C', minimum);
            for (int threads : {1, 3, 8}) {
                SetParallelThreads(threads);
                std::vector<OpenReadingFrame> frames;
                FindOpenReadingFrames(StandardCode(), seq, frames, 'D', topology, minimum);
                EXPECT_TRUE(frames == expected)
                    << topology << " minimum " << minimum << " on " << threads << " threads: " << frames.size()
                    << " frames, " << expected.size() << " expected";
            }
        }
    }
    SetParallelThreads(saved);
}

TEST(OrfFinder, UsesTheStopCodonsOfTheGivenCode) {
    // The program's own codon file gives the standard code.
    const CodonTable table(std::string(TARVELLE_DATA_DIR) + "/Codon/default.txt");
    ASSERT_EQ(table.code, StandardCode());
    EXPECT_EQ(Frames("ATGTGGTAA", 'D', 'L', table.code), (std::vector<OpenReadingFrame>{{0, 6}}));
    // In a code where TGG (W) is a stop, the frame ends earlier.
    std::string code = table.code;
    code[2 * 16 + 0 * 4 + 0] = '*';
    EXPECT_EQ(Frames("ATGTGGTAA", 'D', 'L', code), (std::vector<OpenReadingFrame>{{0, 3}}));
    // No code at all: no stop codons, so every frame runs to the end.
    EXPECT_EQ(Frames("ATGTAA", 'D', 'L', ""), (std::vector<OpenReadingFrame>{{0, 6}}));
}

} // namespace
