// Complements, IUPAC codes and shuffling; expected values worked out by hand from the IUPAC tables.
#include "Complement.h"
#include "SequenceAlphabets.h"
#include "ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace std::string_literals;

// Checks the engine's complement, IUPAC and shuffle functions against hand-derived values.
// ReverseComplement reverses a text and complements each letter according to a type code while
// keeping case, and ReverseComplementInPlace must match it byte for byte. Both must also match a
// loop of ComplementBase over the reversed text. IupacCodeOfBases is checked on sets of upper-case
// bases, and ShuffleSequence on keeping its letters, repeating from a seed and reaching every
// position.
TEST(ReverseComplement, IupacAndCasePreserved) {
    EXPECT_EQ(ReverseComplement("GAATTCr", 'D'), "yGAATTC");
    EXPECT_EQ(ReverseComplement("ACGTN", 'G'), "NACGT");
    EXPECT_EQ(ReverseComplement("AUGc", 'R'), "gCAU");
    EXPECT_EQ(ReverseComplement("", 'D'), "");
}

TEST(ReverseComplement, MissingComplementBecomesZeroByte) {
    // Under type 'R', T has no complement, so it becomes a zero byte in its mirrored place instead
    // of being dropped: ACGT reversed is T G C A, which gives \0 C G U. The s suffix keeps that
    // leading zero byte in the expected string.
    EXPECT_EQ(ReverseComplement("ACGT", 'R'), "\0CGU"s);
    EXPECT_EQ(ReverseComplement("AN", 'R'), "\0U"s);
    EXPECT_EQ(ReverseComplement("AU", 'D'), "\0T"s);
}

TEST(ReverseComplement, TwiceIsIdentityForEveryDegenerateLetter) {
    const SequenceAlphabets a;
    // Doing it twice must give back every letter of each alphabet, so each letter's complement
    // must map back to that letter, with its case.
    EXPECT_EQ(ReverseComplement(ReverseComplement(a.degenerateDnaLetters, 'G'), 'G'), a.degenerateDnaLetters);
    EXPECT_EQ(ReverseComplement(ReverseComplement(a.rnaLetters, 'R'), 'R'), a.rnaLetters);
}

// In place gives what the copying call gives, for every byte value, odd and even lengths and every type.
TEST(ReverseComplement, InPlaceEqualsTheCopy) {
    std::mt19937 random(5);
    for (char type : {'D', 'G', 'R', 'P'}) {
        for (std::size_t length : {0, 1, 2, 3, 17, 256, 4097}) {
            std::string text(length, 'A');
            for (char& c : text)
                c = static_cast<char>(random() & 0xFF);
            const std::string expected = ReverseComplement(text, type);
            ReverseComplementInPlace(text, type);
            ASSERT_EQ(text, expected) << type << " " << length;
        }
    }
}

// Both calls against the letter-by-letter definition (ComplementBase of each letter, then reversed), at
// lengths around the widths the copy and the in-place swap work in, on IUPAC letters of both cases mixed
// with any byte.
TEST(ReverseComplement, EqualsTheLetterByLetterDefinition) {
    std::mt19937 random(19);
    const std::string letters = "GATCRYMKSWBVDHNUgatcrymkswbvdhnuXx-*";
    for (char type : {'D', 'G', 'R', 'P'}) {
        // The lengths sit one below, at and one above the multiples of 32 up to 128, plus longer
        // texts.
        for (std::size_t length : {1, 31, 32, 33, 63, 64, 65, 95, 96, 127, 128, 129, 1000, 4097}) {
            std::string text(length, 'A');
            for (char& c : text)
                c = random() % 8 == 0 ? static_cast<char>(random() & 0xFF) : letters[random() % letters.size()];
            // The expected text is built without either call: reversed by iterators, then each
            // byte is passed through ComplementBase.
            std::string expected(text.rbegin(), text.rend());
            for (char& c : expected)
                c = ComplementBase(c, type);
            ASSERT_EQ(ReverseComplement(text, type), expected) << type << " " << length;
            ReverseComplementInPlace(text, type);
            ASSERT_EQ(text, expected) << type << " " << length << " in place";
        }
    }
}

// Reference from Biopython 1.80: reverse_complement of the IUPAC letters and reverse_complement_rna.
constexpr const char* kIupacLetters = "GATCRYMKSWBVDHNgatcrymkswbvdhn";
// The expected text is the input reversed and complemented: the trailing n comes out first, and
// the leading G comes out last as C.
constexpr const char* kBiopythonIupacReverse = "ndhbvwsmkrygatcNDHBVWSMKRYGATC";

TEST(ReverseComplement, MatchesBiopython) {
    EXPECT_EQ(ReverseComplement(kIupacLetters, 'G'), kBiopythonIupacReverse);
    EXPECT_EQ(ReverseComplement(kIupacLetters, 'D'), kBiopythonIupacReverse);
    EXPECT_EQ(ReverseComplement("GAUCgauc", 'R'), "gaucGAUC");

    // The live comparison below needs the Bio.Seq module in the system Python.
    TARVELLE_NEED_PYTHON_MODULE("Bio.Seq");
    const std::string command = std::string("/usr/bin/python3 -c \"from Bio.Seq import reverse_complement as r; "
                                            "print(r('") +
                                kIupacLetters + "'))\"";
    const std::string live = testtools::RunTool(command);
    // print ends its output with a newline, so one is appended before comparing.
    EXPECT_EQ(ReverseComplement(kIupacLetters, 'G') + "\n", live);
}

TEST(ComplementBase, SelfComplementaryAndUnknownTypes) {
    // Type 'P' complements nothing and gives a zero byte.
    EXPECT_EQ(ComplementBase('A', 'P'), '\0');
    // S and W are their own complements under type 'D'.
    EXPECT_EQ(ComplementBase('S', 'D'), 'S');
    EXPECT_EQ(ComplementBase('W', 'D'), 'W');
    EXPECT_EQ(ComplementBase('B', 'G'), 'V');
    // Case is kept: lower-case h gives lower-case d.
    EXPECT_EQ(ComplementBase('h', 'D'), 'd');
    EXPECT_EQ(ComplementBase('\xff', 'D'), '\0');
}

TEST(IupacCodeOfBases, WeightsOfUpperCaseBases) {
    // Three bases give the three-way code D, all four give N, and one base repeated gives that
    // base.
    EXPECT_EQ(IupacCodeOfBases("GAT"), 'D');
    EXPECT_EQ(IupacCodeOfBases("TC"), 'Y');
    EXPECT_EQ(IupacCodeOfBases("CCC"), 'C');
    EXPECT_EQ(IupacCodeOfBases("GATC"), 'N');
    EXPECT_EQ(IupacCodeOfBases("GC"), 'S');
    // Only upper-case G, A, T and C are weighed. Lower case or U gives a zero byte.
    EXPECT_EQ(IupacCodeOfBases("gatc"), '\0');
    EXPECT_EQ(IupacCodeOfBases("U"), '\0');
}

TEST(ShuffleSequence, KeepsLettersAndIsReproducibleFromSeed) {
    const std::string text = "GATTACAGATTACAGGGCCCTTTAAA";
    // A fixed seed must give the same order on every call, and sorting both texts shows that only
    // the order changed.
    const std::string shuffled = ShuffleSequence(text, 12345u);
    std::string a = text, b = shuffled;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(shuffled, ShuffleSequence(text, 12345u));
    EXPECT_NE(shuffled, text);
    EXPECT_EQ(ShuffleSequence("", 1u), "");
    EXPECT_EQ(ShuffleSequence("A", 1u), "A");
    // The call without a seed is only required to keep the length.
    EXPECT_EQ(ShuffleSequence(text).size(), text.size());
}

TEST(ShuffleSequence, EveryPositionReachable) {
    // Over many seeds each letter of a 4-letter text should land in every position.
    int seen[4][4] = {};
    // 400 seeds spread over 4 positions average 100 per cell. A count above 50 in each of the 16
    // cells rules out any letter that is stuck in a position or barred from one.
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        const std::string s = ShuffleSequence("ABCD", seed);
        for (int i = 0; i < 4; ++i)
            ++seen[s[i] - 'A'][i];
    }
    for (auto& row : seen)
        for (int count : row)
            EXPECT_GT(count, 50);
}

} // namespace
