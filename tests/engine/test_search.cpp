// Sequence search against a brute-force reference written here, the worked examples of the search, the
// guards, and hits checked against EMBOSS fuzznuc (expected hits also kept as constants, taken from
// fuzznuc 6.6 and re-checked by hand).
#include "Complement.h"
#include "RandomText.h"
#include "SequenceSearch.h"
#include "ToolSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- Reference search: every window, every letter, no skips. ----

// The residues each IUPAC or protein pattern letter stands for, per kind.
std::string ResiduesOf(char kind, char letter) {
    // IUPAC codes for DNA; a letter missing from the table gives an empty set, so it matches
    // nothing.
    static const std::map<char, std::string> dna = {
        {'A', "A"},  {'C', "C"},  {'G', "G"},   {'T', "T"},   {'R', "AG"},  {'Y', "CT"},  {'M', "AC"},  {'K', "GT"},
        {'S', "CG"}, {'W', "AT"}, {'B', "CGT"}, {'D', "AGT"}, {'H', "ACT"}, {'V', "ACG"}, {'N', "ACGT"}};
    static const std::string amino = "ACDEFGHIKLMNPQRSTVWY";
    if (kind == 'D') {
        auto it = dna.find(letter);
        return it == dna.end() ? "" : it->second;
    }
    // For RNA a pattern T matches nothing, U is looked up as T, and every T in the set becomes U;
    // W, for example, gives "AT" and then "AU".
    if (kind == 'R') {
        if (letter == 'T')
            return "";
        auto it = dna.find(letter == 'U' ? 'T' : letter);
        if (it == dna.end())
            return "";
        std::string r = it->second;
        for (char& c : r)
            if (c == 'T')
                c = 'U';
        return r;
    }
    // B stands for D or N, Z for E or Q and X for any of the twenty; any other letter matches only
    // itself if it is one of the twenty, and nothing otherwise.
    if (kind == 'P') {
        if (letter == 'B')
            return "DN";
        if (letter == 'Z')
            return "EQ";
        if (letter == 'X')
            return amino;
        return amino.find(letter) != std::string::npos ? std::string(1, letter) : "";
    }
    // Any other kind, such as 'G' or 0 in the cases below, gives empty sets, so nothing matches.
    return "";
}

// ASCII-only upper case; bytes outside a to z pass unchanged.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// A literal search compares the letters themselves, so a pattern N matches only a sequence N;
// otherwise the sequence letter must lie in the pattern letter's set, and as the sets hold
// residues only, a sequence N matches no pattern letter.
bool LetterMatches(char kind, bool literal, char s, char p) {
    s = Upper(s);
    p = Upper(p);
    if (literal)
        return s == p;
    return ResiduesOf(kind, p).find(s) != std::string::npos && s != '\0';
}

// Match starts, then the end mark, as the collectors give them.
std::vector<int> ReferenceFind(const std::string& seq, char kind, bool circular, const std::string& pat, bool literal,
                               int allowance) {
    // Every start is tried, up to L - m when linear and up to L - 1 when circular, where the
    // modulo wraps the window past the origin; all m letters are checked with no early exit, so a
    // window is kept when its failures are within the allowance, and an allowance of m or more
    // keeps every window.
    const int L = static_cast<int>(seq.size());
    const int m = static_cast<int>(pat.size());
    std::vector<int> out;
    if ((kind == 'D' || kind == 'R' || kind == 'P') && m > 0 && m <= L) {
        const int lastStart = circular ? L - 1 : L - m;
        for (int s = 0; s <= lastStart; ++s) {
            int failures = 0;
            for (int i = 0; i < m; ++i)
                failures += !LetterMatches(kind, literal, seq[(s + i) % L], pat[i]);
            if (failures <= allowance)
                out.push_back(s);
        }
    }
    // The end mark L is appended even when nothing is found, as the search's collectors do.
    out.push_back(L);
    return out;
}

// Runs the searcher over the whole text, its circular flag given as 'C' or 'L'; the returned size
// must equal the hits vector, end mark included.
std::vector<int> Find(const std::string& seq, char kind, bool circular, const std::string& pat, bool literal,
                      int allowance) {
    SequenceSearch search(seq, seq.size(), kind, circular ? 'C' : 'L');
    std::vector<int> hits;
    const int size = literal ? search.FindAllExact(pat, static_cast<int>(pat.size()), hits)
                             : search.FindAllApproximate(pat, static_cast<int>(pat.size()), hits, allowance);
    EXPECT_EQ(size, static_cast<int>(hits.size()));
    return hits;
}

// ---- Worked examples and guards. ----

struct SearchCase {
    // One worked case: a suite name, sequence, kind letter, topology, pattern, literal or IUPAC
    // matching, and how many letters may fail.
    const char* name;
    const char* sequence;
    char kind;
    bool circular;
    const char* pattern;
    bool literal;
    int allowance;
    std::vector<int> expected; // starts, then the end mark
};

class SequenceSearchExamples : public ::testing::TestWithParam<SearchCase> {};

// The reference is checked against the same hand values as the search, which is what lets the
// random tables trust it.
TEST_P(SequenceSearchExamples, GivesTheHandWorkedHits) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(Find(c.sequence, c.kind, c.circular, c.pattern, c.literal, c.allowance), c.expected);
    // The reference agrees with the hand-worked values, so the random tables below rest on it.
    EXPECT_EQ(ReferenceFind(c.sequence, c.kind, c.circular, c.pattern, c.literal, c.allowance), c.expected);
}

// Across the origin: in ATTCAAAAGA, GAATTC starts at 8 with G at 8, A at 9 and A, T, T, C at 0 to
// 3. In the RNA case with one failure allowed, AT matches AU at 0 and 2 with one failure each,
// since T never matches, while UA at 1 has two failures and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceSearchExamples,
    ::testing::Values(SearchCase{"LiteralCat", "GATTACATC", 'D', false, "CAT", true, 0, {5, 9}},
                      SearchCase{"LiteralLowerCase", "GATTACATC", 'D', false, "cat", true, 0, {5, 9}},
                      SearchCase{"LowerCaseSequence", "gattacatc", 'D', false, "CAT", true, 0, {5, 9}},
                      SearchCase{"LiteralIsNotIupac", "GATTACA", 'D', false, "GAN", true, 0, {7}},
                      SearchCase{"IupacN", "GATTACA", 'D', false, "GAN", false, 0, {0, 7}},
                      SearchCase{"EcoRI", "CCGAATTCGG", 'D', false, "GAATTC", false, 0, {2, 10}},
                      SearchCase{"DegenerateSite", "CCGAATTCGG", 'D', false, "RAATTY", false, 0, {2, 10}},
                      SearchCase{"AcrossTheOrigin", "ATTCAAAAGA", 'D', true, "GAATTC", false, 0, {8, 10}},
                      SearchCase{"NotAcrossWhenLinear", "ATTCAAAAGA", 'D', false, "GAATTC", false, 0, {10}},
                      SearchCase{"OverlapsCircular", "AAAA", 'D', true, "AA", true, 0, {0, 1, 2, 3, 4}},
                      SearchCase{"OverlapsLinear", "AAAA", 'D', false, "AA", true, 0, {0, 1, 2, 4}},
                      SearchCase{"WholeCircleRotated", "ACGT", 'D', true, "GTAC", true, 0, {2, 4}},
                      SearchCase{"ProteinB", "ADNC", 'P', false, "B", false, 0, {1, 2, 4}},
                      SearchCase{"ProteinX", "ACD", 'P', false, "X", false, 0, {0, 1, 2, 3}},
                      SearchCase{"ProteinZ", "EQK", 'P', false, "Z", false, 0, {0, 1, 3}},
                      SearchCase{"OneMismatch", "ATG", 'D', false, "ACG", false, 1, {0, 3}},
                      // A skip after the allowance is used up would pass over these windows.
                      SearchCase{"MismatchAfterSkipAAG", "GTAG", 'D', false, "AAG", false, 1, {1, 4}},
                      SearchCase{"MismatchAfterSkipACG", "ATCG", 'D', false, "ACG", false, 1, {1, 4}},
                      SearchCase{"AllowanceCoversThePattern", "GGG", 'D', false, "AT", false, 2, {0, 1, 3}},
                      SearchCase{"RnaPatternTNeverMatches", "AUAU", 'R', false, "AT", false, 0, {4}},
                      SearchCase{"RnaPatternTCountsAsFailure", "AUAU", 'R', false, "AT", false, 1, {0, 2, 4}},
                      SearchCase{"SequenceLetterOutsideTable", "ANA", 'D', false, "N", false, 0, {0, 2, 3}},
                      SearchCase{"EmptyPattern", "ACGT", 'D', false, "", true, 0, {4}},
                      SearchCase{"EmptyPatternCircular", "ACGT", 'D', true, "", false, 1, {4}},
                      SearchCase{"PatternLongerLinear", "ACG", 'D', false, "ACGT", true, 0, {3}},
                      SearchCase{"PatternLongerCircular", "ACG", 'D', true, "ACGA", true, 0, {3}},
                      SearchCase{"PatternLongerWithAllowance", "ACG", 'D', true, "ACGA", false, 4, {3}},
                      SearchCase{"EmptySequence", "", 'D', true, "A", true, 0, {0}},
                      SearchCase{"DegenerateDnaFindsNothing", "ACGT", 'G', false, "A", true, 0, {4}},
                      SearchCase{"UnknownKindFindsNothing", "ACGT", 0, true, "A", false, 1, {4}}),
    [](const auto& info) { return std::string(info.param.name); });

// A length of 3 uses only "CAT" of "CATG", a length of 10 is cut to the pattern's 3 letters, and
// -1 gives only the end mark.
TEST(SequenceSearch, PatternLengthArgumentLimitsTheLetters) {
    SequenceSearch search("GATTACATC", 9, 'D', 'L');
    std::vector<int> hits;
    search.FindAllExact("CATG", 3, hits);
    EXPECT_EQ(hits, (std::vector<int>{5, 9}));
    hits.clear();
    search.FindAllExact("CAT", 10, hits);
    EXPECT_EQ(hits, (std::vector<int>{5, 9}));
    hits.clear();
    search.FindAllExact("CAT", -1, hits);
    EXPECT_EQ(hits, (std::vector<int>{9}));
}

// A length of 6 limits the text to GATTAC, so CAT at 5 no longer fits and the end mark is 6; a
// length of 1000 is cut to the 9 letters there are.
TEST(SequenceSearch, SequenceLengthArgumentLimitsTheText) {
    SequenceSearch shorter("GATTACATC", 6, 'D', 'L');
    std::vector<int> hits;
    shorter.FindAllExact("CAT", 3, hits);
    EXPECT_EQ(hits, (std::vector<int>{6}));
    SequenceSearch longer("GATTACATC", 1000, 'D', 'L');
    EXPECT_EQ(longer.SequenceLength(), 9);
}

// An upper-case text is searched where it lies, any other through an upper-cased copy: one lower-case
// letter anywhere (inside a block of sixteen, at its edges, in the tail) must still be found as upper case.
TEST(SequenceSearch, OneLowerCaseLetterAnywhereIsSearchedAsUpperCase) {
    for (std::size_t at : {0u, 15u, 16u, 31u, 40u, 99u}) {
        std::string text(100, 'C');
        text[at] = 'g';
        SequenceSearch search(text, text.size(), 'D', 'L');
        // Sequence() shows the upper-cased copy, so the lower-case g reads as G at the same place.
        EXPECT_EQ(search.Sequence()[at], 'G') << at;
        std::vector<int> hits;
        search.FindAllExact("G", 1, hits);
        EXPECT_EQ(hits, (std::vector<int>{static_cast<int>(at), 100})) << at;
    }
    const std::string upper(40, 'A');
    SequenceSearch view(upper, upper.size(), 'D', 'L');
    EXPECT_EQ(view.Sequence().data(), upper.data()); // no copy of an upper-case text
}

// Each letter's entry is m - 1 less its rightmost position in the pattern, the last position
// included, and m for letters absent from it; for GAAT, G at 0 gives 3, A at 2 gives 1, T at 3
// gives 0 and the missing C gives 4.
TEST(SequenceSearch, ShiftTableTakesTheRightmostLetter) {
    SequenceSearch search("ACGT", 4, 'D', 'L');
    search.PreparePattern("gatn", 4);
    // N stands for every base and is last, so every shift is 0; G, A, T, C index 1 to 4, entry 0 stays 0.
    EXPECT_EQ(std::vector<int>(search.ShiftTable().begin(), search.ShiftTable().end()),
              (std::vector<int>{0, 0, 0, 0, 0}));
    search.PreparePattern("GAAT", 4);
    EXPECT_EQ(std::vector<int>(search.ShiftTable().begin(), search.ShiftTable().end()),
              (std::vector<int>{0, 3, 1, 0, 4}));
    // Protein tables have 21 entries for the 20 letters plus entry 0, which B takes as it is not
    // one of the twenty; Y has the last index, 20.
    SequenceSearch protein("ACD", 3, 'P', 'L');
    EXPECT_EQ(protein.ShiftTable().size(), 21u);
    EXPECT_EQ(protein.AlphabetSize(), 20);
    EXPECT_EQ(protein.LetterIndex('Y'), 20);
    EXPECT_EQ(protein.LetterIndex('B'), 0);
    // A kind with no alphabet gets no shift table.
    EXPECT_TRUE(SequenceSearch("A", 1, 'G', 'L').ShiftTable().empty());
}

// Hits of CAT in TGCATGCACA start at 2 (ending at 4) and, circularly, at 8 (ending at 10, past the
// origin); a Next call gives the first start whose window ends at or after the given end, and 10,
// the length, when there is none.
TEST(SequenceSearch, NextScansFromAGivenWindowEnd) {
    // The text find dialog calls Next once, with start + m - 1.
    SequenceSearch search("TGCATGCACA", 10, 'D', 'C');
    const std::string pat = search.PreparePattern("cat", 3);
    EXPECT_EQ(search.NextExactCircular(pat, 2), 2);
    EXPECT_EQ(search.NextExactCircular(pat, 4), 2);
    EXPECT_EQ(search.NextExactCircular(pat, 5), 8); // CA|T runs across the origin
    EXPECT_EQ(search.NextExactCircular(pat, 11), 10);
    EXPECT_EQ(search.NextExactCircular(pat, -1), 10);
    // Linearly the hit at 8 does not exist, so an end of 5 finds nothing and gives 10.
    EXPECT_EQ(search.NextExactLinear(pat, 5), 10);
    EXPECT_EQ(search.NextExactLinear(pat, 0), 2) << "an end before the first window counts as the first";
    // With one failure allowed and an end of 9, the window at 8 has no failures and is the first
    // to end at or after 9; the window at 7 has two.
    EXPECT_EQ(search.NextApproximateCircular(pat, 9, 1), 8);
}

// MatchesAt checks one text position against one pattern position: C at 1 lies in S but not in W;
// a text position of -1 or 4 in a four-letter text, or a pattern position past the pattern, gives
// false.
TEST(SequenceSearch, MatchesAtUsesTheIupacSetsAndGuardsPositions) {
    SequenceSearch dna("", 0, 'D', 'L');
    EXPECT_TRUE(dna.MatchesAt("ACGT", 1, "SW", 0));
    EXPECT_FALSE(dna.MatchesAt("ACGT", 1, "SW", 1));
    EXPECT_FALSE(dna.MatchesAt("ACGT", 4, "N", 0));
    EXPECT_FALSE(dna.MatchesAt("ACGT", -1, "N", 0));
    EXPECT_FALSE(dna.MatchesAt("ACGT", 0, "N", 1));
    EXPECT_FALSE(dna.MatchesAt("N", 0, "N", 0)) << "a sequence N is no residue";
    SequenceSearch protein("", 0, 'P', 'L');
    // Protein X covers the twenty residues, W among them, but not a sequence B.
    EXPECT_TRUE(protein.MatchesAt("W", 0, "X", 0));
    EXPECT_FALSE(protein.MatchesAt("B", 0, "X", 0));
}

// ---- Random tables against the reference. ----

struct RandomConfig {
    // One random table: name, kind letter, topology, literal or IUPAC matching, allowed failures,
    // strand, longest text (lengths run from 0 to it) and longest pattern.
    const char* name;
    char kind;
    bool circular;
    bool literal;
    int allowance;
    bool complementStrand; // search the pattern's reverse complement, as the pattern dialog does
    int maxLength;
    int maxPattern = 7; // longer patterns reach the checks a block makes after its first positions
};

class SequenceSearchRandom : public ::testing::TestWithParam<RandomConfig> {};

using testtools::RandomText;

TEST_P(SequenceSearchRandom, AgreesWithTheReference) {
    const RandomConfig& c = GetParam();
    // The seed is built from the config, so each table is reproducible and differs from the
    // others; DnaOneMismatchLinear, for example, gets 1234 + 7 + 68 ('D') = 1309.
    std::mt19937 rng(1234 + c.allowance * 7 + c.kind + (c.circular ? 100 : 0) + (c.literal ? 1000 : 0));
    // Sequence letters: plain ones, lower case, and a few letters outside the table (they never match).
    std::string_view seqLetters, patLetters;
    // Literal patterns draw only plain letters, while IUPAC ones also draw the degenerate codes;
    // the RNA lists include T, which matches nothing, and the protein sequence list includes X,
    // which only a literal X matches.
    if (c.kind == 'D') {
        seqLetters = "ACGTACGTACGTacgtN";
        patLetters = c.literal ? "ACGTacgt" : "ACGTACGTRYMKSWBDHVNacgtn";
    } else if (c.kind == 'R') {
        seqLetters = "ACGUACGUacguT";
        patLetters = c.literal ? "ACGU" : "ACGUACGURYMKSWBDHVNT";
    } else {
        seqLetters = "ACDEFGHIKLMNPQRSTVWYAAGGLLX";
        patLetters = c.literal ? "AGLKX" : "AGLKBZXAGL";
    }
    for (int round = 0; round < 400; ++round) {
        const int length = static_cast<int>(rng() % (c.maxLength + 1));
        const std::string seq =
            RandomText(rng, length, c.kind == 'P' ? seqLetters : seqLetters.substr(0, 4 + rng() % 2 * 12));
        std::string pat = RandomText(rng, 1 + rng() % c.maxPattern, patLetters);
        // Plant the pattern now and then so that long texts have hits too.
        std::string text = seq;
        // In half the rounds the pattern is copied into the text at a random place, cut at the
        // text's end rather than wrapped; N is planted as A because a sequence N matches no
        // pattern letter.
        if (!text.empty() && rng() % 2) {
            const std::size_t at = rng() % text.size();
            for (std::size_t i = 0; i < pat.size() && at + i < text.size(); ++i)
                text[at + i] = pat[i] == 'N' || pat[i] == 'n' ? 'A' : pat[i];
        }
        std::vector<int> expected;
        std::vector<int> got;
        // A hit at k on the reverse-complement text covers k to k + m - 1 there, which is L - m -
        // k onwards on this strand; with L = 10, m = 3 and k = 8 that is -1, folded to 9 for a
        // window across the origin. Mirroring reverses the order, hence the sort before the end
        // mark is added.
        if (c.complementStrand) {
            // Hits of the reverse-complement pattern on this strand are the mirrored hits of the pattern on
            // the other strand.
            const std::string rcPattern = ReverseComplement(pat, 'D');
            got = Find(text, c.kind, c.circular, rcPattern, c.literal, c.allowance);
            const std::vector<int> other =
                ReferenceFind(ReverseComplement(text, 'D'), c.kind, c.circular, pat, c.literal, c.allowance);
            const int L = static_cast<int>(text.size());
            const int m = static_cast<int>(pat.size());
            for (std::size_t k = 0; k + 1 < other.size(); ++k)
                expected.push_back(((L - m - other[k]) % L + L) % L);
            std::sort(expected.begin(), expected.end());
            expected.push_back(L);
        } else {
            got = Find(text, c.kind, c.circular, pat, c.literal, c.allowance);
            expected = ReferenceFind(text, c.kind, c.circular, pat, c.literal, c.allowance);
        }
        ASSERT_EQ(got, expected) << "text " << text << " pattern " << pat;

        // A single Next call from a random window end gives the first reference hit ending there or later.
        if (!c.complementStrand && !text.empty()) {
            SequenceSearch search(text, text.size(), c.kind, c.circular ? 'C' : 'L');
            // PreparePattern gives the upper-cased pattern that the Next calls take.
            const std::string upper = search.PreparePattern(pat, static_cast<int>(pat.size()));
            const int L = static_cast<int>(text.size());
            const int m = static_cast<int>(pat.size());
            const int p = static_cast<int>(rng() % (L + m + 1));
            // Starts in the reference list are ascending, so the first whose window end, start + m
            // - 1, reaches p is the answer, and L when none does.
            int want = L;
            for (std::size_t k = 0; k + 1 < expected.size(); ++k) {
                if (expected[k] + m - 1 >= p) {
                    want = expected[k];
                    break;
                }
            }
            int next;
            if (c.circular)
                next = c.literal ? search.NextExactCircular(upper, p)
                                 : search.NextApproximateCircular(upper, p, c.allowance);
            else
                next =
                    c.literal ? search.NextExactLinear(upper, p) : search.NextApproximateLinear(upper, p, c.allowance);
            ASSERT_EQ(next, want) << "text " << text << " pattern " << pat << " from " << p;
        }
    }
}

// Short texts exercise the edge cases; the tables with texts up to 600 and patterns up to 24
// letters reach a block's later checks and longer scans.
INSTANTIATE_TEST_SUITE_P(
    Tables, SequenceSearchRandom,
    ::testing::Values(RandomConfig{"DnaLiteralLinear", 'D', false, true, 0, false, 40},
                      RandomConfig{"DnaLiteralCircular", 'D', true, true, 0, false, 40},
                      RandomConfig{"DnaLiteralLong", 'D', false, true, 0, false, 400},
                      RandomConfig{"DnaIupacLinear", 'D', false, false, 0, false, 40},
                      RandomConfig{"DnaIupacCircular", 'D', true, false, 0, false, 40},
                      RandomConfig{"DnaIupacCircularLong", 'D', true, false, 0, false, 400},
                      RandomConfig{"DnaOneMismatchLinear", 'D', false, false, 1, false, 40},
                      RandomConfig{"DnaOneMismatchCircular", 'D', true, false, 1, false, 40},
                      RandomConfig{"DnaTwoMismatchesLinear", 'D', false, false, 2, false, 60},
                      RandomConfig{"DnaTwoMismatchesCircular", 'D', true, false, 2, false, 60},
                      RandomConfig{"DnaThreeMismatchesLong", 'D', true, false, 3, false, 400},
                      RandomConfig{"DnaLiteralLongPatterns", 'D', false, true, 0, false, 600, 24},
                      RandomConfig{"DnaOneMismatchLongPatterns", 'D', false, false, 1, false, 600, 24},
                      RandomConfig{"DnaTwoMismatchesLongPatterns", 'D', true, false, 2, false, 600, 24},
                      RandomConfig{"DnaComplementTwoMismatchesLongPatterns", 'D', false, false, 2, true, 600, 24},
                      RandomConfig{"DnaComplementLinear", 'D', false, false, 0, true, 40},
                      RandomConfig{"DnaComplementCircular", 'D', true, false, 0, true, 40},
                      RandomConfig{"DnaComplementMismatchLinear", 'D', false, false, 1, true, 40},
                      RandomConfig{"DnaComplementMismatchCircular", 'D', true, false, 2, true, 40},
                      RandomConfig{"RnaIupacCircular", 'R', true, false, 0, false, 40},
                      RandomConfig{"RnaOneMismatchLinear", 'R', false, false, 1, false, 40},
                      RandomConfig{"RnaLiteralCircular", 'R', true, true, 0, false, 40},
                      RandomConfig{"ProteinLiteralLinear", 'P', false, true, 0, false, 40},
                      RandomConfig{"ProteinIupacCircular", 'P', true, false, 0, false, 40},
                      RandomConfig{"ProteinTwoMismatchesLinear", 'P', false, false, 2, false, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Index sorts. ----

TEST(SortIndexByValue, DescendingKeepsEqualValuesInOrder) {
    // Descending order, stable: 9 at index 1 comes first and the two 5s keep their order 0, 2; a
    // last of 0 leaves state.last at 2, the final position, and state.first at 0.
    const std::vector<int> values{5, 9, 5};
    std::vector<int> index{0, 1, 2};
    IndexSortState state{7, 7, 1};
    EXPECT_TRUE(SortIndexByValue(state, values, 3, index, 0));
    EXPECT_EQ(index, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(state.first, 0);
    EXPECT_EQ(state.last, 2);
}

// Only positions 0 to 3 are sorted ascending and stably (the 1s at 1 and 3, then the 4s at 0 and
// 2); index 4 stays last although its value, 0, is the smallest.
TEST(SortIndexByValue, AscendingIsStableAndHonoursLast) {
    const std::vector<int> values{4, 1, 4, 1, 0};
    std::vector<int> index{0, 1, 2, 3, 4};
    IndexSortState state;
    EXPECT_TRUE(SortIndexByValue(state, values, 5, index, 3));
    EXPECT_EQ(index, (std::vector<int>{1, 3, 0, 2, 4}));
    EXPECT_EQ(state.last, 3);
}

// With the third field at 2 the call returns false and leaves the array; an index of 5 beyond the
// three values is refused the same way, while arrays of one or none sort trivially.
TEST(SortIndexByValue, OtherModesAndBadIndexesLeaveTheArray) {
    const std::vector<int> values{3, 2, 1};
    std::vector<int> index{0, 1, 2};
    IndexSortState state{0, 0, 2};
    EXPECT_FALSE(SortIndexByValue(state, values, 3, index, 0));
    EXPECT_EQ(index, (std::vector<int>{0, 1, 2}));
    state.mode = 0;
    std::vector<int> bad{0, 5, 2};
    EXPECT_FALSE(SortIndexByValue(state, values, 3, bad, 0));
    EXPECT_EQ(bad, (std::vector<int>{0, 5, 2}));
    std::vector<int> one{0};
    EXPECT_TRUE(SortIndexByValue(state, values, 1, one, 0));
    std::vector<int> none;
    EXPECT_TRUE(SortIndexByValue(state, values, 0, none, 0));
    // A last beyond the array is cut to it.
    EXPECT_TRUE(SortIndexByValue(state, values, 3, index, 50));
    EXPECT_EQ(index, (std::vector<int>{2, 1, 0}));
}

// 200000 entries in reverse order, with every value repeated three times, check that the quicksort
// orders long sorted and reversed inputs with many equal keys.
TEST(QuickSortIndexByValue, SortsARangeOfSortedAndReversedLists) {
    const int n = 200000;
    std::vector<int> values(n);
    std::vector<int> index(n);
    for (int i = 0; i < n; ++i) {
        values[i] = i / 3;
        index[i] = n - 1 - i;
    }
    EXPECT_TRUE(QuickSortIndexByValue(index, values, 0, n - 1));
    for (int i = 1; i < n; ++i)
        ASSERT_LE(values[index[i - 1]], values[index[i]]);
    // Only positions 1 to 2 are sorted, holding indexes 2 and 1 with values 30 and 20, so they
    // swap and both ends stay.
    std::vector<int> part{3, 2, 1, 0};
    const std::vector<int> v{10, 20, 30, 40};
    EXPECT_TRUE(QuickSortIndexByValue(part, v, 1, 2));
    EXPECT_EQ(part, (std::vector<int>{3, 1, 2, 0}));
    // Indexes up to 3 against a single value are refused, and the array is left as it was.
    EXPECT_FALSE(QuickSortIndexByValue(part, std::vector<int>{1}, 0, 3));
    EXPECT_EQ(part, (std::vector<int>{3, 1, 2, 0}));
}

// ---- EMBOSS fuzznuc as an independent reference. ----

// A fixed 80-letter text with EcoRI sites, near-sites and runs.
constexpr const char* kFuzzText = "GTAGCCGAATTCGGATCGAAGAATTCAAGGTTTTACGTAACGGATCCATTGAATTGCCCAAGCTTAAGCATGCAAAATTT";

// A fuzznuc case: a suite name, pattern, mismatches allowed, whether to search the complement
// strand too, and the expected starts.
struct FuzzCase {
    const char* name;
    const char* pattern;
    int mismatches;
    bool complement;
    std::vector<int> expected; // 1-based starts on either strand, sorted, as fuzznuc 6.6 reports them
};

class SequenceSearchFuzznuc : public ::testing::TestWithParam<FuzzCase> {};

// Searches the linear text for the pattern and, when asked, its reverse complement, drops each end
// mark and adds 1 to match fuzznuc's positions; both strands go into one sorted list.
std::vector<int> OurHits(const FuzzCase& c) {
    const std::string text = kFuzzText;
    std::vector<int> all;
    std::vector<std::string> patterns{c.pattern};
    if (c.complement)
        patterns.push_back(ReverseComplement(c.pattern, 'D'));
    for (const auto& p : patterns) {
        std::vector<int> hits = Find(text, 'D', false, p, false, c.mismatches);
        hits.pop_back();
        for (int h : hits)
            all.push_back(h + 1);
    }
    std::sort(all.begin(), all.end());
    return all;
}

// Writes the text as a one-record FASTA file in the test temp directory and runs fuzznuc; a line
// counts as a hit only when it reads as a word then an integer, so header lines are skipped.
std::vector<int> FuzznucHits(const FuzzCase& c) {
    const std::string dir = ::testing::TempDir();
    const std::string fasta = dir + "/search_fuzz.fa";
    std::ofstream(fasta) << ">s\n" << kFuzzText << "\n";
    std::ostringstream cmd;
    cmd << "fuzznuc -sequence " << fasta << " -pattern " << c.pattern << " -pmismatch " << c.mismatches
        << " -complement " << (c.complement ? "Y" : "N") << " -rformat excel -stdout -auto";
    std::vector<int> hits;
    for (const std::string& line : testtools::ToolLines(cmd.str())) {
        char name[64];
        int start = 0;
        if (std::sscanf(line.c_str(), "%63s %d", name, &start) == 2)
            hits.push_back(start);
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

TEST_P(SequenceSearchFuzznuc, AgreesWithTheKeptHits) {
    EXPECT_EQ(OurHits(GetParam()), GetParam().expected);
}

// fuzznuc is compared with the same kept lists, which ties both the constants and the search to
// it.
TEST_P(SequenceSearchFuzznuc, AgreesWithFuzznuc) {
    TARVELLE_NEED_PROGRAM("fuzznuc", "emboss");
    EXPECT_EQ(FuzznucHits(GetParam()), GetParam().expected);
}

// GAATTC is its own reverse complement, so each EcoRI site at 7 and 21 is found once per strand
// and listed twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceSearchFuzznuc,
    ::testing::Values(
        FuzzCase{"AagOneMismatch", "AAG", 1, false, {2, 8, 19, 22, 27, 28, 35, 39, 40, 52, 60, 66, 70, 74, 75, 76}},
        FuzzCase{"EcoRIBothStrands", "GAATTC", 0, true, {7, 7, 21, 21}},
        FuzzCase{"DegenerateOneMismatch", "RAATTY", 1, false, {7, 21, 51, 74, 75}},
        FuzzCase{"GapOfNTwoMismatches", "GGATNNNATC", 2, true, {13, 37, 38, 42}},
        FuzzCase{"AsymmetricComplement", "AAGCTTAAG", 1, true, {60, 63}},
        FuzzCase{"ShortTwoMismatches", "ACGT", 2, false, {5,  8,  11, 16, 19, 22, 27, 28, 35, 40, 46,
                                                          52, 60, 61, 62, 66, 68, 70, 75, 76, 77}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
